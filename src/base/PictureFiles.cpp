/*
 * Decides from a .bmp file's leading bytes whether its headers, colour table and pixel data fit
 * inside the file's real size. The file check reads those bytes and passes them on with the size.
 * The head check then goes from the headers through dimensions and bit count to the table and the
 * pixels. Later steps count on limits set by earlier ones, so their order matters.
 */
#include "base/PictureFiles.h"

#include "base/FileBytes.h"

#include <algorithm>

namespace base {

namespace {

// Little-endian, with no bounds check: the caller must have made sure that the bytes up to at + 1
// exist.
uint32_t Read16(std::span<const uint8_t> bytes, size_t at) {
    return bytes[at] | (uint32_t{bytes[at + 1]} << 8);
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
    return Read16(bytes, at) | (Read16(bytes, at + 2) << 16);
}

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t RgbCompression = 0, Rle8Compression = 1, Rle4Compression = 2, BitFieldsCompression = 3;

} // namespace

bool IsSanePictureSize(int64_t width, int64_t height) {
    // The sides are tested before the product, which is then at most 16384 * 16384 and cannot
    // overflow. 16384 x 4096 is exactly the pixel limit and passes.
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height <= MaxPicturePixels;
}

bool CheckBitmapHead(std::span<const uint8_t> head, uint64_t fileSize) {
    // At least 26 bytes must be there, which covers the fixed reads at offsets 10 and 14.
    if (head.size() > fileSize || head.size() < FileHeaderBytes + CoreHeaderBytes || head[0] != 'B' ||
        head[1] != 'M')
        return false;
    const uint32_t pixelOffset = Read32(head, 10);
    const uint32_t headerBytes = Read32(head, 14);
    // The core header of OS/2 bitmaps, the info header and its later, longer forms.
    static constexpr uint32_t known[] = {CoreHeaderBytes, 40, 52, 56, 64, 108, 124};
    // With the whole header inside the head, the field reads below stay in range; the furthest
    // ends 36 bytes into a header of at least 40.
    if (std::find(std::begin(known), std::end(known), headerBytes) == std::end(known) ||
        FileHeaderBytes + headerBytes > head.size())
        return false;

    int64_t width = 0, height = 0;
    uint32_t planes = 0, bitCount = 0, compression = RgbCompression, imageBytes = 0, coloursUsed = 0;
    const size_t info = FileHeaderBytes;
    if (headerBytes == CoreHeaderBytes) {
        width = Read16(head, info + 4);
        height = Read16(head, info + 6);
        planes = Read16(head, info + 8);
        bitCount = Read16(head, info + 10);
    } else {
        // Sign-extended from 32 to 64 bits, so that even the lowest 32-bit height can be negated
        // below without overflow.
        width = static_cast<int32_t>(Read32(head, info + 4));
        height = static_cast<int32_t>(Read32(head, info + 8));
        planes = Read16(head, info + 12);
        bitCount = Read16(head, info + 14);
        compression = Read32(head, info + 16);
        imageBytes = Read32(head, info + 20);
        coloursUsed = Read32(head, info + 32);
    }
    // A negative height stores the rows top-down; run-length pictures cannot.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (planes != 1 || !IsSanePictureSize(width, height))
        return false;

    bool validBits = false;
    switch (compression) {
    case RgbCompression:
        validBits = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                    bitCount == 32;
        break;
    case Rle8Compression:
        validBits = bitCount == 8 && !topDown;
        break;
    case Rle4Compression:
        validBits = bitCount == 4 && !topDown;
        break;
    case BitFieldsCompression:
        validBits = (bitCount == 16 || bitCount == 32) && headerBytes != CoreHeaderBytes;
        break;
    default: // JPEG or PNG inside, or unknown
        break;
    }
    if (!validBits)
        return false;

    // The colour masks follow a 40-byte header; the longer headers hold them.
    uint64_t tableStart = FileHeaderBytes + headerBytes;
    // Three masks of 4 bytes each, so the table then starts at 14 + 40 + 12 = 66.
    if (compression == BitFieldsCompression && headerBytes == 40)
        tableStart += 12;
    const uint64_t maxColours = bitCount <= 8 ? (1u << bitCount) : 256;
    if (coloursUsed > maxColours)
        return false;
    // A count of 0 means the full table up to 8 bits per pixel and no table above that.
    const uint64_t colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? maxColours : 0);
    // Core header entries take 3 bytes, the others 4: a full 8-bit table after a 40-byte header
    // ends at 54 + 256 * 4 = 1078.
    const uint64_t tableEnd = tableStart + colours * (headerBytes == CoreHeaderBytes ? 3 : 4);
    if (tableEnd > fileSize)
        return false;

    // Loaders take the pixels where the file header says, or right after the colour table.
    const uint64_t pixelStart = pixelOffset != 0 ? pixelOffset : tableEnd;
    // The upper bound also keeps the subtraction in the last line from wrapping around.
    if (pixelStart < FileHeaderBytes + headerBytes || pixelStart > fileSize)
        return false;
    uint64_t pixelBytes = 0;
    if (compression == Rle8Compression || compression == Rle4Compression) {
        pixelBytes = imageBytes;
        // The size of run-length data does not follow from the dimensions, so a header that leaves
        // it at 0 cannot be checked and is refused.
        if (pixelBytes == 0)
            return false;
    } else {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, stored in 16 bytes.
        const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
        pixelBytes = rowBytes * static_cast<uint64_t>(height);
    }
    return pixelBytes <= fileSize - pixelStart;
}

bool IsSoundBitmapFile(std::wstring_view path) {
    FileRangeReader reader(path);
    if (!reader.IsOpen())
        return false;
    const auto head = reader.Read(0, std::min<uint64_t>(reader.Size(), BitmapHeadBytes));
    return head && CheckBitmapHead(*head, reader.Size());
}

} // namespace base
