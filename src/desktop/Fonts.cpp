/*
 * Finds the name of a font file in two ways. GetFontFaceName first has the system write a small
 * font resource file and takes the name that follows a marker in it. If that name is unusable, the
 * font's own table directory is searched for its "name" table, and the best ranked family record
 * there is used. Malformed input ends in an empty name rather than an error.
 */
#include "desktop/Fonts.h"

#include "base/FileBytes.h"
#include "base/Text.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>
#include <string_view>

namespace desktop {

namespace {

// A font resource file is a small stub; anything much bigger is not one.
constexpr uint64_t kMaxFontResourceBytes = 1024 * 1024;

std::wstring WithExtension(std::wstring_view path, std::wstring_view extension) {
    size_t dot = path.find_last_of(L'.');
    size_t slash = path.find_last_of(L"\\/:");
    // A dot before the last separator belongs to a folder: "C:\a.b\font" gets the extension
    // appended instead of being cut at "a".
    if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash))
        return std::wstring(path) + std::wstring(extension);
    return std::wstring(path.substr(0, dot)) + std::wstring(extension);
}

// TrueType numbers are big-endian, so bytes 01 02 give 0x0102. The caller must make sure that at +
// 1 lies within the bytes.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

uint32_t DoubleWord(std::span<const uint8_t> bytes, size_t at) {
    return (static_cast<uint32_t>(Word(bytes, at)) << 16) | Word(bytes, at + 2);
}

// Reads just the header, the table records and the one table needed, so a large font is never
// loaded whole.
std::wstring NameTableOf(std::wstring_view fontFile) {
    base::FileRangeReader file(fontFile);
    std::optional<std::vector<uint8_t>> header = file.Read(0, 12);
    if (!header)
        return {};
    uint16_t tables = Word(*header, 4);
    std::optional<std::vector<uint8_t>> records = file.Read(12, 16ull * tables);
    if (!records)
        return {};
    for (size_t i = 0; i < tables; ++i) {
        // Each record has 16 bytes: the tag first, the table's file offset at 8 and its length at
        // 12.
        size_t at = i * 16;
        if (std::string_view(reinterpret_cast<const char*>(records->data() + at), 4) != "name")
            continue;
        uint32_t length = DoubleWord(*records, at + 12);
        if (length > kMaxFontResourceBytes)
            return {};
        std::optional<std::vector<uint8_t>> table = file.Read(DoubleWord(*records, at + 8), length);
        return table ? FamilyNameFromNameTable(*table) : std::wstring();
    }
    return {};
}

} // namespace

std::wstring FamilyNameFromNameTable(std::span<const uint8_t> table) {
    if (table.size() < 6)
        return {};
    size_t count = Word(table, 2), strings = Word(table, 4);
    // Checked once for all the records, so the loop can read their 12 bytes each without further
    // tests.
    if (table.size() < 6 + count * 12)
        return {};
    std::wstring best;
    int bestRank = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t at = 6 + i * 12;
        uint16_t platform = Word(table, at), encoding = Word(table, at + 2), language = Word(table, at + 4);
        uint16_t nameId = Word(table, at + 6), length = Word(table, at + 8), offset = Word(table, at + 10);
        bool unicode = platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1));
        // The sum is made in size_t from 16-bit values, so it cannot wrap round before it is
        // compared with the table's size.
        if (nameId != 1 || !unicode || strings + offset + length > table.size())
            continue;
        // Windows records in US English rank 3, other Windows records 2, platform 0 records 1.
        // Only a higher rank replaces the best so far, so the first of equals stays.
        int rank = platform == 3 && language == 0x409 ? 3 : platform == 3 ? 2 : 1;
        if (rank <= bestRank)
            continue;
        std::wstring name;
        // Two bytes make one character; an odd last byte is ignored.
        for (size_t c = 0; c + 1 < length; c += 2)
            name += static_cast<wchar_t>(Word(table, strings + offset + c));
        best = name;
        bestRank = rank;
    }
    return best;
}

bool IsUsableFaceName(std::wstring_view face) {
    return !base::Trim(face).empty() &&
           std::none_of(face.begin(), face.end(), [](wchar_t c) { return c == L'?' || c < L' '; });
}

std::wstring FaceNameFromFontResource(std::span<const uint8_t> bytes) {
    constexpr std::string_view marker = "FONTRES:";
    auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    if (found == bytes.end())
        return {};
    auto start = found + marker.size();
    // Without a zero byte the name runs to the end of the bytes.
    auto end = std::find(start, bytes.end(), 0);
    std::string name(start, end);
    if (name.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so no closing zero is counted
    // or written into the text.
    int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), text.data(), length);
    return text;
}

std::wstring GetFontFaceName(std::wstring_view fontFile) {
    std::wstring font(fontFile);
    std::wstring resource = WithExtension(fontFile, L".fot");
    // The resource file is made next to the font, so that folder must be writable. On failure the
    // name table is not tried.
    if (!CreateScalableFontResourceW(0, resource.c_str(), font.c_str(), nullptr))
        return {};
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(resource, kMaxFontResourceBytes);
    // The file served only to be read once, so it goes whether or not the reading worked.
    DeleteFileW(resource.c_str());
    std::wstring face = bytes ? FaceNameFromFontResource(*bytes) : std::wstring();
    if (IsUsableFaceName(face))
        return face;
    std::wstring family = NameTableOf(fontFile);
    // With no family name either, the unusable face is returned as it is, so callers may still
    // want IsUsableFaceName.
    return family.empty() ? face : family;
}

} // namespace desktop
