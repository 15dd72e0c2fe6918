// The shell's windows, window stacking and the work area.
#include "desktop/DesktopWindows.h"

#include "support/Pump.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

using namespace base;
using namespace desktop;

namespace {

const wchar_t* RegisterPlainClass(const wchar_t* name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    // The result is ignored because a second call with the same name fails and leaves the first
    // registration in place, so every window can register its class on creation.
    RegisterClassW(&windowClass);
    return name;
}

ui::UniqueWindow MakeWindow(const wchar_t* title, int x, DWORD exStyle = 0) {
    return ui::UniqueWindow(CreateWindowExW(exStyle, RegisterPlainClass(L"TlxDesktopTestWindow"), title,
                                            WS_POPUP | WS_VISIBLE, x, 40, 120, 80, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr));
}

bool IsTopmost(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// True when "upper" comes before "lower" in the z-order.
bool IsAbove(HWND upper, HWND lower) {
    // The walk starts below "upper" and goes down to the bottom, so a window is never above
    // itself, and null ends the search.
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower)
            return true;
    return false;
}

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(SetWindowOrder, EachModeRestacksWithoutMovingOrActivating) {
    ui::UniqueWindow first = MakeWindow(L"first", 10);
    ui::UniqueWindow second = MakeWindow(L"second", 60);
    ASSERT_TRUE(first && second);
    RECT before = RectOf(first.get());

    // Mode 1 makes the window topmost and 0 takes that away again; below, 3 raises it over its
    // sibling and 2 sends it to the bottom.
    SetWindowOrder(first.get(), 1);
    EXPECT_TRUE(IsTopmost(first.get()));
    SetWindowOrder(first.get(), 0);
    EXPECT_FALSE(IsTopmost(first.get()));

    // With the other window asked to the foreground first, raising this one would show up if it
    // also activated it.
    SetForegroundWindow(second.get());
    SetWindowOrder(first.get(), 3);
    EXPECT_TRUE(IsAbove(first.get(), second.get()));
    EXPECT_NE(GetForegroundWindow(), first.get());
    SetWindowOrder(first.get(), 2);
    EXPECT_TRUE(IsAbove(second.get(), first.get()));
    EXPECT_TRUE(SameRect(RectOf(first.get()), before));
}

TEST(SetWindowOrder, OtherModesLeaveTheWindowAlone) {
    ui::UniqueWindow first = MakeWindow(L"first", 10);
    ui::UniqueWindow second = MakeWindow(L"second", 60);
    // Starting from the bottom makes an unwanted raise by any of the modes below visible.
    SetWindowOrder(first.get(), 2);
    ASSERT_TRUE(IsAbove(second.get(), first.get()));
    for (int mode : {4, -1, 100}) {
        SetWindowOrder(first.get(), mode);
        EXPECT_TRUE(IsAbove(second.get(), first.get())) << mode;
        EXPECT_FALSE(IsTopmost(first.get())) << mode;
    }
    EXPECT_FALSE(WindowOrderInsertAfter(4).has_value());
    EXPECT_EQ(WindowOrderInsertAfter(2), HWND_BOTTOM);
}

// Wine has no "Progman": the test makes a stand-in with an icon view child, as Explorer has.
TEST(SetDesktopIconsHidden, HidesAndDisablesTheIconViewThenShowsItAgain) {
    ui::UniqueWindow desktop(CreateWindowExW(0, RegisterPlainClass(L"Progman"), L"Program Manager", WS_POPUP,
                                             0, 0, 50, 50, nullptr, nullptr, GetModuleHandleW(nullptr),
                                             nullptr));
    ASSERT_TRUE(desktop);
    // A raw handle is enough here: the view is a child and is destroyed together with its parent.
    HWND view = CreateWindowExW(0, RegisterPlainClass(L"SHELLDLL_DefView"), L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                50, 50, desktop.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_EQ(FindDesktopIconView(), view);

    SetDesktopIconsHidden(true);
    // The view's own style bit is read because IsWindowVisible also asks the parents, and this
    // parent is never shown, so it would give false even after the icons return.
    EXPECT_EQ(GetWindowLongW(view, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_FALSE(IsWindowEnabled(view));
    SetDesktopIconsHidden(false);
    EXPECT_NE(GetWindowLongW(view, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_TRUE(IsWindowEnabled(view));
}

TEST(SetDesktopIconsHidden, WithoutADesktopWindowDoesNothing) {
    ASSERT_EQ(FindWindowW(L"Progman", L"Program Manager"), nullptr);
    EXPECT_EQ(FindDesktopIconView(), nullptr);
    SetDesktopIconsHidden(true); // must not fail
}

TEST(FindSystemTaskbar, FindsATopLevelTrayWindow) {
    HWND taskbar = FindSystemTaskbar();
    ASSERT_NE(taskbar, nullptr) << "Wine's explorer keeps a hidden Shell_TrayWnd";
    wchar_t className[64] = {};
    GetClassNameW(taskbar, className, 64);
    EXPECT_STREQ(className, L"Shell_TrayWnd");
    // For a top-level window GA_PARENT gives the desktop window, whereas GetParent would give its
    // owner or null.
    EXPECT_EQ(GetAncestor(taskbar, GA_PARENT), GetDesktopWindow());
}

TEST(WorkArea, SetReadBackAndRestore) {
    RECT original = GetWorkArea();
    // Leaves 40 pixels free at the bottom: a screen 768 high gives a bottom of 728.
    RECT smaller{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 40};
    ASSERT_TRUE(SetWorkArea(smaller));
    EXPECT_TRUE(SameRect(GetWorkArea(), smaller));
    ASSERT_TRUE(SetWorkArea(original));
    EXPECT_TRUE(SameRect(GetWorkArea(), original));
}

// The watch looks at once when the system reports a window event: with its safety scan off, a new
// shown window is still reported as a change (every system reports new windows, Wine included).
TEST(DesktopWatch, AWindowEventMakesItLookWithoutWaitingForTheScan) {
    ui::UniqueWindow first = MakeWindow(L"shown before", 100);
    ASSERT_TRUE(first);
    // Declared before the watch, so the counter outlives the callback that refers to it.
    int changes = 0;
    DesktopEvents events;
    events.windowsChanged = [&] { ++changes; };
    DesktopWatch watch(std::move(events), 0);
    // The second window must wait for this first look; created earlier, it could be taken in by
    // that look and the count might stay at 1.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return changes == 1; })) << "the first look";
    ui::UniqueWindow second = MakeWindow(L"watched", 300);
    ASSERT_TRUE(second);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return changes == 2; }));
}
