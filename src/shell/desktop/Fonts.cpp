/*
 * Finds a font file's face name by having Windows write a font resource file beside it, reading
 * that file back and taking the text after a marker. A step that fails gives an empty string.
 */
#include "shell/desktop/Fonts.h"

#include "shell/desktop/FileBytes.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace shell {

namespace {

// A font resource file is a small stub; anything much bigger is not one.
constexpr uint64_t kMaxFontResourceBytes = 1024 * 1024;

std::wstring WithExtension(std::wstring_view path, std::wstring_view extension) {
    size_t dot = path.find_last_of(L'.');
    size_t slash = path.find_last_of(L"\\/:");
    // A dot before the last separator belongs to a folder: C:\a.b\font becomes C:\a.b\font.fot,
    // not C:\a.fot.
    if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash))
        return std::wstring(path) + std::wstring(extension);
    return std::wstring(path.substr(0, dot)) + std::wstring(extension);
}

} // namespace

std::wstring FaceNameFromFontResource(std::span<const uint8_t> bytes) {
    constexpr std::string_view marker = "FONTRES:";
    auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    if (found == bytes.end())
        return {};
    auto start = found + marker.size();
    // The name ends at the first zero byte, or at the end of the data when there is none.
    auto end = std::find(start, bytes.end(), 0);
    std::string name(start, end);
    if (name.empty())
        return {};
    int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), text.data(), length);
    return text;
}

std::wstring GetFontFaceName(std::wstring_view fontFile) {
    std::wstring font(fontFile);
    std::wstring resource = WithExtension(fontFile, L".fot");
    if (!CreateScalableFontResourceW(0, resource.c_str(), font.c_str(), nullptr))
        return {};
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(resource, kMaxFontResourceBytes);
    // Deleted before the read is checked, so a failed read leaves no file behind.
    DeleteFileW(resource.c_str());
    if (!bytes)
        return {};
    return FaceNameFromFontResource(*bytes);
}

} // namespace shell
