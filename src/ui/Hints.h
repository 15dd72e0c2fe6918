// Hints for a dialog's controls: the system's tool tip shows a control's hint while the pointer
// rests on it.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

class Hints {
  public:
    // The tool tip window belongs to the dialog and goes with it.
    explicit Hints(HWND dialog);
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    // The hint of one control (the tool tip keeps its own copy of the text).
    void Add(HWND control, const std::wstring& text);
    // The control's hint from now on, in place of the one it had; none for an empty text.
    void Set(HWND control, const std::wstring& text);

  private:
    HWND dialog_;
    HWND tip_ = nullptr;
};

} // namespace ui
