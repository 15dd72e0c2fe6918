// What the running program knows about itself beyond its windows: the theme in use, the global
// settings and the flags several parts consult. The main window owns the one instance and hands it
// to the parts that need it; nothing else keeps a copy.
#pragma once

#include "base/GlobalSettings.h"

#include <string>

namespace base {

struct Session {
    std::wstring ThemesFolder; // program folder + "Themes\"
    std::wstring ThemeFolder;  // ThemesFolder + CurrentSkin, no trailing backslash
    std::wstring CurrentSkin;

    GlobalSettings settings;
    bool settingsRead = false; // Tilescape.ini was read, so it may be written back

    bool ThemeDebugMode = false; // the main menu's "Theme Debug" is checked
    bool SkipSaveOnExit = false; // the main window's destruction saves and tears down nothing
    bool ExitInProgress = false; // a log off, restart or shut down was asked for from a tile
};

} // namespace base
