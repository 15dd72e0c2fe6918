// A custom control: a child window that paints double-buffered and reports mouse events with the
// state of Shift, Ctrl and the buttons, entering and leaving, and double clicks.
#pragma once

#include "ui/Form.h"

#include <functional>

namespace ui {

enum class MouseButton { Left, Right, Middle };

// Which of Shift, Ctrl, Alt and the mouse buttons are down (bit values below).
using ShiftState = unsigned;
inline constexpr ShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                            ssDouble = 64;

struct MouseEvents {
    std::function<void(MouseButton, ShiftState, int x, int y)> down;
    std::function<void(ShiftState, int x, int y)> move;
    std::function<void(MouseButton, ShiftState, int x, int y)> up;
    std::function<void()> enter;
    std::function<void()> leave;
    std::function<void(MouseButton, ShiftState, int x, int y)> doubleClick;
    // The control's context menu is asked for (a right click, the menu key): where it opens, in
    // screen pixels, and whether the keyboard asked.
    std::function<void(POINT at, bool fromKeyboard)> contextMenu;
};

class Control : public Form {
  public:
    // parent: the window the control sits on; bounds in the parent's client pixels.
    Control(HWND parent, const RECT& bounds);

    // Handlers may be replaced at any time (plug-in controls get the tile handlers).
    MouseEvents& Mouse() { return mouse_; }
    // Repaints at once (not on the next WM_PAINT).
    void Repaint();
    void Invalidate();
    int Width() const;
    int Height() const;

  protected:
    // The pointer is taken to have left: mouse tracking ends and the leave handler runs (a control
    // hidden under the pointer hears of no leave otherwise). Nothing happens when it was not in.
    void PointerLeft();
    // Draws the whole client area into an off-screen device context of the control's size.
    virtual void Paint(HDC dc, const RECT& client) = 0;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    MouseEvents mouse_;
    bool tracking_ = false;
};

// The Shift state of the keyboard and mouse right now.
ShiftState CurrentShiftState();

} // namespace ui
