// The widget tests' host: a topmost window on the screen that holds widgets as real child windows
// and records the WM_COMMAND notifications they send; pixels read back from the screen; clicks
// played at the X server.
#pragma once

#include "support/HandleCounts.h"
#include "support/XInput.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"
#include "widgets/WidgetStyles.h"
#include "widgets/Widgets.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <functional>
#include <vector>

namespace widget_test {

using namespace test_input;

struct Command {
    int id;
    int code;
    bool operator==(const Command& other) const { return id == other.id && code == other.code; }
};

// A topmost window at (100, 100) of the screen, 600 x 440, filled with the button face.
class Host {
  public:
    Host() {
        widgets::RegisterWidgetClasses();
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = L"TilescapeWidgetTestHost";
            return RegisterClassW(&windowClass) != 0;
        }();
        (void)registered;
        window_.reset(CreateWindowExW(WS_EX_TOPMOST, L"TilescapeWidgetTestHost", L"widgets", WS_POPUP, 100,
                                      100, 600, 440, nullptr, nullptr, GetModuleHandleW(nullptr), this));
        ShowWindow(window_.get(), SW_SHOW);
        SetForegroundWindow(window_.get());
        UpdateWindow(window_.get());
    }
    HWND Handle() const { return window_.get(); }

    // A widget (or any control) at client pixels of the host.
    HWND Add(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& bounds, int id) {
        HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, bounds.left,
                                     bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                     window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     GetModuleHandleW(nullptr), nullptr);
        UpdateWindow(child);
        return child;
    }

    std::vector<Command> commands;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_COMMAND && host && lParam)
            host->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ui::UniqueWindow window_;
};

inline POINT OnScreen(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

// The window's client area as the screen shows it.
inline ui::DibBitmap ScreenPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const POINT origin = OnScreen(window, 0, 0);
    ui::DibBitmap pixels(client.right, client.bottom);
    HDC screen = GetDC(nullptr);
    if (screen && !pixels.Empty())
        BitBlt(pixels.Dc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    if (screen)
        ReleaseDC(nullptr, screen);
    return pixels;
}

inline COLORREF PixelAt(ui::DibBitmap& pixels, int x, int y) {
    const std::uint8_t* pixel = pixels.Row(y) + x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

inline int CountColour(ui::DibBitmap& pixels, const RECT& area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += PixelAt(pixels, x, y) == colour ? 1 : 0;
    return count;
}

// A pixel and the colour it must show, in the window's client pixels.
struct PixelRule {
    int x, y;
    COLORREF colour;
};

// Waits until the screen shows every rule; the rules that still fail, as text, when it does not.
inline std::string WaitForPixels(HWND window, const std::vector<PixelRule>& rules) {
    std::string failed;
    PumpUntil([&] {
        ui::DibBitmap pixels = ScreenPixels(window);
        failed.clear();
        for (const PixelRule& rule : rules) {
            const COLORREF seen = PixelAt(pixels, rule.x, rule.y);
            if (seen != rule.colour) {
                char line[120];
                snprintf(line, sizeof line, "(%d,%d) is %06lx, not %06lx; ", rule.x, rule.y,
                         static_cast<unsigned long>(seen), static_cast<unsigned long>(rule.colour));
                failed += line;
            }
        }
        return failed.empty();
    });
    return failed;
}

// A click played at the X server on a client point of the window.
inline bool ClickAt(HWND window, int x, int y) {
    PaceClick();
    return XInput(XMoveOnto(OnScreen(window, x, y)) + XClick());
}

// Paints with a widget's paint function into a memory bitmap of the given size.
inline ui::DibBitmap PaintInMemory(int width, int height,
                                   const std::function<void(HDC, const RECT&)>& paint) {
    ui::DibBitmap pixels(width, height);
    paint(pixels.Dc(), RECT{0, 0, width, height});
    GdiFlush();
    return pixels;
}

} // namespace widget_test
