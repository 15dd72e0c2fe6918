// TLumeComboBox: entries, the owner-drawn list, keys and the two looks.
#include "widgets/LumeComboBox.h"

#include "widgets/WidgetStyles.h"
#include "widgets/WidgetWindow.h"

#include <shellapi.h>

namespace widgets {

namespace {

// Keeps a list of entries with one current index, draws the control in two looks and shows the
// list as an owner-drawn popup menu. A click, F4 or Alt+Down leads to OpenList, whose menu sends
// its measure and draw messages back to Handle while it is open. Choices by menu or arrow key go
// through Pick, which tells the parent of a change, while the public setters go straight to
// ApplyIndex and stay silent. Both ways meet in ApplyIndex, which keeps index, window text and
// cached icon in step.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF grey = RGB(128, 128, 128);
constexpr COLORREF glyphEdge = RGB(220, 220, 220);
constexpr COLORREF selectedFill = RGB(182, 189, 210);
constexpr COLORREF navy = RGB(0, 0, 128);
constexpr wchar_t className[] = L"TLumeComboBox";

// Cuts after the last slash of either kind: "C:\Tools\app.exe" gives "app.exe". Text without a
// slash comes back whole, and text ending in one gives an empty string.
std::wstring FileNamePart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The icon that SHGetFileInfoW hands out belongs to the caller, so it goes straight into an owner
// that frees it. An empty path or a failed lookup gives an empty owner, and the entry is then
// drawn without an icon.
ui::UniqueIcon SmallIcon(const std::wstring& path) {
    SHFILEINFOW info{};
    if (path.empty() || !SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        return {};
    return ui::UniqueIcon(info.hIcon);
}

// A small black arrow pointing down with a light edge, centred on (x, y).
void PaintArrow(HDC dc, int x, int y, int dpi) {
    const int unit = std::max(1, ScaleBy(dpi, 1));
    // With a unit of 1 the rows are 7, 5, 3 and 1 pixels wide, from y - 1 down to y + 2. Each row
    // lays its light edge one unit right and down before its black; the next row's black covers
    // part of that edge, and the rest remains visible along the right side and the tip.
    for (int row = 0; row < 4; ++row) {
        const RECT line{x - (3 - row) * unit, y + (row - 1) * unit, x + (4 - row) * unit, y + row * unit};
        detail::FillSolid(dc, {line.left + unit, line.top + unit, line.right + unit, line.bottom + unit},
                          glyphEdge);
        detail::FillSolid(dc, line, black);
    }
}

// The raised look's arrow block at the right edge of the area.
void PaintArrowBlock(HDC dc, const RECT& area, int dpi) {
    const RECT block{area.right - ScaleBy(dpi, 16), area.top + 2, area.right - 2, area.bottom - 2};
    detail::FillSolid(dc, block, GetSysColor(COLOR_BTNFACE));
    detail::FillSolid(dc, {block.left, block.top, block.right, block.top + 1}, white);
    detail::FillSolid(dc, {block.left, block.top, block.left + 1, block.bottom}, white);
    detail::FillSolid(dc, {block.left, block.bottom - 1, block.right, block.bottom}, grey);
    detail::FillSolid(dc, {block.right - 1, block.top, block.right, block.bottom}, grey);
    PaintArrow(dc, (block.left + block.right) / 2, (block.top + block.bottom) / 2, dpi);
}

// Text (or icon and text) of the control and of its entries.
void PaintEntry(HDC dc, const std::wstring& text, HICON icon, int y, int height, COLORREF colour, int dpi,
                bool centred) {
    const SIZE size = detail::TextSize(dc, text);
    // The control centres its text, while list entries start 3 scaled pixels below their top.
    const int textY = centred ? y + (height - size.cy) / 2 : y + ScaleBy(dpi, 3);
    if (icon) {
        const int iconSize = GetSystemMetrics(SM_CXSMICON);
        DrawIconEx(dc, ScaleBy(dpi, 3), y + (height - iconSize) / 2, icon, iconSize, iconSize, 0, nullptr,
                   DI_NORMAL);
    }
    // PaintComboBox places its focus rectangle with the same offsets of 20 and 5, so the two
    // places must change together.
    detail::DrawTextAt(dc, text, ScaleBy(dpi, icon ? 20 : 5), textY, colour);
}

// The state of one window. `index` is -1 or a valid position in `items`; code that replaces the
// items has to call ApplyIndex afterwards to keep that true.
struct ComboState : detail::WidgetState {
    std::vector<std::wstring> items;
    int index = -1;
    bool showIcons = false;
    bool listOpen = false;
    ui::UniqueIcon icon; // of the current entry, with showIcons

    void Paint(HWND window, HDC dc, const RECT& client) override {
        ComboBoxLook look;
        look.normal = (GetWindowLongPtrW(window, GWL_STYLE) & CMBS_STYLEMASK) == CMBS_NORMAL;
        const std::wstring text = WindowText(window);
        look.text = showIcons ? FileNamePart(text) : text;
        // The icon is loaded at the first paint that needs it and kept until ApplyIndex or
        // SetShowIcons drops it. The lookup takes the full window text, not the shortened name on
        // show. After a failed lookup the next paint tries again.
        if (showIcons && !icon)
            icon = SmallIcon(text);
        look.icon = showIcons ? icon.get() : nullptr;
        look.color = ResolveColor(color);
        look.font = detail::FontOf(window, *this);
        look.dpi = DpiOf(window);
        look.enabled = IsWindowEnabled(window) != FALSE;
        look.hover = hover;
        look.focused = GetFocus() == window;
        ui::SelectedObject selected(dc, look.font);
        PaintComboBox(dc, client, look);
    }
};

ComboState* StateOf(HWND window) {
    return detail::StateOf<ComboState>(window, className);
}

void ApplyIndex(HWND window, ComboState& state, int index) {
    // An index out of range means no selection: with three entries, 3 becomes -1 and the text is
    // emptied.
    state.index = index >= 0 && index < static_cast<int>(state.items.size()) ? index : -1;
    state.icon.reset();
    SetWindowTextW(window, state.index >= 0 ? state.items[static_cast<size_t>(state.index)].c_str() : L"");
    InvalidateRect(window, nullptr, FALSE);
}

// The user chose an entry: the parent hears of it when it is another one.
void Pick(HWND window, ComboState& state, int index) {
    // The old index is read before ApplyIndex overwrites it, and compared with the index actually
    // stored. Choosing the current entry again therefore sends nothing.
    const int previous = state.index;
    ApplyIndex(window, state, index);
    if (state.index != previous)
        detail::Notify(window, CBN_SELCHANGE);
}

bool IsNormal(HWND window) {
    return (GetWindowLongPtrW(window, GWL_STYLE) & CMBS_STYLEMASK) == CMBS_NORMAL;
}

void OpenList(HWND window) {
    ComboState* state = StateOf(window);
    // TrackPopupMenu handles messages while the list is open, so a second request can arrive in
    // the meantime; listOpen turns it away.
    if (!state || state->listOpen || state->items.empty() || !IsWindowEnabled(window))
        return;
    ui::UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return;
    // The command is the position plus one, because TrackPopupMenu returns 0 when nothing is
    // chosen. The position itself travels as item data to WM_DRAWITEM: the third entry has command
    // 3 and data 2.
    for (size_t i = 0; i < state->items.size(); ++i)
        AppendMenuW(menu.get(), MF_OWNERDRAW, i + 1, reinterpret_cast<LPCWSTR>(i));
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const POINT at = DropDownOrigin(bounds, IsNormal(window), state->index, DpiOf(window));
    state->listOpen = true;
    const int chosen =
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
                       0, window, nullptr);
    // The window may have gone while the list was open.
    state = IsWindow(window) ? StateOf(window) : nullptr;
    if (!state)
        return;
    // Cleared before Pick, so that a parent may open the list again while it handles
    // CBN_SELCHANGE. Pick comes last because that handler may also destroy the window and its
    // state.
    state->listOpen = false;
    if (chosen > 0)
        Pick(window, *state, chosen - 1);
}

LRESULT Handle(HWND window, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        SetWindowPos(window, nullptr, 0, 0, bounds.right - bounds.left, Scale(window, 20),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // Whatever height a resize asks for, the control stays 20 scaled pixels high; only the
        // width is free. Pure moves pass unchanged.
        if (!(position->flags & SWP_NOSIZE))
            position->cy = Scale(window, 20);
        break;
    }
    case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move the focus, and WM_KEYDOWN
        // below would not see them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        // The comparison is exact: a press with Shift, Ctrl or another mouse button held is
        // swallowed and opens nothing.
        if (wParam == MK_LBUTTON) {
            if (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP)
                SetFocus(window);
            OpenList(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // The ends do not wrap. With no selection (-1) Down picks the first entry, while Up
            // gives -2 and is ignored.
            const int next = state.index + (wParam == VK_UP ? -1 : 1);
            if (next >= 0 && next < static_cast<int>(state.items.size()))
                Pick(window, state, next);
            return 0;
        }
        if (wParam == VK_F4) {
            OpenList(window);
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
        // Down arrives as a system key when Alt is held.
        if (wParam == VK_DOWN) {
            OpenList(window);
            return 0;
        }
        break;
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_MENU)
            break;
        RECT client{};
        GetClientRect(window, &client);
        // DropDownOrigin counts on this same height of 20 when it shifts the list by whole
        // entries.
        item->itemHeight = static_cast<UINT>(Scale(window, 20));
        item->itemWidth = static_cast<UINT>(std::max(1, static_cast<int>(client.right) - Scale(window, 18)));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The items may be replaced while the menu is open, so a position from the old list is
        // checked against the present one before it is used.
        if (item->CtlType != ODT_MENU || item->itemData >= state.items.size())
            break;
        const int index = static_cast<int>(item->itemData);
        ComboItemLook look;
        look.normal = IsNormal(window);
        look.selected = (item->itemState & ODS_SELECTED) != 0;
        look.current = index == state.index;
        const std::wstring& entry = state.items[static_cast<size_t>(index)];
        look.text = state.showIcons ? FileNamePart(entry) : entry;
        // The look only borrows the handle, so this owner has to live until PaintComboItem
        // returns. The icon is looked up anew each time an entry is drawn.
        ui::UniqueIcon icon = state.showIcons ? SmallIcon(entry) : ui::UniqueIcon();
        look.icon = icon.get();
        look.color = ResolveColor(state.color);
        look.font = detail::FontOf(window, state);
        look.dpi = DpiOf(window);
        ui::SelectedObject selected(item->hDC, look.font);
        PaintComboItem(item->hDC, item->rcItem, look);
        return TRUE;
    }
    }
    return detail::CommonMessage(window, state, message, wParam, lParam);
}

} // namespace

