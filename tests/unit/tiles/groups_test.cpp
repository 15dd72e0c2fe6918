// Which entries a group holds, and links from a hand-edited list that loop back.
#include "TileRelationsSupport.h"
#include "tiles/Groups.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiles;
using tiles_test::Entry;

namespace {

using Positions = std::vector<std::size_t>;

// Subtree takes a tile number and returns positions, children in list order and depth first. Below
// 1 comes tile 2 at position 1, then its child 3 at position 0 and grandchild 6 at position 5, and
// only then tile 4 at position 3.
TEST(Subtree, EachChildIsFollowedByItsOwnSubtree) {
    // 1 holds 2 and 4; 2 holds 3, which is listed before its parent.
    const std::vector<EntryView> entries{Entry(3, 2, 0, 0), Entry(2, 1, 0, 0),  Entry(5, -1, 0, 0),
                                         Entry(4, 1, 0, 0), Entry(1, -1, 0, 0), Entry(6, 3, 0, 0)};
    EXPECT_EQ(Subtree(entries, 1), (Positions{1, 0, 5, 3}));
    EXPECT_EQ(Subtree(entries, 2), (Positions{0, 5}));
    EXPECT_EQ(Subtree(entries, 4), Positions{});
    // Free tiles hang below nothing: -1 is no parent to walk from.
    EXPECT_EQ(Subtree(entries, -1), Positions{});
    // The second argument is a number and the third a position: position 5 is tile 6, which
    // reaches 1 through 3 and 2. Position 3 in the next check is tile 4, a child of 1 and so
    // outside the subtree of 2.
    EXPECT_TRUE(InSubtree(entries, 1, 5));
    EXPECT_FALSE(InSubtree(entries, 2, 3));
}

TEST(Subtree, MainTileChildrenAndTheirGroups) {
    const std::vector<EntryView> entries{Entry(1, 0, 0, 0), Entry(2, 1, 0, 0), Entry(3, -1, 0, 0),
                                         Entry(4, 0, 0, 0)};
    // The main tile has no entry of its own, yet 0 works as a root. The free tile at position 2 is
    // left out.
    EXPECT_EQ(Subtree(entries, 0), (Positions{0, 1, 3}));
}

// Each position may appear only once, which is what ends the walk. In the loop below the root, the
// second entry numbered 2, at position 4, is still listed because it is a separate entry; its
// child, tile 3, is already in the result, so nothing follows it.
TEST(Subtree, LoopsInAHandEditedListEndAndNeverIncludeTheRoot) {
    struct Case {
        const char* what;
        std::vector<EntryView> entries;
        int root;
        Positions expected;
    };
    const Case cases[] = {
        {"a tile naming itself", {Entry(4, 4, 0, 0), Entry(5, 4, 0, 0)}, 4, {1}},
        {"two tiles naming each other", {Entry(2, 3, 0, 0), Entry(3, 2, 0, 0)}, 2, {1}},
        {"a loop below the root",
         {Entry(1, -1, 0, 0), Entry(2, 1, 0, 0), Entry(3, 2, 0, 0), Entry(4, 3, 0, 0), Entry(2, 4, 0, 0)},
         1,
         {1, 2, 3, 4}},
        {"a loop back to the main tile's child",
         {Entry(1, 0, 0, 0), Entry(2, 1, 0, 0), Entry(1, 2, 0, 0)},
         0,
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Subtree(c.entries, c.root), c.expected);
    }
}

// Tile 1 hangs below the main tile and every other tile below the one before it, so the chain is
// 100000 levels deep. A walk that called itself for each level would risk running out of stack.
TEST(Subtree, ALongChainIsWalkedWithoutRecursion) {
    std::vector<EntryView> entries;
    constexpr int Length = 100000;
    for (int n = 1; n <= Length; ++n)
        entries.push_back(Entry(n, n - 1, 0, 0));
    EXPECT_EQ(Subtree(entries, 0).size(), static_cast<std::size_t>(Length));
}

// Answers are by position. Tile 1 is a group because tile 2 names it; tile 3 names only itself,
// and the parent 9 of tile 4 has no entry, so neither makes a group.
TEST(HasChildren, OnlyAnotherEntryNamingItMakesAGroup) {
    const std::vector<EntryView> entries{Entry(1, 0, 0, 0), Entry(2, 1, 0, 0), Entry(3, 3, 0, 0),
                                         Entry(4, 9, 0, 0), Entry(5, -1, 0, 0)};
    EXPECT_EQ(HasChildren(entries), (std::vector<bool>{true, false, false, false, false}));
}

// The flag follows hasChildren in every row. The mark is Keep unless the call is forced, or the
// flag changes while marks are shown; then it is Group for a group with marks on and None
// otherwise.
TEST(RecountGroup, FlagAndMark) {
    struct Case {
        bool wasGroup, hasChildren, force, showMarks;
        bool isGroup;
        GroupMark mark;
    };
    const Case cases[] = {
        {false, true, false, true, true, GroupMark::Group},  // became a group
        {true, true, false, true, true, GroupMark::Keep},    // nothing changed
        {true, true, true, true, true, GroupMark::Group},    // redrawn on force
        {true, true, true, false, true, GroupMark::None},    // marks turned off
        {false, true, false, false, true, GroupMark::Keep},  // marks off, not forced
        {true, false, false, true, false, GroupMark::None},  // lost its last child
        {true, false, false, false, false, GroupMark::Keep}, // same with marks off
        {false, false, true, true, false, GroupMark::None},  // forced on a plain tile
        {false, false, false, true, false, GroupMark::Keep}, // plain tile left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wasGroup << c.hasChildren << c.force << c.showMarks);
        const GroupState s = RecountGroup(c.wasGroup, c.hasChildren, c.force, c.showMarks);
        EXPECT_EQ(s.isGroup, c.isGroup);
        EXPECT_EQ(s.mark, c.mark);
    }
}

// Only direct children are looked at, in list order. Positions 0 and 2 are hidden and open,
// position 3 is shown and ends the search, so the hidden tile at position 4 is not opened.
TEST(ToggleGroup, HiddenChildrenOpenUntilTheFirstShownOne) {
    const std::vector<EntryView> entries{Entry(2, 1, 0, 0, 50, 40, tiles_test::Hidden),
                                         Entry(9, 2, 0, 0, 50, 40, tiles_test::Hidden),
                                         Entry(3, 1, 0, 0, 50, 40, tiles_test::Hidden), Entry(4, 1, 0, 0),
                                         Entry(5, 1, 0, 0, 50, 40, tiles_test::Hidden)};
    const GroupToggle t = ToggleGroup(entries, 1);
    EXPECT_EQ(t.open, (Positions{0, 2})); // the grandchild 9 stays closed
    EXPECT_TRUE(t.foundShown);
    EXPECT_EQ(t.shown, 3u); // whether the group closes depends on this child's dock

    // Tile 2 has one child, at position 1, and it is hidden. The search therefore reaches the end
    // of the list without a shown child.
    const GroupToggle closed = ToggleGroup(entries, 2);
    EXPECT_EQ(closed.open, Positions{1});
    EXPECT_FALSE(closed.foundShown);
    // A tile naming itself is not its own group.
    const std::vector<EntryView> self{Entry(6, 6, 0, 0, 50, 40, tiles_test::Hidden)};
    EXPECT_EQ(ToggleGroup(self, 6).open, Positions{});
}

} // namespace

