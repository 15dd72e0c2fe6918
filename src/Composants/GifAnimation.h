// Animated GIF pictures for hover effects: the file is checked against limits before it is
// decoded, because a theme's GIF comes from anyone; all frames are kept decoded.
#pragma once

#include "ui/DibBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace composants {

// A hover picture is about the size of a tile; these leave room for large ones and keep a hostile
// file from taking more than a few tens of megabytes.
struct GifLimits {
    std::size_t maxFileBytes = 8u << 20;
    int maxWidth = 1024;
    int maxHeight = 1024;
    int maxFrames = 500;
    std::size_t maxTotalPixels = 16u << 20; // all frames together, 4 bytes each once decoded
};

// Frames shorter than this are shown this long, as browsers do: many GIFs say 0 and mean "fast".
inline constexpr int kShortestGifFrameMs = 20;
inline constexpr int kDefaultGifFrameMs = 100;

// What the file's block structure says before any pixel is decoded.
struct GifOutline {
    int width = 0;
    int height = 0;
    int frames = 0;
};
// False when the bytes are not a GIF or its structure is cut short or broken.
bool ReadGifOutline(std::string_view bytes, GifOutline& outline);

class GifAnimation {
  public:
    // Null for a file that is missing, not a GIF, beyond the limits or broken.
    static std::unique_ptr<GifAnimation> FromBytes(std::string_view bytes, const GifLimits& limits = {});
    static std::unique_ptr<GifAnimation> FromFile(const std::wstring& path, const GifLimits& limits = {});
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return frames_; }
    // How long the frame stays, in milliseconds.
    int Delay(int frame) const;
    // Pixels of a frame, blue, green, red, alpha per pixel, rows top down without padding.
    const std::uint8_t* Frame(int frame) const;
    // Draws a frame over a 24 or 32 bits per pixel bitmap with its top-left corner at (left, top);
    // transparent pixels keep what is under them and what falls outside the bitmap is cut away.
    void DrawOver(int frame, ui::DibBitmap& target, int left, int top) const;

  private:
    GifAnimation() = default;
    std::uint8_t* pixels_ = nullptr; // owned, from the decoder's allocator
    int* delays_ = nullptr;          // likewise
    int width_ = 0, height_ = 0, frames_ = 0;
};

} // namespace composants
