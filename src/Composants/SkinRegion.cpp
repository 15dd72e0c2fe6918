// Window shapes from key-coloured bitmaps: one pixel copy, runs per row; rows alike made into
// bands when that leaves few rectangles, strips of polygons united pairwise otherwise.
#include "Composants/Skin.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace composants {

namespace {

// Runs are grouped by the column strip their first pixel falls in. Each strip becomes one polygon
// region and the strips are united pairwise. Handing GDI rectangles one batch at a time costs time
// quadratic in the batch (each rectangle is united with everything before it), and a polygon region
// sorts the edges of each scan line by insertion, so narrow strips keep both costs small; ordering
// the polygons bottom-up and right to left lets the edge table take each edge at its head.
constexpr int kStripWidth = 32;
static_assert(64 % kStripWidth == 0, "a strip must lie within one mask word");

// Rows whose runs are those of the row above extend its band: a shape with rounded corners and
// straight sides is a few hundred rectangles however tall it is. Those rectangles, band after band
// and left to right in each, are handed to GDI in small batches (GDI unites each rectangle of a
// batch with all before it) and the batches united pairwise; regions one above the other unite by
// a plain merge. A picture with many runs in each band (text, dithering) goes the strip way.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kMostRunsPerBand = 4;

// The colours cut from the shape: per component, from the key to the key plus the tolerance. The
// upper end wraps in 8 bits like the colour bytes themselves, so a wrapped range holds nothing.
class KeyRange {
  public:
    KeyRange(COLORREF key, COLORREF tolerance) {
        for (int shift : {0, 8, 16}) {
            const std::uint32_t low = (key >> shift) & 0xFF;
            const std::uint32_t span = (tolerance >> shift) & 0xFF;
            if (low + span > 0xFF)
                empty_ = true;
            // Pixels of a 32-bit DIB hold blue in the low byte, colours hold red there.
            const int pixelShift = 16 - shift;
            low_ |= low << pixelShift;
            span_[pixelShift / 8] = span;
        }
    }

    bool Exact() const { return !empty_ && span_[0] == 0 && span_[1] == 0 && span_[2] == 0; }
    std::uint32_t Low() const { return low_; }

    bool Contains(std::uint32_t pixel) const {
        // Each byte on its own, so that no borrow crosses from one component into the next.
        const std::uint32_t blue = (pixel - low_) & 0xFF;
        const std::uint32_t green = ((pixel >> 8) - (low_ >> 8)) & 0xFF;
        const std::uint32_t red = ((pixel >> 16) - (low_ >> 16)) & 0xFF;
        return !empty_ & (blue <= span_[0]) & (green <= span_[1]) & (red <= span_[2]);
    }

  private:
    std::uint32_t low_ = 0;
    std::uint32_t span_[3] = {};
    bool empty_ = false;
};

// One bit per pixel, set for the pixels that stay in the shape; rows padded to whole 64-bit words.
class OpaqueMask {
  public:
    // pixels: the top row; step: from one row to the next, in pixels (negative for bottom-up).
    OpaqueMask(const std::uint32_t* pixels, std::ptrdiff_t step, int width, int height, const KeyRange& key)
        : width_(width), wordsPerRow_((width + 63) / 64),
          words_(static_cast<std::size_t>(wordsPerRow_) * height) {
        // The program's own shapes always cut one exact colour: one comparison per pixel.
        if (key.Exact()) {
            const std::uint32_t low = key.Low();
            Fill(pixels, step, height, [low](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != low; });
        } else {
            Fill(pixels, step, height, [&key](std::uint32_t pixel) { return !key.Contains(pixel); });
        }
    }

    const std::uint64_t* Row(int y) const {
        return words_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
    }

    // The runs of row y that start in the strip beginning at column first, reported right to left
    // as (start, end); a run may go on past the strip.
    template <typename Report> void RunsStartingIn(int y, int first, Report report) const {
        const std::uint64_t* bits = Row(y);
        const int word = first / 64;
        const std::uint64_t carry = word > 0 ? bits[word - 1] >> 63 : 0;
        const std::uint64_t here = bits[word];
        std::uint64_t starts = here & ~((here << 1) | carry) & (((1ull << kStripWidth) - 1) << (first % 64));
        while (starts) {
            const int bit = 63 - std::countl_zero(starts);
            starts &= ~(1ull << bit);
            report(word * 64 + bit, EndOfRun(bits, word, bit));
        }
    }

