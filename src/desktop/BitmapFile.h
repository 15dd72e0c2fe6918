// Device-independent bitmaps as the program saves them: .bmp files made from a decoded 256-colour
// picture or from a bitmap file the system's picture loader read.
#pragma once

#include "desktop/JpegDecoder.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

namespace desktop {

struct DibImage {
    BITMAPINFOHEADER header{}; // positive height: rows bottom-up
    std::vector<RGBQUAD> colours;
    std::vector<uint8_t> bits; // rows padded to 4 bytes
};

// The complete .bmp file: file header, info header, colour table, pixels.
std::vector<uint8_t> EncodeBitmapFile(const DibImage& image);

DibImage DibFromPaletteImage(const PaletteImage& image);

// Loads a .bmp file with the system's loader; 16-bit pictures come back as 24 bits.
std::optional<DibImage> LoadBitmapFile(std::wstring_view path);

} // namespace desktop
