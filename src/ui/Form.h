// A top-level window of the program: borderless or framed, tool-window or not, with an owner, a
// position and a z-order. Subclasses handle messages by overriding HandleMessage; exceptions never
// leave the window procedure.
#pragma once

#include "ui/Handles.h"

#include <string>

namespace ui {

struct FormOptions {
    std::wstring className;          // registered on first use; "" gives a shared default class
    std::wstring caption;
    bool borderless = true;
    bool toolWindow = true;          // WS_EX_TOOLWINDOW: not in the task list nor in Alt+Tab
    bool topmost = false;
    HWND owner = nullptr;            // owner window, or parent when child is true
    bool child = false;              // WS_CHILD of owner instead of an owned top-level window
    RECT bounds{0, 0, 100, 100};     // left, top, right, bottom in screen (or parent) pixels
    COLORREF background = GetSysColor(COLOR_BTNFACE);
};

class Form {
public:
    explicit Form(const FormOptions& options);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return window_.get(); }
    void Show(bool activate = false);
    void Hide();
    bool Visible() const;
    void Move(int left, int top, int width, int height);
    RECT Bounds() const;          // screen rectangle
    void SetCaption(const std::wstring& caption);
    // Z-order without moving or activating: HWND_TOPMOST, HWND_NOTOPMOST, HWND_TOP, HWND_BOTTOM.
    void PlaceInZOrder(HWND after);
    // Destroys the window now; the object stays as an empty shell.
    void Destroy();

    // The Form behind a window made by this class, or null.
    static Form* FromHandle(HWND window);

protected:
    // Default: DefWindowProc. Called for every message after creation.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UniqueWindow window_;
    COLORREF background_;
};

} // namespace ui
