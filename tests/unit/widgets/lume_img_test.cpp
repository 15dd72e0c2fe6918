// TLumeImg: tabs show their pages, links change none; the tab and link looks.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF tabUp = RGB(240, 240, 240);

// Two tabs with a page each and a link without a page, on the host.
struct Tabs {
    Host host;
    HWND first = host.Add(L"TLumeImg", L"General", IMGS_TAB | WS_TABSTOP, {10, 10, 130, 34}, 11);
    HWND second = host.Add(L"TLumeImg", L"Theme", IMGS_TAB | WS_TABSTOP, {10, 40, 130, 64}, 12);
    HWND link = host.Add(L"TLumeImg", L"OK", IMGS_LINK | WS_TABSTOP, {10, 100, 130, 124}, 13);
    HWND firstPage = host.Add(L"TLumeGrpBox", L"first", GRPS_SQUARE, {200, 10, 500, 300}, 21);
    HWND secondPage = host.Add(L"TLumeGrpBox", L"second", GRPS_SQUARE, {200, 10, 500, 300}, 22);
    Tabs() {
        XInput(XMove({5, 5}));
        widgets::SetColor(firstPage, RGB(255, 0, 0));
        widgets::SetColor(secondPage, RGB(0, 0, 255));
        widgets::SetFocusControl(first, firstPage);
        widgets::SetFocusControl(second, secondPage);
        ShowWindow(secondPage, SW_HIDE);
        widgets::SetDown(first, true);
    }
};

} // namespace

TEST(LumeImg, ClickingTheSecondTabShowsItsPageAndHidesTheFirst) {
    Tabs tabs;
    EXPECT_EQ(WaitForPixels(tabs.host.Handle(), {{300, 100, RGB(255, 0, 0)}}), "");
    ASSERT_TRUE(ClickAt(tabs.second, 60, 12));
    EXPECT_TRUE(PumpUntil([&] { return !tabs.host.commands.empty(); }));
    EXPECT_EQ(tabs.host.commands, (std::vector<Command>{{12, BN_CLICKED}}));
    EXPECT_TRUE(widgets::IsDown(tabs.second));
    EXPECT_FALSE(widgets::IsDown(tabs.first));
    EXPECT_FALSE(IsWindowVisible(tabs.firstPage));
    EXPECT_TRUE(IsWindowVisible(tabs.secondPage));
    EXPECT_EQ(WaitForPixels(tabs.host.Handle(), {{300, 100, RGB(0, 0, 255)}}), "");
    // The tab that is down is an open tab of button face; the one that is up is 240 grey with a
    // black bottom line.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(WaitForPixels(tabs.second, {{0, 12, black}, {60, 23, face}, {100, 3, face}}), "");
    EXPECT_EQ(WaitForPixels(tabs.first, {{60, 23, black}, {100, 3, tabUp}, {0, 12, tabUp}}), "");
    // Grip of button-shadow lines, x 4 and 5, every second row from 5.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(WaitForPixels(tabs.first, {{4, 5, shadow}, {5, 7, shadow}, {4, 6, tabUp}, {6, 5, tabUp}}), "");
    WaitUntilReleased();
}

TEST(LumeImg, ALinkWithoutAPageChangesNoPage) {
    Tabs tabs;
    ASSERT_TRUE(ClickAt(tabs.link, 15, 12));
    EXPECT_TRUE(PumpUntil([&] { return !tabs.host.commands.empty(); }));
    EXPECT_EQ(tabs.host.commands, (std::vector<Command>{{13, BN_CLICKED}}));
    EXPECT_TRUE(widgets::IsDown(tabs.first));
    EXPECT_TRUE(IsWindowVisible(tabs.firstPage));
    EXPECT_FALSE(IsWindowVisible(tabs.secondPage));
    EXPECT_EQ(WaitForPixels(tabs.host.Handle(), {{300, 100, RGB(255, 0, 0)}}), "");
    WaitUntilReleased();
}

