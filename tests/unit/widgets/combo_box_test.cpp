// TLumeComboBox: entries and text, where its list opens, the user's picks and keys, both looks.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF grey = RGB(128, 128, 128);

const std::vector<std::wstring> sizes{L"16*16", L"32*32", L"48*48", L"64*64", L"128*128"};

// What a timer sees of the open list and the keys it then gives the list (a thread timer runs
// inside the list's own message loop).
struct ListWatch {
    RECT bounds{};
    bool seen = false;
    std::vector<WPARAM> keys;
};
ListWatch* watch = nullptr;

void CALLBACK WatchList(HWND, UINT, UINT_PTR, DWORD) {
    HWND list = FindWindowW(L"#32768", nullptr);
    if (!watch || watch->seen || !list || !IsWindowVisible(list))
        return;
    watch->seen = true;
    GetWindowRect(list, &watch->bounds);
    for (WPARAM key : watch->keys)
        PostMessageW(list, WM_KEYDOWN, key, 1);
}

// Opens the list with the message a click (or a key) makes and gives it the keys; returns once it
// is closed.
bool OpenAndType(HWND combo, ListWatch& seen, UINT message = WM_LBUTTONDOWN, WPARAM wParam = MK_LBUTTON,
                 LPARAM lParam = MAKELPARAM(10, 10)) {
    watch = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, WatchList);
    PostMessageW(combo, message, wParam, lParam);
    const bool closed = PumpUntil([&] {
        HWND list = FindWindowW(L"#32768", nullptr);
        return seen.seen && !(list && IsWindowVisible(list));
    });
    KillTimer(nullptr, timer);
    watch = nullptr;
    return closed;
}

} // namespace

TEST(LumeComboBox, RaisedLookOpensItsListSoTheCurrentEntryLiesOverIt) {
    Host host;
    XInput(XMove({5, 5}));
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_LUME | WS_TABSTOP, {50, 250, 200, 270}, 4);
    widgets::SetItems(combo, sizes);
    widgets::SetItemIndex(combo, 3);
    RECT bounds{};
    GetWindowRect(combo, &bounds);
    ListWatch seen;
    seen.keys = {VK_ESCAPE};
    ASSERT_TRUE(OpenAndType(combo, seen));
    EXPECT_EQ(seen.bounds.top, bounds.top - 65);
    EXPECT_EQ(seen.bounds.left, bounds.left);
    EXPECT_EQ(widgets::ItemIndex(combo), 3);
    EXPECT_TRUE(host.commands.empty());

    // The plain look opens it just below.
    HWND plain = host.Add(L"TLumeComboBox", L"", CMBS_NORMAL | WS_TABSTOP, {250, 250, 400, 270}, 5);
    widgets::SetItems(plain, sizes);
    widgets::SetItemIndex(plain, 3);
    GetWindowRect(plain, &bounds);
    ListWatch below;
    below.keys = {VK_ESCAPE};
    ASSERT_TRUE(OpenAndType(plain, below));
    EXPECT_EQ(below.bounds.top, bounds.bottom);
    EXPECT_EQ(below.bounds.left, bounds.left);
}

TEST(LumeComboBox, OnlyAPickOfAnotherEntryTellsTheParent) {
    Host host;
    XInput(XMove({5, 5}));
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_NORMAL | WS_TABSTOP, {50, 100, 200, 120}, 4);
    widgets::SetItems(combo, sizes);
    // Down selects the first entry of the list, Enter picks it: the current one, so no news.
    ListWatch same;
    same.keys = {VK_DOWN, VK_RETURN};
    ASSERT_TRUE(OpenAndType(combo, same));
    EXPECT_EQ(widgets::ItemIndex(combo), 0);
    EXPECT_TRUE(host.commands.empty());
    // The third entry.
    ListWatch other;
    other.keys = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
    ASSERT_TRUE(OpenAndType(combo, other));
    EXPECT_EQ(widgets::ItemIndex(combo), 2);
    EXPECT_EQ(widgets::WindowText(combo), L"48*48");
    EXPECT_EQ(host.commands, (std::vector<Command>{{4, CBN_SELCHANGE}}));
    // Escape picks nothing.
    ListWatch none;
    none.keys = {VK_DOWN, VK_ESCAPE};
    ASSERT_TRUE(OpenAndType(combo, none));
    EXPECT_EQ(widgets::ItemIndex(combo), 2);
    EXPECT_EQ(host.commands.size(), 1u);
}

TEST(LumeComboBox, F4AndAltDownOpenTheList) {
    Host host;
    XInput(XMove({5, 5}));
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_NORMAL | WS_TABSTOP, {50, 100, 200, 120}, 4);
    widgets::SetItems(combo, sizes);
    SetFocus(combo);
    struct Case {
        UINT message;
        WPARAM key;
        LPARAM flags;
    };
    for (Case test : {Case{WM_KEYDOWN, VK_F4, 0x003E0001}, Case{WM_SYSKEYDOWN, VK_DOWN, 0x20500001}}) {
        ListWatch seen;
        seen.keys = {VK_DOWN, VK_DOWN, VK_RETURN};
        ASSERT_TRUE(OpenAndType(combo, seen, test.message, test.key, test.flags)) << test.message;
    }
    EXPECT_EQ(widgets::ItemIndex(combo), 1);
    EXPECT_EQ(host.commands, (std::vector<Command>{{4, CBN_SELCHANGE}}));
}

