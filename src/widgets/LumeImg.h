// TLumeImg: a link or a tab label of the dialogs (IMGS_ style bits). A tab with a focus control
// (usually a page panel) shows that control while it is down; clicking it puts the other tabs of
// its parent up and hides their controls.
#pragma once

#include <windows.h>

#include <string>

namespace widgets {

// What a tab or link shows; painting depends on nothing else. A link paints no background: the
// caller has put what lies behind it into dc already.
struct LumeImgLook {
    bool link = false;
    bool down = false;
    bool underscore = true;
    bool hover = false;
    bool enabled = true;
    bool focused = false;
    std::wstring caption;
    HFONT font = nullptr;
    COLORREF fontColour = RGB(0, 0, 0);
    int dpi = 96;
};

void PaintLumeImg(HDC dc, const RECT& client, const LumeImgLook& look);

// Down: false hides the focus control when it is visible; true shows it when it is hidden and
// brings it, then the tab, to the front. The other tabs are left as they are.
void SetDown(HWND lumeImg, bool down);
bool IsDown(HWND lumeImg);
// The control a tab shows while it is down (null: a plain link).
void SetFocusControl(HWND lumeImg, HWND control);
HWND FocusControl(HWND lumeImg);

namespace detail {
LRESULT CALLBACK LumeImgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
