// The status window: one at a time, 137 x 38 in the middle of the screen, topmost without taking
// the foreground, and its text on screen as soon as Show or SetText return.
#include "UiTestSupport.h"
#include "ui/Form.h"
#include "ui/StatusWindow.h"

#include <gtest/gtest.h>

using namespace ui_test;

namespace {

BOOL CALLBACK CollectStatusWindows(HWND window, LPARAM found) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && wcscmp(className, L"TSplash") == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

std::vector<HWND> StatusWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectStatusWindows, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The text box below the title strip, as the screen shows it, without repainting it first.
ui::DibBitmap TextBox(HWND window) {
    ui::DibBitmap pixels(137, 19);
    ui::WindowDc dc(window);
    BitBlt(pixels.Dc(), 0, 0, 137, 19, dc.get(), 0, 19, SRCCOPY);
    return pixels;
}

// Dark pixels of the text, and the columns they span.
struct Ink {
    int pixels = 0, left = 1000, right = -1;
};

Ink InkOf(ui::DibBitmap& box) {
    Ink ink;
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x)
            if (GetGValue(PixelAt(box, x, y)) < 0x80) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

struct CloseStatus {
    ~CloseStatus() { ui::StatusWindow::Close(); }
};

} // namespace

TEST(StatusWindow, OneCentredTopmostWindowThatDoesNotTakeTheForeground) {
    CloseStatus closing;
    ui::FormOptions options;
    options.bounds = {50, 50, 250, 150};
    ui::Form active(options);
    active.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == active.Handle(); }));

    EXPECT_FALSE(ui::StatusWindow::IsOpen());
    ui::StatusWindow::Show(L"Loading theme");
    ui::StatusWindow::Show(L"Loading tiles");
    EXPECT_TRUE(ui::StatusWindow::IsOpen());
    const std::vector<HWND> windows = StatusWindows();
    ASSERT_EQ(windows.size(), 1u);
    const HWND window = windows[0];
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    RECT client{}, bounds{};
    GetClientRect(window, &client);
    GetWindowRect(window, &bounds);
    EXPECT_EQ(client.right, 137);
    EXPECT_EQ(client.bottom, 38);
    EXPECT_EQ(bounds.left, (GetSystemMetrics(SM_CXSCREEN) - 137) / 2);
    EXPECT_EQ(bounds.top, (GetSystemMetrics(SM_CYSCREEN) - 38) / 2);

    ASSERT_TRUE(testing_support::PumpPosted());
    EXPECT_EQ(GetForegroundWindow(), active.Handle());
    // A click on it does not take the foreground either.
    EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window), HTCLIENT),
              MA_NOACTIVATE);

    ui::StatusWindow::Close();
    EXPECT_FALSE(ui::StatusWindow::IsOpen());
    EXPECT_TRUE(StatusWindows().empty());
    ui::StatusWindow::SetText(L"nobody to show this"); // nothing happens, nothing opens
    EXPECT_TRUE(StatusWindows().empty());
}

TEST(StatusWindow, TextShowsAtOnceWithoutAMessageLoop) {
    CloseStatus closing;
    // No message is dispatched between the calls and the reading: the window paints itself.
    ui::StatusWindow::Show(L"");
    const HWND window = StatusWindows().at(0);
    ui::DibBitmap empty = TextBox(window);
    EXPECT_EQ(CountPixels(empty, {0, 0, 137, 19}, [](COLORREF c) { return c == RGB(0xF0, 0xF0, 0xF0); }),
              137 * 19);

    ui::StatusWindow::SetText(L"Wi");
    ui::DibBitmap shortText = TextBox(window);
    const Ink shortInk = InkOf(shortText);
    EXPECT_GT(shortInk.pixels, 5);
    ui::StatusWindow::SetText(L"Reading the tile list");
    ui::DibBitmap longText = TextBox(window);
    const Ink longInk = InkOf(longText);
    EXPECT_GT(longInk.pixels, shortInk.pixels);
    EXPECT_GT(longInk.right - longInk.left, shortInk.right - shortInk.left);
    // Centred in the box.
    EXPECT_NEAR((longInk.left + longInk.right) / 2, 68, 3);
}

TEST(StatusWindow, OpeningUpdatingAndClosingLeavesNoHandles) {
    auto cycle = [] {
        ui::StatusWindow::Show(L"Loading", L"Theme");
        ui::StatusWindow::SetText(L"Loaded");
        ui::StatusWindow::Close();
        PumpFor(0);
    };
    cycle();
    const unsigned gdi = GdiObjects(), user = UserObjects();
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(UserObjects(), user);
}
