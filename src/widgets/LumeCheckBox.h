// TLumeCheckBox: the dialogs' check box (CHKS_ style bits). A click, Space or its mnemonic moves
// unchecked to checked (or to grayed with CHKS_ALLOWGRAYED), grayed to checked, checked to
// unchecked, then tells the parent BN_CLICKED. BM_GETCHECK and BM_SETCHECK answer as for a button.
#pragma once

#include <windows.h>

#include <string>

namespace widgets {

enum class CheckState { Unchecked = BST_UNCHECKED, Checked = BST_CHECKED, Grayed = BST_INDETERMINATE };

// The state a click leads to.
CheckState NextCheckState(CheckState state, bool allowGrayed);

// What a check box shows; painting depends on nothing else.
struct CheckBoxLook {
    bool normal = false;   // the plain look, else the sunken one
    bool boxRight = false; // the box at the right edge, the text at the left
    CheckState state = CheckState::Unchecked;
    std::wstring caption;
    COLORREF color = RGB(240, 240, 240);
    HFONT font = nullptr;
    int dpi = 96;
    bool enabled = true;
    bool focused = false;
};

void PaintCheckBox(HDC dc, const RECT& client, const CheckBoxLook& look);

// Setting the state repaints and notifies no one.
void SetCheckState(HWND checkBox, CheckState state);
CheckState GetCheckState(HWND checkBox);
// Checked is true exactly when the state is Checked.
void SetChecked(HWND checkBox, bool checked);
bool IsChecked(HWND checkBox);

namespace detail {
LRESULT CALLBACK LumeCheckBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
