// The task tiles' decisions: placement, start point, width fitting, group names and captions, gap
// closing and the press table.
#include "taskbar/TaskLayout.h"
#include "taskbar/TaskWindows.h"

#include <gtest/gtest.h>

using namespace taskbar;

namespace {

// Fields not set here, the screen among them, keep the defaults of BarFrame. The placement and
// start point tests rely on this, as their expected numbers are worked out for a screen of 1024 x
// 768.
BarFrame Horizontal(int ofx, int ofy, int space = 0) {
    BarFrame frame;
    frame.OfX = ofx;
    frame.OfY = ofy;
    frame.space = space;
    return frame;
}

// Built on Horizontal, so the two kinds of bar differ in nothing but the flag.
BarFrame Vertical(int ofx, int ofy, int space = 0) {
    BarFrame frame = Horizontal(ofx, ofy, space);
    frame.vertical = true;
    return frame;
}

} // namespace

TEST(PlaceNewTask, FirstTileAtTheStartPointWithTheLargestWidth) {
    // With no tiles there is no width to copy, so the largest width passed in, 120, becomes the
    // desired one.
    const NewTaskPlace place = PlaceNewTask(Horizontal(30, 700), {}, 120);
    EXPECT_EQ(place.x, 30);
    EXPECT_EQ(place.y, 700);
    EXPECT_EQ(place.desiredWidth, 120);
    EXPECT_EQ(place.index, 0u);
}

TEST(PlaceNewTask, HorizontalBarGrowsToTheRightAtTheFirstTilesWidth) {
    // The middle tile is wider than the others and the last one sits 5 pixels lower, so the test
    // can tell which tile each result is taken from.
    const std::vector<TaskSlot> tasks{{10, 700, 90, 40}, {102, 700, 95, 40}, {194, 705, 90, 40}};
    const NewTaskPlace place = PlaceNewTask(Horizontal(10, 700, 2), tasks, 120);
    // Three steps of 92 from the start point give 286. Adding up the real widths and gaps would
    // give 291, because the middle tile is 95 wide.
    EXPECT_EQ(place.x, 3 * (2 + 90) + 10);
    EXPECT_EQ(place.y, 705); // the last tile's row
    EXPECT_EQ(place.desiredWidth, 90);
    EXPECT_EQ(place.index, 3u);
}

TEST(PlaceNewTask, VerticalBarsGrowAwayFromTheirScreenEdge) {
    struct Case {
        const char* name;
        BarFrame frame;
        // An empty list does not mean a bar without tiles here: the loop below replaces it with a
        // full column of 14.
        std::vector<TaskSlot> tasks;
        POINT expected;
        // The place in the list as well as on the screen: a tile that fills a gap is inserted
        // between its neighbours, so the gap case expects 1 and not 2.
        std::size_t index;
    };
    // Screen 1024 x 768, tiles 100 x 50, gap 4: a step of 54.
    const Case cases[] = {
        {"bottom half grows upward", Vertical(0, 718, 4), {{0, 718, 100, 50}}, {0, 664}, 1},
        {"top half grows downward", Vertical(0, 10, 4), {{0, 10, 100, 50}, {0, 64, 100, 50}}, {0, 118}, 2},
        {"a gap in the column is filled first",
         Vertical(0, 10, 4),
         {{0, 10, 100, 50}, {0, 118, 100, 50}},
         {0, 64},
         1},
        // Rows 10, 64, ..., 712 fill the column (766 + 50 leaves the screen).
        {"a full column goes on beside it, right of a bar on the left",
         Vertical(0, 10, 4),
         {},
         {100, 10},
         14},
        {"and left of a bar on the right", Vertical(900, 10, 4), {}, {800, 10}, 14},
        {"the second column is scanned like the first", Vertical(0, 10, 4), {}, {100, 64}, 15},
    };
    for (const Case& c : cases) {
        // A copy, because the table is const and the full columns are still to be filled in.
        std::vector<TaskSlot> tasks = c.tasks;
        if (tasks.empty()) {
            // Row 13 starts at 10 + 13 * 54 = 712 and ends at 762, the last that fits into 768.
            for (int row = 0; row < 14; ++row)
                tasks.push_back({c.frame.OfX, 10 + row * 54, 100, 50});
            // The extra tile takes (100, 10), the head of the second column, so the next free
            // place is one step of 54 below it, at y = 64. Adding 100 to OfX suits a bar on the
            // left, which is what this row has.
            if (c.index == 15) // one tile already in the second column
                tasks.push_back({c.frame.OfX + 100, 10, 100, 50});
        }
        const NewTaskPlace place = PlaceNewTask(c.frame, tasks, 120);
        // The next column lies one tile width away without the gap: 0 + 100 on the left and 900 -
        // 100 = 800 on the right. The gap of 4 counts between rows only.
        EXPECT_EQ(place.x, c.expected.x) << c.name;
        EXPECT_EQ(place.y, c.expected.y) << c.name;
        EXPECT_EQ(place.index, c.index) << c.name;
        // The tiles already there set the width, although 120 is offered as the largest.
        EXPECT_EQ(place.desiredWidth, 100) << c.name;
    }
}

