// The pager's decisions without windows: which cell a press falls in, where the current desktop is
// marked, which windows a switch hides and shows, what unloading sets back, and the table of
// hidden windows as it is saved.
#include "plugins/vwm/Desktops.h"
#include "plugins/vwm/GiveBack.h"
#include "plugins/vwm/PagerLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vwm::PagerMode;

// One press and the answer expected for it: the pager's size, the point pressed, and the desktop
// from 1 to 4. A desktop of 0 means the press falls in no cell.
struct CellCase {
    PagerMode mode;
    int width, height, x, y;
    int desktop;
};

TEST(PagerLayout, APressSelectsTheCellItFallsIn) {
    // The edges differ by mode. In the grid, 0 is outside but a coordinate equal to the width
    // still counts: 64 gives desktop 2, 65 gives 0. In a row a dividing line belongs to the
    // earlier cell (25 is desktop 1, 26 is desktop 2), x equal to the width is outside, and y
    // equal to the height is inside. In a column, both x equal to the width and y equal to the
    // height are outside.
    const CellCase cases[] = {
        // 2 x 2 on 64 x 64: the middle lines belong to the later cells.
        {PagerMode::Grid, 64, 64, 1, 1, 1},
        {PagerMode::Grid, 64, 64, 31, 31, 1},
        {PagerMode::Grid, 64, 64, 32, 10, 2},
        {PagerMode::Grid, 64, 64, 64, 1, 2},
        {PagerMode::Grid, 64, 64, 10, 32, 3},
        {PagerMode::Grid, 64, 64, 32, 32, 4},
        {PagerMode::Grid, 64, 64, 63, 63, 4},
        {PagerMode::Grid, 64, 64, 0, 10, 0},
        {PagerMode::Grid, 64, 64, 10, 0, 0},
        {PagerMode::Grid, 64, 64, 65, 10, 0},
        // Side by side on 100 x 20: quarters of 25.
        {PagerMode::Row, 100, 20, 1, 5, 1},
        {PagerMode::Row, 100, 20, 25, 5, 1},
        {PagerMode::Row, 100, 20, 26, 5, 2}, // the second quarter of the width is desktop 2
        {PagerMode::Row, 100, 20, 40, 20, 2},
        {PagerMode::Row, 100, 20, 50, 5, 2},
        {PagerMode::Row, 100, 20, 51, 5, 3},
        {PagerMode::Row, 100, 20, 76, 5, 4},
        {PagerMode::Row, 100, 20, 99, 5, 4},
        {PagerMode::Row, 100, 20, 100, 5, 0},
        {PagerMode::Row, 100, 20, 40, 21, 0},
        // Stacked on 20 x 100.
        {PagerMode::Column, 20, 100, 5, 25, 1},
        {PagerMode::Column, 20, 100, 5, 26, 2},
        {PagerMode::Column, 20, 100, 5, 75, 3},
        {PagerMode::Column, 20, 100, 19, 99, 4},
        {PagerMode::Column, 20, 100, 20, 50, 0},
        {PagerMode::Column, 20, 100, 5, 100, 0},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(vwm::CellAt(c.mode, c.width, c.height, c.x, c.y), c.desktop)
            << "mode " << int(c.mode) << " at " << c.x << "," << c.y;
}

TEST(PagerLayout, TheActivePictureSitsOnePixelInsideTheCurrentCell) {
    struct Case {
        PagerMode mode;
        int desktop;
        POINT at;
    };
    // On 64 x 48 a grid cell is 32 x 24, so desktop 4 starts at 32,24 and its mark sits at 33,25.
    // Row cells are 16 wide, which puts desktop 4 at 48 + 1 = 49. Column cells are 12 high, which
    // puts desktop 3 at 24 + 1 = 25.
    const Case cases[] = {
        {PagerMode::Grid, 1, {1, 1}},    {PagerMode::Grid, 2, {33, 1}},   {PagerMode::Grid, 3, {1, 25}},
        {PagerMode::Grid, 4, {33, 25}},  {PagerMode::Row, 2, {17, 1}},    {PagerMode::Row, 4, {49, 1}},
        {PagerMode::Column, 3, {1, 25}}, {PagerMode::Column, 4, {1, 37}},
    };
    for (const Case& c : cases) {
        const POINT at = vwm::ActiveMarkAt(c.mode, 64, 48, c.desktop);
        EXPECT_EQ(at.x, c.at.x) << int(c.mode) << " desktop " << c.desktop;
        EXPECT_EQ(at.y, c.at.y) << int(c.mode) << " desktop " << c.desktop;
    }
}

TEST(PagerLayout, TheLightenedCellLeavesTheBordersAlone) {
    struct Case {
        PagerMode mode;
        int desktop;
        RECT cell; // right and bottom exclusive
    };
    // Grid cells stop short of the middle and outer lines: desktop 2 covers x 33 to 62, leaving 32
    // and 63 alone. Strips in a row or column touch each other instead: desktop 1 ends at 17,
    // where desktop 2 begins. The last strip is cut at the pager's edge, so desktop 4 in a row
    // runs from 49 to 64, 15 pixels rather than 16.
    const Case cases[] = {
        {PagerMode::Grid, 1, {1, 1, 32, 24}},    {PagerMode::Grid, 2, {33, 1, 63, 24}},
        {PagerMode::Grid, 3, {1, 25, 32, 47}},   {PagerMode::Grid, 4, {33, 25, 63, 47}},
        {PagerMode::Row, 1, {1, 1, 17, 48}},     {PagerMode::Row, 2, {17, 1, 33, 48}},
        {PagerMode::Row, 4, {49, 1, 64, 48}},    {PagerMode::Column, 1, {1, 1, 64, 13}},
        {PagerMode::Column, 3, {1, 25, 64, 37}}, {PagerMode::Column, 4, {1, 37, 64, 48}},
    };
    for (const Case& c : cases) {
        const RECT cell = vwm::CellInterior(c.mode, 64, 48, c.desktop);
        EXPECT_TRUE(EqualRect(&cell, &c.cell)) << int(c.mode) << " desktop " << c.desktop << ": " << cell.left
                                               << "," << cell.top << " " << cell.right << "," << cell.bottom;
    }
    // A pager too small for cells lightens nothing rather than a negative area.
    const RECT tiny = vwm::CellInterior(PagerMode::Grid, 1, 1, 4);
    // IsRectEmpty also holds when right is less than left or bottom less than top, so this pins
    // only that no area is left, not the exact coordinates.
    EXPECT_TRUE(IsRectEmpty(&tiny));
}

// Empty, out-of-range and non-numeric texts all fall back to the grid, so a damaged setting still
// yields a usable mode.
TEST(PagerLayout, ModeSetting) {
    EXPECT_EQ(vwm::ModeFromText(L"0"), PagerMode::Grid);
    EXPECT_EQ(vwm::ModeFromText(L"1"), PagerMode::Row);
    EXPECT_EQ(vwm::ModeFromText(L"2"), PagerMode::Column);
    EXPECT_EQ(vwm::ModeFromText(L""), PagerMode::Grid);
    EXPECT_EQ(vwm::ModeFromText(L"7"), PagerMode::Grid);
    EXPECT_EQ(vwm::ModeFromText(L"x"), PagerMode::Grid);
}

// A window edge outweighs the tool window style but not the topmost style. The second argument
// rules a window out even when its style alone would let it take part.
TEST(Switching, OnlyOrdinaryWindowsTakePart) {
    EXPECT_TRUE(vwm::TakesPartInSwitching(0, false));
    EXPECT_TRUE(vwm::TakesPartInSwitching(WS_EX_APPWINDOW, false));
    EXPECT_TRUE(vwm::TakesPartInSwitching(WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, false));
    EXPECT_FALSE(vwm::TakesPartInSwitching(WS_EX_TOOLWINDOW, false));
    EXPECT_FALSE(vwm::TakesPartInSwitching(WS_EX_TOPMOST, false));
    EXPECT_FALSE(vwm::TakesPartInSwitching(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, false));
    EXPECT_FALSE(vwm::TakesPartInSwitching(0, true)); // the pager's own form
}

// Builds a handle that is only compared or turned into text. The offset makes the text
// predictable: Window(2) is 0x10002, written 00010002.
HWND Window(int n) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x10000 + n));
}

