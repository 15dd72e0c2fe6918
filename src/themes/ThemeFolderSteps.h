// The file steps of loading a theme: per-screen-width copies of the main files, the restore of
// backups, the theme's wallpaper and its fonts. Each takes the theme folder it works on, so the
// main window decides which folder and when.
#pragma once

#include "desktop/Wallpaper.h"

#include <string>
#include <string_view>
#include <vector>

namespace themes {

// Whether file bytes look like a whole settings file as the program writes them: text (in any
// encoding the settings reader takes) without NUL characters, whose first line is a comment or a
// section header, and which ends with a line end. An empty file, one cut off in the middle of a
// line, or one filled up with zeros by a crash is not.
bool IsWholeSettingsText(std::string_view bytes);

// Copies source over target through a file beside it, so that a failure leaves the old target
// whole, and tells the settings reader. With wholeSettingsOnly, a source that is not a whole
// settings file is not copied. False when nothing was copied.
bool CopyFileOver(const std::wstring& source, const std::wstring& target, bool wholeSettingsOnly = false);

// Copies <base>.<width> over <base>.INI for TQAPPS, TQPLUG, TASKBAR and MODULES, in that order,
// wherever the width's copy exists and is a whole settings file. A copy that fails, or one that is
// not whole, leaves the file that was there.
void ApplyPerWidthCopies(const std::wstring& themeFolder, int screenWidth);

// Copies <base>.bak over <base>.ini for tqapps, taskbar, tqdef, tqplug, modules, tlxstart and
// taskico, in that order, wherever the backup exists. A copy that fails leaves the file that was
// there.
void RestoreThemeBackups(const std::wstring& themeFolder);

// What the wallpaper step did to the desktop's wallpaper.
enum class WallpaperChange {
    None,         // left as it was
    ThemePicture, // the theme's picture, or none for an empty wpbmp
    BackToStart,  // startWallpaper again, exactly as it was found
};

// The theme's wallpaper, when useWallpaper is on: the picture that "[wallpaper]" wpbmp of
// theme.ini names, with its copy for this screen width, or startWallpaper back when the theme
// has no theme.ini. The picture must be a file of the theme folder or one of its subfolders, named
// relative to the theme folder or by its full path; a wpbmp naming any other place (through "..",
// another folder, or a link that leads out) leaves the wallpaper as it is. An empty wpbmp removes
// the wallpaper.
WallpaperChange ApplyThemeWallpaper(const std::wstring& themeFolder, int screenWidth, bool useWallpaper,
                                    const desktop::WallpaperSetting& startWallpaper);

// Installs the theme folder's *.ttf fonts that the Windows fonts folder does not have under the
// same file name: copies them there, adds them for this session, registers them in the system's
// Fonts key and tells every top-level window. Returns the file names it installed.
std::vector<std::wstring> InstallThemeFonts(const std::wstring& themeFolder);

} // namespace themes
