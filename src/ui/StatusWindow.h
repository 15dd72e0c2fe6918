// The program's status window: a small borderless box centred on the screen, with a flat group
// box ("Tilescape Status" unless told otherwise) and one line of status text, shown topmost
// without taking the focus and repainted at once so that the text shows while the program is busy.
// At most one exists at a time.
#pragma once

#include <string>

namespace ui {

class StatusWindow {
public:
    // Opens the status window (or reuses the open one) with a group caption and a text.
    static void Show(const std::wstring& text, const std::wstring& groupCaption = L"Tilescape Status");
    // Changes the text of the open window and repaints it at once; nothing when none is open.
    static void SetText(const std::wstring& text);
    static bool IsOpen();
    static void Close();
};

} // namespace ui
