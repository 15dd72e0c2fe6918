// Reading icon directories (of .ico files and of icon-group resources) and choosing the image of
// the wanted size and colour depth. The bytes come from outside: nothing here trusts a count,
// offset or size without checking it against the bytes that are really there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace desktop {

enum class IconSource { File, Module };

struct IconDirectoryEntry {
    int width = 0; // 0 in the directory means 256
    int height = 0;
    int colourCount = 0;
    int planes = 0;
    int bitCount = 0;
    uint32_t bytesInResource = 0;
    uint32_t imageOffsetOrId = 0; // file offset in .ico files, icon resource id in modules
};

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kFileEntrySize = 16;
constexpr size_t kModuleEntrySize = 14;

// The entry count of a directory header; none unless reserved is 0 and type is 1 (icon).
std::optional<uint16_t> ParseIconHeader(std::span<const uint8_t> header);

// The header and every entry; none when the bytes end before the entries do.
std::optional<std::vector<IconDirectoryEntry>> ParseIconDirectory(std::span<const uint8_t> bytes,
                                                                  IconSource source);

// depth >= 0: exactly that bit count; -1 (rich colour): above 4 bits or more than 744 bytes for
// files, above 4 bits or bit count 0 for modules; any other negative depth (16 colours): 4 or 0.
bool PassesDepthTest(const IconDirectoryEntry& entry, int depth, IconSource source);

// The first entry of that width that passes the depth test.
std::optional<size_t> ChooseIconEntry(std::span<const IconDirectoryEntry> entries, int size, int depth,
                                      IconSource source);

// Whether the image bytes hold what their own header announces (a PNG, or a bitmap header whose
// colour table, colour bits and mask all fit), so the system is never asked to read past them.
bool IsPlausibleIconImage(std::span<const uint8_t> image);

// The most bytes one icon image may have: a 256 x 256 picture at 32 bits with its mask and header
// is about 270 KB; anything far beyond is not an icon.
constexpr uint32_t kMaxIconImageBytes = 4u * 1024 * 1024;

} // namespace desktop