TEST(RepairStartPoint, KeepsTheBarOnTheScreen) {
    struct Case {
        const char* name;
        BarFrame frame;
        // The size of the screen the start point was saved for. It matters when the point lies
        // outside the present screen and the two sizes differ.
        SIZE recorded;
        POINT expected;
    };
    // The tile's size gives the limits expected below: 768 - 48 = 720 is the lowest start that
    // shows a whole tile, and 1024 - 120 = 904 the one furthest right.
    const SIZE tile{120, 48};
    // Following the difference means adding the change in screen size to the point: 900 + (768 -
    // 1024) = 644 for the height, and -300 + (1024 - 800) = -76 for the width. The second result
    // stays negative and is not moved on to 0. A recorded size of 0 x 0 must not enter this sum,
    // or 900 would grow by 768 instead of ending at 720.
    const Case cases[] = {
        {"a point on the screen stays", Horizontal(10, 700), {1024, 768}, {10, 700}},
        {"-1 is the bottom of the screen", Horizontal(0, -1), {1024, 768}, {0, 720}},
        {"below the bottom on the same screen: moved up to it", Horizontal(0, 900), {1024, 768}, {0, 720}},
        {"the tile would reach past the bottom", Horizontal(0, 730), {1024, 768}, {0, 720}},
        {"below the bottom of a smaller screen than recorded: follows the difference",
         Horizontal(0, 900),
         {1280, 1024},
         {0, 644}},
        {"no recorded screen counts as this one", Horizontal(0, 900), {0, 0}, {0, 720}},
        {"a vertical bar off the screen starts at the top", Vertical(0, 900), {1024, 768}, {0, 0}},
        {"a vertical bar reaching past the right edge", Vertical(950, 100), {1024, 768}, {904, 100}},
        {"a horizontal bar left of the screen starts at 0", Horizontal(-5, 700), {1024, 768}, {0, 700}},
        {"a horizontal bar right of the screen starts at 0", Horizontal(2000, 700), {1024, 768}, {0, 700}},
        {"a vertical bar left of the screen follows the width's difference",
         Vertical(-300, 100),
         {800, 600},
         {-76, 100}},
    };
    for (const Case& c : cases) {
        const POINT of = RepairStartPoint(c.frame, tile, c.recorded);
        EXPECT_EQ(of.x, c.expected.x) << c.name;
        EXPECT_EQ(of.y, c.expected.y) << c.name;
    }
}

