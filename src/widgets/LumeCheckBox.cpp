// TLumeCheckBox: its three states, its two looks and its keys.
#include "widgets/LumeCheckBox.h"

#include "widgets/WidgetStyles.h"
#include "widgets/WidgetWindow.h"

namespace widgets {

namespace {

// Runs and draws a check box. Messages reach LumeCheckBoxProc and go on, with the window's
// CheckBoxState, to Handle, which hands button input to HandleButtonInput with Click as the
// action; Click advances the state, asks for a repaint and tells the parent. Painting goes another
// way: Paint gathers style, caption, font and state into a CheckBoxLook, and PaintCheckBox draws
// from that. The public setters write the same state without telling the parent.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF tickEdge = RGB(220, 220, 220);
constexpr COLORREF sunkenInner = RGB(85, 85, 85);
constexpr wchar_t className[] = L"TLumeCheckBox";

// Holds the check state of one window between messages. The style bits are not copied here but
// read from the window at each paint, so a changed style shows as soon as the window is painted
// again.
struct CheckBoxState : detail::WidgetState {
    CheckState check = CheckState::Unchecked;

    void Paint(HWND window, HDC dc, const RECT& client) override {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        CheckBoxLook look;
        look.normal = (style & CHKS_STYLEMASK) == CHKS_NORMAL;
        look.boxRight = (style & CHKS_BOXRIGHT) != 0;
        look.state = check;
        look.caption = WindowText(window);
        look.color = ResolveColor(color);
        look.font = detail::FontOf(window, *this);
        look.dpi = DpiOf(window);
        look.enabled = IsWindowEnabled(window) != FALSE;
        look.focused = GetFocus() == window;
        // PaintCheckBox measures and draws the caption in the font the DC holds and does not
        // select look.font itself, so the font has to be selected before the call.
        ui::SelectedObject selected(dc, look.font);
        PaintCheckBox(dc, client, look);
    }
};

CheckBoxState* StateOf(HWND window) {
    return detail::StateOf<CheckBoxState>(window, className);
}

void Click(HWND window, CheckBoxState& state) {
    // The new state is stored before the parent hears of the click, so a handler that calls
    // GetCheckState reads the new value.
    state.check = NextCheckState(state.check, (GetWindowLongPtrW(window, GWL_STYLE) & CHKS_ALLOWGRAYED) != 0);
    InvalidateRect(window, nullptr, FALSE);
    detail::Notify(window, BN_CLICKED);
    // The parent may hide, disable or destroy the window while it handles BN_CLICKED, so the
    // window is asked again before it gets the focus, and `state` is not touched after the
    // notification.
    if (IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
        (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP))
        SetFocus(window);
}

// The tick: two strokes in the square's own measure, black with a light edge below.
void PaintTick(HDC dc, const RECT& box, COLORREF colour, int dpi) {
    const int side = box.right - box.left;
    const int thickness = std::max(1, ScaleBy(dpi, 1));
    // In a square with side 16 the points lie at 4,8 then 6,10 then 12,4 from its top left corner,
    // the divisions rounding down.
    const POINT points[] = {{box.left + side / 4, box.top + side / 2},
                            {box.left + side * 2 / 5, box.top + side * 2 / 3},
                            {box.left + side * 3 / 4, box.top + side / 4}};
    // The first pass draws the light edge one thickness lower, the second draws the tick over it;
    // in the other order the edge would cover parts of the tick.
    for (int offset = thickness; offset >= 0; offset -= thickness) {
        ui::UniquePen pen(CreatePen(PS_SOLID, thickness, offset ? tickEdge : colour));
        ui::SelectedObject selected(dc, pen.get());
        MoveToEx(dc, points[0].x, points[0].y + offset, nullptr);
        LineTo(dc, points[1].x, points[1].y + offset);
        LineTo(dc, points[2].x, points[2].y + offset);
        if (!offset)
            break;
    }
}

LRESULT Handle(HWND window, CheckBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        if (wParam == L' ')
            return 0; // handled at the key press
        break;
    case BM_GETCHECK:
        return static_cast<LRESULT>(state.check);
    case BM_SETCHECK:
        // Values other than checked and indeterminate uncheck the box. CHKS_ALLOWGRAYED is not
        // consulted, so code can gray a box that a click would not.
        state.check = wParam == BST_CHECKED         ? CheckState::Checked
                      : wParam == BST_INDETERMINATE ? CheckState::Grayed
                                                    : CheckState::Unchecked;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
            if ((change->styleOld & CHKS_STYLEMASK) != (change->styleNew & CHKS_STYLEMASK)) {
                // The looks have their own heights.
                RECT bounds{};
                GetWindowRect(window, &bounds);
                // The width stays. The square's side is one pixel less than the height, so at 96
                // dpi it becomes 13 in the plain look and 16 in the sunken one.
                const int height =
                    Scale(window, (change->styleNew & CHKS_STYLEMASK) == CHKS_NORMAL ? 14 : 17);
                SetWindowPos(window, nullptr, 0, 0, bounds.right - bounds.left, height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        break;
    }
    // The check box takes the keyboard when it is clicked (Click does), not when pressed.
    LRESULT result = 0;
    if (detail::HandleButtonInput(window, state, message, wParam, lParam,
                                  {[&] { Click(window, state); }, false, false}, result))
        return result;
    return detail::CommonMessage(window, state, message, wParam, lParam);
}

} // namespace

// With allowGrayed the cycle is unchecked, grayed, checked, unchecked; without it a click skips
// grayed. A box that code has grayed still goes to checked, whatever the flag.
CheckState NextCheckState(CheckState state, bool allowGrayed) {
    switch (state) {
    case CheckState::Unchecked:
        return allowGrayed ? CheckState::Grayed : CheckState::Checked;
    case CheckState::Grayed:
        return CheckState::Checked;
    case CheckState::Checked:
    default:
        return CheckState::Unchecked;
    }
}

// The rectangle must start at 0,0, as a client area does, because its right and bottom serve as
// width and height.
void PaintCheckBox(HDC dc, const RECT& r, const CheckBoxLook& look) {
    detail::FillSolid(dc, r, look.color);
    // A height of 17 gives a side of 16 and a top of 0; with boxRight in a client 100 wide the
    // square spans 84 to 100. The lower bound keeps an empty client from giving a negative side.
    const int side = std::max(0, static_cast<int>(r.bottom) - 1);
    const int boxLeft = look.boxRight ? r.right - side : 0;
    const int boxTop = (r.bottom - side) / 2;
    const RECT box{boxLeft, boxTop, boxLeft + side, boxTop + side};
    if (look.normal) {
        detail::FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
        detail::FrameSolid(dc, box, black);
    } else {
        detail::FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
        detail::FrameSolid(dc, box, white);
        detail::FillSolid(dc, {box.left + 1, box.bottom - 2, box.right - 1, box.bottom - 1}, black);
        detail::FillSolid(dc, {box.right - 2, box.top + 1, box.right - 1, box.bottom - 1}, black);
        // These two lines end where the black right and bottom lines begin, so neither pair paints
        // over the other.
        detail::FillSolid(dc, {box.left + 1, box.top + 1, box.right - 2, box.top + 2}, sunkenInner);
        detail::FillSolid(dc, {box.left + 1, box.top + 1, box.left + 2, box.bottom - 2}, sunkenInner);
    }
    // A box that does not show its state would not be a check box: both looks tick a checked box,
    // and a grayed one in grey.
    if (look.state == CheckState::Checked)
        PaintTick(dc, box, black, look.dpi);
    else if (look.state == CheckState::Grayed)
        PaintTick(dc, box, GetSysColor(COLOR_BTNSHADOW), look.dpi);

    const SIZE size = detail::TextSize(dc, look.caption);
    const int x = look.boxRight ? 1 : ScaleBy(look.dpi, 20);
    const int y = (r.bottom - size.cy) / 2;
    if (look.enabled) {
        detail::DrawTextAt(dc, look.caption, x, y, GetSysColor(COLOR_BTNTEXT));
    } else {
        // The light copy goes first, one pixel right and down, so that the grey text lies on top
        // and looks engraved.
        detail::DrawTextAt(dc, look.caption, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        detail::DrawTextAt(dc, look.caption, x, y, GetSysColor(COLOR_GRAYTEXT));
    }
    if (look.focused) {
        // DrawFocusRect inverts pixels, and a second call at the same place would erase the first.
        // The fill at the start of the function lets each paint begin without a focus rectangle.
        RECT focus{x - 1, y, x + size.cx + 1, y + size.cy};
        DrawFocusRect(dc, &focus);
    }
}

void SetCheckState(HWND checkBox, CheckState state) {
    // A window for which StateOf finds no state is left alone, and GetCheckState answers Unchecked
    // for it.
    if (auto* own = StateOf(checkBox)) {
        own->check = state;
        InvalidateRect(checkBox, nullptr, FALSE);
    }
}

CheckState GetCheckState(HWND checkBox) {
    auto* own = StateOf(checkBox);
    return own ? own->check : CheckState::Unchecked;
}

void SetChecked(HWND checkBox, bool checked) {
    SetCheckState(checkBox, checked ? CheckState::Checked : CheckState::Unchecked);
}

bool IsChecked(HWND checkBox) {
    return GetCheckState(checkBox) == CheckState::Checked;
}

namespace detail {
LRESULT CALLBACK LumeCheckBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<CheckBoxState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
