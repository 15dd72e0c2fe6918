// The key-colour flood fill of captured notification areas.
#include "Composants/Skin.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace composants;
using namespace testing_pictures;

namespace {

constexpr COLORREF kReference = RGB(100, 150, 200);
// With tolerance 0.1 the threshold is 15: 'n' is 15 away in red and green, 'F' 16 away in blue.
const std::vector<Legend> kLegend = {
    {'.', kReference}, {'n', RGB(115, 135, 200)}, {'F', RGB(100, 150, 216)}, {'#', clFuchsia}};

const std::vector<std::string> kWalls = {
    "..n.F...", //
    ".FFFF.n.", //
    "..n.F...", //
    "FFFFF...", //
    "....F.n.", //
};

} // namespace

TEST(FloodFillToKey, PaintsTheConnectedPixelsWithinTolerance) {
    struct Case {
        int seedX, seedY;
        double tolerance;
        std::vector<std::string> expected;
    } cases[] = {
        // The seed is painted too, once a neighbour reaches back to it.
        {0, 0, 0.1, {"####F...", "#FFFF.n.", "####F...", "FFFFF...", "....F.n."}},
        {0, 0, 0, {"##n.F...", "#FFFF.n.", "##n.F...", "FFFFF...", "....F.n."}},
        // A seed outside the tolerance keeps its colour; the fill still starts from it.
        {4, 1, 0.1, {"..n.F###", ".FFFF###", "..n.F###", "FFFFF###", "....F###"}},
        {3, 4, 0.1, {"..n.F...", ".FFFF.n.", "..n.F...", "FFFFF...", "####F.n."}},
    };
    for (const Case& c : cases) {
        ui::DibBitmap picture = FromRows(kWalls, kLegend);
        VisitedGrid visited(picture.Width(), picture.Height());
        int painted = FloodFillToKey(picture, c.seedX, c.seedY, visited, c.tolerance, kReference);
        EXPECT_EQ(ToRows(picture, kLegend), c.expected) << c.seedX << "," << c.seedY << " " << c.tolerance;
        int expectedPainted = 0;
        for (const std::string& row : c.expected)
            expectedPainted += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        EXPECT_EQ(painted, expectedPainted);
        // What is visited stays taken for a second fill with the same grid.
        EXPECT_EQ(FloodFillToKey(picture, c.seedX, c.seedY, visited, c.tolerance, kReference), 0);
    }
}

TEST(FloodFillToKey, FillsAreasLargerThanTheQueueCompactionPoint) {
    // 120 000 pixels pass through the queue; a square wall keeps its inside untouched.
    const int width = 400, height = 300;
    ui::DibBitmap picture = Filled(width, height, kReference, 24);
    auto onWall = [](int x, int y) {
        return (x == 100 || x == 199 || y == 100 || y == 199) && x >= 100 && x <= 199 && y >= 100 && y <= 199;
    };
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            if (onWall(x, y))
                Put(picture, x, y, RGB(0, 0, 0));
    VisitedGrid visited(width, height);
    int painted = FloodFillToKey(picture, 0, 0, visited, 0.1, kReference);
    EXPECT_EQ(painted, width * height - 100 * 100);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x > 100 && x < 199 && y > 100 && y < 199;
            const COLORREF expected = onWall(x, y) ? RGB(0, 0, 0) : inside ? kReference : clFuchsia;
            ASSERT_EQ(Get(picture, x, y), expected) << x << "," << y;
        }
}

TEST(FloodFillToKey, CompactingTheQueueEarlyChangesNothing) {
    // With a compaction point below the pending count the queue can never shrink under it; the
    // fill must grow rather than overrun or drop positions, and give the same picture.
    std::vector<std::string> rows;
    std::uint32_t seed = 99;
    for (int y = 0; y < 40; ++y) {
        std::string row;
        for (int x = 0; x < 60; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int pick = (seed >> 16) % 10;
            row += pick < 6 ? '.' : pick < 8 ? 'n' : 'F';
        }
        rows.push_back(row);
    }
    rows[20][30] = '.';
    ui::DibBitmap reference = FromRows(rows, kLegend);
    VisitedGrid referenceVisited(60, 40);
    const int referencePainted = FloodFillToKey(reference, 30, 20, referenceVisited, 0.1, kReference);
    ASSERT_GT(referencePainted, 100);
    for (std::size_t compactAt : {1u, 2u, 7u, 50u}) {
        ui::DibBitmap picture = FromRows(rows, kLegend);
        VisitedGrid visited(60, 40);
        EXPECT_EQ(detail::FloodFillToKey(picture, 30, 20, visited, 0.1, kReference, compactAt),
                  referencePainted);
        EXPECT_EQ(ToRows(picture, kLegend), ToRows(reference, kLegend)) << compactAt;
    }
}

TEST(FloodFillToKey, RefusesSeedsOutsideAndGridsTooSmall) {
    struct Case {
        int seedX, seedY, gridWidth, gridHeight;
    } cases[] = {{-1, 0, 8, 5}, {8, 0, 8, 5}, {0, 5, 8, 5}, {0, 0, 2, 5}};
    for (const Case& c : cases) {
        ui::DibBitmap picture = FromRows(kWalls, kLegend);
        VisitedGrid visited(c.gridWidth, c.gridHeight);
        EXPECT_EQ(FloodFillToKey(picture, c.seedX, c.seedY, visited, 0.1, kReference), 0);
        EXPECT_EQ(ToRows(picture, kLegend), kWalls);
    }
}
