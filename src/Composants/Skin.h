// Picture helpers shared by every skinned window: window shapes from key-coloured bitmaps, the
// caption shadow blur, the half-way colour blend, section stretching and the key-colour flood fill.
#pragma once

#include "ui/DibBitmap.h"
#include "ui/Handles.h"

#include <cstddef>
#include <vector>

namespace composants {

// Colours are red + 256 * green + 65536 * blue; a value with the top byte 0xFF names a system
// colour by its index in the low byte (as the theme files and the controls store them).
inline constexpr COLORREF clFuchsia = 0xFF00FF;
inline constexpr COLORREF SystemColor(int index) {
    return 0xFF000000u | static_cast<COLORREF>(index & 0xFF);
}

// The real colour of a colour value, system colours looked up.
COLORREF ColorToRgb(COLORREF color);

// The region of every pixel outside the key range (key colour to key colour + tolerance, per
// component, in 8-bit arithmetic). No region when the bitmap cannot be read.
ui::UniqueRegion RegionFromBitmap(HBITMAP bitmap, COLORREF keyColor = clFuchsia, COLORREF tolerance = 0);
// The same for a picture of the program's own, read where it lies when it has 32 bits per pixel.
ui::UniqueRegion RegionFromBitmap(ui::DibBitmap& bitmap, COLORREF keyColor = clFuchsia,
                                  COLORREF tolerance = 0);

// Softens the rectangle (corners inclusive, in either order) in place; the bitmap becomes 24 bits
// per pixel. The outermost rows and columns are never changed.
void BlurRect(ui::DibBitmap& bitmap, int x1, int y1, int x2, int y2);

COLORREF BlendHalf(COLORREF a, COLORREF b);

// Changes the bitmap's width to newWidth by stretching or cutting only the columns x1 to x2; the
// columns left of x1 and right of x2 keep their size. A negative x1 or x2 means 10 and width - 10.
bool StretchSection(ui::DibBitmap& bitmap, int x1, int x2, int newWidth);

// Which pixels a flood fill has already taken; sized for a bitmap with a margin of 5 each way.
class VisitedGrid {
  public:
    VisitedGrid(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Get(int x, int y) const { return cells_[Index(x, y)] != 0; }
    void Set(int x, int y) { cells_[Index(x, y)] = 1; }
    void Clear();

  private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
    int width_;
    int height_;
    std::vector<unsigned char> cells_;
};

// Paints clFuchsia every not yet visited pixel connected to the seed whose red, green and blue each
// differ from the reference by at most tolerance * 150. Returns how many pixels were painted.
int FloodFillToKey(ui::DibBitmap& bitmap, int seedX, int seedY, VisitedGrid& visited, double tolerance,
                   COLORREF reference);

namespace detail {
// The fill with its queue compaction point as a parameter, so that compaction can be exercised on
// small pictures.
int FloodFillToKey(ui::DibBitmap& bitmap, int seedX, int seedY, VisitedGrid& visited, double tolerance,
                   COLORREF reference, std::size_t compactAt);
} // namespace detail

} // namespace composants