// Expects a rectangle starting at 0,0 and a DC that already holds look.font, since the text is
// measured and drawn without selecting it.
void PaintComboBox(HDC dc, const RECT& r, const ComboBoxLook& look) {
    auto s = [&look](int pixels) { return ScaleBy(look.dpi, pixels); };
    if (look.normal) {
        detail::FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
        detail::FrameSolid(dc, r, look.hover ? black : GetSysColor(COLOR_BTNFACE));
        // The lower bound on the step keeps the loop moving at small scales. At 96 dpi and a
        // height of 20, dashes fall at 5, 7, 9, 11 and 13.
        const int step = std::max(2, s(2)), thickness = std::max(1, s(1));
        for (int y = s(5); y < r.bottom - s(5); y += step)
            detail::FillSolid(dc, {r.right - s(16), y, r.right - s(14), y + thickness}, grey);
        PaintArrow(dc, r.right - s(8), r.bottom / 2, look.dpi);
    } else {
        detail::FillSolid(dc, r, look.color);
        detail::FrameSolid(dc, r, white);
        // Black follows the white frame and overwrites it at the bottom and right; the grey lines
        // then go one pixel further in, which makes the control look raised.
        detail::FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, black);
        detail::FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, black);
        detail::FillSolid(dc, {r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, grey);
        detail::FillSolid(dc, {r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, grey);
        PaintArrowBlock(dc, {r.left, r.top, r.right - 1, r.bottom - 1}, look.dpi);
    }
    PaintEntry(dc, look.text, look.icon, 0, r.bottom,
               GetSysColor(look.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT), look.dpi, true);
    if (look.focused) {
        const SIZE size = detail::TextSize(dc, look.text);
        const int x = s(look.icon ? 20 : 5), y = (r.bottom - size.cy) / 2;
        RECT focus{x - 2, y, x + size.cx + 2, y + size.cy};
        DrawFocusRect(dc, &focus);
    }
}

