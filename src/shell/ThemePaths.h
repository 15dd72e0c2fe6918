// The program-wide names of the theme in use: the themes folder, the current theme's folder and
// its name. Empty until the global settings have been read.
#pragma once

#include <string>

namespace shell {

extern std::wstring ThemesFolder; // program folder + "Themes\"
extern std::wstring ThemeFolder;  // ThemesFolder + CurrentSkin, no trailing backslash
extern std::wstring CurrentSkin;

} // namespace shell
