// What running a tile does, decided from its action code and its target alone. The main window
// carries the decision out (RunTile, RunTileCommand, OpenTileTarget).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tiles {

inline constexpr int FirstCommand = 40;
inline constexpr int LastCommand = 57;
inline constexpr int PopupMenuTile = 254;

enum class TileRun {
    Nothing,   // decorative, unknown codes, an empty target
    ShellOpen, // a program, document, folder or web address: the shell opens the target
    Command,   // one of the predefined commands 40 to 57
    Target,    // by extension, document type or popup menu: OpenTileTarget with the code
};

// RunTile's choice for an entry with this code and target. A code-0 target that begins with "."
// is an extension; its program opens the tile's parameters.
TileRun PlanTileRun(std::uint8_t TypeApp, std::wstring_view path);

// The extension whose program OpenTileTarget starts: the target itself for a document type
// (codes 100 to 253), the extension part of the target for code 0.
std::wstring TargetExtension(int code, std::wstring_view target);

// The predefined commands, numbered as the tile files store them.
enum class TileCommand {
    MyComputer = 40,
    NetworkNeighborhood,
    ControlPanel,
    Desktop,
    FormatFloppy,
    Execute,
    FindFiles,
    FindComputers,
    ExitDialog,
    DialUp,
    MinimizeAll,
    RestoreAll,
    CloseAll,
    Logoff,
    Restart,
    Shutdown,
    Standby,
    LockWorkstation,
};

} // namespace tiles
