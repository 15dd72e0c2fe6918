// Checks on picture files from themes before any decoder sees them. Pictures come from archives
// anyone can make: a header is checked against the file's real size and sane limits first, and a
// picture that fails is treated as missing, never handed to the system's loader, which reads
// wherever the header points.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace base {

// Limits for every picture a theme brings: no side above 16384 pixels and no more than 64 million
// pixels in all (a 8K wallpaper has about 33 million).
inline constexpr int64_t MaxPictureSide = 16384;
inline constexpr int64_t MaxPicturePixels = 64ll << 20;

// Width and height (both positive) within the limits above.
bool IsSanePictureSize(int64_t width, int64_t height);

// The most of a .bmp file that CheckBitmapHead needs: file header, the largest info header,
// colour masks and a 256-colour table.
inline constexpr size_t BitmapHeadBytes = 14 + 124 + 12 + 256 * 4;

// Whether a .bmp file whose first bytes are `head` (BitmapHeadBytes, or the whole file when it is
// shorter) and whose size is `fileSize` can be read without going past its end: the "BM" mark, a
// known info header that fits, one plane, a valid bit count for its compression (uncompressed,
// run-length or bit fields), a sane size, and the colour table and the pixel rows inside the file.
bool CheckBitmapHead(std::span<const uint8_t> head, uint64_t fileSize);

// CheckBitmapHead on a file; false when it cannot be read.
bool IsSoundBitmapFile(std::wstring_view path);

} // namespace base
