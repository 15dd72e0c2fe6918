// TLumeUpDown: its two buttons step the position within its bounds and write it into the edit.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

// Each row drives one real button click through a single host window. The edit and control are
// reused across rows, so every row sets bounds, increment and position afresh.
TEST(LumeUpDown, ButtonsStepWithinTheBoundsAndFocusTheEdit) {
    struct Case {
        int minimum, maximum, position, increment;
        const wchar_t* button;
        // A step that would cross a bound is refused whole, not clamped: 4 - 5 = -1 leaves 4, and
        // 17 + 5 = 22 leaves 17 under a maximum of 20. Landing exactly on a bound is allowed, as 5
        // - 5 = 0 shows.
        int expected;
    };
    const Case cases[] = {
        {0, 15, 15, 1, L"+", 15}, // at the top: the value stays, the edit still gets the focus
        {0, 15, 14, 1, L"+", 15}, {0, 20, 10, 5, L"-", 5},  {0, 20, 4, 5, L"-", 4},
        {0, 20, 5, 5, L"-", 0},   {0, 20, 17, 5, L"+", 17},
    };
    Host host;
    HWND edit = host.Add(L"EDIT", L"", WS_BORDER, {20, 20, 80, 44}, 30);
    HWND upDown = host.Add(L"TLumeUpDown", L"", 0, {80, 20, 96, 44}, 31);
    HWND plus = FindWindowExW(upDown, nullptr, L"Button", L"+");
    HWND minus = FindWindowExW(upDown, nullptr, L"Button", L"-");
    ASSERT_TRUE(plus && minus);
    widgets::SetAssociate(upDown, edit);
    for (const Case& test : cases) {
        widgets::SetMin(upDown, test.minimum);
        widgets::SetMax(upDown, test.maximum);
        widgets::SetIncrement(upDown, test.increment);
        widgets::SetPosition(upDown, test.position);
        // The edit is not read back.
        SetWindowTextW(edit, L"3");
        // Focus starts away from the edit, so finding it there afterwards proves that the click
        // moved it.
        SetFocus(upDown);
        host.commands.clear();
        SendMessageW(lstrcmpW(test.button, L"+") == 0 ? plus : minus, BM_CLICK, 0, 0);
        // The edit sends its parent notifications of its own when its text or focus changes, so
        // only those with the control's id, 31, are counted.
        auto ours = [&] {
            std::vector<Command> found;
            for (const Command& command : host.commands)
                if (command.id == 31)
                    found.push_back(command);
            return found;
        };
        EXPECT_TRUE(PumpUntil([&] { return !ours().empty(); }));
        EXPECT_EQ(widgets::Position(upDown), test.expected) << test.position << test.button;
        // A refused step leaves the planted "3" alone. An accepted one writes the new position: 10
        // - 5 gives "5", whatever the edit held.
        EXPECT_EQ(widgets::WindowText(edit),
                  test.expected == test.position ? L"3" : std::to_wstring(test.expected));
        EXPECT_EQ(GetFocus(), edit);
        // Exactly one click is reported per press, even when the step was refused.
        EXPECT_EQ(ours(), (std::vector<Command>{{31, BN_CLICKED}}));
    }
}

TEST(LumeUpDown, AssociateWritesThePositionAtOnceAndButtonsFillTheControl) {
    Host host;
    HWND edit = host.Add(L"EDIT", L"", WS_BORDER, {20, 20, 80, 44}, 30);
    HWND upDown = host.Add(L"TLumeUpDown", L"", 0, {80, 20, 96, 44}, 31);
    EXPECT_EQ(widgets::Min(upDown), 0);
    EXPECT_EQ(widgets::Max(upDown), 10);
    EXPECT_EQ(widgets::Position(upDown), 1);
    EXPECT_EQ(widgets::Increment(upDown), 1);
    widgets::SetPosition(upDown, 7);
    // Without an associate, a new position has nowhere to be written.
    EXPECT_EQ(widgets::WindowText(edit), L"");
    widgets::SetAssociate(upDown, edit);
    EXPECT_EQ(widgets::Associate(upDown), edit);
    EXPECT_EQ(widgets::WindowText(edit), L"7");
    // "+" the upper half, "-" the lower half, both the full width.
    RECT plus{}, minus{};
    GetWindowRect(FindWindowExW(upDown, nullptr, L"Button", L"+"), &plus);
    GetWindowRect(FindWindowExW(upDown, nullptr, L"Button", L"-"), &minus);
    // Window rectangles are in screen coordinates, so the control's own origin is subtracted. Its
    // 16 by 24 area splits into two halves 12 high.
    const POINT origin = OnScreen(upDown, 0, 0);
    EXPECT_EQ(plus.left - origin.x, 0);
    EXPECT_EQ(plus.right - plus.left, 16);
    EXPECT_EQ(plus.top - origin.y, 0);
    EXPECT_EQ(plus.bottom - origin.y, 12);
    EXPECT_EQ(minus.top - origin.y, 12);
    EXPECT_EQ(minus.bottom - origin.y, 24);
    EXPECT_EQ(minus.right - minus.left, 16);
}
