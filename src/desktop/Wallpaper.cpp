/*
 * Reads and writes the user's wallpaper values in the registry and turns pictures into bitmap
 * files. Setting a wallpaper converts a JPEG first and only then touches the registry, so a failed
 * conversion leaves the old setting in place. Restoring skips the conversion and writes the stored
 * path directly. Both share one writer, which stores the values before it tells the system to
 * change the wallpaper.
 */
#include "desktop/Wallpaper.h"

#include "base/Text.h"
#include "desktop/BitmapFile.h"
#include "base/FileBytes.h"
#include "desktop/JpegDecoder.h"
#include "base/Paths.h"
#include "ui/Handles.h"

#include <windows.h>

namespace desktop {

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
// Larger pictures are not wallpapers; the limit keeps a bogus file from being read into memory.
constexpr uint64_t kMaxPictureBytes = 256u * 1024 * 1024;

// Asks for the size first and then for the data. A missing value, one that is not text, or one
// that grew between the two calls gives an empty string.
std::wstring ReadText(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // Stored text may lack its terminating zero, so the buffer has one character more: 10 bytes
    // reported give 6 characters. The resize below then cuts at the first zero.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace

WallpaperSetting GetWallpaper() {
    WallpaperSetting setting;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return setting;
    base::UniqueKey key(raw);
    setting.path = ReadText(key.get(), L"Wallpaper");
    setting.tiled = ReadText(key.get(), L"TileWallpaper") == L"1";
    return setting;
}

bool IsJpegPath(std::wstring_view path) {
    // By the file name's extension alone: "C:\old.jpg pictures\sky.bmp" is a bitmap.
    const std::wstring extension = base::LowerExtensionOf(path);
    return extension == L".jpg" || extension == L".jpeg";
}

std::wstring ConvertedWallpaperPath() {
    return base::GetWindowsFolder() + L"\\TLXWALL.BMP";
}

namespace {

bool WriteWallpaper(const std::wstring& path, bool tiled) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS)
        return false;
    base::UniqueKey key(raw);
    if (!WriteText(key.get(), L"Wallpaper", path) ||
        !WriteText(key.get(), L"TileWallpaper", tiled ? L"1" : L"0"))
        return false;
    key.reset();
    // The call passes no path of its own, so both values must be in the registry by now.
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, nullptr, SPIF_SENDCHANGE);
    return true;
}

} // namespace

bool SetWallpaper(std::wstring_view path, bool tiled) {
    std::wstring chosen(path);
    if (IsJpegPath(path)) {
        std::wstring converted = ConvertedWallpaperPath();
        // Leaving here keeps the registry as it was.
        if (!ConvertPictureToBitmap(path, converted))
            return false;
        chosen = converted;
    }
    return WriteWallpaper(chosen, tiled);
}

bool RestoreWallpaper(const WallpaperSetting& setting) {
    return WriteWallpaper(setting.path, setting.tiled);
}

bool ConvertPictureToBitmap(std::wstring_view source, std::wstring_view target) {
    if (!base::FileExists(source))
        return false;
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(source, kMaxPictureBytes);
    if (!bytes || bytes->size() < 2)
        return false;
    std::optional<DibImage> dib;
    // The first bytes decide, not the extension: FF D8 starts a JPEG, "BM" a bitmap. A bitmap
    // named "sky.jpg" is therefore still converted, while other content leaves dib empty.
    if ((*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8) {
        std::optional<PaletteImage> picture = DecodeJpegTo256Colours(*bytes);
        if (picture)
            dib = DibFromPaletteImage(*picture);
    } else if ((*bytes)[0] == 'B' && (*bytes)[1] == 'M') {
        dib = LoadBitmapFile(source);
    }
    if (!dib)
        return false;
    // The target is first written here, after the whole picture has been decoded.
    return base::WriteFileReplacing(target, EncodeBitmapFile(*dib)) == 0;
}

} // namespace desktop
