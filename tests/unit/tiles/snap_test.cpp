// Where a Shift-dragged tile snaps, whom it then hangs below, and what the release settles.
#include "TileRelationsSupport.h"
#include "tiles/Snap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiles;
using tiles_test::Entry;

namespace {

// The main tile: left 100, top 0, 50 wide, 60 high, so its bottom is 60.
constexpr RECT Main{100, 0, 150, 60};
constexpr int Snapix = 10;

SnapResult Snap(const std::vector<EntryView>& entries, std::size_t dragged = 0, int snapix = Snapix) {
    return SnapTile({entries, dragged, Main, snapix});
}

TEST(SnapTile, EachCaseAgainstOneTile) {
    // The target, tile 2, is free at (400, 400), 50 by 40; the dragged tile 1 is 50 by 40.
    struct Case {
        const char* what;
        POINT dragged;
        SnapCase kind;
        POINT position;
    };
    const Case cases[] = {
        {"A: ends at its left edge", {345, 405}, SnapCase::LeftOf, {350, 400}},
        {"A: exactly snapix away still snaps", {340, 410}, SnapCase::LeftOf, {350, 400}},
        {"one pixel beyond snapix does not", {339, 400}, SnapCase::None, {339, 400}},
        {"B: sits on top of it", {405, 355}, SnapCase::Above, {400, 360}},
        {"R: starts at its right edge", {455, 395}, SnapCase::RightOf, {450, 400}},
        {"U: hangs under it", {395, 445}, SnapCase::Under, {400, 440}},
        {"Main: under the main tile with the tile out of reach", {105, 65}, SnapCase::UnderMain, {100, 60}},
        {"nothing in reach", {700, 700}, SnapCase::None, {700, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<EntryView> entries{Entry(1, -1, c.dragged.x, c.dragged.y), Entry(2, -1, 400, 400)};
        const SnapResult r = Snap(entries);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.position.x, c.position.x);
        EXPECT_EQ(r.position.y, c.position.y);
        switch (c.kind) {
        case SnapCase::None:
            EXPECT_FALSE(r.target);
            EXPECT_EQ(r.Stick2, -1);
            break;
        case SnapCase::UnderMain:
            EXPECT_FALSE(r.target);
            EXPECT_EQ(r.Stick2, 0);
            EXPECT_TRUE(r.Stick2Dock);
            break;
        default:
            EXPECT_EQ(r.target, 1u);
            EXPECT_EQ(r.Stick2, 2);
            EXPECT_FALSE(r.Stick2Dock); // taken from the free target
            EXPECT_FALSE(r.moveToEnd);
        }
    }
}

TEST(SnapTile, EntriesThatCannotBeTargetsArePassedOver) {
    // The dragged tile 1 hangs under whatever sits at (400, 400); the second candidate, at the
    // same place, is always a good one, so a pass-over shows as a snap to it.
    struct Case {
        const char* what;
        EntryView first;
    };
    const Case cases[] = {
        {"hidden", Entry(2, -1, 400, 400, 50, 40, tiles_test::Hidden)},
        {"without window", Entry(2, -1, 400, 400, 50, 40, tiles_test::NoWindow)},
        {"decorative", Entry(2, -1, 400, 400, 50, 40, tiles_test::Decorative)},
        {"a child of the dragged tile", Entry(2, 1, 400, 400)},
        {"a grandchild of the dragged tile", Entry(2, 4, 400, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<EntryView> entries{Entry(1, -1, 400, 445), c.first, Entry(3, -1, 400, 400),
                                             Entry(4, 1, 900, 900)};
        const SnapResult r = Snap(entries);
        EXPECT_EQ(r.kind, SnapCase::Under);
        EXPECT_EQ(r.target, 2u);
        EXPECT_EQ(r.Stick2, 3);
    }
}

TEST(SnapTile, NeverSnapsToItself) {
    // With a snap distance wider than the tile, the tile is next to its own left edge.
    const std::vector<EntryView> entries{Entry(7, -1, 300, 300), Entry(8, 7, 300, 340)};
    const SnapResult r = Snap(entries, 0, 60);
    EXPECT_EQ(r.kind, SnapCase::None);
    EXPECT_NE(r.Stick2, 7);
}

TEST(SnapTile, FirstCandidateInListOrderDecides) {
    // Tile 2 is under the dragged tile's left, tile 3 at its right: the earlier one wins.
    const std::vector<EntryView> entries{Entry(1, -1, 400, 445), Entry(2, -1, 400, 400),
                                         Entry(3, -1, 455, 445)};
    EXPECT_EQ(Snap(entries).target, 1u);
    const std::vector<EntryView> swapped{entries[0], entries[2], entries[1]};
    const SnapResult r = Snap(swapped);
    EXPECT_EQ(r.kind, SnapCase::LeftOf);
    EXPECT_EQ(r.target, 1u);
    EXPECT_EQ(r.Stick2, 3);
}

TEST(SnapTile, UnderTheMainTileTheFirstCandidateWinsForTheDock) {
    // Near the main tile's bottom a neighbour counts only when it is the first candidate.
    const EntryView dragged = Entry(1, -1, 103, 62);
    const EntryView distant = Entry(2, -1, 800, 800);
    const EntryView right = Entry(3, -1, 153, 60); // the dragged tile ends at its left edge
    EXPECT_EQ(Snap({dragged, distant, right}).kind, SnapCase::UnderMain);
    const SnapResult r = Snap({dragged, right, distant});
    EXPECT_EQ(r.kind, SnapCase::LeftOf);
    EXPECT_EQ(r.target, 1u);
    // Hidden entries before it are passed over, not taken as the first candidate.
    EXPECT_EQ(Snap({dragged, Entry(2, -1, 800, 800, 50, 40, tiles_test::Hidden), right}).kind,
              SnapCase::LeftOf);
}

TEST(SnapTile, UnderTheMainTileWithNoOtherTileDocks) {
    const SnapResult r = Snap({Entry(1, -1, 95, 66)});
    EXPECT_EQ(r.kind, SnapCase::UnderMain);
    EXPECT_EQ(r.position.x, 100);
    EXPECT_EQ(r.position.y, 60);
    EXPECT_EQ(r.Stick2, 0);
    EXPECT_TRUE(r.Stick2Dock);
}

TEST(SnapTile, NewParentFollowsTheDockColumnAndTheParentsRowOrColumn) {
    using tiles_test::Docked;
    struct Case {
        const char* what;
        std::vector<EntryView> others; // the target is the first of them
        POINT dragged;
        POINT position;
        int Stick2;
        bool docked;
        bool moveToEnd;
    };
    const Case cases[] = {
        {"under a column tile at the main left edge: joins the column",
         {Entry(2, 0, 100, 60, 50, 40, Docked)},
         {105, 105},
         {100, 100},
         0,
         true,
         true},
        {"beside a column tile: hangs below it, docked like it",
         {Entry(2, 0, 100, 60, 50, 40, Docked)},
         {155, 65},
         {150, 60},
         2,
         true,
         false},
        {"continues the parent's row",
         {Entry(6, 5, 450, 400), Entry(5, -1, 400, 400)},
         {505, 402},
         {500, 400},
         5,
         false,
         false},
        {"continues the parent's column",
         {Entry(6, 5, 400, 440), Entry(5, -1, 400, 400)},
         {402, 485},
         {400, 480},
         5,
         false,
         false},
        {"turns off the parent's column: a new level",
         {Entry(6, 5, 400, 440), Entry(5, -1, 400, 400)},
         {455, 440},
         {450, 440},
         6,
         false,
         false},
        {"the target's parent is missing", {Entry(6, 9, 450, 400)}, {505, 400}, {500, 400}, 6, false, false},
        {"the parent named is the first entry with that number",
         {Entry(6, 5, 450, 400), Entry(5, -1, 0, 900), Entry(5, -1, 400, 400)},
         {505, 400},
         {500, 400},
         6,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<EntryView> entries{Entry(1, -1, c.dragged.x, c.dragged.y)};
        entries.insert(entries.end(), c.others.begin(), c.others.end());
        const SnapResult r = Snap(entries);
        EXPECT_EQ(r.target, 1u);
        EXPECT_EQ(r.position.x, c.position.x);
        EXPECT_EQ(r.position.y, c.position.y);
        EXPECT_EQ(r.Stick2, c.Stick2);
        EXPECT_EQ(r.Stick2Dock, c.docked);
        EXPECT_EQ(r.moveToEnd, c.moveToEnd);
    }
}

TEST(SettleAfterDrag, ASnappedDockedTileDocksItsWholeSubtree) {
    std::vector<EntryView> entries{Entry(1, 0, 100, 60, 50, 40, tiles_test::Docked), Entry(3, 1, 150, 60),
                                   Entry(4, 3, 200, 60), Entry(5, -1, 0, 0)};
    const SettleResult r = SettleAfterDrag(entries, {0, true, std::nullopt});
    EXPECT_TRUE(entries[1].Stick2Dock);
    EXPECT_TRUE(entries[2].Stick2Dock);
    EXPECT_FALSE(entries[3].Stick2Dock);
    EXPECT_EQ(r.docked, (std::vector<std::size_t>{1, 2}));
    EXPECT_FALSE(r.restack);
    EXPECT_EQ(entries[0].Stick2, 0);
}

TEST(SettleAfterDrag, ChildrenInLineWithTileAndTargetMoveUpToTheTilesParent) {
    // Tile 1 snapped to the right of 2 and continued the row of parent 5.
    struct Case {
        const char* what;
        EntryView target;
        EntryView child;
        int childParent;
    };
    const Case cases[] = {
        {"same row", Entry(2, 5, 450, 400), Entry(7, 1, 550, 400), 5},
        {"same column", Entry(2, 5, 500, 360), Entry(7, 1, 500, 440), 5},
        {"child below, target beside: stays", Entry(2, 5, 450, 400), Entry(7, 1, 500, 440), 1},
        {"child in the row, target above: stays", Entry(2, 5, 500, 360), Entry(7, 1, 550, 400), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<EntryView> entries{Entry(1, 5, 500, 400), c.target, c.child, Entry(5, -1, 400, 400)};
        const SettleResult r = SettleAfterDrag(entries, {0, true, 1});
        EXPECT_EQ(entries[2].Stick2, c.childParent);
        EXPECT_EQ(r.reparented.size(), c.childParent == 5 ? 1u : 0u);
    }
    // A tile that snapped under the main tile has no target: its children stay.
    std::vector<EntryView> entries{Entry(1, 5, 500, 400), Entry(7, 1, 550, 400)};
    SettleAfterDrag(entries, {0, true, std::nullopt});
    EXPECT_EQ(entries[1].Stick2, 1);
}

TEST(SettleAfterDrag, ADockedTileDroppedFreeLeavesTheDockWithItsSubtree) {
    std::vector<EntryView> entries{
        Entry(1, 0, 300, 300, 50, 40, tiles_test::Docked), Entry(3, 1, 350, 300, 50, 40, tiles_test::Docked),
        Entry(4, 3, 400, 300, 50, 40, tiles_test::Docked), Entry(5, 0, 100, 60, 50, 40, tiles_test::Docked)};
    const SettleResult r = SettleAfterDrag(entries, {0, false, std::nullopt});
    EXPECT_EQ(entries[0].Stick2, -1);
    EXPECT_FALSE(entries[0].Stick2Dock);
    EXPECT_FALSE(entries[1].Stick2Dock);
    EXPECT_FALSE(entries[2].Stick2Dock);
    EXPECT_EQ(entries[1].Stick2, 1); // the subtree still hangs below the tile
    EXPECT_TRUE(entries[3].Stick2Dock);
    EXPECT_EQ(r.undocked, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(r.restack);

    // A free tile dropped free changes nothing else and needs no restack.
    std::vector<EntryView> free{Entry(1, 2, 300, 300), Entry(3, 1, 350, 300, 50, 40, tiles_test::Docked)};
    const SettleResult f = SettleAfterDrag(free, {0, false, std::nullopt});
    EXPECT_EQ(free[0].Stick2, -1);
    EXPECT_TRUE(free[1].Stick2Dock);
    EXPECT_FALSE(f.restack);
}

} // namespace
