// TLumeComboBox: the dialogs' drop-down list (CMBS_ style bits). The window text is the current
// entry. Its list is an owner-drawn popup menu; the cbLume look opens it so that the current entry
// lies over the control. The parent hears CBN_SELCHANGE when the user picks another entry (with
// the list, or Up and Down); F4 and Alt+Down open the list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace widgets {

// What the closed control shows; painting depends on nothing else.
struct ComboBoxLook {
    bool normal = false; // the plain look, else the raised one
    std::wstring text;   // with an icon: the file-name part of it
    HICON icon = nullptr;
    COLORREF color = RGB(240, 240, 240);
    HFONT font = nullptr;
    int dpi = 96;
    bool enabled = true;
    bool hover = false;
    bool focused = false;
};

// One entry of the open list.
struct ComboItemLook {
    bool normal = false;
    bool selected = false; // under the pointer or the keys
    bool current = false;  // the control's entry
    std::wstring text;
    HICON icon = nullptr;
    COLORREF color = RGB(240, 240, 240);
    HFONT font = nullptr;
    int dpi = 96;
};

void PaintComboBox(HDC dc, const RECT& client, const ComboBoxLook& look);
void PaintComboItem(HDC dc, const RECT& item, const ComboItemLook& look);

// Where the list opens, in screen pixels, for the control's rectangle on the screen: just below
// it, or (raised look) so that entry itemIndex lies over it, 20 pixels an entry and 5 more.
POINT DropDownOrigin(const RECT& control, bool normal, int itemIndex, int dpi);

// The entries: copied; the first one becomes current (none, and empty text, for no entries).
void SetItems(HWND comboBox, const std::vector<std::wstring>& items);
std::vector<std::wstring> Items(HWND comboBox);
// Entry i becomes current and its text the control's text (-1 or out of range: none, empty text).
// Tells no one.
void SetItemIndex(HWND comboBox, int index);
int ItemIndex(HWND comboBox);
// Entries are paths: each shows the shell's small icon of its file and its file-name part.
void SetShowIcons(HWND comboBox, bool show);
bool ShowIcons(HWND comboBox);
// Opens the list as a click would; returns once it is closed.
void DropDown(HWND comboBox);

namespace detail {
LRESULT CALLBACK LumeComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
