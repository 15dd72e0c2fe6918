/*
 * Loads and writes a theme's plug-in list and places the restored elements on the current screen.
 * Reading leaves a missing or unusable tile number as 0, which NumberUnnumberedModules replaces
 * once the tiles' numbers are known. Section numbers only give the order in the file and are
 * unrelated to NumBtn. PlacePlugIn returns a position and leaves the module's stored one
 * unchanged.
 */
#include "tiles/PlugInList.h"

#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/Paths.h"
#include "tiles/ElementList.h"

#include <algorithm>

namespace tiles {

std::optional<std::vector<PlugInModule>> ReadPlugInModules(const std::wstring& path) {
    std::vector<PlugInModule> modules;
    if (!base::FileExists(path))
        return modules;
    // Opening the file once tells an unreadable list from an empty one; without this, a later save
    // could overwrite a list that was never read. The wide sharing flags let the probe succeed
    // beside other programs that have the file open.
    HANDLE probe =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return std::nullopt;
    CloseHandle(probe);
    base::IniReadBatch batch;
    for (int n = 1;; ++n) {
        const std::wstring section = L"[Module" + std::to_wstring(n) + L"]";
        PlugInModule module;
        module.name = base::ReadIniValue(path, section, L"name");
        // The first gap ends the list: with Module1 and Module3 present but no Module2, only
        // Module1 is read.
        if (module.name.empty())
            break;
        // A missing, malformed or non-positive number is given a free one afterwards.
        module.NumBtn = std::max(base::IniInt(base::ReadIniValue(path, section, L"numbtn"), 0), 0);
        module.Stick2 = base::IniInt(base::ReadIniValue(path, section, L"stick2"), -1);
        module.Stick2Dock = base::IniBool(base::ReadIniValue(path, section, L"stick2dock"));
        module.Visib = base::IniBool(base::ReadIniValue(path, section, L"visib"));
        int x = 0, y = 0;
        try {
            base::TraiteInt(base::ReadIniValue(path, section, L"posbtn"), x, y);
        } catch (const base::ConversionError&) {
            // Both are reset because the conversion may have stored one coordinate before it
            // threw.
            x = y = 0;
        }
        module.position = {x, y};
        modules.push_back(std::move(module));
    }
    return modules;
}

base::SettingsFile FormatPlugInList(const std::vector<PlugInModule>& modules) {
    base::SettingsFile file(L" TILESCAPE Modules List");
    file.Line();
    int n = 0;
    for (const PlugInModule& module : modules) {
        file.Line();
        // Numbering afresh from 1 leaves no gaps, which would end the next read early.
        file.Line(L"[Module" + std::to_wstring(++n) + L"]");
        file.Key(L"name", module.name);
        file.Key(L"numbtn", std::to_wstring(module.NumBtn));
        file.Key(L"stick2", std::to_wstring(module.Stick2));
        file.Key(L"stick2dock", base::BoolText(module.Stick2Dock));
        file.Key(L"visib", base::BoolText(module.Visib));
        file.Key(L"posbtn", std::to_wstring(module.position.x) + L"," + std::to_wstring(module.position.y));
    }
    return file;
}

std::wstring MissingPlugInsMessage(const std::vector<std::wstring>& names) {
    if (names.size() == 1)
        return L"Plugins " + names.front() + L" not found !\n\rCheck your DLL in the plugins folder";
    // A box taller than the screen hides its button: the first ones, then how many more.
    constexpr std::size_t MostListed = 15;
    std::wstring text = L"Plugins not found !\n\r";
    for (std::size_t i = 0; i < names.size() && i < MostListed; ++i)
        text += names[i] + L"\n\r";
    // With 18 names, 15 are listed and the text adds "and 3 more".
    if (names.size() > MostListed)
        text += L"and " + std::to_wstring(names.size() - MostListed) + L" more\n\r";
    return text + L"Check your DLLs in the plugins folder";
}

void NumberUnnumberedModules(std::vector<PlugInModule>& modules, std::vector<int> usedNumbers) {
    // All module numbers are gathered before any is given out, so an early module cannot take a
    // number that a later one already holds. Zeros do no harm, as FreeTileNumber ignores numbers
    // below 1.
    for (const PlugInModule& module : modules)
        usedNumbers.push_back(module.NumBtn);
    for (PlugInModule& module : modules)
        if (module.NumBtn <= 0) {
            module.NumBtn = FreeTileNumber(std::span<const int>(usedNumbers));
            // Recorded at once so the next module gets another number: with tiles 1 and 2 and
            // modules 0, 3, 0, the zeros become 4 and 5.
            usedNumbers.push_back(module.NumBtn);
        }
}

POINT PlacePlugIn(const PlugInModule& module, SIZE formSize, const ScreenFit& fit, SIZE mainTileShift) {
    POINT at = module.position;
    // A docked element follows the main tile and skips the screen check, which could tear it from
    // the dock.
    if (module.Stick2Dock) {
        at.x -= mainTileShift.cx;
        at.y -= mainTileShift.cy;
        return at;
    }
    // Each axis is judged alone, by the top-left corner. On a screen 1280 wide, x 1800 saved at
    // width 1920 becomes 1160; if the theme was saved at 1280, a form 200 wide goes to 1080. An x
    // of exactly 1280 stays.
    if (at.x > fit.screen.cx)
        at.x = fit.screen.cx == fit.savedOn.cx ? fit.screen.cx - formSize.cx
                                               : at.x + fit.screen.cx - fit.savedOn.cx;
    if (at.y > fit.screen.cy)
        at.y = fit.screen.cy == fit.savedOn.cy ? fit.screen.cy - formSize.cy
                                               : at.y + fit.screen.cy - fit.savedOn.cy;
    return at;
}

} // namespace tiles
