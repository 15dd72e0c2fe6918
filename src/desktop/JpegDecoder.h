// Decodes JPEG pictures to 256 colours with libjpeg's own colour quantisation, the form the
// converted wallpaper is saved in. Damaged or truncated pictures are refused, never guessed at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace desktop {

struct PaletteColour {
    uint8_t red = 0, green = 0, blue = 0;
};

// 8 bits per pixel, rows top-down, one byte per pixel, no padding.
struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<PaletteColour> palette;
    std::vector<uint8_t> pixels;
};

std::optional<PaletteImage> DecodeJpegTo256Colours(std::span<const uint8_t> data);

} // namespace desktop
