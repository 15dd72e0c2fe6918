// Tiles and the main tile of a theme saved on one screen, loaded on another.
#include "tiles/TilePlacement.h"

#include <gtest/gtest.h>

using namespace tiles;

namespace {

TEST(PlaceTile, FreeTilesKeepTheirDistanceToTheEdgesOfASmallerScreen) {
    const ScreenFit smaller{{1024, 768}, {1600, 1200}};
    const ScreenFit same{{1024, 768}, {1024, 768}};
    struct Case {
        const char* what;
        POINT stored;
        int stick2;
        bool docked;
        ScreenFit fit;
        POINT expected;
    };
    const Case cases[] = {
        {"saved at 1500 of 1600", {1500, 100}, -1, false, smaller, {924, 100}},
        {"bottom edge too", {10, 1100}, -1, false, smaller, {10, 668}},
        {"on screen stays", {1000, 700}, -1, false, smaller, {1000, 700}},
        {"child tile moves the same", {1500, 100}, 4, false, smaller, {924, 100}},
        {"docked tiles follow their parent", {1500, 1100}, 4, true, smaller, {1500, 1100}},
        {"same screen, free tile pulled to the edge", {1500, 100}, -1, false, same, {1024 - 50, 100}},
        {"same screen, child left alone", {1500, 100}, 2, false, same, {1500, 100}},
        {"left of the screen", {-30, 5}, -1, false, same, {0, 5}},
        {"far beyond a smaller screen still not negative",
         {1100, 5},
         -1,
         false,
         {{1024, 768}, {2400, 768}},
         {0, 5}},
    };
    for (const Case& c : cases) {
        TilePlacementInput tile;
        tile.stored = c.stored;
        tile.tileSize = {50, 30};
        tile.Stick2 = c.stick2;
        tile.Stick2Dock = c.docked;
        const POINT placed = PlaceTile(tile, c.fit);
        EXPECT_EQ(placed.x, c.expected.x) << c.what;
        EXPECT_EQ(placed.y, c.expected.y) << c.what;
    }
}

TEST(PlaceTile, DebugModePullsShownTilesOntoTheScreen) {
    const ScreenFit fit{{1024, 768}, {1024, 768}};
    TilePlacementInput tile;
    tile.tileSize = {50, 30};
    tile.Stick2Dock = true; // docked tiles escape the fitting, not the debug pull
    tile.themeDebugMode = true;
    tile.stored = {-60, 766};
    POINT placed = PlaceTile(tile, fit);
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 738);
    tile.stored = {1030, -40};
    placed = PlaceTile(tile, fit);
    EXPECT_EQ(placed.x, 974);
    EXPECT_EQ(placed.y, 0);

    tile.Visib = false;
    placed = PlaceTile(tile, fit);
    EXPECT_EQ(placed.x, 1030);
    EXPECT_EQ(placed.y, -40);
}

TEST(PlaceMainTile, MovesIntoASmallerScreenAndReportsTheShift) {
    const SIZE mainTile{64, 64};
    // Saved near the right edge of 1600: keeps its distance to the right edge of 1024, and the
    // shift is the difference of the screens, not how far the tile stuck out.
    MainTilePlacement placed = PlaceMainTile({1500, 10}, mainTile, {{1024, 768}, {1600, 1200}});
    EXPECT_EQ(placed.position.x, 924);
    EXPECT_EQ(placed.position.y, 10);
    EXPECT_EQ(placed.shift.cx, 576);
    EXPECT_EQ(placed.shift.cy, 0);

    // Same screen but off it: pulled to the edge, shifted by how far it stuck out.
    placed = PlaceMainTile({1000, 900}, mainTile, {{1024, 768}, {1024, 768}});
    EXPECT_EQ(placed.position.x, 1000);
    EXPECT_EQ(placed.position.y, 704);
    EXPECT_EQ(placed.shift.cx, 0);
    EXPECT_EQ(placed.shift.cy, 900 + 64 - 768);

    placed = PlaceMainTile({24, 24}, mainTile, {{1024, 768}, {1600, 1200}});
    EXPECT_EQ(placed.position.x, 24);
    EXPECT_EQ(placed.position.y, 24);
    EXPECT_EQ(placed.shift.cx, 0);
    EXPECT_EQ(placed.shift.cy, 0);
}

} // namespace

TEST(TilePlacement, ANewElementComesBesideTheMainDockOnFreeScreen) {
    const RECT work{0, 0, 1024, 738};
    const RECT dock{10, 10, 130, 300}; // the main tile with two docked tiles below it
    const SIZE size{100, 60};
    struct Case {
        const char* what;
        RECT dock;
        std::vector<RECT> taken;
        POINT expected;
    };
    const Case cases[] = {
        {"right of the dock at its top", dock, {dock}, {134, 10}},
        {"a tile there: below the dock", dock, {dock, {140, 0, 300, 100}}, {10, 304}},
        {"the dock at the right edge: below it", {900, 10, 1020, 300}, {{900, 10, 1020, 300}}, {900, 304}},
        {"right and below taken: the first free grid place", dock, {{0, 0, 300, 738}}, {300, 0}},
        {"nothing free: the work area's top left", dock, {work}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT at = PlaceBesideMainDock(c.dock, size, c.taken, work);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}
