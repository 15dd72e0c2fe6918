// The decisions of the tile properties dialog, from values alone: which kind of action a tile's
// code stands for and back, what the icon field becomes, which controls a kind of action enables,
// and the preview's hint. The dialog (TileProperties.cpp) reads and fills its controls with them.
#pragma once

#include "tiles/TileRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tiles {

// The predefined commands by their names in the dialog's list: code = 40 + position.
extern const std::array<const wchar_t*, 18> ShellCommandNames;

// The radio buttons of the "Application Settings" page.
enum class ActionKind { None, Program, PopupMenu, DocumentType, ShellCommand };

inline constexpr std::uint8_t PopupMenuTile = 254;

struct ActionChoice {
    ActionKind kind = ActionKind::None;
    int listIndex = -1; // the entry of the document types or commands list; -1 for none
};

// The radio button and list entry a tile's code selects: 0 a program, 40 to 99 a command,
// 100 to 253 a document type, 254 a popup menu; anything else (a decorative tile) none.
ActionChoice ActionOf(std::uint8_t TypeApp);

// The code the dialog's choice gives: decorative wins; then a popup menu; a program (or no choice
// at all, for a tile that was decorative until now) 0; a command 40 + entry; a document type
// 100 + entry. A choice that gives no code keeps `before`.
std::uint8_t TypeAppOf(const ActionChoice& choice, bool decorative, std::uint8_t before);

// What the icon field makes of the tile's icon. A field beginning with "." names the icon by the
// program of that extension: ExtIcon keeps its first four characters, and the icon path is that
// program, or the running program when the one found is not a file. Any other field is the icon
// path itself, and the extension is forgotten.
struct IconChoice {
    std::wstring IconPath;
    std::wstring ExtIcon;
};
IconChoice IconOfField(std::wstring_view field,
                       const std::function<std::wstring(std::wstring_view)>& associatedProgram,
                       const std::wstring& programPath,
                       const std::function<bool(const std::wstring&)>& fileExists);

// What the icon field shows for a tile: its extension when it has one, else its icon path.
std::wstring IconField(const TileRecord& record);

// The controls each kind of action enables on the "Application Settings" page.
struct ActionControls {
    bool path = false, parameters = false, browse = false, menuEditor = false, types = false,
         commands = false;
};
ActionControls ControlsFor(ActionKind kind);

// The preview's hint: "Numb = ", "Stick2 = ", "Pos X = ", "Pos Y = ", one a line.
std::wstring PreviewHint(const TileRecord& record);

} // namespace tiles