// The caller's selection carries the state between clicks: -1 while nothing is picked, otherwise
// the number of the chosen child. Clicks arrive as positions, so position 1 stores 7.
TEST(PickParent, TheFirstClickPicksTheChildTheSecondItsParent) {
    const std::vector<EntryView> entries{Entry(4, -1, 0, 0), Entry(7, -1, 100, 0), Entry(9, 4, 0, 100)};
    int selection = -1;
    ParentPick first = PickParent(entries, selection, 1);
    EXPECT_EQ(first.status, L"Click on parent tile");
    EXPECT_FALSE(first.child);
    EXPECT_EQ(selection, 7);

    // The child comes back as a position and the parent as a tile number: tile 7 at position 1 is
    // to hang below tile 9. The list is const here, so the pick reports the change without making
    // it.
    ParentPick second = PickParent(entries, selection, 2);
    EXPECT_EQ(second.status, L"Parent Changed !");
    EXPECT_EQ(second.child, std::optional<std::size_t>(1));
    EXPECT_EQ(second.parent, 9);
    EXPECT_EQ(selection, -1);

    // The same tile twice starts over without a change.
    PickParent(entries, selection, 0);
    // The first click on position 0 stored 4, and the second meets the same tile. The selection
    // must return to -1, or the next click would count as the parent.
    ParentPick same = PickParent(entries, selection, 0);
    EXPECT_EQ(same.status, L"Click to select child");
    EXPECT_FALSE(same.child);
    EXPECT_EQ(selection, -1);
}
