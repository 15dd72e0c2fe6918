// What every widget of the dialogs does alike: its per-window state (made when the window is
// created, freed when it is destroyed), the font, colour, caption and enabled state kept by the
// window, hover tracking, painting through an off-screen buffer, notifications to the parent and
// the scaling of pixel rules by the window's DPI.
#pragma once

#include "ui/Handles.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace widgets {

// A colour that follows a system colour: painted as GetSysColor(index) at the time.
constexpr COLORREF SystemColor(int index) {
    return 0x80000000u | static_cast<COLORREF>(index);
}
// The red, green and blue a colour (plain or system) paints with now.
COLORREF ResolveColor(COLORREF color);

// The colour property of any widget (the background of group boxes, check boxes and combo boxes,
// the normal text colour of web links). Nothing happens for other windows.
void SetColor(HWND widget, COLORREF color);
COLORREF Color(HWND widget);

// Dots per inch of the window's monitor (the screen's when the system cannot say per window), and a
// pixel measure given at 96 DPI scaled to it.
int DpiOf(HWND window);
int Scale(HWND window, int pixels);
inline int ScaleBy(int dpi, int pixels) {
    return MulDiv(pixels, dpi, 96);
}

// The window's text.
std::wstring WindowText(HWND window);

namespace detail {

// The state each widget window keeps; a widget's own state derives from it.
struct WidgetState {
    virtual ~WidgetState() = default;
    // Draws the whole client area (the buffer is as large as it).
    virtual void Paint(HWND window, HDC dc, const RECT& client) = 0;
    // The pointer came in or went out (hover is already updated). Repaints unless told otherwise.
    virtual void HoverChanged(HWND window) { InvalidateRect(window, nullptr, FALSE); }

    HFONT font = nullptr; // given by WM_SETFONT, owned by whoever gave it
    COLORREF color = SystemColor(COLOR_BTNFACE);
    bool hover = false;
    bool pressed = false;
};

// The state of a window of one of the widget classes, or null for any other window.
WidgetState* AnyState(HWND window);

// The state of a window of the named class, or null.
template <class State> State* StateOf(HWND window, const wchar_t* className) {
    wchar_t name[32] = {};
    if (!window || !GetClassNameW(window, name, 32) || lstrcmpiW(name, className) != 0)
        return nullptr;
    return dynamic_cast<State*>(reinterpret_cast<WidgetState*>(GetWindowLongPtrW(window, 0)));
}

// The messages every widget answers alike (font, text, enabling, focus, hover, painting); the rest
// go to DefWindowProc.
LRESULT CommonMessage(HWND window, WidgetState& state, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure of a widget class: makes the state at WM_NCCREATE, frees it at WM_NCDESTROY
// and lets no exception out.
template <class State, LRESULT (*Handler)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK WidgetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        try {
            auto state = std::make_unique<State>();
            SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(static_cast<WidgetState*>(state.get())));
            state.release();
        } catch (...) {
            return FALSE;
        }
    }
    auto* base = reinterpret_cast<WidgetState*>(GetWindowLongPtrW(window, 0));
    if (!base)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, 0, 0);
        std::unique_ptr<WidgetState> owned(base);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return Handler(window, static_cast<State&>(*base), message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The font the widget paints with: the one WM_SETFONT gave, else its parent's, else the system's
// dialog font.
HFONT FontOf(HWND window, const WidgetState& state);
// A font like `base` in another size (points, 0 keeps the size), weight or underline, for `dpi`.
ui::UniqueFont DerivedFont(HFONT base, int points, bool bold, bool underline, int dpi);

// How a widget that is pressed like a button answers the dialog manager (a button), the mouse and
// the keys: a press takes the mouse
// (and the keyboard when focusOnPress and the widget is a tab stop), a release over it clicks, and
// so do Space (and Enter when enterClicks) and BM_CLICK while it is enabled.
struct ButtonInput {
    std::function<void()> click;
    bool focusOnPress = true;
    bool enterClicks = true;
};
// True when the message was one of those; result is then the message's answer.
bool HandleButtonInput(HWND window, WidgetState& state, UINT message, WPARAM wParam, LPARAM lParam,
                       const ButtonInput& input, LRESULT& result);

// Sends WM_COMMAND with the control's id and the code to its parent.
void Notify(HWND window, WORD code);

// Draws the parent's background under the window into dc, for widgets that show what lies behind.
void PaintParentBackground(HWND window, HDC dc);

// Single-line text (with its '&' mnemonic) at a point, transparent, in a colour.
void DrawTextAt(HDC dc, const std::wstring& text, int x, int y, COLORREF colour);
// The size single-line text takes.
SIZE TextSize(HDC dc, const std::wstring& text);

void FillSolid(HDC dc, const RECT& area, COLORREF colour);
// A one-pixel frame along the inside of the rectangle.
void FrameSolid(HDC dc, const RECT& area, COLORREF colour);
// A line from one point up to (not including) the other, one pixel wide.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

// True when the key message is the first of a press (not an auto-repeat).
inline bool FirstPress(LPARAM lParam) {
    return (lParam & (1 << 30)) == 0;
}

// Registers one widget class (global, so that dialog templates of any module find it).
bool RegisterWidgetClass(const wchar_t* name, WNDPROC procedure);

} // namespace detail

} // namespace widgets
