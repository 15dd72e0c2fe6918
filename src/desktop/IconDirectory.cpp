/*
 * Decodes icon directories from raw bytes, picks an entry by width and colour depth, and checks
 * that an image is as long as its header implies. The functions keep no state and do no file
 * access, so the same code serves icon files and module resources; IconSource tells the two
 * layouts apart. A caller parses the directory, chooses an entry, fetches its image and then
 * checks that image.
 */
#include "desktop/IconDirectory.h"

#include <algorithm>

namespace desktop {

namespace {

// Icon data is little-endian, unlike font tables. This does no bounds check: callers compare the
// sizes first.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t DoubleWord(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

int32_t SignedDoubleWord(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int32_t>(DoubleWord(bytes, at));
}

// Bitmap rows are padded to whole 32-bit units: 33 pixels at 1 bit take 8 bytes, not 5.
uint64_t RowBytes(uint64_t width, uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

std::optional<uint16_t> ParseIconHeader(std::span<const uint8_t> header) {
    if (header.size() < kIconHeaderSize || Word(header, 0) != 0 || Word(header, 2) != 1)
        return std::nullopt;
    return Word(header, 4);
}

std::optional<std::vector<IconDirectoryEntry>> ParseIconDirectory(std::span<const uint8_t> bytes,
                                                                  IconSource source) {
    std::optional<uint16_t> count = ParseIconHeader(bytes);
    if (!count)
        return std::nullopt;
    size_t entrySize = source == IconSource::File ? kFileEntrySize : kModuleEntrySize;
    // The count is at most 65535, so the product cannot overflow.
    if (bytes.size() < kIconHeaderSize + entrySize * *count)
        return std::nullopt;
    std::vector<IconDirectoryEntry> entries;
    entries.reserve(*count);
    for (size_t i = 0; i < *count; ++i) {
        size_t at = kIconHeaderSize + i * entrySize;
        IconDirectoryEntry entry;
        // One byte cannot hold 256, so the directory writes it as 0.
        entry.width = bytes[at] == 0 ? 256 : bytes[at];
        entry.height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        entry.colourCount = bytes[at + 2];
        entry.planes = Word(bytes, at + 4);
        entry.bitCount = Word(bytes, at + 6);
        entry.bytesInResource = DoubleWord(bytes, at + 8);
        // The entries differ only in this last field, four bytes in a file and two in a module,
        // hence 16 and 14 bytes.
        entry.imageOffsetOrId =
            source == IconSource::File ? DoubleWord(bytes, at + 12) : Word(bytes, at + 12);
        entries.push_back(entry);
    }
    return entries;
}

bool PassesDepthTest(const IconDirectoryEntry& entry, int depth, IconSource source) {
    // Depth 0 lands here as well and matches only entries that state 0 bits.
    if (depth >= 0)
        return entry.bitCount == depth;
    if (depth == -1) {
        // Files may state a bit count of 0, so size can decide: at 0 bits, 1000 bytes pass and 744
        // do not.
        if (source == IconSource::File)
            return entry.bitCount > 4 || entry.bytesInResource > 744;
        return entry.bitCount > 4 || entry.bitCount == 0;
    }
    return entry.bitCount == 4 || entry.bitCount == 0;
}

std::optional<size_t> ChooseIconEntry(std::span<const IconDirectoryEntry> entries, int size, int depth,
                                      IconSource source) {
    // Directory order breaks ties, and the height is not compared.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].width == size && PassesDepthTest(entries[i], depth, source))
            return i;
    return std::nullopt;
}

bool IsPlausibleIconImage(std::span<const uint8_t> image) {
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG is accepted on its signature alone; the limits below concern bitmaps.
    if (image.size() >= sizeof(png) && std::equal(std::begin(png), std::end(png), image.begin()))
        return true;
    constexpr size_t infoHeaderSize = 40;
    if (image.size() < infoHeaderSize)
        return false;
    uint32_t headerSize = DoubleWord(image, 0);
    int32_t width = SignedDoubleWord(image, 4);
    // The stated height covers picture and mask together, so a 32 pixel icon says 64.
    int32_t doubledHeight = SignedDoubleWord(image, 8);
    uint16_t planes = Word(image, 12);
    uint16_t bitCount = Word(image, 14);
    uint32_t compression = DoubleWord(image, 16);
    uint32_t coloursUsed = DoubleWord(image, 32);
    if (headerSize < infoHeaderSize || headerSize > image.size() || width <= 0 || width > 1024 ||
        doubledHeight <= 0 || doubledHeight > 2048 || planes != 1 || compression != 0)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Zero colours used means a full table up to 8 bits, such as 256 entries at 8 bits, and no
    // table above that.
    uint64_t colours = bitCount <= 8 ? (coloursUsed ? coloursUsed : (1u << bitCount)) : coloursUsed;
    if (colours > 256 && bitCount <= 8)
        return false;
    uint64_t height = static_cast<uint64_t>(doubledHeight) / 2;
    // Summed in 64 bits so that a huge colour count cannot wrap to a small total. For 16 x 16 at
    // 32 bits: 40 + 0 + 1024 + 64 = 1128 bytes.
    uint64_t needed =
        headerSize + colours * 4 + RowBytes(width, bitCount) * height + RowBytes(width, 1) * height;
    return needed <= image.size();
}

} // namespace desktop
