// TLumeGrpBox: the dialogs' group box, title panel and flat button in one window class. The look
// comes from the GRPS_ style bits (widgets/WidgetStyles.h); the caption is the window text.
#pragma once

#include <windows.h>

#include <string>

namespace widgets {

enum class GroupBoxStyle { Lume, Flat, Square, Top, Button };

// What a group box shows; painting depends on nothing else.
struct GroupBoxLook {
    GroupBoxStyle style = GroupBoxStyle::Lume;
    std::wstring caption;
    std::wstring comment;
    COLORREF color = RGB(240, 240, 240); // red, green, blue
    HFONT font = nullptr;
    int dpi = 96;
    bool enabled = true;
    bool hover = false;
    bool pressed = false;
    bool focused = false;
    HICON icon = nullptr; // the title panel's icon, none when null
};

void PaintGroupBox(HDC dc, const RECT& client, const GroupBoxLook& look);

// The title panel's second line.
void SetComment(HWND groupBox, const std::wstring& comment);
std::wstring Comment(HWND groupBox);
// Whether the title panel shows the program's icon (on when created).
void SetShowIcon(HWND groupBox, bool show);
bool ShowIcon(HWND groupBox);

namespace detail {
LRESULT CALLBACK LumeGrpBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
