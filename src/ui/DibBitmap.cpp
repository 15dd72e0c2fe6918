// The program's bitmap: a top-down DIB section with direct pixel access and a lazy memory DC.
#include "ui/DibBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ui {

namespace {

bool SupportedFormat(int bitsPerPixel) {
    return bitsPerPixel == 24 || bitsPerPixel == 32;
}

BITMAPINFO TopDownInfo(int width, int height, int bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so row y starts y strides after the first
    // byte and no caller has to flip it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

// The result of Create is dropped: on failure the members keep their defaults, and callers find
// out through Empty().
DibBitmap::DibBitmap(int width, int height, int bitsPerPixel) {
    Create(width, height, bitsPerPixel);
}

DibBitmap::DibBitmap(DibBitmap&& other) noexcept {
    Swap(other);
}

DibBitmap& DibBitmap::operator=(DibBitmap&& other) noexcept {
    if (this != &other) {
        // The old content moves into a local, so other receives an empty bitmap from the swap and
        // the old handles are freed when this block ends. Without the self check, a self-move
        // would free the bitmap's own content.
        DibBitmap gone(std::move(*this));
        Swap(other);
    }
    return *this;
}

DibBitmap::~DibBitmap() {
    ReleaseDc();
}

void DibBitmap::Swap(DibBitmap& other) noexcept {
    // The memory DC travels with its bitmap, so the selection stays valid after a move.
    std::swap(bitmap_, other.bitmap_);
    std::swap(bits_, other.bits_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(bitsPerPixel_, other.bitsPerPixel_);
    std::swap(stride_, other.stride_);
    std::swap(dc_, other.dc_);
    std::swap(previousBitmap_, other.previousBitmap_);
}

// Makes the new section before touching any member, so a refused size, format or allocation
// returns false and leaves the present bitmap and its DC usable.
bool DibBitmap::Create(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || !SupportedFormat(bitsPerPixel))
        return false;
    BITMAPINFO info = TopDownInfo(width, height, bitsPerPixel);
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return false;
    // The old bitmap may still be selected in the memory DC, so this has to come before bitmap_ is
    // replaced, which deletes it.
    ReleaseDc();
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    // Must match the padding GDI uses: 5 pixels at 24 bits are 120 bits, rounded up to 4 words, so
    // 16 bytes of which 15 hold pixels.
    stride_ = DibStride(width, bitsPerPixel);
    return true;
}

void DibBitmap::ReleaseDc() {
    // The bitmap must leave the DC before either of them is deleted.
    if (dc_ && previousBitmap_)
        SelectObject(dc_.get(), previousBitmap_);
    previousBitmap_ = nullptr;
    dc_.reset();
}

// y is not checked: it must lie from 0 to Height() - 1, on a bitmap that is not empty.
std::uint8_t* DibBitmap::Row(int y) {
    GdiFlush();
    return bits_ + static_cast<std::size_t>(y) * stride_;
}

const std::uint8_t* DibBitmap::Row(int y) const {
    GdiFlush();
    return bits_ + static_cast<std::size_t>(y) * stride_;
}

HDC DibBitmap::Dc() {
    if (!bitmap_)
        return nullptr;
    if (!dc_) {
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        if (!dc)
            return nullptr;
        // The local owner keeps the DC until the selection has worked; a failure deletes it and
        // leaves dc_ null, so a later call tries again.
        HGDIOBJ previous = SelectObject(dc.get(), bitmap_.get());
        if (!previous || previous == HGDI_ERROR)
            return nullptr;
        dc_ = std::move(dc);
        previousBitmap_ = previous;
    }
    return dc_.get();
}

bool DibBitmap::SetBitsPerPixel(int bitsPerPixel) {
    if (!SupportedFormat(bitsPerPixel) || Empty())
        return false;
    if (bitsPerPixel == bitsPerPixel_)
        return true;
    DibBitmap converted(width_, height_, bitsPerPixel);
    if (converted.Empty())
        return false;
    // Both formats begin a pixel with blue, green and red, so three bytes are copied while the
    // pointers advance by 3 or 4. Going to 32 bits, the fourth byte keeps the new section's zero.
    const int fromStep = BytesPerPixel();
    const int toStep = converted.BytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = Row(y);
        std::uint8_t* to = converted.Row(y);
        for (int x = 0; x < width_; ++x, from += fromStep, to += toStep)
            std::memcpy(to, from, 3);
    }
    *this = std::move(converted);
    return true;
}

bool DibBitmap::Resize(int width, int height) {
    if (Empty())
        return Create(width, height, 32);
    if (width == width_ && height == height_)
        return true;
    DibBitmap resized(width, height, bitsPerPixel_);
    if (resized.Empty())
        return false;
    // Only the pixels both widths share are copied, without row padding: from 10 to 6 pixels wide
    // at 32 bits, that is 24 bytes a row.
    const std::size_t rowBytes = static_cast<std::size_t>(std::min(width, width_)) * BytesPerPixel();
    for (int y = 0; y < std::min(height, height_); ++y)
        std::memcpy(resized.Row(y), Row(y), rowBytes);
    *this = std::move(resized);
    return true;
}

bool DibBitmap::CopyFrom(HBITMAP source) {
    return Load(source, Empty() ? 32 : bitsPerPixel_);
}

// Reads into a separate bitmap and moves it in last, so any failure leaves this one unchanged.
bool DibBitmap::Load(HBITMAP source, int bitsPerPixel) {
    BITMAP header{};
    if (!source || GetObject(source, sizeof header, &header) == 0)
        return false;
    const int width = header.bmWidth;
    const int height = std::abs(header.bmHeight);
    DibBitmap copy(width, height, bitsPerPixel);
    if (copy.Empty())
        return false;
    UniqueMemoryDc screenCompatible(CreateCompatibleDC(nullptr));
    if (!screenCompatible)
        return false;
    BITMAPINFO info = TopDownInfo(width, height, copy.bitsPerPixel_);
    GdiFlush();
    // GDI converts the source to the format in info, which matches the layout of copy, so it
    // writes straight into its pixels. Fewer rows than asked for count as failure.
    if (GetDIBits(screenCompatible.get(), source, 0, height, copy.bits_, &info, DIB_RGB_COLORS) != height)
        return false;
    *this = std::move(copy);
    return true;
}

DibBitmap DibBitmap::FromBitmap(HBITMAP source, int bitsPerPixel) {
    DibBitmap copy;
    copy.Load(source, bitsPerPixel);
    return copy;
}

} // namespace ui
