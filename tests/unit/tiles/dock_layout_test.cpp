// The main dock column stacked under the main tile.
#include "TileRelationsSupport.h"
#include "tiles/DockLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiles;
using tiles_test::Docked;
using tiles_test::Entry;

namespace {

constexpr RECT Main{100, 0, 150, 50};

std::vector<int> Numbers(const std::vector<EntryView>& entries) {
    std::vector<int> out;
    for (const EntryView& e : entries)
        out.push_back(e.NumBtn);
    return out;
}

std::vector<int> Tops(const std::vector<EntryView>& entries) {
    std::vector<int> out;
    for (const EntryView& e : entries)
        out.push_back(e.rect.top);
    return out;
}

TEST(RestackMainDock, ColumnIsSortedByTopAndStackedWithoutGaps) {
    // Column tiles at 80, 70 and 60 below the main tile, with a free tile between them.
    std::vector<EntryView> entries{Entry(1, 0, 100, 80, 50, 20, Docked), Entry(9, -1, 500, 5),
                                   Entry(2, 0, 100, 70, 50, 30, Docked),
                                   Entry(3, 0, 100, 60, 50, 10, Docked)};
    const std::vector<std::size_t> order = RestackMainDock(entries, Main);
    EXPECT_EQ(Numbers(entries), (std::vector<int>{3, 9, 2, 1}));
    EXPECT_EQ(Tops(entries), (std::vector<int>{50, 5, 60, 90}));
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 1, 2, 0}));
    EXPECT_EQ(entries[3].rect.bottom, 110); // sizes kept
}

TEST(RestackMainDock, EqualTopsKeepTheirOrderAndSubtreesMoveAlong) {
    std::vector<EntryView> entries{Entry(1, 0, 100, 100, 50, 20, Docked),
                                   Entry(2, 0, 100, 100, 50, 20, Docked), Entry(5, 1, 150, 100),
                                   Entry(6, 5, 200, 130)};
    RestackMainDock(entries, Main);
    EXPECT_EQ(Numbers(entries), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(Tops(entries), (std::vector<int>{50, 70, 50, 80}));
    EXPECT_EQ(entries[2].rect.left, 150);
}

TEST(RestackMainDock, OnlyDockedEntriesAtTheMainLeftEdgeStack) {
    std::vector<EntryView> entries{Entry(1, 0, 100, 200, 50, 20),        // not docked
                                   Entry(2, 0, 130, 70, 50, 20, Docked), // beside the column
                                   Entry(3, 0, 100, 300, 50, 20, Docked),
                                   Entry(4, -1, 100, 400, 50, 20, Docked)}; // free
    RestackMainDock(entries, Main);
    EXPECT_EQ(Numbers(entries), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(Tops(entries), (std::vector<int>{70, 200, 50, 400}));
}

TEST(RestackMainDock, SurvivesALoopBelowAColumnTile) {
    // Two entries numbered 2 close a loop 2, 3, 2 below tile 1.
    std::vector<EntryView> entries{Entry(1, 0, 100, 90, 50, 20, Docked), Entry(2, 1, 150, 90),
                                   Entry(3, 2, 200, 90), Entry(2, 3, 250, 90)};
    RestackMainDock(entries, Main);
    EXPECT_EQ(Tops(entries), (std::vector<int>{50, 50, 50, 50}));
}

TEST(MainDockBottom, CountsEveryChildOfTheMainTile) {
    const std::vector<EntryView> entries{Entry(1, 0, 100, 50, 50, 20, Docked), Entry(2, 0, 400, 400, 50, 30),
                                         Entry(3, 1, 100, 70), Entry(4, -1, 100, 90)};
    EXPECT_EQ(MainDockBottom(entries, Main), 100);
    EXPECT_EQ(MainDockBottom({}, Main), 50);
}

} // namespace

TEST(MainDock, DockedEntriesReachedFromTheMainTileThroughDockedParents) {
    const std::vector<EntryView> entries{
        Entry(1, 0, 100, 50, 50, 40, Docked),   // in the column
        Entry(2, 1, 150, 50, 50, 40, Docked),   // docked beside a docked tile
        Entry(3, 0, 300, 50),                   // a child of the main tile that is not docked
        Entry(4, 3, 350, 50, 50, 40, Docked),   // docked to a tile outside the dock
        Entry(5, -1, 500, 300),                 // free
        Entry(6, 5, 500, 340, 50, 40, Docked),  // docked to a free tile: stays with it
        Entry(7, 2, 200, 50, 50, 40, Docked),   // further along the row
        Entry(8, 8, 600, 50, 50, 40, Docked),   // names itself
    };
    EXPECT_EQ(MainDock(entries), (std::vector<std::size_t>{0, 1, 6}));
}
