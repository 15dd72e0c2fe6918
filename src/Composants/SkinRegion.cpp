// Window shapes from key-coloured bitmaps: one pixel copy, runs per row, strips united pairwise.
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
    OpaqueMask(const std::uint32_t* pixels, int width, int height, const KeyRange& key)
        : width_(width), wordsPerRow_((width + 63) / 64),
          words_(static_cast<std::size_t>(wordsPerRow_) * height) {
        // The program's own shapes always cut one exact colour: one comparison per pixel.
        if (key.Exact()) {
            const std::uint32_t low = key.Low();
            Fill(pixels, height, [low](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != low; });
        } else {
            Fill(pixels, height, [&key](std::uint32_t pixel) { return !key.Contains(pixel); });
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

  private:
    std::uint64_t* Row(int y) { return words_.data() + static_cast<std::size_t>(y) * wordsPerRow_; }

    template <typename Opaque> void Fill(const std::uint32_t* pixels, int height, Opaque opaque) {
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width_;
            std::uint64_t* bits = Row(y);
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

    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Not zero-filled first: GetDIBits writes every pixel, and touching 3 MB twice shows.
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow)
                                                std::uint32_t[static_cast<std::size_t>(width) * height]);
    if (!pixels)
        return {};
    GdiFlush();
    if (GetDIBits(dc.get(), bitmap, 0, height, pixels.get(), &info, DIB_RGB_COLORS) != height)
        return {};

    const OpaqueMask opaque(pixels.get(), width, height,
                            KeyRange(ColorToRgb(keyColor), ColorToRgb(tolerance)));
    pixels.reset();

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

} // namespace composants
