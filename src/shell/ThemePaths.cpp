/*
 * Gives the shared theme strings their one definition and storage.
 */
#include "shell/ThemePaths.h"

namespace shell {

std::wstring ThemesFolder;
std::wstring ThemeFolder;
std::wstring CurrentSkin;

} // namespace shell