TEST(FitWidths, ShrinksEveryTileWhenTheyNoLongerFit) {
    // avail 400, 4 tiles of 120 with a gap of 2: 4 x 122 >= 400, so w = 100 - 2 = 98.
    const std::vector<TaskSlot> tasks{
        {0, 700, 120, 40}, {122, 700, 120, 40}, {244, 700, 120, 40}, {366, 700, 120, 40}};
    // The arguments after the tiles are the available length, the gap, the icon size and the
    // largest width.
    const WidthFit fit = FitWidths(tasks, 400, 2, 32, 120);
    ASSERT_EQ(fit.tiles.size(), 4u);
    // 98 is well above the grouping limit of 32 + 4, so shrinking is enough.
    EXPECT_FALSE(fit.groupingOn);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fit.tiles[i].width, 98) << i;
        // The last tile starts at 300 and ends at 398, inside the 400 available.
        EXPECT_EQ(fit.tiles[i].x, static_cast<int>(i) * 100) << i; // 122 i - i (120 - 98)
    }
}

TEST(FitWidths, TurnsGroupingOnInsteadOfShrinkingBelowTheIcon) {
    // avail 140, 4 tiles: w = 35 - 0 = 35, not more than 32 + 4.
    const std::vector<TaskSlot> tasks{{0, 0, 40, 40}, {40, 0, 40, 40}, {80, 0, 40, 40}, {120, 0, 40, 40}};
    // The limit itself still groups: a share of 36 is not more than 32 + 4. The length of 148
    // tried below gives 148 / 4 = 37, the first whole width that shrinks the tiles instead.
    const WidthFit fit = FitWidths(tasks, 140, 0, 32, 120);
    EXPECT_TRUE(fit.groupingOn);
    // No new widths come with the switch to grouping, so a caller has to look at groupingOn before
    // it reads the tiles.
    EXPECT_TRUE(fit.tiles.empty());
    // One pixel more and they shrink.
    EXPECT_FALSE(FitWidths(tasks, 148, 0, 32, 120).groupingOn);
}

TEST(FitWidths, GrowsBackButNeverBeyondTheLargestWidth) {
    const std::vector<TaskSlot> tasks{{0, 0, 60, 40}, {60, 0, 60, 40}};
    // Each tile's share would be 1000 / 2 = 500, which the largest width cuts to 120. The second
    // tile then has to move from 60 to 120 to stay clear of the first.
    WidthFit fit = FitWidths(tasks, 1000, 0, 32, 120);
    ASSERT_EQ(fit.tiles.size(), 2u);
    EXPECT_EQ(fit.tiles[0].width, 120);
    EXPECT_EQ(fit.tiles[1].width, 120);
    EXPECT_EQ(fit.tiles[1].x, 120);
    // Room for two more of 60 but not for 120 each: avail / n.
    fit = FitWidths(tasks, 200, 0, 32, 120);
    ASSERT_EQ(fit.tiles.size(), 2u);
    // 200 / 2 = 100 lies between the present 60 and the limit of 120, so the tiles use up the
    // length exactly.
    EXPECT_EQ(fit.tiles[0].width, 100);
    EXPECT_EQ(fit.tiles[1].x, 100);
}

TEST(FitWidths, TilesThatFitAsTheyAreChangeNothing) {
    // At the largest width with room to spare, and shrunk to exactly the length: no change to make,
    // so a tick with nothing changed moves nothing.
    const std::vector<TaskSlot> wide{{0, 0, 120, 40}, {120, 0, 120, 40}};
    // An empty list means that nothing has to move. The grouping test above gets an empty list
    // too, so emptiness alone does not tell the two results apart.
    EXPECT_TRUE(FitWidths(wide, 1000, 0, 32, 120).tiles.empty());
    // Three tiles of 100 fill the 300 exactly, and the share of 300 / 3 is the width they already
    // have.
    const std::vector<TaskSlot> exact{{0, 0, 100, 40}, {100, 0, 100, 40}, {200, 0, 100, 40}};
    EXPECT_TRUE(FitWidths(exact, 300, 0, 32, 120).tiles.empty());
}

