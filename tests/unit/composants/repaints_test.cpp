// The repaints after the desktop was redrawn reach the other windows the desktop draws over (the
// plug-ins' windows), not only the tiles.
#include "Composants/LumeBtn.h"

#include "support/Pump.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

namespace {

// Counted by the window procedure and read by the test, which compares it with an earlier value.
int paints = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++paints;
        // BeginPaint validates the window. Without it Windows would keep sending WM_PAINT, and the
        // count would rise without any repaint being asked for.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(RepaintTilesSoon, PaintsTheOtherWindowsGivenAgain) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TlxRepaintedWithTiles";
    RegisterClassW(&windowClass);
    ui::UniqueWindow window(CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"",
                                            WS_POPUP | WS_VISIBLE, 40, 40, 60, 40, nullptr, nullptr,
                                            windowClass.hInstance, nullptr));
    ASSERT_TRUE(window);
    // The first paint and the messages already posted are dealt with before the count is taken, so
    // a later paint comes from the call under test.
    UpdateWindow(window.get());
    ASSERT_TRUE(testing_support::HandledPostedMessages(window.get()));
    const int before = paints;

    composants::SetWindowsRepaintedWithTiles([&] { return std::vector<HWND>{window.get()}; });
    composants::RepaintTilesSoon();
    EXPECT_TRUE(testing_support::PumpUntil([&] { return paints > before; })) << "painted again";
    // The callback refers to the local window, so it is removed before that window is destroyed at
    // the end of the test.
    composants::SetWindowsRepaintedWithTiles({});
}

} // namespace