// Thread and placement are derived from n, so a test can tell from a planned record which window
// it came from: the left edge of Record(1) is 1.
vwm::WindowRecord Record(int n, bool visible) {
    vwm::WindowRecord record;
    record.handle = Window(n);
    record.visible = visible;
    record.thread = 100 + n;
    record.placement.rcNormalPosition = {n, n, n + 100, n + 100};
    return record;
}

// Memory of a desktop that has been left at least once. A desktop not visited yet is a default
// DesktopMemory on which Remember was never called.
vwm::DesktopMemory Memory(std::initializer_list<vwm::WindowRecord> records, HWND foreground = nullptr) {
    vwm::DesktopMemory memory;
    memory.Remember(std::vector<vwm::WindowRecord>(records), foreground);
    return memory;
}

// Lets a plan be compared without regard to order. A handle listed twice collapses into one, so
// check the vector itself where order or count matters.
std::set<HWND> Handles(const std::vector<vwm::WindowRecord>& records) {
    std::set<HWND> handles;
    for (const auto& record : records)
        handles.insert(record.handle);
    return handles;
}

TEST(Switching, HandleTextsAreEightUpperCaseDigits) {
    EXPECT_EQ(vwm::HandleText(reinterpret_cast<HWND>(0x1a2bc)), L"0001A2BC");
    const auto memory = Memory({Record(1, true), Record(2, false)});
    ASSERT_EQ(memory.handleTexts.size(), 2u);
    // The texts follow the order of the records and include windows that were not visible, so
    // index 1 is the hidden window 2.
    EXPECT_EQ(memory.handleTexts[1], L"00010002");
}

