/*
 * Translates between the stored form of a tile's action and icon and what the properties dialog
 * shows, using nothing but the values passed in. ActionOf and TypeAppOf are a pair: one splits a
 * code into a kind and a list entry, the other puts them together again, falling back on the
 * earlier code when the choice yields none. Both rest on the same two range starts, so a change to
 * either constant shifts both directions. No state is kept between calls, and file and program
 * lookups come in as functions.
 */
#include "tiles/TilePropertiesForm.h"

#include "base/IniValues.h"
#include "base/Text.h"

namespace tiles {

// The order is part of the stored data, since a tile keeps only 40 plus the position: "Execute" at
// position 5 is code 45. Add new names at the end, or existing tiles will run a different command.
const std::array<const wchar_t*, 18> ShellCommandNames = {
    L"My Computer",
    L"Network Neighborhood",
    L"Control Panel",
    L"Desktop",
    L"Format floppy disk",
    L"Execute",
    L"Find files",
    L"Find Computers",
    L"Exit Dialog",
    L"DUN connection",
    L"Minimize All Windows",
    L"Restore All Windows",
    L"Close All Windows",
    L"Logoff",
    L"Restart",
    L"Shutdown",
    L"Standby Mode",
    L"Lock workstation (Win2K/XP)",
};

namespace {

constexpr int FirstCommand = 40;
constexpr int FirstDocumentType = 100;

} // namespace

// Codes 1 to 39 and 255 fall through to None. Codes 58 to 99 still give ShellCommand, with an
// index past the 18 names; TypeAppOf then keeps the earlier code.
ActionChoice ActionOf(std::uint8_t TypeApp) {
    if (TypeApp == 0)
        return {ActionKind::Program, -1};
    if (TypeApp == PopupMenuTile)
        return {ActionKind::PopupMenu, -1};
    if (TypeApp >= FirstDocumentType && TypeApp < PopupMenuTile)
        return {ActionKind::DocumentType, TypeApp - FirstDocumentType};
    if (TypeApp >= FirstCommand && TypeApp < FirstDocumentType)
        return {ActionKind::ShellCommand, TypeApp - FirstCommand};
    return {};
}

std::uint8_t TypeAppOf(const ActionChoice& choice, bool decorative, std::uint8_t before) {
    if (decorative)
        return DecorativeTile;
    switch (choice.kind) {
    case ActionKind::PopupMenu:
        return PopupMenuTile;
    case ActionKind::Program:
        return 0;
    case ActionKind::None:
        // A tile that was decorative becomes a program tile, because keeping 255 would leave it
        // decorative. Any other code, such as 20, survives unchanged.
        return before == DecorativeTile ? 0 : before;
    case ActionKind::ShellCommand:
        if (choice.listIndex >= 0 && choice.listIndex < static_cast<int>(ShellCommandNames.size()))
            return static_cast<std::uint8_t>(FirstCommand + choice.listIndex);
        return before == DecorativeTile ? 0 : before;
    case ActionKind::DocumentType:
        // The limit is 154 entries: index 153 gives 253, while 154 would give 254, the popup
        // menu's code.
        if (choice.listIndex >= 0 && choice.listIndex < PopupMenuTile - FirstDocumentType)
            return static_cast<std::uint8_t>(FirstDocumentType + choice.listIndex);
        return before == DecorativeTile ? 0 : before;
    }
    return before;
}

IconChoice IconOfField(std::wstring_view field,
                       const std::function<std::wstring(std::wstring_view)>& associatedProgram,
                       const std::wstring& programPath,
                       const std::function<bool(const std::wstring&)>& fileExists) {
    IconChoice choice;
    if (field.empty())
        return choice;
    if (field[0] != L'.') {
        choice.IconPath = std::wstring(field);
        return choice;
    }
    // For ".html" the stored extension is ".htm", but the lookup below gets the whole field with
    // an "h" in front, "h.html".
    choice.ExtIcon = std::wstring(field.substr(0, 4));
    const std::wstring program = associatedProgram ? associatedProgram(L"h" + std::wstring(field)) : L"";
    // When no program is found the icon path stays empty. The running program steps in only when a
    // program was named but fails the file check, or when no check was supplied.
    choice.IconPath = program.empty() || (fileExists && fileExists(program)) ? program : programPath;
    return choice;
}

std::wstring IconField(const TileRecord& record) {
    return record.ExtIcon.empty() ? record.IconPath : record.ExtIcon;
}

ActionControls ControlsFor(ActionKind kind) {
    ActionControls controls;
    switch (kind) {
    case ActionKind::Program:
        controls.path = controls.parameters = controls.browse = true;
        break;
    case ActionKind::PopupMenu:
        controls.path = controls.menuEditor = true;
        break;
    case ActionKind::DocumentType:
        controls.types = controls.parameters = true;
        break;
    case ActionKind::ShellCommand:
        controls.commands = true;
        break;
    case ActionKind::None:
        break;
    }
    return controls;
}

std::wstring PreviewHint(const TileRecord& record) {
    return L"Numb = " + std::to_wstring(record.NumBtn) + L"\r\nStick2 = " + std::to_wstring(record.Stick2) +
           L"\r\nPos X = " + std::to_wstring(record.PosX) + L"\r\nPos Y = " + std::to_wstring(record.PosY);
}

} // namespace tiles
