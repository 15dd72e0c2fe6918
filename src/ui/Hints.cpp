/*
 * Attaches hint texts to a dialog's controls through one tool tip window owned by the dialog. Each
 * control is registered under the pair of dialog and control handle, which later finds its entry
 * again. If the window could not be made, adding and setting hints do nothing.
 */
#include "ui/Hints.h"

#include "ui/WindowClass.h"

#include <commctrl.h>

namespace ui {

Hints::Hints(HWND dialog) : dialog_(dialog) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                           CodeModule(), nullptr);
    // A width to wrap at lets a hint keep its line breaks.
    if (tip_)
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void Hints::Add(HWND control, const std::wstring& text) {
    if (!tip_ || !control)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The id is a window handle, and the tool tip subclasses that control to see its mouse
    // messages, so the dialog need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Hints::Set(HWND control, const std::wstring& text) {
    if (!tip_ || !control)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // Deletion needs just the same handle pair as Add; for a control without a hint it has no
    // effect.
    SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty())
        Add(control, text);
}

} // namespace ui
