// Helpers for the UI layer tests: a message pump that waits with a deadline, real mouse and key
// input, window pixels, and counts of the process's GDI and USER objects.
#pragma once

#include "ui/DibBitmap.h"
#include "support/HandleCounts.h"
#include "ui/Handles.h"

#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace ui_test {

// Dispatches this thread's messages until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Dispatches what is queued now and what arrives within the given time.
inline void PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

inline void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = (x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN);
        input.mi.dy = (y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN);
    }
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Returns when the cursor is there: under Wine the move travels through the X server and a press
// sent before it arrives would land at the old position.
inline bool MoveMouse(int x, int y) {
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    return PumpUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == x && at.y == y;
    });
}

inline void Click(bool right = false) {
    SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

// A click at a screen point; the caller pumps messages afterwards.
inline void ClickAt(int x, int y, bool right = false) {
    MoveMouse(x, y);
    Click(right);
}

// Under Wine a mouse move that goes through the X server resets the modifier keys to the X
// server's state: hold keys after moving, and click without moving.
inline void Key(WORD key, bool down, bool wait = true) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    // Like the mouse, the key arrives later; clicks sent before would not see it held.
    if (wait)
        PumpUntil([&] { return (GetAsyncKeyState(key) < 0) == down; });
}

// wait: false inside a modal loop, which must get the key itself.
inline void PressKey(WORD key, bool wait = true) {
    Key(key, true, wait);
    Key(key, false, wait);
}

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