    // Whether row y holds the same pixels as row y - 1.
    bool SameAsRowAbove(int y) const {
        return y > 0 && std::equal(Row(y), Row(y) + wordsPerRow_, Row(y - 1));
    }

    // The runs of row y from left to right, as (start, end).
    template <typename Report> void Runs(int y, Report report) const {
        const std::uint64_t* bits = Row(y);
        int x = Next(bits, 0, false);
        while (x < width_) {
            const int end = Next(bits, x, true);
            report(x, end);
            x = Next(bits, end, false);
        }
    }

  private:
    std::uint64_t* Row(int y) { return words_.data() + static_cast<std::size_t>(y) * wordsPerRow_; }

    // The first column from `from` on whose pixel is cut (clear) or kept; the width when none is.
    // The bits past the width are clear, so a run always ends.
    int Next(const std::uint64_t* bits, int from, bool clear) const {
        int word = from / 64;
        if (word >= wordsPerRow_)
            return width_;
        const std::uint64_t flip = clear ? ~0ull : 0;
        std::uint64_t here = (bits[word] ^ flip) & (~0ull << (from % 64));
        while (!here) {
            if (++word == wordsPerRow_)
                return width_;
            here = bits[word] ^ flip;
        }
        return std::min(width_, word * 64 + std::countr_zero(here));
    }

    template <typename Opaque>
    void Fill(const std::uint32_t* pixels, std::ptrdiff_t step, int height, Opaque opaque) {
        const std::uint32_t* previous = nullptr;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels + y * step;
            std::uint64_t* bits = Row(y);
            // A row like the one above has its bits: tall pictures repeat most of their rows.
            if (previous && std::equal(row, row + width_, previous)) {
                std::copy_n(bits - wordsPerRow_, wordsPerRow_, bits);
                previous = row;
                continue;
            }
            previous = row;
            for (int base = 0; base < width_; base += 64) {
                const int count = std::min(64, width_ - base);
                std::uint64_t word = 0;
                for (int i = 0; i < count; ++i)
                    word |= static_cast<std::uint64_t>(opaque(row[base + i])) << i;
                bits[base / 64] = word;
            }
        }
    }

    int EndOfRun(const std::uint64_t* bits, int word, int bit) const {
        std::uint64_t clear = ~bits[word] & (~0ull << bit);
        while (!clear) {
            if (++word == wordsPerRow_)
                return width_;
            clear = ~bits[word];
        }
        return std::min(width_, word * 64 + std::countr_zero(clear));
    }

    int width_;
    int wordsPerRow_;
    std::vector<std::uint64_t> words_;
};

// Unites regions like a binary counter: each region takes part in a logarithmic number of unions
// instead of being copied again by every later one.
class PairwiseUnion {
  public:
    bool Add(ui::UniqueRegion region) {
        int rank = 0;
        while (!levels_.empty() && levels_.back().rank == rank) {
            if (!Unite(region, levels_.back().region))
                return false;
            levels_.pop_back();
            ++rank;
        }
        levels_.push_back({std::move(region), rank});
        return true;
    }

    ui::UniqueRegion Finish() {
        if (levels_.empty())
            return ui::UniqueRegion(CreateRectRgn(0, 0, 0, 0));
        ui::UniqueRegion result = std::move(levels_.back().region);
        levels_.pop_back();
        for (; !levels_.empty(); levels_.pop_back())
            if (!Unite(result, levels_.back().region))
                return {};
        return result;
    }

  private:
    struct Level {
        ui::UniqueRegion region;
        int rank;
    };

    static bool Unite(ui::UniqueRegion& into, const ui::UniqueRegion& other) {
        return CombineRgn(into.get(), into.get(), other.get(), RGN_OR) != ERROR;
    }

    std::vector<Level> levels_;
};