// Entries may lie at any height in the menu, but PaintEntry measures x from 0, so the item's left
// edge is expected there.
void PaintComboItem(HDC dc, const RECT& item, const ComboItemLook& look) {
    auto s = [&look](int pixels) { return ScaleBy(look.dpi, pixels); };
    if (look.normal) {
        detail::FillSolid(dc, item, GetSysColor(COLOR_WINDOW));
        if (look.selected) {
            const RECT mark{item.left, item.top + s(2), item.right, item.bottom - s(2)};
            detail::FillSolid(dc, mark, selectedFill);
            detail::FrameSolid(dc, mark, navy);
        }
    } else {
        detail::FillSolid(dc, item, look.selected ? white : look.color);
        detail::FrameSolid(dc, item, black);
        detail::FillSolid(dc, {item.left + 1, item.top + 1, item.right - 1, item.top + 2}, white);
        detail::FillSolid(dc, {item.left + 1, item.top + 1, item.left + 2, item.bottom - 1}, white);
        detail::FillSolid(dc, {item.left + 1, item.bottom - 2, item.right - 1, item.bottom - 1}, grey);
        detail::FillSolid(dc, {item.right - 2, item.top + 1, item.right - 1, item.bottom - 1}, grey);
        // The current entry carries the same arrow block as the closed control, over which
        // DropDownOrigin places it in this look.
        if (look.current)
            PaintArrowBlock(dc, {item.left, item.top, item.right - 1, item.bottom - 1}, look.dpi);
    }
    PaintEntry(dc, look.text, look.icon, item.top, item.bottom - item.top, GetSysColor(COLOR_WINDOWTEXT),
               look.dpi, false);
}

