#include "themes/ThemeFolderSteps.h"

#include "themes/ArchiveNames.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "desktop/Fonts.h"
#include "base/Paths.h"
#include "desktop/SystemVersion.h"
#include "ui/Handles.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace themes {

namespace {

// Settings files are small and pictures are wallpapers; anything larger is not ours to copy.
constexpr uint64_t kMaxCopiedFileBytes = 256u * 1024 * 1024;

void CopyWhereSourceExists(const std::wstring& themeFolder, const wchar_t* const* bases, size_t count,
                           const std::wstring& sourceSuffix, const std::wstring& targetSuffix,
                           bool wholeSettingsOnly) {
    for (size_t i = 0; i < count; ++i) {
        std::wstring base = themeFolder + L"\\" + bases[i];
        if (base::FileExists(base + sourceSuffix))
            CopyFileOver(base + sourceSuffix, base + targetSuffix, wholeSettingsOnly);
    }
}

// The full path as Windows reads it, without "." and ".." parts; empty when it has none.
std::wstring FullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    if (length == 0 || length >= std::size(buffer))
        return {};
    std::wstring full(buffer, length);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

// The path of an existing file or folder with every link on the way followed; empty when it cannot
// be opened.
std::wstring FinalPath(const std::wstring& path) {
    base::UniqueFile file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return {};
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetFinalPathNameByHandleW(file.get(), buffer, static_cast<DWORD>(std::size(buffer)),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= std::size(buffer))
        return {};
    return std::wstring(buffer, length);
}

bool IsInside(std::wstring_view path, std::wstring_view folder) {
    return path.size() > folder.size() && path[folder.size()] == L'\\' &&
           base::EqualsIgnoreCase(path.substr(0, folder.size()), folder);
}

// The wallpaper picture a theme names: a path relative to the theme folder ("wall.jpg",
// "pics\\wall.jpg"), or a full path, of a file in the theme folder or one of its subfolders.
// Themes come from archives anyone can make, and the picture's per-width copies are written beside
// it, so a picture anywhere else is not used: every part of the path must be a plain name (no "."
// or "..", no drive, stream or device), and the file, followed through any link on the way, must
// still be inside the theme folder. Empty: the theme names nothing.
std::optional<std::wstring> ThemePicture(const std::wstring& themeFolder, const std::wstring& value) {
    if (value.empty())
        return std::wstring();
    const std::wstring folder = FullPath(themeFolder);
    if (folder.empty())
        return std::nullopt;
    std::wstring relative = value;
    std::replace(relative.begin(), relative.end(), L'/', L'\\');
    if (relative.size() > folder.size() && relative[folder.size()] == L'\\' &&
        base::EqualsIgnoreCase(std::wstring_view(relative).substr(0, folder.size()), folder))
        relative.erase(0, folder.size() + 1);
    std::wstring picture = folder;
    size_t begin = 0;
    while (true) {
        const size_t end = std::min(relative.find(L'\\', begin), relative.size());
        const std::wstring_view part = std::wstring_view(relative).substr(begin, end - begin);
        if (!IsPlainFileName(part))
            return std::nullopt;
        picture += L"\\";
        picture += part;
        if (end == relative.size())
            break;
        begin = end + 1;
    }
    // Links: the nearest part of the path that exists, with its links followed, must still be in
    // the theme folder, itself with its links followed.
    const std::wstring finalFolder = FinalPath(folder);
    if (finalFolder.empty())
        return std::nullopt;
    for (std::wstring existing = picture; IsInside(existing, folder); existing = base::FolderOf(existing)) {
        const std::wstring finalExisting = FinalPath(existing);
        if (!finalExisting.empty()) {
            if (!IsInside(finalExisting, finalFolder))
                return std::nullopt;
            break;
        }
    }
    return picture;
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
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPlainFileName(name) &&
            base::ToLower(name).ends_with(L".ttf"))
            names.push_back(name);
    } while (FindNextFileW(search.get(), &found));
    return names;
}

} // namespace

// Copies source over target through a file beside it, so a failure leaves the old target whole,
// and tells the settings reader, which may be in the middle of a load that trusts what it read.
// With wholeSettingsOnly, a source that is not a whole settings file is not copied.
bool CopyFileOver(const std::wstring& source, const std::wstring& target, bool wholeSettingsOnly) {
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(source, kMaxCopiedFileBytes);
    if (!bytes)
        return false;
    if (wholeSettingsOnly &&
        !IsWholeSettingsText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
        return false;
    bool copied = base::WriteFileReplacing(target, *bytes) == 0;
    base::ForgetIniFile(target);
    return copied;
}

bool IsWholeSettingsText(std::string_view bytes) {
    // UTF-16 text cut in the middle of a character.
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (utf16 && bytes.size() % 2 != 0)
        return false;
    const std::wstring text = base::DecodeFileText(bytes);
    if (text.empty() || text.find(L'\0') != std::wstring::npos)
        return false;
    if (text.front() != L'#' && text.front() != L';' && text.front() != L'[')
        return false;
    return text.back() == L'\n' || text.back() == L'\r';
}

void ApplyPerWidthCopies(const std::wstring& themeFolder, int screenWidth) {
    static constexpr std::array bases = {L"TQAPPS", L"TQPLUG", L"TASKBAR", L"MODULES"};
    CopyWhereSourceExists(themeFolder, bases.data(), bases.size(), L"." + std::to_wstring(screenWidth),
                          L".INI", true);
}

void RestoreThemeBackups(const std::wstring& themeFolder) {
    static constexpr std::array bases = {L"tqapps",  L"taskbar",  L"tqdef",  L"tqplug",
                                         L"modules", L"tlxstart", L"taskico"};
    CopyWhereSourceExists(themeFolder, bases.data(), bases.size(), L".bak", L".ini", false);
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
            base::FileExists(*picture) && !base::FileExists(forWidth) && CopyFileOver(*picture, forWidth);
        if (!madeNow && base::FileExists(forWidth))
            CopyFileOver(forWidth, *picture);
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
        // Only a font goes into the system's fonts folder: a file without a face name is none.
        const std::wstring face = desktop::GetFontFaceName(font);
        if (face.empty())
            continue;
        // Without the rights to the fonts folder the font is still added for this session.
        CopyFileW(font.c_str(), systemCopy.c_str(), TRUE);
        AddFontResourceW(font.c_str());
        RegisterFont(face, name);
        // A window that does not answer must not hold up the theme.
        SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
        installed.push_back(name);
    }
    return installed;
}

} // namespace themes
