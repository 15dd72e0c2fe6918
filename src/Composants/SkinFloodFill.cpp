// The key-colour flood fill that cuts the background out of a captured notification area.
#include "Composants/Skin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace composants {

namespace {

// The queue starts with room for this many positions and drops the handled ones once it holds
// kCompactAt of them. It still grows past its first size rather than lose part of the fill.
constexpr std::size_t kQueueCapacity = 80000;
constexpr std::size_t kCompactAt = 75001;

// A pixel coordinate inside the bitmap, or a one-pixel offset when used in kNeighbours.
struct Position {
    int x;
    int y;
};

} // namespace

// Negative sizes count as zero, so the smallest grid is 5 x 5. The cells are sized from width_ and
// height_, which must stay declared before cells_.
VisitedGrid::VisitedGrid(int width, int height)
    : width_(std::max(width, 0) + 5), height_(std::max(height, 0) + 5),
      cells_(static_cast<std::size_t>(width_) * height_, 0) {}

// Fills sharing a grid skip each other's pixels until this is called.
void VisitedGrid::Clear() {
    std::fill(cells_.begin(), cells_.end(), 0);
}

int FloodFillToKey(ui::DibBitmap& bitmap, int seedX, int seedY, VisitedGrid& visited, double tolerance,
                   COLORREF reference) {
    return detail::FloodFillToKey(bitmap, seedX, seedY, visited, tolerance, reference, kCompactAt);
}

namespace detail {

int FloodFillToKey(ui::DibBitmap& bitmap, int seedX, int seedY, VisitedGrid& visited, double tolerance,
                   COLORREF reference, std::size_t compactAt) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // The grid does not check its indices, so one smaller than the bitmap is refused here.
    if (bitmap.Empty() || visited.Width() < width || visited.Height() < height)
        return 0;
    if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height)
        return 0;

    // A tolerance of 0.5 gives 75: a reference component of 100 then accepts 25 to 175.
    const double threshold = tolerance * 150;
    const int referenceRed = static_cast<int>(reference & 0xFF);
    const int referenceGreen = static_cast<int>((reference >> 8) & 0xFF);
    const int referenceBlue = static_cast<int>((reference >> 16) & 0xFF);
    const int step = bitmap.BytesPerPixel();
    std::uint8_t* const base = bitmap.Row(0);
    const int stride = bitmap.Stride();
    auto pixel = [&](int x, int y) { return base + static_cast<std::size_t>(y) * stride + x * step; };
    auto close = [&](const std::uint8_t* p) {
        return std::abs(p[0] - referenceBlue) <= threshold && std::abs(p[1] - referenceGreen) <= threshold &&
               std::abs(p[2] - referenceRed) <= threshold;
    };

    std::vector<Position> queue;
    queue.reserve(kQueueCapacity);
    // The seed is queued without a colour test or a mark; it is painted only when a painted
    // neighbour leads back to it.
    queue.push_back({seedX, seedY});
    std::size_t next = 0;
    int painted = 0;
    static constexpr Position kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (next < queue.size()) {
        // A copy, because the push_back below may move the queue's storage.
        const Position at = queue[next++];
        for (const Position& offset : kNeighbours) {
            const int x = at.x + offset.x;
            const int y = at.y + offset.y;
            // The bounds tests come first, since the grid must not be asked about a position
            // outside it.
            if (x < 0 || y < 0 || x >= width || y >= height || visited.Get(x, y))
                continue;
            std::uint8_t* p = pixel(x, y);
            if (!close(p))
                continue;
            // Marked when queued, not when handled, so that no pixel is queued or counted twice
            // through different neighbours.
            visited.Set(x, y);
            queue.push_back({x, y});
            p[0] = 0xFF; // blue
            p[1] = 0x00; // green
            p[2] = 0xFF; // red
            ++painted;
        }
        // One step can add up to four positions and jump past the limit, hence >=. Only handled
        // positions are dropped, so the order and the result stay the same.
        if (queue.size() >= compactAt) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(next));
            next = 0;
        }
    }
    return painted;
}

} // namespace detail

} // namespace composants
