// Custom controls: double-buffered painting and mouse events in the shape the tile handlers expect.
#include "ui/Control.h"

#include "ui/DibBitmap.h"

#include <windowsx.h>

namespace ui {

namespace {

FormOptions ControlOptions(HWND parent, const RECT& bounds) {
    FormOptions options;
    options.className = L"TilescapeControl";
    options.borderless = true;
    options.toolWindow = false;
    options.owner = parent;
    options.child = true;
    options.bounds = bounds;
    return options;
}

// Translates the MK_ bits of a mouse message into ShiftState. Shift with the left button arrives
// as 4 + 1 and becomes ssShift + ssLeft, 1 + 8 = 9. ssDouble is not set here; the button-down code
// adds it.
ShiftState StateFromKeys(WPARAM keys) {
    ShiftState state = 0;
    if (keys & MK_SHIFT)
        state |= ssShift;
    if (keys & MK_CONTROL)
        state |= ssCtrl;
    if (keys & MK_LBUTTON)
        state |= ssLeft;
    if (keys & MK_RBUTTON)
        state |= ssRight;
    if (keys & MK_MBUTTON)
        state |= ssMiddle;
    // Mouse messages do not carry Alt.
    if (GetKeyState(VK_MENU) < 0)
        state |= ssAlt;
    return state;
}

} // namespace

Control::Control(HWND parent, const RECT& bounds) : Form(ControlOptions(parent, bounds)) {
    // Controls are visible from the start; only their parent decides whether they show.
    ShowWindow(Handle(), SW_SHOWNA);
}

// RDW_UPDATENOW delivers the paint message before the call returns, so Paint runs inside this
// call.
void Control::Repaint() {
    if (Handle())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Only marks the area as outdated; several calls in a row can end in a single paint.
void Control::Invalidate() {
    if (Handle())
        InvalidateRect(Handle(), nullptr, FALSE);
}

void Control::PointerLeft() {
    if (!tracking_)
        return;
    // Cleared before the handler runs, so a nested call returns at once. If the pointer is in fact
    // still over the control, its next move counts as a new entry.
    tracking_ = false;
    if (HWND window = Handle()) {
        // Withdraws the tracking request, so that the system does not report the same leave a
        // second time.
        TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE | TME_CANCEL, window, 0};
        TrackMouseEvent(&cancel);
    }
    // The handler is copied to a local first: it may replace the handlers or destroy the control,
    // and the function object must outlive its own call.
    if (auto handler = mouse_.leave)
        handler();
}

// A client rectangle starts at 0, so its right edge is the width. Without a window the result is
// 0.
int Control::Width() const {
    RECT client{};
    if (Handle())
        GetClientRect(Handle(), &client);
    return client.right;
}

int Control::Height() const {
    RECT client{};
    if (Handle())
        GetClientRect(Handle(), &client);
    return client.bottom;
}

LRESULT Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = Handle();
    // The signed macros matter: during a captured drag the pointer can be left of or above the
    // control, and a low word of 0xFFFB must read as -5, not 65531. The values are client
    // coordinates for mouse messages but screen coordinates for WM_CONTEXTMENU.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // Handlers may destroy the control (a tile removed from its own menu): after one has run,
    // only locals may be used unless the window is still ours.
    auto stillAlive = [this, window] { return FromHandle(window) == this; };
    // A double click runs two handlers, doubleClick and then down, both with ssDouble set. If the
    // first destroys the control, the second is skipped.
    auto buttonDown = [&](MouseButton button, bool twice) -> LRESULT {
        // Capture keeps moves and the button release coming here when the pointer is dragged
        // outside the control.
        if (button == MouseButton::Left)
            SetCapture(window);
        ShiftState state = StateFromKeys(wParam) | (twice ? ssDouble : 0);
        if (twice) {
            if (auto handler = mouse_.doubleClick)
                handler(button, state, x, y);
            if (!stillAlive())
                return 0;
        }
        if (auto handler = mouse_.down)
            handler(button, state, x, y);
        return 0;
    };
    auto buttonUp = [&](MouseButton button) -> LRESULT {
        // Released only if this window still holds it, since another window may have taken the
        // capture meanwhile, and before the handler, which may open a window or destroy this one.
        if (button == MouseButton::Left && GetCapture() == window)
            ReleaseCapture();
        if (auto handler = mouse_.up)
            handler(button, StateFromKeys(wParam), x, y);
        return 0;
    };

    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel; erasing first would flicker
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window, &client);
        auto paintTo = [&](HDC target) {
            if (client.right <= 0 || client.bottom <= 0)
                return;
            DibBitmap buffer(client.right, client.bottom);
            // When no buffer can be made, the control paints straight to the target: it may
            // flicker, but it is not left blank.
            if (buffer.Empty() || !buffer.Dc()) {
                Paint(target, client);
                return;
            }
            Paint(buffer.Dc(), client);
            BitBlt(target, 0, 0, client.right, client.bottom, buffer.Dc(), 0, 0, SRCCOPY);
        };
        // WM_PRINTCLIENT brings its target device context in wParam, whereas WM_PAINT has to
        // obtain one for the window.
        if (message == WM_PRINTCLIENT) {
            paintTo(reinterpret_cast<HDC>(wParam));
        } else {
            PaintDc paint(window);
            paintTo(paint.Dc());
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        return buttonDown(MouseButton::Left, false);
    case WM_RBUTTONDOWN:
        return buttonDown(MouseButton::Right, false);
    case WM_MBUTTONDOWN:
        return buttonDown(MouseButton::Middle, false);
    case WM_LBUTTONDBLCLK:
        return buttonDown(MouseButton::Left, true);
    case WM_RBUTTONDBLCLK:
        return buttonDown(MouseButton::Right, true);
    case WM_MBUTTONDBLCLK:
        return buttonDown(MouseButton::Middle, true);
    case WM_LBUTTONUP:
        return buttonUp(MouseButton::Left);
    case WM_RBUTTONUP:
        buttonUp(MouseButton::Right);
        // Lets WM_CONTEXTMENU follow, as for any window.
        return stillAlive() ? DefaultHandling(message, wParam, lParam) : 0;
    case WM_MBUTTONUP:
        return buttonUp(MouseButton::Middle);
    case WM_MOUSEMOVE:
        // The system reports a leave once per request, so tracking is requested again on the first
        // move after each entry. That move runs the enter handler and then, if the control still
        // exists, the move handler.
        if (!tracking_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            tracking_ = true;
            if (auto handler = mouse_.enter) {
                handler();
                if (!stillAlive())
                    return 0;
            }
        }
        if (auto handler = mouse_.move)
            handler(StateFromKeys(wParam), x, y);
        return 0;
    case WM_CONTEXTMENU: {
        auto handler = mouse_.contextMenu;
        if (!handler)
            return DefaultHandling(message, wParam, lParam);
        POINT at{x, y};
        // The menu key sends -1 in place of a position, which would otherwise decode to the point
        // (-1, -1).
        const bool fromKeyboard = lParam == -1;
        if (fromKeyboard) {
            // From the keyboard: the menu opens at the control's top-left corner.
            at = {0, 0};
            ClientToScreen(window, &at);
        }
        handler(at, fromKeyboard);
        return 0;
    }
    case WM_MOUSELEAVE:
        // The system's request has ended with this message; clearing the flag lets the next move
        // request tracking again and report an entry.
        tracking_ = false;
        if (auto handler = mouse_.leave)
            handler();
        return 0;
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

// For code that has no mouse message at hand. A negative key state means the key is down; Ctrl
// with the left button gives 4 + 8 = 12. ssDouble is never part of the result.
ShiftState CurrentShiftState() {
    ShiftState state = 0;
    const std::pair<int, ShiftState> keys[] = {{VK_SHIFT, ssShift},   {VK_MENU, ssAlt},
                                               {VK_CONTROL, ssCtrl},  {VK_LBUTTON, ssLeft},
                                               {VK_RBUTTON, ssRight}, {VK_MBUTTON, ssMiddle}};
    for (const auto& [key, bit] : keys)
        if (GetKeyState(key) < 0)
            state |= bit;
    return state;
}

} // namespace ui