TEST(LumeImg, SettingDownShowsOrHidesThePageAndKeysClick) {
    Tabs tabs;
    widgets::SetDown(tabs.first, false);
    EXPECT_FALSE(IsWindowVisible(tabs.firstPage));
    widgets::SetDown(tabs.second, true);
    EXPECT_TRUE(IsWindowVisible(tabs.secondPage));
    // Space, Enter and the mnemonic (BM_CLICK from the dialog manager) click as the mouse does.
    SetFocus(tabs.first);
    PostMessageW(tabs.first, WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_TRUE(
        PumpUntil([&] { return IsWindowVisible(tabs.firstPage) && !IsWindowVisible(tabs.secondPage); }));
    PostMessageW(tabs.second, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    EXPECT_TRUE(
        PumpUntil([&] { return IsWindowVisible(tabs.secondPage) && !IsWindowVisible(tabs.firstPage); }));
    SendMessageW(tabs.first, BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowVisible(tabs.firstPage));
    EXPECT_EQ(tabs.host.commands,
              (std::vector<Command>{{11, BN_CLICKED}, {12, BN_CLICKED}, {11, BN_CLICKED}}));
}

TEST(LumeImg, LinkColoursFollowDownAndEnabled) {
    Host host;
    XInput(XMove({5, 5}));
    HWND up = host.Add(L"TLumeImg", L"MMMM", IMGS_LINK, {10, 10, 130, 34}, 1);
    HWND down = host.Add(L"TLumeImg", L"MMMM", IMGS_LINK, {10, 40, 130, 64}, 2);
    HWND disabled = host.Add(L"TLumeImg", L"MMMM", IMGS_LINK | WS_DISABLED, {10, 70, 130, 94}, 3);
    widgets::SetDown(down, true);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        HWND link;
        COLORREF shown, absent;
    };
    const Case cases[] = {{up, GetSysColor(COLOR_WINDOWTEXT), RGB(128, 128, 255)},
                          {down, RGB(128, 128, 255), black},
                          {disabled, RGB(128, 128, 128), black}};
    for (const Case& test : cases) {
        ui::DibBitmap pixels;
        EXPECT_TRUE(PumpUntil([&] {
            pixels = ScreenPixels(test.link);
            return CountColour(pixels, {0, 0, 120, 24}, test.shown) > 5;
        })) << GetDlgCtrlID(test.link);
        EXPECT_EQ(CountColour(pixels, {0, 0, 120, 24}, test.absent), 0) << GetDlgCtrlID(test.link);
        // No background of its own: the host's face shows round the text, and the text starts at x 10.
        EXPECT_EQ(PixelAt(pixels, 100, 2), face);
        EXPECT_EQ(CountColour(pixels, {0, 0, 10, 24}, test.shown), 0);
    }
    // Disabled text has a white copy one pixel right and down.
    ui::DibBitmap pixels = ScreenPixels(disabled);
    EXPECT_GT(CountColour(pixels, {0, 0, 120, 24}, RGB(255, 255, 255)), 0);
}

TEST(LumeImg, ALinkOnAPanelShowsThePanelsFaceRoundItsText) {
    Host host;
    XInput(XMove({5, 5}));
    // As a dialog template makes them: the link first, the panel it lies on after it (below it).
    HWND link = host.Add(L"TLumeImg", L"Close", IMGS_LINK, {10, 200, 150, 224}, 1);
    HWND panel = host.Add(L"TLumeGrpBox", L"Panel", GRPS_TOP | WS_CLIPSIBLINGS, {0, 0, 170, 400}, 2);
    SetWindowPos(panel, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(link, nullptr, TRUE);
    ASSERT_NE(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240))
        << "the host's face must differ from the panel's";
    EXPECT_EQ(WaitForPixels(link, {{2, 2, RGB(240, 240, 240)}, {130, 20, RGB(240, 240, 240)}}), "");
}
