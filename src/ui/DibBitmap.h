// The program's bitmap: a top-down DIB section of 24 or 32 bits per pixel whose pixels can be read
// and written directly and which can also be drawn on through its own memory device context.
#pragma once

#include "ui/Handles.h"

#include <cstdint>

namespace ui {

class DibBitmap {
  public:
    DibBitmap() = default;
    // An empty bitmap when the size is not positive, the format is not 24 or 32 bits per pixel
    // or the system refuses the section. New pixels are black.
    DibBitmap(int width, int height, int bitsPerPixel = 32);
    DibBitmap(DibBitmap&& other) noexcept;
    DibBitmap& operator=(DibBitmap&& other) noexcept;
    DibBitmap(const DibBitmap&) = delete;
    DibBitmap& operator=(const DibBitmap&) = delete;
    ~DibBitmap();

    // A copy of any bitmap (device-dependent or not); empty when the source cannot be read.
    static DibBitmap FromBitmap(HBITMAP source, int bitsPerPixel = 32);

    bool Empty() const { return !bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int BytesPerPixel() const { return bitsPerPixel_ / 8; }
    // Bytes from one row to the next; rows are padded to four bytes.
    int Stride() const { return stride_; }
    HBITMAP Handle() const { return bitmap_.get(); }

    // Pixels of row y (0 is the top), blue, green, red (and an unused byte at 32 bits per pixel).
    // Pending drawing through Dc() is flushed first so that the bytes are current.
    std::uint8_t* Row(int y);
    const std::uint8_t* Row(int y) const;

    // A memory device context with this bitmap selected, made on first use and kept until the
    // bitmap is replaced or destroyed. Null for an empty bitmap.
    HDC Dc();

    // Converts the pixels to the other format in place; false (and unchanged) when it cannot.
    bool SetBitsPerPixel(int bitsPerPixel);
    // Changes the size keeping the pixels of the common top-left area; new pixels are black.
    bool Resize(int width, int height);
    // Replaces the content with a copy of any bitmap, taking its size and keeping this format.
    bool CopyFrom(HBITMAP source);

  private:
    bool Create(int width, int height, int bitsPerPixel);
    bool Load(HBITMAP source, int bitsPerPixel);
    void ReleaseDc();
    void Swap(DibBitmap& other) noexcept;

    UniqueBitmap bitmap_;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int stride_ = 0;
    UniqueMemoryDc dc_;
    HGDIOBJ previousBitmap_ = nullptr;
};

// The header of a 32-bit device-independent bitmap whose rows run top-down.
inline BITMAPINFO TopDown32BitInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Row stride of an uncompressed DIB: rows are padded to whole 32-bit words.
inline int DibStride(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

} // namespace ui
