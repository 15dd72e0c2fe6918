// TLumeCheckBox: the cycle of states by mouse and keys, Checked against State, and both looks.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

// Each test builds its own Host, adds check boxes as real child windows and drives them by a
// played click, a message or the widgets functions. The result is then read from three sides: the
// state functions, the WM_COMMAND notifications collected in host.commands, and pixels copied from
// the screen. Played clicks, posted keys and repaints need PumpUntil before the result can be
// checked, while sent messages and direct calls are checked at once.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

} // namespace

TEST(LumeCheckBox, ThreeClicksCycleUncheckedGrayedCheckedUnchecked) {
    Host host;
    HWND box =
        host.Add(L"TLumeCheckBox", L"&Transparent", CHKS_ALLOWGRAYED | WS_TABSTOP, {20, 20, 180, 37}, 7);
    using widgets::CheckState;
    for (CheckState expected : {CheckState::Grayed, CheckState::Checked, CheckState::Unchecked}) {
        // The count is taken before the click, so the wait ends only on a new notification and
        // back() cannot be one left from an earlier round.
        const size_t before = host.commands.size();
        ASSERT_TRUE(ClickAt(box, 8, 8));
        EXPECT_TRUE(PumpUntil([&] { return host.commands.size() > before; }));
        EXPECT_EQ(widgets::GetCheckState(box), expected);
        EXPECT_EQ(host.commands.back(), (Command{7, BN_CLICKED}));
    }
    // One notification per click: a second one for any of the three clicks would raise this count.
    EXPECT_EQ(host.commands.size(), 3u);
    EXPECT_EQ(GetFocus(), box);
    WaitUntilReleased();
}

TEST(LumeCheckBox, WithoutGrayedAClickToggles) {
    Host host;
    HWND box = host.Add(L"TLumeCheckBox", L"Border", WS_TABSTOP, {20, 20, 180, 37}, 7);
    using widgets::CheckState;
    struct Case {
        CheckState from, to;
    };
    // The Grayed case sets from code a state that clicks cannot reach without CHKS_ALLOWGRAYED; a
    // click must lead out of it to Checked.
    for (Case test :
         {Case{CheckState::Unchecked, CheckState::Checked}, Case{CheckState::Checked, CheckState::Unchecked},
          Case{CheckState::Grayed, CheckState::Checked}}) {
        widgets::SetCheckState(box, test.from);
        SendMessageW(box, BM_CLICK, 0, 0);
        EXPECT_EQ(widgets::GetCheckState(box), test.to);
    }
    // Space on the focused box.
    SetFocus(box);
    // The last case above left the box checked, so without this reset the wait below would succeed
    // before the key was handled.
    widgets::SetChecked(box, false);
    // No WM_KEYUP is posted, so the box has to toggle without waiting for the key's release.
    PostMessageW(box, WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_TRUE(PumpUntil([&] { return widgets::IsChecked(box); }));
}

TEST(LumeCheckBox, CheckedIsTrueExactlyWhenStateIsChecked) {
    Host host;
    HWND box = host.Add(L"TLumeCheckBox", L"x", 0, {20, 20, 180, 37}, 7);
    using widgets::CheckState;
    for (CheckState state : {CheckState::Unchecked, CheckState::Grayed, CheckState::Checked}) {
        widgets::SetCheckState(box, state);
        EXPECT_EQ(widgets::IsChecked(box), state == CheckState::Checked);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(state));
    }
    widgets::SetChecked(box, true);
    EXPECT_EQ(widgets::GetCheckState(box), CheckState::Checked);
    widgets::SetChecked(box, false);
    EXPECT_EQ(widgets::GetCheckState(box), CheckState::Unchecked);
    // Changing the state from code sends the parent no WM_COMMAND; only user action may do so.
    EXPECT_TRUE(host.commands.empty());
}

TEST(LumeCheckBox, BothLooksPaintTheirSquare) {
    Host host;
    // 17 high: a 16-pixel square at the left, (0, 0) to (15, 15).
    HWND normal = host.Add(L"TLumeCheckBox", L"", CHKS_NORMAL, {20, 20, 180, 37}, 1);
    HWND lume = host.Add(L"TLumeCheckBox", L"", CHKS_LUME, {20, 60, 180, 77}, 2);
    // The box is 180 - 20 = 160 wide, so a 16-pixel square at the right covers columns 144 to 159,
    // and column 143 is already face.
    HWND right = host.Add(L"TLumeCheckBox", L"", CHKS_NORMAL | CHKS_BOXRIGHT, {20, 100, 180, 117}, 3);
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(WaitForPixels(normal, {{0, 8, black},
                                     {15, 8, black},
                                     {8, 0, black},
                                     {8, 15, black},
                                     {8, 8, window},
                                     {16, 8, face},
                                     {100, 8, face}}),
              "");
    // Sunken: a white frame, black lines along the bottom and right inside it, 85 grey along the top
    // and left inside it.
    EXPECT_EQ(WaitForPixels(lume, {{0, 8, white},
                                   {15, 8, white},
                                   {8, 0, white},
                                   {8, 15, white},
                                   {8, 14, black},
                                   {14, 8, black},
                                   {8, 1, RGB(85, 85, 85)},
                                   {1, 8, RGB(85, 85, 85)},
                                   {8, 8, window}}),
              "");
    EXPECT_EQ(WaitForPixels(right, {{144, 8, black}, {159, 8, black}, {143, 8, face}, {0, 8, face}}), "");
    // Checked: a tick in the square, in both looks.
    for (HWND box : {normal, lume}) {
        widgets::SetChecked(box, true);
        ui::DibBitmap pixels;
        EXPECT_TRUE(PumpUntil([&] {
            pixels = ScreenPixels(box);
            // The area ends before 14, so it covers 2 to 13 and leaves out the frame and the
            // sunken look's black lines at 14. The black counted here can therefore only come from
            // the tick.
            return CountColour(pixels, {2, 2, 14, 14}, black) >= 6;
        }));
        EXPECT_GT(CountColour(pixels, {2, 2, 14, 14}, RGB(220, 220, 220)), 0);
    }
}

TEST(LumeCheckBox, ChangingTheLookSetsItsHeight) {
    Host host;
    // The starting height of 20 matches neither look, so both cases below must really resize the
    // box.
    HWND box = host.Add(L"TLumeCheckBox", L"x", CHKS_LUME, {20, 20, 180, 40}, 7);
    struct Case {
        LONG style;
        int height;
    };
    for (Case test : {Case{CHKS_NORMAL, 14}, Case{CHKS_LUME, 17}}) {
        // Only the look bits are replaced; WS_CHILD, WS_VISIBLE and the rest are kept.
        // SetWindowLongW sends its style messages before it returns, so the new size can be read
        // without pumping.
        SetWindowLongW(box, GWL_STYLE, (GetWindowLongW(box, GWL_STYLE) & ~CHKS_STYLEMASK) | test.style);
        RECT client{};
        GetClientRect(box, &client);
        EXPECT_EQ(client.bottom, test.height);
        EXPECT_EQ(client.right, 160);
    }
}