TEST(GroupName, FromTheProgramAndTheCaption) {
    struct Case {
        const wchar_t* path;
        const wchar_t* caption;
        const wchar_t* name;
    };
    // The rows show which rule wins. Explorer and Outlook are known by their program file in
    // either letter case, whatever the caption says. Otherwise the text after the first \" - \"
    // counts, so \"one - two - three\" keeps \"two - three\", and a leading \"Microsoft \" is
    // dropped. Internet Explorer is the exception: a caption that does not end in its own name
    // stays whole, so \"News - Example\" is not cut to \"Example\". Spaces at both ends are
    // trimmed, and an empty path leaves the caption to decide.
    const Case cases[] = {
        {L"C:\\WINDOWS\\EXPLORER.EXE", L"My Documents", L"Explorer"},
        {L"C:\\windows\\Explorer.EXE", L"C:\\", L"Explorer"},
        {L"C:\\Program Files\\Outlook Express\\MSIMN.EXE", L"Inbox - Outlook Express", L"Outlook"},
        {L"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE", L"News - Example", L"News - Example"},
        {L"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE", L"Home - Microsoft Internet Explorer",
         L"Internet Explorer"},
        {L"C:\\Office\\WINWORD.EXE", L"Document1 - Microsoft Word", L"Word"},
        {L"C:\\windows\\notepad.exe", L"notes.txt - Notepad", L"Notepad"},
        {L"C:\\windows\\notepad.exe", L"  Untitled  ", L"Untitled"},
        {L"C:\\tools\\a.exe", L"one - two - three", L"two - three"},
        {L"", L"Microsoft Paint", L"Paint"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupName(c.path, c.caption), c.name) << c.path << L" / " << c.caption;
}

TEST(MakeGroupCaption, CountThenTheTextAfterTheFirstColon) {
    struct Case {
        std::size_t members;
        // What the group shows now, either a bare name or a caption made earlier with a count in
        // front.
        const wchar_t* current;
        const wchar_t* caption;
        const wchar_t* hint;
    };
    // The old count has to go before the new one is added, or \"2 : Word\" would grow into \"3 : 2
    // : Word\". The cut is made at the first colon only, so a name with a colon of its own, as in
    // \"a: b\", survives.
    const Case cases[] = {
        {2, L"Word", L"2 : Word", L"Word"},
        {3, L"2 : Word", L"3 : Word", L"Word"},
        {2, L"3 : Notepad", L"2 : Notepad", L"Notepad"},
        {2, L"10 : a: b", L"2 : a: b", L"a: b"},
    };
    for (const Case& c : cases) {
        const GroupCaption result = MakeGroupCaption(c.members, c.current);
        EXPECT_EQ(result.caption, c.caption) << c.current;
        EXPECT_EQ(result.hint, c.hint) << c.current;
    }
}

TEST(CloseGap, LaterTilesOfTheSameRowOrColumnMoveIn) {
    // Horizontal: the tiles right of the gap on its row move left by their own width plus the gap.
    const std::vector<TaskSlot> row{
        {0, 700, 100, 40}, {102, 700, 100, 40}, {204, 700, 90, 40}, {0, 650, 100, 40}};
    // The result leaves out the closed tile, so positions after it are one lower than in the
    // input: at[1] belongs to row[2].
    std::vector<POINT> at = CloseGap(row, 1, Horizontal(0, 700, 2));
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0].x, 0);
    // The tile moves by its own 90 + 2, to 112, and not by the 102 that the closed tile took up.
    EXPECT_EQ(at[1].x, 204 - 92);
    EXPECT_EQ(at[2].x, 0); // another row
    EXPECT_EQ(at[2].y, 650);

    // Vertical at the bottom: the tiles above the gap in its column come down.
    const std::vector<TaskSlot> column{
        {0, 718, 100, 50}, {0, 664, 100, 50}, {0, 610, 100, 50}, {100, 718, 100, 50}};
    // The start point in the lower half of the screen means that the column grows upward, so
    // closing a gap adds to y: column[2] goes from 610 to 610 + 54 = 664.
    at = CloseGap(column, 1, Vertical(0, 718, 4));
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1].y, 664);
    EXPECT_EQ(at[2].y, 718); // another column
    // Vertical at the top: the tiles below go up.
    const std::vector<TaskSlot> down{{0, 10, 100, 50}, {0, 64, 100, 50}, {0, 118, 100, 50}};
    // Here the column grows downward from 10 and the first tile goes, so both remaining ones move
    // up by 54.
    at = CloseGap(down, 0, Vertical(0, 10, 4));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].y, 10);
    EXPECT_EQ(at[1].y, 64);
}