TEST(LumeComboBox, UpAndDownStepThroughTheEntries) {
    Host host;
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_LUME | WS_TABSTOP, {50, 100, 200, 120}, 4);
    widgets::SetItems(combo, {L"a", L"b"});
    EXPECT_EQ(SendMessageW(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    SetFocus(combo);
    // Down to b (news), Down at the end (nothing), Up to a (news), Up at the start (nothing).
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_UP, VK_UP})
        PostMessageW(combo, WM_KEYDOWN, key, 1);
    EXPECT_TRUE(testing_support::PumpPosted());
    EXPECT_EQ(widgets::ItemIndex(combo), 0);
    EXPECT_EQ(host.commands, (std::vector<Command>{{4, CBN_SELCHANGE}, {4, CBN_SELCHANGE}}));
}

TEST(LumeComboBox, ItemsAndItemIndexSetTheText) {
    Host host;
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_LUME, {50, 100, 200, 140}, 4);
    struct Case {
        std::vector<std::wstring> items;
        int index; // -2: only the items are set
        std::wstring text;
        int current;
    };
    const Case cases[] = {
        {{L"Left", L"Centered", L"Right"}, -2, L"Left", 0},
        {{L"Left", L"Centered", L"Right"}, 2, L"Right", 2},
        {{L"Left", L"Centered", L"Right"}, 7, L"", -1},
        {{}, -2, L"", -1},
    };
    for (const Case& test : cases) {
        widgets::SetItemIndex(combo, 1);
        widgets::SetItems(combo, test.items);
        if (test.index != -2)
            widgets::SetItemIndex(combo, test.index);
        EXPECT_EQ(widgets::WindowText(combo), test.text);
        EXPECT_EQ(widgets::ItemIndex(combo), test.current);
        EXPECT_EQ(widgets::Items(combo), test.items);
    }
    EXPECT_TRUE(host.commands.empty());
    // The height is always 20 pixels.
    RECT client{};
    GetClientRect(combo, &client);
    EXPECT_EQ(client.bottom, 20);
}

TEST(LumeComboBox, RaisedLookOnTheScreen) {
    Host host;
    XInput(XMove({5, 5}));
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_LUME, {50, 100, 200, 120}, 4);
    widgets::SetItems(combo, {L"i"});
    const COLORREF colour = RGB(200, 220, 240);
    widgets::SetColor(combo, colour);
    // 150 x 20: white outline at the top and left, black then grey along the bottom and right.
    EXPECT_EQ(WaitForPixels(combo, {{60, 0, white},
                                    {0, 10, white},
                                    {60, 19, black},
                                    {149, 10, black},
                                    {60, 18, grey},
                                    {148, 10, grey},
                                    {60, 5, colour},
                                    {120, 10, colour}}),
              "");
    // The arrow block: button face with a white top and a black arrow.
    ui::DibBitmap pixels = ScreenPixels(combo);
    EXPECT_GT(CountColour(pixels, {131, 2, 147, 17}, GetSysColor(COLOR_BTNFACE)), 20);
    EXPECT_GT(CountColour(pixels, {131, 2, 147, 17}, black), 5);
}

TEST(LumeComboBox, WithIconsAPathShowsItsFileIconAndName) {
    Host host;
    XInput(XMove({5, 5}));
    HWND combo = host.Add(L"TLumeComboBox", L"", CMBS_NORMAL, {50, 100, 250, 120}, 4);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    widgets::SetItems(combo, {L"C:\\windows\\notepad.exe"});
    // Without icons the path starts at x 5; nothing is drawn left of it.
    EXPECT_EQ(WaitForPixels(combo, {{2, 3, window}, {2, 10, window}, {4, 16, window}}), "");
    ui::DibBitmap pixels;
    EXPECT_TRUE(PumpUntil([&] {
        pixels = ScreenPixels(combo);
        return CountColour(pixels, {5, 2, 40, 18}, window) < 35 * 16 - 10;
    }));
    EXPECT_EQ(CountColour(pixels, {1, 2, 5, 18}, window), 4 * 16);
    widgets::SetShowIcons(combo, true);
    EXPECT_TRUE(widgets::ShowIcons(combo));
    // Notepad's own small icon from x 3, the file-name part from x 20: the text is shorter.
    EXPECT_TRUE(PumpUntil([&] {
        pixels = ScreenPixels(combo);
        return CountColour(pixels, {3, 2, 19, 18}, window) < 16 * 16 - 20;
    }));
    EXPECT_EQ(widgets::WindowText(combo), L"C:\\windows\\notepad.exe");
}
