// File steps around saving a theme's settings files: pictures and sounds chosen anywhere end up in
// the theme folder, and the saved files get their per-screen-width copies. Both copies are written
// through a file beside the target that then replaces it, so no copy is ever left half-written.
#pragma once

#include <string>

namespace base {

// Copies a picture or sound into the theme folder unless a file of the same name is there
// already (which includes a file already in that folder). An empty path or a missing source is
// not an error: the file name is stored anyway. Returns whether a copy was made.
bool CopyIntoThemeFolder(const std::wstring& file, const std::wstring& themeFolder);

// Copies folder\<base>.INI to folder\<base>.<width>, replacing an older copy through a file
// beside it: the old copy stays whole until the new one is complete.
bool CopyPerWidth(const std::wstring& themeFolder, const std::wstring& baseName, int screenWidth);

} // namespace base
