// TLumeImg: tab and link painting, and what a click does to the tab's page and its sibling tabs.
#include "widgets/LumeImg.h"

#include "widgets/WidgetStyles.h"
#include "widgets/WidgetWindow.h"

namespace widgets {

namespace {

// Draws a clickable label as a link or a tab and switches the pages that belong to tabs. A click
// marks the label down; if it has a focus control, the sibling tabs that have one go up first,
// then its own control is shown and raised, and last the parent is notified. SetDown takes the
// shorter way through ApplyDown and changes a single tab. For painting, the state is copied into a
// LumeImgLook, and PaintLumeImg works from that alone.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF tabUp = RGB(240, 240, 240);
constexpr COLORREF shadowText = RGB(220, 220, 220);
constexpr COLORREF visitedLink = RGB(128, 128, 255);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF grey = RGB(128, 128, 128);
constexpr wchar_t className[] = L"TLumeImg";

struct LumeImgState : detail::WidgetState {
    // For a tab this means that its page is open, for a link that it is painted in the visited
    // colour. A click sets it but never clears it.
    bool down = false;
    // Borrowed, not owned: the window may be destroyed while the handle is still kept here, hence
    // the IsWindow tests before each use.
    HWND focusControl = nullptr;

    void Paint(HWND window, HDC dc, const RECT& client) override {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        LumeImgLook look;
        look.link = (style & IMGS_STYLEMASK) == IMGS_LINK;
        look.down = down;
        look.underscore = (style & IMGS_NOUNDERSCORE) == 0;
        look.hover = hover;
        look.enabled = IsWindowEnabled(window) != FALSE;
        look.focused = GetFocus() == window;
        look.caption = WindowText(window);
        look.font = detail::FontOf(window, *this);
        look.fontColour = GetSysColor(COLOR_WINDOWTEXT);
        look.dpi = DpiOf(window);
        if (look.link)
            detail::PaintParentBackground(window, dc);
        PaintLumeImg(dc, client, look);
    }
};

LumeImgState* StateOf(HWND window) {
    return detail::StateOf<LumeImgState>(window, className);
}

void BringToFront(HWND window) {
    // Changes the stacking order only; position, size and activation stay as they are.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The flag is stored even when there is no control to show. When going down, the control is raised
// before the tab, so the tab ends on top and its open lower edge is not covered by the page.
void ApplyDown(HWND window, LumeImgState& state, bool down) {
    state.down = down;
    if (HWND control = state.focusControl; control && IsWindow(control)) {
        if (!down && IsWindowVisible(control))
            ShowWindow(control, SW_HIDE);
        if (down) {
            if (!IsWindowVisible(control))
                ShowWindow(control, SW_SHOW);
            BringToFront(control);
            BringToFront(window);
        }
    }
    InvalidateRect(window, nullptr, FALSE);
}

void Click(HWND window, LumeImgState& state) {
    state.down = true;
    if (HWND control = state.focusControl; control && IsWindow(control)) {
        // The sibling tabs go up, which hides their pages.
        if (HWND parent = GetParent(window))
            for (HWND sibling = GetWindow(parent, GW_CHILD); sibling;
                 sibling = GetWindow(sibling, GW_HWNDNEXT)) {
                // The clicked tab is left out so that it is not put up again, and children without
                // a LumeImgState are passed over.
                LumeImgState* other = sibling == window ? nullptr : StateOf(sibling);
                // Labels without a focus control keep their state, so a visited link stays
                // visited. ApplyDown with false only hides a window and raises none, so the
                // sibling order being walked does not shift.
                if (other && other->focusControl)
                    ApplyDown(sibling, *other, false);
            }
        // Has to follow the loop: if a sibling shares this control, the loop has just hidden it.
        ShowWindow(control, SW_SHOW);
        BringToFront(control);
        BringToFront(window);
    }
    InvalidateRect(window, nullptr, FALSE);
    // Comes last, so the parent's handler finds the new page already in front.
    detail::Notify(window, BN_CLICKED);
}

LRESULT Handle(HWND window, LumeImgState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    LRESULT result = 0;
    if (detail::HandleButtonInput(window, state, message, wParam, lParam, {[&] { Click(window, state); }},
                                  result))
        return result;
    return detail::CommonMessage(window, state, message, wParam, lParam);
}

} // namespace

void PaintLumeImg(HDC dc, const RECT& r, const LumeImgLook& look) {
    auto s = [&look](int pixels) { return ScaleBy(look.dpi, pixels); };
    if (!look.link) {
        if (look.down) {
            // Fills the whole rectangle first, because RoundRect leaves the corners outside its
            // curve unpainted.
            detail::FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
            ui::UniquePen pen(CreatePen(PS_SOLID, 1, black));
            ui::UniqueBrush brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
            ui::SelectedObject selectedPen(dc, pen.get());
            ui::SelectedObject selectedBrush(dc, brush.get());
            RoundRect(dc, 0, 0, r.right, r.bottom, s(5), s(5));
            // An open tab: the page below continues into it.
            detail::FillSolid(dc, {1, r.bottom - 1, r.right - 1, r.bottom}, GetSysColor(COLOR_BTNFACE));
        } else {
            detail::FillSolid(dc, r, tabUp);
            // The black line along the bottom closes a tab that is up off from the page area.
            detail::FillSolid(dc, {0, r.bottom - 1, r.right, r.bottom}, black);
        }
        const int step = std::max(2, s(2)), thickness = std::max(1, s(1));
        for (int y = s(5); y < r.bottom - s(5); y += step)
            detail::FillSolid(dc, {s(4), y, s(6), y + thickness}, GetSysColor(COLOR_BTNSHADOW));
    }
    // A link is underlined according to its style whether hovered or not, a tab only while
    // hovered.
    const bool underline = look.link ? look.underscore : look.hover;
    ui::UniqueFont underlined;
    if (underline)
        underlined = detail::DerivedFont(look.font, 0, false, true, look.dpi);
    // If the underlined font could not be made, the plain one is used.
    ui::SelectedObject selected(dc, underline && underlined ? underlined.get() : look.font);
    const SIZE size = detail::TextSize(dc, look.caption);
    const int y = (r.bottom - size.cy) / 2;
    if (!look.link) {
        detail::DrawTextAt(dc, look.caption, s(11), y + 1, shadowText);
        detail::DrawTextAt(dc, look.caption, s(10), y, look.enabled ? look.fontColour : grey);
    } else {
        // Down takes precedence over disabled. A disabled link that is not down gets white text
        // one pixel right and down (unscaled), then grey text over it, which looks embossed; an
        // enabled one is drawn once.
        const COLORREF colour = look.down ? visitedLink : look.enabled ? look.fontColour : white;
        if (!look.enabled)
            detail::DrawTextAt(dc, look.caption, s(11), y + 1, colour);
        detail::DrawTextAt(dc, look.caption, s(10), y, look.enabled ? colour : grey);
    }
    if (look.focused) {
        RECT focus{s(10) - 2, y - 1, s(10) + size.cx + 2, y + size.cy + 1};
        DrawFocusRect(dc, &focus);
    }
}

void SetDown(HWND lumeImg, bool down) {
    if (auto* state = StateOf(lumeImg))
        ApplyDown(lumeImg, *state, down);
}

bool IsDown(HWND lumeImg) {
    auto* state = StateOf(lumeImg);
    return state && state->down;
}

// Only stores the handle. Nothing is shown or hidden until the next click or SetDown, even if the
// tab is already down.
void SetFocusControl(HWND lumeImg, HWND control) {
    if (auto* state = StateOf(lumeImg))
        state->focusControl = control;
}

HWND FocusControl(HWND lumeImg) {
    auto* state = StateOf(lumeImg);
    return state ? state->focusControl : nullptr;
}

namespace detail {
LRESULT CALLBACK LumeImgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<LumeImgState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
