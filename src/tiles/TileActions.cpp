/*
 * Sorts an action code and its target into a kind of run, and picks out the extension whose
 * program is wanted, without touching files or windows.
 */
#include "tiles/TileActions.h"

#include "tiles/TileRecord.h"

namespace tiles {

TileRun PlanTileRun(std::uint8_t TypeApp, std::wstring_view path) {
    if (TypeApp == 0) {
        if (path.empty())
            return TileRun::Nothing;
        if (path.front() != L'.')
            return TileRun::ShellOpen;
    }
    if (TypeApp == DecorativeTile)
        return TileRun::Nothing;
    if (TypeApp >= FirstCommand && TypeApp <= LastCommand)
        return TileRun::Command;
    // Code 0 gets here only when its target begins with a dot; 58 to 99 fall through to Nothing.
    if (TypeApp == 0 || TypeApp >= 100)
        return TileRun::Target;
    return TileRun::Nothing;
}

std::wstring TargetExtension(int code, std::wstring_view target) {
    if (code != 0)
        return std::wstring(target);
    // Searching for separators too keeps folder dots out: C:\my.dir\run stops at the backslash and
    // gives an empty result.
    const std::size_t dot = target.find_last_of(L"./\\:");
    if (dot == std::wstring_view::npos || target[dot] != L'.')
        return L"";
    return std::wstring(target.substr(dot));
}

} // namespace tiles