// The shape as bands of rectangles; no region when the bands hold too many runs for it.
ui::UniqueRegion BandedRegion(const OpaqueMask& opaque, int width, int height) {
    std::vector<RECT> rectangles;
    std::vector<RECT> band; // the runs of the band being built, its bottom still open
    std::size_t bands = 0;
    auto closeBand = [&](int bottom) {
        for (RECT& run : band) {
            run.bottom = bottom;
            rectangles.push_back(run);
        }
        band.clear();
    };
    for (int y = 0; y < height; ++y) {
        if (opaque.SameAsRowAbove(y))
            continue;
        closeBand(y);
        ++bands;
        opaque.Runs(y, [&](int left, int right) { band.push_back(RECT{left, y, right, y + 1}); });
        if (rectangles.size() + band.size() > kMostRunsPerBand * bands)
            return {};
    }
    closeBand(height);

    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + kBatch * sizeof(RECT));
    PairwiseUnion shape;
    for (std::size_t first = 0; first < rectangles.size(); first += kBatch) {
        const std::size_t count = std::min(kBatch, rectangles.size() - first);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        header->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(count),
                       static_cast<DWORD>(count * sizeof(RECT)), RECT{0, 0, width, height}};
        std::copy_n(rectangles.begin() + static_cast<std::ptrdiff_t>(first), count,
                    reinterpret_cast<RECT*>(header->Buffer));
        const DWORD size = static_cast<DWORD>(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
        ui::UniqueRegion part(ExtCreateRegion(nullptr, size, header));
        if (!part || !shape.Add(std::move(part)))
            return {};
    }
    return shape.Finish();
}

// The shape as one polygon region per column strip, the strips united pairwise.
ui::UniqueRegion StripRegion(const OpaqueMask& opaque, int width, int height) {
    // Each strip's runs become rectangle polygons of four corners, listed bottom row first and
    // right to left so that the polygon edge table can take every edge at its head. Filled
    // alternately, a rectangle polygon covers exactly its pixels, right and bottom edges excluded
    // as for rectangle regions.
    std::vector<POINT> corners;
    std::vector<INT> fourCorners;
    PairwiseUnion shape;
    for (int first = 0; first < width; first += kStripWidth) {
        corners.clear();
        for (int y = height - 1; y >= 0; --y)
            opaque.RunsStartingIn(y, first, [&](int left, int right) {
                corners.push_back({right, y});
                corners.push_back({right, y + 1});
                corners.push_back({left, y + 1});
                corners.push_back({left, y});
            });
        if (corners.empty())
            continue;
        const int polygons = static_cast<int>(corners.size() / 4);
        fourCorners.resize(polygons, 4);
        ui::UniqueRegion strip(CreatePolyPolygonRgn(corners.data(), fourCorners.data(), polygons, ALTERNATE));
        if (!strip || !shape.Add(std::move(strip)))
            return {};
    }
    return shape.Finish();
}

ui::UniqueRegion ShapeOf(const OpaqueMask& opaque, int width, int height) {
    if (ui::UniqueRegion banded = BandedRegion(opaque, width, height); banded)
        return banded;
    return StripRegion(opaque, width, height);
}

} // namespace

COLORREF ColorToRgb(COLORREF color) {
    if ((color & 0xFF000000u) == 0xFF000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0xFFFFFF;
}

ui::UniqueRegion RegionFromBitmap(HBITMAP bitmap, COLORREF keyColor, COLORREF tolerance) {
    BITMAP header{};
    if (!bitmap || GetObject(bitmap, sizeof header, &header) == 0)
        return {};
    const int width = header.bmWidth;
    const int height = std::abs(header.bmHeight);
    if (width <= 0 || height <= 0)
        return {};

    const KeyRange key(ColorToRgb(keyColor), ColorToRgb(tolerance));
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return {};
    BITMAPINFO info = ui::TopDown32BitInfo(width, height);
    // Not zero-filled first: GetDIBits writes every pixel, and touching 3 MB twice shows.
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow)
                                                std::uint32_t[static_cast<std::size_t>(width) * height]);
    if (!pixels)
        return {};
    GdiFlush();
    if (GetDIBits(dc.get(), bitmap, 0, height, pixels.get(), &info, DIB_RGB_COLORS) != height)
        return {};

    const OpaqueMask opaque(pixels.get(), width, width, height, key);
    pixels.reset();
    return ShapeOf(opaque, width, height);
}

ui::UniqueRegion RegionFromBitmap(ui::DibBitmap& bitmap, COLORREF keyColor, COLORREF tolerance) {
    if (bitmap.Empty() || bitmap.BitsPerPixel() != 32)
        return RegionFromBitmap(bitmap.Handle(), keyColor, tolerance);
    const int width = bitmap.Width(), height = bitmap.Height();
    // Row() lets pending drawing finish first; the rows follow one another top down.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(bitmap.Row(0));
    const OpaqueMask opaque(pixels, bitmap.Stride() / 4, width, height,
                            KeyRange(ColorToRgb(keyColor), ColorToRgb(tolerance)));
    return ShapeOf(opaque, width, height);
}

} // namespace composants