TEST(DecideTaskPress, ExactButtonsAndKeys) {
    using namespace ui;
    struct Case {
        const char* name;
        // The buttons and keys are matched as a whole set. One more button or modifier makes a
        // different press, which is why left with right held does nothing.
        ShiftState shift;
        TaskPressState state;
        TaskPress expected;
    };
    TaskPressState group;
    group.group = true;
    TaskPressState groupMenus = group;
    groupMenus.menusVisible = true;
    // Only this flag separates the two double clicks on a group: with it the members are restored,
    // without it they are minimized.
    TaskPressState groupMinimized = group;
    groupMinimized.memberMinimized = true;
    TaskPressState single;
    TaskPressState active;
    active.active = true;
    TaskPressState minimized;
    minimized.minimized = true;
    // Set as well as minimized to fix the order of the checks: a window that is both must be
    // restored, although an active one would be minimized.
    minimized.active = true;
    // Ctrl+left on a group is tried with a menu showing, since a plain left press would close the
    // menus in that state while this one still lists the group.
    const Case cases[] = {
        {"left on a group lists it", ssLeft, group, TaskPress::ShowList},
        {"left on a group with a menu shown closes the menus", ssLeft, groupMenus, TaskPress::CloseMenus},
        {"left on a minimized window restores it", ssLeft, minimized, TaskPress::Restore},
        {"left on the active window minimizes it", ssLeft, active, TaskPress::Minimize},
        {"left on another window activates it", ssLeft, single, TaskPress::Activate},
        {"ctrl+left on a group lists it", ssCtrl | ssLeft, groupMenus, TaskPress::ShowList},
        {"ctrl+left on a window closes it", ssCtrl | ssLeft, active, TaskPress::Close},
        {"shift+left makes a desktop tile", ssShift | ssLeft, single, TaskPress::DesktopTile},
        {"shift+left on a group too", ssShift | ssLeft, group, TaskPress::DesktopTile},
        {"double click on a group with a minimized member", ssLeft | ssDouble, groupMinimized,
         TaskPress::RestoreMembers},
        {"double click on a group", ssLeft | ssDouble, group, TaskPress::MinimizeMembers},
        {"double click on a single task only hides menus", ssLeft | ssDouble, active, TaskPress::HideMenus},
        {"right", ssRight, active, TaskPress::Nothing},
        {"middle", ssMiddle, active, TaskPress::Nothing},
        {"alt+left", ssAlt | ssLeft, active, TaskPress::Nothing},
        {"shift+ctrl+left", ssShift | ssCtrl | ssLeft, active, TaskPress::Nothing},
        {"left with the right held", ssLeft | ssRight, active, TaskPress::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideTaskPress(c.shift, c.state), c.expected) << c.name;
}

TEST(TaskListMenuPosition, AboveTheTileOrBelowAndInsideTheScreen) {
    // The menu's bottom meets the tile's top: 700 - 200 = 500. The last argument is the width of
    // the screen.
    POINT at = TaskListMenuPosition(RECT{100, 700, 220, 740}, SIZE{150, 200}, 1024);
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 500);
    // Above the tile the menu would start at 10 - 200, off the screen, so it opens at the tile's
    // bottom edge, 50. Its right edge would reach 950 + 150 = 1100, so x is pulled back to 1024 -
    // 150 = 874.
    at = TaskListMenuPosition(RECT{950, 10, 1024, 50}, SIZE{150, 200}, 1024);
    EXPECT_EQ(at.x, 874);
    EXPECT_EQ(at.y, 50);
}

