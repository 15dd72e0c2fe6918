// Small pictures for the skin tests: made pixel by pixel, read back pixel by pixel.
#pragma once

#include "support/HandleCounts.h"

#include "ui/DibBitmap.h"

#include <windows.h>

#include <string>
#include <vector>

namespace testing_pictures {

// Makes small bitmaps for tests and turns them back into colours or text. Put and Get handle the
// raw bytes, stored as blue, green, red; the other helpers go through them. FromRows and ToRows
// use the same kind of legend, so a picture can be written and compared as rows of characters.
inline void Put(ui::DibBitmap& bitmap, int x, int y, COLORREF color) {
    // Coordinates are not checked and must lie inside the bitmap. At 32 bits the fourth byte of
    // the pixel is left as it was.
    std::uint8_t* p = bitmap.Row(y) + x * bitmap.BytesPerPixel();
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
}

inline COLORREF Get(const ui::DibBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.Row(y) + x * bitmap.BytesPerPixel();
    return RGB(p[2], p[1], p[0]);
}

inline ui::DibBitmap Filled(int width, int height, COLORREF color, int bitsPerPixel = 32) {
    ui::DibBitmap bitmap(width, height, bitsPerPixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(bitmap, x, y, color);
    return bitmap;
}

// One character per pixel, looked up in a legend of character and colour pairs.
struct Legend {
    char symbol;
    COLORREF color;
};

inline ui::DibBitmap FromRows(const std::vector<std::string>& rows, const std::vector<Legend>& legend,
                              int bitsPerPixel = 24) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first. A character without a legend entry leaves its pixel untouched.
    ui::DibBitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), bitsPerPixel);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            for (const Legend& entry : legend)
                if (entry.symbol == rows[y][x])
                    Put(bitmap, x, y, entry.color);
    return bitmap;
}

inline std::vector<std::string> ToRows(const ui::DibBitmap& bitmap, const std::vector<Legend>& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Stays '?' when the legend lacks the colour; if two entries share a colour, the later
            // one wins.
            char symbol = '?';
            for (const Legend& entry : legend)
                if (entry.color == Get(bitmap, x, y))
                    symbol = entry.symbol;
            row += symbol;
        }
        rows.push_back(row);
    }
    return rows;
}

using testing_support::GdiObjects;

} // namespace testing_pictures
