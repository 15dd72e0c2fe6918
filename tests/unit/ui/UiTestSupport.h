// Helpers for the UI layer tests: a message pump that waits with a deadline, real mouse and key
// input (at the X server), window pixels, and counts of the process's GDI and USER objects.
#pragma once

#include "ui/DibBitmap.h"
#include "support/HandleCounts.h"
#include "support/XInput.h"
#include "ui/Handles.h"

#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace ui_test {

using namespace test_input;

// The client area of a window as the screen shows it, 32 bits per pixel.
inline ui::DibBitmap CapturePixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    ui::DibBitmap pixels(client.right, client.bottom);
    ui::WindowDc source(window);
    if (!pixels.Empty() && source)
        BitBlt(pixels.Dc(), 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    return pixels;
}

inline COLORREF PixelAt(ui::DibBitmap& pixels, int x, int y) {
    const std::uint8_t* pixel = pixels.Row(y) + x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

inline int CountPixels(ui::DibBitmap& pixels, const RECT& area, const std::function<bool(COLORREF)>& test) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += test(PixelAt(pixels, x, y)) ? 1 : 0;
    return count;
}

using testing_support::GdiObjects;
using testing_support::UserObjects;

// A top-level window of a registered test class, for owners and foreground checks.
inline ui::UniqueWindow PlainWindow(const RECT& bounds, DWORD style = WS_POPUP | WS_VISIBLE) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        windowClass.lpszClassName = L"TilescapeUiTestPlain";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    return ui::UniqueWindow(CreateWindowExW(
        0, L"TilescapeUiTestPlain", L"plain", style, bounds.left, bounds.top, bounds.right - bounds.left,
        bounds.bottom - bounds.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

} // namespace ui_test