POINT DropDownOrigin(const RECT& control, bool normal, int itemIndex, int dpi) {
    if (normal)
        return {control.left, control.bottom};
    // Moves the list up so that the current entry lies about over the control: with the top at
    // 200, index 3 and 96 dpi it starts at 200 - 60 - 5 = 135. No selection counts as the first
    // entry.
    return {control.left, control.top - std::max(0, itemIndex) * ScaleBy(dpi, 20) - ScaleBy(dpi, 5)};
}

void SetItems(HWND comboBox, const std::vector<std::wstring>& items) {
    if (auto* state = StateOf(comboBox)) {
        // The items are replaced before the index, because ApplyIndex checks the range against the
        // new list. The first entry becomes current, or none when the list is empty, and the
        // parent is not told.
        state->items = items;
        ApplyIndex(comboBox, *state, items.empty() ? -1 : 0);
    }
}

std::vector<std::wstring> Items(HWND comboBox) {
    auto* state = StateOf(comboBox);
    return state ? state->items : std::vector<std::wstring>();
}

void SetItemIndex(HWND comboBox, int index) {
    if (auto* state = StateOf(comboBox))
        ApplyIndex(comboBox, *state, index);
}

int ItemIndex(HWND comboBox) {
    auto* state = StateOf(comboBox);
    // -1 stands both for no selection and for a window without combo box state.
    return state ? state->index : -1;
}

void SetShowIcons(HWND comboBox, bool show) {
    if (auto* state = StateOf(comboBox)) {
        state->showIcons = show;
        // The cached icon is dropped in either direction; the next paint loads it again if icons
        // are on.
        state->icon.reset();
        InvalidateRect(comboBox, nullptr, FALSE);
    }
}

bool ShowIcons(HWND comboBox) {
    auto* state = StateOf(comboBox);
    return state && state->showIcons;
}

void DropDown(HWND comboBox) {
    // Returns only after the list has closed, and the parent may have received CBN_SELCHANGE by
    // then.
    OpenList(comboBox);
}

namespace detail {
LRESULT CALLBACK LumeComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<ComboState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
