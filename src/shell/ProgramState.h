// Program-wide flags that several parts of the program consult.
#pragma once

namespace shell {

extern bool ThemeDebugMode; // the main menu's "Theme Debug" is checked
extern bool SkipSaveOnExit; // the main window's destruction saves and tears down nothing
extern bool ExitInProgress; // a log off, restart or shut down was asked for from a tile

} // namespace shell