TEST(TaskListChanged, EmptyBeforeAnotherCountOrANewWindow) {
    // Made-up values that belong to no window. They serve only to be compared, so they just need
    // to differ from each other.
    const HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20),
               c = reinterpret_cast<HWND>(0x30);
    struct Case {
        const char* name;
        std::vector<HWND> before, now;
        bool changed;
    };
    // An empty list before counts as a change even when it is still empty, so a plain comparison
    // of the two lists would not do. Order is ignored, and in the last row the counts agree, so
    // only looking for the new window itself finds the change.
    const Case cases[] = {
        {"nothing before, nothing now", {}, {}, true},
        {"nothing before", {}, {a}, true},
        {"the same windows", {a, b}, {a, b}, false},
        {"the same windows in another order", {a, b}, {b, a}, false},
        {"one more", {a}, {a, b}, true},
        {"one less", {a, b}, {a}, true},
        {"one for another", {a, b}, {a, c}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskListChanged(c.before, c.now), c.changed) << c.name;
}

TEST(StripWorkArea, TheScreenWithoutTheStripsBand) {
    const SIZE screen{1024, 768};
    // Sets the screen explicitly, since the band is cut from it and the expected areas depend on
    // its size.
    auto frame = [&](bool vertical, int ofx, int ofy) {
        BarFrame f = vertical ? Vertical(ofx, ofy) : Horizontal(ofx, ofy);
        f.screen = screen;
        return f;
    };
    // The tiles end at x = 322, yet the whole width below y = 738 is taken away: the band runs
    // across the screen.
    const std::vector<RECT> bottomRow{{0, 738, 160, 768}, {162, 738, 322, 768}};
    const std::vector<RECT> topRow{{0, 0, 160, 30}};
    const std::vector<RECT> rightColumn{{864, 0, 1024, 30}, {864, 32, 1024, 62}};
    // The same rectangle as in topRow. Only the vertical flag decides whether it costs 30 pixels
    // of height or 160 of width.
    const std::vector<RECT> leftColumn{{0, 0, 160, 30}};
    struct Case {
        const char* what;
        BarFrame frame;
        std::vector<RECT> tiles;
        RECT area;
    } cases[] = {
        {"bottom", frame(false, 0, 738), bottomRow, {0, 0, 1024, 738}},
        {"top", frame(false, 0, 0), topRow, {0, 30, 1024, 768}},
        {"right", frame(true, 864, 0), rightColumn, {0, 0, 864, 768}},
        {"left", frame(true, 0, 0), leftColumn, {160, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RECT> area = StripWorkArea(c.frame, c.tiles);
        // Has to come before the value is used, as reading an empty optional is undefined.
        ASSERT_TRUE(area.has_value());
        EXPECT_TRUE(EqualRect(&*area, &c.area))
            << area->left << "," << area->top << "," << area->right << "," << area->bottom;
    }
    // Without tiles there is no band, and the answer is no area at all rather than the full
    // screen.
    EXPECT_FALSE(StripWorkArea(frame(false, 0, 738), {}).has_value());
}

// The task tile's window menu as the user reads it, with its keys.
TEST(AppMenuItems, CaptionsAndCommands) {
    // The tags are the command numbers, with 0 for the separators. Each command's access key, the
    // letter after the ampersand, is different: M, R, W, H, V and C.
    const std::vector<std::pair<std::wstring, int>> expected{
        {L"&Minimize windows", 1},
        {L"&Restore windows", 2},
        {L"Close &windows", 3},
        {L"-", 0},
        {L"Mosa\u00efc &horizontal", 4},
        {L"Mosa\u00efc &vertical", 5},
        {L"-", 0},
        {L"&Close Window", 6},
    };
    // Gathered into pairs so that one comparison covers the order, the captions and the tags
    // together.
    std::vector<std::pair<std::wstring, int>> shown;
    for (const AppMenuItem& item : AppMenuItems())
        shown.emplace_back(item.caption, item.tag);
    EXPECT_EQ(shown, expected);
}
