// The menu editor: the dialog that edits the skinned menus' look, their options and the desktop
// menu's content, and writes them to the theme's menu file.
#pragma once

#include <windows.h>

#include <string>

namespace menus {

// Desktop mode: every page, and OK writes the menu file of the theme in themeFolder (no trailing
// backslash). True when the user pressed OK and the file was written.
bool ShowMenuEditor(HWND owner, const std::wstring& themeFolder);

} // namespace menus
