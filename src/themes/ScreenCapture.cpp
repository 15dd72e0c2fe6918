/*
 * Both public functions let GDI draw into a bitmap, then copy the pixels into a Picture with the
 * top byte of each pixel cleared. A capture goes through a bitmap compatible with the source and
 * is read back by GetDIBits; a scaled picture is drawn into a 32-bit DIB whose rows are read
 * directly. A refused copy or too little memory gives none rather than part of a picture.
 */
#include "themes/ScreenCapture.h"

#include "ui/DibBitmap.h"
#include "ui/Handles.h"

#include <exception>

namespace themes {

namespace {

// Room for the picture's pixels; false when there is not enough memory for a size that large.
bool AllocatePixels(Picture& picture) {
    try {
        // Widening the width first keeps the product out of int range trouble: 50000 x 50000 is
        // 2500000000, above the int maximum of 2147483647.
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The bitmap's pixels at 32 bits per pixel, the unused byte cleared.
std::optional<Picture> ReadPixels(HDC dc, HBITMAP bitmap, int width, int height) {
    Picture picture{width, height, {}};
    if (!AllocatePixels(picture))
        return std::nullopt;
    BITMAPINFO info = ui::TopDown32BitInfo(width, height);
    // The result is the number of rows copied, so a partial read counts as a failure too.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), picture.pixels.data(), &info, DIB_RGB_COLORS) !=
        height)
        return std::nullopt;
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

} // namespace

std::optional<Picture> CapturePicture(HDC source, int width, int height) {
    if (!source || width <= 0 || height <= 0)
        return std::nullopt;
    // Made from the source, not from the new memory context: that one starts with a monochrome
    // bitmap selected, and a bitmap compatible with it would lose the colours.
    ui::UniqueBitmap bitmap(CreateCompatibleBitmap(source, width, height));
    ui::UniqueMemoryDc dc(CreateCompatibleDC(source));
    if (!bitmap || !dc)
        return std::nullopt;
    {
        ui::SelectedObject selected(dc.get(), bitmap.get());
        if (!BitBlt(dc.get(), 0, 0, width, height, source, 0, 0, SRCCOPY))
            return std::nullopt;
    }
    // GetDIBits wants the bitmap not selected into any device context.
    return ReadPixels(dc.get(), bitmap.get(), width, height);
}

std::optional<Picture> ScalePictureBySystem(const Picture& source, int width, int height) {
    // StretchDIBits reads as many pixels as the header announces, so the source must be whole
    // before its buffer is handed over.
    if (!source.IsWhole() || width <= 0 || height <= 0)
        return std::nullopt;
    ui::DibBitmap target(width, height, 32);
    HDC dc = target.Dc();
    if (!dc)
        return std::nullopt;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr); // required after choosing HALFTONE
    const BITMAPINFO info = ui::TopDown32BitInfo(source.width, source.height);
    if (StretchDIBits(dc, 0, 0, width, height, 0, 0, source.width, source.height, source.pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY) == 0)
        return std::nullopt;
    Picture picture{width, height, {}};
    if (!AllocatePixels(picture))
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(target.Row(y));
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
    }
    return picture;
}

} // namespace themes
