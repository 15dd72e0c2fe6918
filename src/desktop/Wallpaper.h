// The desktop wallpaper: the values under "Control Panel\Desktop" and the picture conversion that
// lets a JPEG be a wallpaper on systems that only show bitmaps.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

struct WallpaperSetting {
    std::wstring path;
    bool tiled = false;
};

WallpaperSetting GetWallpaper();

// JPEG pictures are converted to "TLXWALL.BMP" in the Windows folder first; when that fails
// nothing changes and the result is false. An empty path removes the wallpaper.
bool SetWallpaper(std::wstring_view path, bool tiled);

// Puts a wallpaper setting read with GetWallpaper back as it was: the same path, JPEG or not,
// never a converted copy. False when the values could not be written.
bool RestoreWallpaper(const WallpaperSetting& setting);

// Saves a bitmap or JPEG picture (256 colours) as a .bmp file; false, and the target untouched,
// when the source is missing or cannot be read.
bool ConvertPictureToBitmap(std::wstring_view source, std::wstring_view target);

// True for paths SetWallpaper converts before use.
bool IsJpegPath(std::wstring_view path);

// Where SetWallpaper puts converted pictures.
std::wstring ConvertedWallpaperPath();

} // namespace desktop