TEST(Switching, AFirstVisitHidesEverythingAndShowsNothing) {
    const auto leaving = Memory({Record(1, true), Record(2, false), Record(3, true)});
    const auto plan = vwm::PlanSwitch(leaving, vwm::DesktopMemory{}, {});
    // Window 2 is planned for hiding although its record says it is not visible: the choice rests
    // on the chosen desktop's memory, not on the visible flag of the one being left.
    EXPECT_EQ(Handles(plan.hide), (std::set<HWND>{Window(1), Window(2), Window(3)}));
    EXPECT_TRUE(plan.restore.empty());
    EXPECT_EQ(plan.foreground, nullptr);
}

TEST(Switching, ComingBackShowsWhatWasVisibleThereAndHidesWhatWasOpenedHere) {
    // Desktop 1 had 1 and 2 on screen, 2 in front; on desktop 2 the user opened 4, while 1 and 2
    // are hidden there.
    const auto desktop1 = Memory({Record(1, true), Record(2, true)}, Window(2));
    const auto leaving2 = Memory({Record(1, false), Record(2, false), Record(4, true)});
    const auto plan = vwm::PlanSwitch(leaving2, desktop1, {});
    EXPECT_EQ(Handles(plan.hide), (std::set<HWND>{Window(4)})); // 1 and 2 belong where it goes
    EXPECT_EQ(Handles(plan.restore), (std::set<HWND>{Window(1), Window(2)}));
    // The restored records keep the order in which the chosen desktop remembered them, each with
    // its saved placement.
    EXPECT_EQ(plan.restore[0].placement.rcNormalPosition.left, 1);
    // The window to bring to the front comes from the chosen desktop's memory; the one being left
    // has none here.
    EXPECT_EQ(plan.foreground, Window(2));
}

TEST(Switching, AWindowVisibleOnBothDesktopsIsNotHiddenOnTheWay) {
    const auto chosen = Memory({Record(1, true), Record(2, false)});
    const auto leaving = Memory({Record(1, true), Record(2, true)});
    // Window 2 is known to the chosen desktop but was not visible there, so it is hidden. Window 1
    // was visible there, so it is left out of the hide list yet still restored to its placement.
    const auto plan = vwm::PlanSwitch(leaving, chosen, {});
    EXPECT_EQ(Handles(plan.hide), (std::set<HWND>{Window(2)}));
    EXPECT_EQ(Handles(plan.restore), (std::set<HWND>{Window(1)}));
}

TEST(Switching, ExcludedWindowsAreNeverHiddenNorRestored) {
    const auto chosen = Memory({Record(1, true), Record(2, true)});
    const auto leaving = Memory({Record(2, true), Record(3, true)});
    // Exclusion goes by handle text, so entries are made with HandleText to match its eight-digit
    // upper-case form. Without them window 3 would be hidden and window 1 restored.
    const vwm::ExcludedWindows excluded{vwm::HandleText(Window(1)), vwm::HandleText(Window(3))};
    const auto plan = vwm::PlanSwitch(leaving, chosen, excluded);
    EXPECT_TRUE(plan.hide.empty());
    EXPECT_EQ(Handles(plan.restore), (std::set<HWND>{Window(2)}));
}

