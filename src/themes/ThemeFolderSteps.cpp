#include "themes/ThemeFolderSteps.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "desktop/Fonts.h"
#include "base/Paths.h"
#include "desktop/SystemVersion.h"
#include "ui/Handles.h"

#include <windows.h>

#include <array>
#include <optional>

namespace themes {

namespace {

// Settings files are small and pictures are wallpapers; anything larger is not ours to copy.
constexpr uint64_t kMaxCopiedFileBytes = 256u * 1024 * 1024;

// Copies source over target through a file beside it, so a failure leaves the old target whole,
// and tells the settings reader, which may be in the middle of a load that trusts what it read.
bool CopyOver(const std::wstring& source, const std::wstring& target) {
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(source, kMaxCopiedFileBytes);
    if (!bytes)
        return false;
    bool copied = base::WriteFileReplacing(target, *bytes) == 0;
    base::ForgetIniFile(target);
    return copied;
}

void CopyWhereSourceExists(const std::wstring& themeFolder, const wchar_t* const* bases, size_t count,
                           const std::wstring& sourceSuffix, const std::wstring& targetSuffix) {
    for (size_t i = 0; i < count; ++i) {
        std::wstring base = themeFolder + L"\\" + bases[i];
        if (base::FileExists(base + sourceSuffix))
            CopyOver(base + sourceSuffix, base + targetSuffix);
    }
}

bool IsReservedDeviceName(std::wstring_view name) {
    std::wstring stem = base::ToLower(name.substr(0, name.find(L'.')));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    if (stem == L"con" || stem == L"prn" || stem == L"aux" || stem == L"nul")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

// A name that stays inside the folder it is joined to: no folder part, no drive, no stream, no
// wildcard, no device, and nothing Windows would trim before looking.
bool IsBareFileName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ')
        return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    return !IsReservedDeviceName(name);
}

// The wallpaper picture a theme names: a bare name, or a full path, of a file in the theme folder
// itself. Themes come from archives anyone can make, and the picture's per-width copies are
// written beside it, so a picture anywhere else is not used. Empty: the theme names nothing.
std::optional<std::wstring> ThemePicture(const std::wstring& themeFolder, const std::wstring& value) {
    if (value.empty())
        return std::wstring();
    if (IsBareFileName(value))
        return themeFolder + L"\\" + value;
    std::wstring name = base::FileNameOf(value);
    if (IsBareFileName(name) && base::EqualsIgnoreCase(base::FolderOf(value), themeFolder))
        return themeFolder + L"\\" + name;
    return std::nullopt;
}

void RegisterFont(const std::wstring& faceName, const std::wstring& fileName) {
    // An empty name would overwrite the key's default value, which names no font.
    if (faceName.empty())
        return;
    const wchar_t* keyPath = desktop::IsWindowsNT()
                                 ? L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"
                                 : L"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS)
        return;
    base::UniqueKey key(raw);
    RegSetValueExW(key.get(), faceName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(fileName.c_str()),
                   static_cast<DWORD>((fileName.size() + 1) * sizeof(wchar_t)));
}

std::vector<std::wstring> ListFonts(const std::wstring& themeFolder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    base::UniqueFind search(FindFirstFileW((themeFolder + L"\\*.ttf").c_str(), &found));
    if (!search)
        return names;
    do {
        // The pattern also matches through short names ("font.ttfx" as "FONT~1.TTF").
        std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsBareFileName(name) &&
            base::ToLower(name).ends_with(L".ttf"))
            names.push_back(name);
    } while (FindNextFileW(search.get(), &found));
    return names;
}

} // namespace

void ApplyPerWidthCopies(const std::wstring& themeFolder, int screenWidth) {
    static constexpr std::array bases = {L"TQAPPS", L"TQPLUG", L"TASKBAR", L"MODULES"};
    CopyWhereSourceExists(themeFolder, bases.data(), bases.size(), L"." + std::to_wstring(screenWidth),
                          L".INI");
}

void RestoreThemeBackups(const std::wstring& themeFolder) {
    static constexpr std::array bases = {L"tqapps",  L"taskbar",  L"tqdef",  L"tqplug",
                                         L"modules", L"tlxstart", L"taskico"};
    CopyWhereSourceExists(themeFolder, bases.data(), bases.size(), L".bak", L".ini");
}

WallpaperChange ApplyThemeWallpaper(const std::wstring& themeFolder, int screenWidth, bool useWallpaper,
                                    const desktop::WallpaperSetting& startWallpaper) {
    if (!useWallpaper)
        return WallpaperChange::None;
    const std::wstring themeIni = themeFolder + L"\\theme.ini";
    if (!base::FileExists(themeIni)) {
        desktop::RestoreWallpaper(startWallpaper);
        return WallpaperChange::BackToStart;
    }
    std::optional<std::wstring> picture =
        ThemePicture(themeFolder, base::ReadIniValue(themeIni, L"[wallpaper]", L"wpbmp"));
    if (!picture)
        return WallpaperChange::None;
    bool tiled = base::ReadIniValue(themeIni, L"[wallpaper]", L"tiled") == L"1";
    if (!picture->empty()) {
        // The first load at a width keeps the picture as that width's picture; later loads bring
        // the width's own picture back.
        const std::wstring forWidth = *picture + L"." + std::to_wstring(screenWidth);
        bool madeNow =
            base::FileExists(*picture) && !base::FileExists(forWidth) && CopyOver(*picture, forWidth);
        if (!madeNow && base::FileExists(forWidth))
            CopyOver(forWidth, *picture);
    }
    desktop::SetWallpaper(*picture, tiled);
    return WallpaperChange::ThemePicture;
}

std::vector<std::wstring> InstallThemeFonts(const std::wstring& themeFolder) {
    std::vector<std::wstring> installed;
    // Listed first: reading a face name writes a resource file beside the font for a moment.
    for (const std::wstring& name : ListFonts(themeFolder)) {
        const std::wstring systemCopy = base::GetWindowsFolder() + L"\\fonts\\" + name;
        if (base::FileExists(systemCopy))
            continue;
        const std::wstring font = themeFolder + L"\\" + name;
        // Without the rights to the fonts folder the font is still added for this session.
        CopyFileW(font.c_str(), systemCopy.c_str(), TRUE);
        AddFontResourceW(font.c_str());
        RegisterFont(desktop::GetFontFaceName(font), name);
        // A window that does not answer must not hold up the theme.
        SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
        installed.push_back(name);
    }
    return installed;
}

} // namespace themes
