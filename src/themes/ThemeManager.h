// The theme manager: the dialog that lists the themes, shows the selected one's information and
// snapshot, and lets the user switch, create, change, back up, restore and delete themes. It never
// loads a theme itself: its outcome tells the main window what to load.
#pragma once

#include <windows.h>

#include <string>

namespace themes {

struct ThemeManagerPlace {
    std::wstring themesFolder;   // with a trailing backslash
    std::wstring currentTheme;   // the theme loaded now
    std::wstring templateFolder; // the files a new theme starts with, without a trailing backslash
    std::wstring exportFolder;   // where exports go (made on the first export), without one
};

// The outcome when the user closed the manager with its Close link, its Close button or Escape.
inline constexpr wchar_t ThemeManagerCancelled[] = L"tq/cancel";
// Put before a theme's name: restore that theme's backups, then load it.
inline constexpr wchar_t ThemeManagerRestorePrefix[] = L">";

// Shows the manager modally, owned by owner. Returns ThemeManagerCancelled, the name of a theme to
// load, ThemeManagerRestorePrefix + a theme's name, or the current theme unchanged when the window's
// close box closed it (the current theme is then saved and loaded again).
std::wstring ShowThemeManager(HWND owner, const ThemeManagerPlace& place);

} // namespace themes
