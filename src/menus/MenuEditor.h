// The menu editor: the dialog that edits the skinned menus' look, their options and the desktop
// menu's content, and writes them to the theme's menu file; or, for a popup-menu tile, only that
// tile's content list.
#pragma once

#include <windows.h>

#include <string>

namespace menus {

// Desktop mode: every page, and OK writes the menu file of the theme in themeFolder (no trailing
// backslash). True when the user pressed OK and the file was written.
bool ShowMenuEditor(HWND owner, const std::wstring& themeFolder);

// Tile mode: only the content page, on a popup-menu tile's content list; returns the edited list
// after OK, the list given after Cancel. Writes nothing.
std::wstring EditTileMenuContent(HWND owner, const std::wstring& themeFolder,
                                 const std::wstring& contentList);

} // namespace menus
