#include "themes/ArchiveNames.h"

#include <cwchar>
#include <iterator>

#include "base/Text.h"
#include "base/Paths.h"

#include <windows.h>

#include <array>

namespace themes {

namespace {

// Windows opens these as devices in any folder, with or without an extension.
bool IsDeviceName(std::wstring_view name) {
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 8> fixed = {L"con",    L"prn",    L"aux",     L"nul",
                                                               L"clock$", L"conin$", L"conout$", L"$mft"};
    const std::wstring lower = base::ToLower(base);
    for (std::wstring_view device : fixed)
        if (lower == device)
            return true;
    // COM0-COM9 and LPT0-LPT9, and the superscript digits newer systems accept as well.
    if (lower.size() == 4 && (lower.starts_with(L"com") || lower.starts_with(L"lpt"))) {
        wchar_t digit = lower[3];
        return (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
               digit == L'\u00b3';
    }
    return false;
}

std::wstring Decode(std::string_view bytes, UINT codePage, DWORD flags) {
    if (bytes.empty())
        return {};
    int length =
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

} // namespace

bool IsPlainFileName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return !IsDeviceName(name);
}

bool IsThemeName(std::wstring_view name) {
    return IsPlainFileName(name);
}

std::wstring ThemeNameForArchive(std::wstring_view archivePath) {
    // A path may also use forward slashes; the theme name never includes a folder part.
    std::wstring name = base::FileNameOf(archivePath);
    // "Blue_tlx.zip": a name some download sites give a .tlx file.
    if (name.size() >= 8 && base::ToLower(std::wstring_view(name).substr(name.size() - 8, 4)) == L"_tlx")
        name = name.substr(0, name.size() - 8) + L".zip";
    std::wstring theme = name.substr(0, name.find(L'.'));
    return IsPlainFileName(theme) ? theme : std::wstring();
}

std::wstring EntryFileName(std::string_view storedName, bool storedAsUtf8) {
    std::wstring name = Decode(storedName, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (name.empty() && !storedAsUtf8)
        name = Decode(storedName, CP_OEMCP, 0);
    // Folders inside the archive are not recreated: a stored "sub/pic.bmp" or "..\pic.bmp" lands as
    // "pic.bmp" in the theme folder. A name ending with a separator is a folder entry.
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    return IsPlainFileName(name) ? name : std::wstring();
}

DroppedArchive ClassifyDroppedFile(std::wstring_view path) {
    const std::wstring extension = base::LowerExtensionOf(path);
    if (extension == L".zip")
        return DroppedArchive::Zip;
    if (extension == L".tlx")
        return DroppedArchive::Tlx;
    return DroppedArchive::None;
}

std::wstring WithExtension(std::wstring_view path, std::wstring_view extension) {
    size_t slash = path.find_last_of(L"\\/");
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash))
        dot = path.size();
    return std::wstring(path.substr(0, dot)) + std::wstring(extension);
}

std::wstring ReplacedThemeFolderName(std::wstring_view theme, const SYSTEMTIME& at) {
    wchar_t stamp[40] = {};
    swprintf(stamp, std::size(stamp), L" (replaced %04u-%02u-%02u %02u.%02u.%02u)", at.wYear, at.wMonth,
             at.wDay, at.wHour, at.wMinute, at.wSecond);
    return std::wstring(theme) + stamp;
}

} // namespace themes