TEST(Switching, UnloadingSetsBackTheHiddenWindowsOfEveryDesktopAndLeavesVisibleOnesAlone) {
    // On desktop 3 now: 1 and 2 were left on desktops 1 and 2; 5 is on screen here and was visible
    // on desktop 1 too, so the user's present placement of it stays.
    std::array<vwm::DesktopMemory, 4> desktops{
        Memory({Record(1, true), Record(5, true), Record(9, false)}),
        Memory({Record(1, false), Record(2, true)}),
        Memory({Record(3, true)}),
        vwm::DesktopMemory{},
    };
    // Stands in for asking the system what is on screen. Windows 3 and 5 are skipped because of
    // it, and 9 because no desktop recorded it as visible. Window 1 comes back even though desktop
    // 2 recorded it as hidden: one desktop that had it visible is enough.
    const auto visibleNow = [](HWND window) { return window == Window(5) || window == Window(3); };
    const auto restore = vwm::PlanRelease(desktops, {}, visibleNow);
    EXPECT_EQ(Handles(restore), (std::set<HWND>{Window(1), Window(2)}));
}

TEST(HiddenTable, SavedTextRoundTripsAndDamagedEntriesAreSkipped) {
    // The second handle has its top bit set. In a 64-bit build a sign extension while parsing
    // would give a different pointer and fail the comparison below.
    const std::vector<vwm::HiddenWindow> windows{{Window(1), 0x2a}, {reinterpret_cast<HWND>(0xFFFFFFF0), 7}};
    const std::wstring text = vwm::HiddenText(windows);
    EXPECT_EQ(text, L"00010001:0000002A FFFFFFF0:00000007");
    const auto back = vwm::ParseHiddenText(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].window, Window(1));
    EXPECT_EQ(back[0].thread, 0x2au);
    EXPECT_EQ(back[1].window, reinterpret_cast<HWND>(0xFFFFFFF0));

    // Only 00010003 and 00010006 survive. The others fail in turn on a non-hex handle, a missing
    // colon, a missing handle, a zero thread, a handle of nine digits and a zero handle.
    // Lower-case digits and doubled spaces are accepted.
    const auto damaged =
        vwm::ParseHiddenText(L"zz:1  00010003:0000000b 00010004 :5 00010005:0 123456789:1 0:4 "
                             L"00010006:00000001");
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].window, Window(3));
    EXPECT_EQ(damaged[0].thread, 0xbu);
    EXPECT_EQ(damaged[1].window, Window(6));
    EXPECT_TRUE(vwm::ParseHiddenText(L"").empty());
}

TEST(HiddenTable, KeepsEachWindowOnceAndForgetsShownOnes) {
    // The table is shared by all callers in the process, so it is emptied first to keep the counts
    // independent of what ran before.
    vwm::ForgetHidden();
    vwm::NoteHidden(Window(1), 1);
    vwm::NoteHidden(Window(2), 2);
    vwm::NoteHidden(Window(1), 3);
    vwm::NoteHidden(Window(3), 4);
    // Four notes make three entries, because window 1 was noted twice.
    EXPECT_EQ(vwm::HiddenCount(), 3);
    vwm::NoteShown(Window(1));
    // Window 9 was never noted; reporting it as shown leaves the table unchanged.
    vwm::NoteShown(Window(9));
    auto left = vwm::HiddenWindows();
    ASSERT_EQ(left.size(), 2u);
    std::set<HWND> handles{left[0].window, left[1].window};
    EXPECT_EQ(handles, (std::set<HWND>{Window(2), Window(3)}));
    // The predicate says which entries to keep: it returns false for window 3, so that one is
    // dropped.
    vwm::PruneHidden([](HWND window, DWORD) { return window != Window(3); });
    ASSERT_EQ(vwm::HiddenCount(), 1);
    EXPECT_EQ(vwm::HiddenWindows()[0].window, Window(2));
    // Made-up handles: the give-back passes over windows that do not exist and empties the table.
    vwm::GiveBackAll();
    EXPECT_EQ(vwm::HiddenCount(), 0);
}

} // namespace
