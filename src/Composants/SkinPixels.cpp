// Pixel helpers of the skins: the caption shadow blur, the half-way blend and section stretching.
#include "Composants/Skin.h"

#include <algorithm>
#include <utility>

namespace composants {

void BlurRect(ui::DibBitmap& bitmap, int x1, int y1, int x2, int y2) {
    if (!bitmap.SetBitsPerPixel(24))
        return;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // Every softened pixel needs all four neighbours inside the picture.
    x1 = std::max(x1, 1);
    y1 = std::max(y1, 1);
    x2 = std::min(x2, bitmap.Width() - 2);
    y2 = std::min(y2, bitmap.Height() - 2);
    if (x1 > x2 || y1 > y2)
        return;
    // In place on purpose: the left neighbour and the row above already hold softened values,
    // which gives the shadow its smear towards the bottom right.
    for (int y = y1; y <= y2; ++y) {
        const std::uint8_t* above = bitmap.Row(y - 1);
        std::uint8_t* here = bitmap.Row(y);
        const std::uint8_t* below = bitmap.Row(y + 1);
        for (int i = x1 * 3; i < (x2 + 1) * 3; ++i)
            here[i] = static_cast<std::uint8_t>((above[i] + below[i] + here[i - 3] + here[i + 3]) >> 2);
    }
}

COLORREF BlendHalf(COLORREF a, COLORREF b) {
    auto half = [](COLORREF x, COLORREF y, int shift) -> COLORREF {
        const COLORREF sum = ((x >> shift) & 0xFF) + ((y >> shift) & 0xFF);
        return (sum * 50 / 100) << shift;
    };
    return half(a, b, 0) | half(a, b, 8) | half(a, b, 16);
}

bool StretchSection(ui::DibBitmap& bitmap, int x1, int x2, int newWidth) {
    if (bitmap.Empty() || newWidth <= 0)
        return false;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (x1 < 0 || x2 < 0) {
        x1 = 10;
        x2 = width - 10;
    }
    // A section reaching outside the picture, or given backwards as the default one is for
    // pictures narrower than 20 pixels, would make the blits below mirror or smear the texture.
    x1 = std::clamp(x1, 0, width);
    x2 = std::clamp(x2, 0, width);
    if (x2 < x1)
        std::swap(x1, x2);

    ui::DibBitmap result(newWidth, height, bitmap.BitsPerPixel());
    HDC from = bitmap.Dc();
    HDC to = result.Dc();
    if (!from || !to)
        return false;
    SetStretchBltMode(to, COLORONCOLOR);
    const int section = x2 - x1;
    if (width < newWidth) {
        // Each pass starts one section further right and overwrites what the previous one
        // stretched beyond it; textures are drawn for this tiling.
        const int passes = std::max(1, newWidth / width);
        int column = x1;
        for (int pass = 0; pass < passes && section > 0 && column < newWidth; ++pass, column += section)
            StretchBlt(to, column, 0, newWidth - column, height, from, x1, 0, section, height, SRCCOPY);
    } else if (section > 0) {
        BitBlt(to, x1, 0, section, height, from, x1, 0, SRCCOPY);
    }
    if (x1 > 0)
        BitBlt(to, 0, 0, x1, height, from, 0, 0, SRCCOPY);
    if (width > x2)
        BitBlt(to, newWidth - (width - x2), 0, width - x2, height, from, x2, 0, SRCCOPY);
    GdiFlush();
    bitmap = std::move(result);
    return true;
}

} // namespace composants
