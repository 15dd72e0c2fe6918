// Moves several windows in one step (a group following its parent, a dock following the main
// tile), so that none of them is seen lagging behind. Moves that the batch cannot take are made
// at once instead.
#pragma once

#include <windows.h>

namespace ui {

class WindowMoves {
  public:
    explicit WindowMoves(int count) : batch_(BeginDeferWindowPos(count > 0 ? count : 1)) {}
    ~WindowMoves() {
        if (batch_)
            EndDeferWindowPos(batch_);
    }
    WindowMoves(const WindowMoves&) = delete;
    WindowMoves& operator=(const WindowMoves&) = delete;

    // Keeps size and stacking; never activates.
    void Move(HWND window, int left, int top) {
        constexpr UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        if (batch_)
            batch_ = DeferWindowPos(batch_, window, nullptr, left, top, 0, 0, flags);
        if (!batch_)
            SetWindowPos(window, nullptr, left, top, 0, 0, flags);
    }

  private:
    HDWP batch_;
};

} // namespace ui
