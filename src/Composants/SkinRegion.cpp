// Window shapes from key-coloured bitmaps: one pixel copy, runs per row, regions in batches.
#include "Composants/Skin.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace composants {

namespace {

// Older systems refuse regions made of too many rectangles at once, so runs go in batches.
constexpr std::size_t kBatchSize = 2000;

std::uint8_t Red(COLORREF c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
std::uint8_t Green(COLORREF c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
std::uint8_t Blue(COLORREF c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// For each component value, whether it lies between low and low + tolerance. The upper end wraps
// in 8 bits like the colour bytes themselves, so a wrapped range holds no value at all.
std::array<bool, 256> ComponentRange(std::uint8_t low, std::uint8_t tolerance) {
    const std::uint8_t high = static_cast<std::uint8_t>(low + tolerance);
    std::array<bool, 256> inside{};
    for (int v = 0; v < 256; ++v)
        inside[v] = v >= low && v <= high;
    return inside;
}

// Unites batch regions pairwise, like a binary counter, instead of one after the other: each
// rectangle then takes part in a logarithmic number of unions rather than in every later one.
class RegionAccumulator {
  public:
    RegionAccumulator() { pending_.reserve(kBatchSize); }

    bool Add(const RECT& rect) {
        if (pending_.empty())
            bounds_ = rect;
        else {
            bounds_.left = std::min(bounds_.left, rect.left);
            bounds_.right = std::max(bounds_.right, rect.right);
            bounds_.bottom = std::max(bounds_.bottom, rect.bottom);
        }
        pending_.push_back(rect);
        return pending_.size() < kBatchSize || FlushBatch();
    }

    ui::UniqueRegion Finish() {
        if (!pending_.empty() && !FlushBatch())
            return {};
        if (levels_.empty())
            return ui::UniqueRegion(CreateRectRgn(0, 0, 0, 0));
        ui::UniqueRegion result = std::move(levels_.back().region);
        levels_.pop_back();
        while (!levels_.empty()) {
            if (!Unite(result, levels_.back().region))
                return {};
            levels_.pop_back();
        }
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

    bool FlushBatch() {
        std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + pending_.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        header->rdh.dwSize = sizeof(RGNDATAHEADER);
        header->rdh.iType = RDH_RECTANGLES;
        header->rdh.nCount = static_cast<DWORD>(pending_.size());
        header->rdh.nRgnSize = static_cast<DWORD>(pending_.size() * sizeof(RECT));
        header->rdh.rcBound = bounds_;
        std::copy(pending_.begin(), pending_.end(), reinterpret_cast<RECT*>(header->Buffer));
        ui::UniqueRegion batch(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header));
        pending_.clear();
        if (!batch)
            return false;
        int rank = 0;
        while (!levels_.empty() && levels_.back().rank == rank) {
            if (!Unite(batch, levels_.back().region))
                return false;
            levels_.pop_back();
            ++rank;
        }
        levels_.push_back({std::move(batch), rank});
        return true;
    }

    std::vector<RECT> pending_;
    RECT bounds_{};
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
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    GdiFlush();
    if (GetDIBits(dc.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};

    const COLORREF key = ColorToRgb(keyColor);
    const COLORREF range = ColorToRgb(tolerance);
    const auto redInside = ComponentRange(Red(key), Red(range));
    const auto greenInside = ComponentRange(Green(key), Green(range));
    const auto blueInside = ComponentRange(Blue(key), Blue(range));
    auto isKey = [&](std::uint32_t pixel) {
        return blueInside[pixel & 0xFF] && greenInside[(pixel >> 8) & 0xFF] &&
               redInside[(pixel >> 16) & 0xFF];
    };

    RegionAccumulator shape;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            while (x < width && isKey(row[x]))
                ++x;
            if (x == width)
                break;
            const int start = x;
            while (x < width && !isKey(row[x]))
                ++x;
            if (!shape.Add(RECT{start, y, x, y + 1}))
                return {};
        }
    }
    return shape.Finish();
}

} // namespace composants
