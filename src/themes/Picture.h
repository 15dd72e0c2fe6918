// A picture as plain memory, without any window or GDI object: what a snapshot is captured into,
// resized in and saved from.
#pragma once

#include <cstdint>
#include <vector>

namespace themes {

// 24-bit colour held in 32-bit pixels, rows top-down without padding: each pixel is 0x00RRGGBB,
// which in memory is blue, green, red and an unused byte, the layout of a 32-bit DIB. The unused
// byte is ignored when read and written as 0.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    // True when the pixels hold exactly width x height entries for a non-empty size.
    bool IsWhole() const {
        return !Empty() &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline constexpr std::uint32_t PixelOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}
inline constexpr std::uint8_t RedOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 16);
}
inline constexpr std::uint8_t GreenOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 8);
}
inline constexpr std::uint8_t BlueOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel);
}

} // namespace themes
