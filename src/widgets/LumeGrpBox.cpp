// TLumeGrpBox: painting of its five looks and the flat button's mouse and key handling.
#include "widgets/LumeGrpBox.h"

#include "widgets/WidgetStyles.h"
#include "widgets/WidgetWindow.h"

namespace widgets {

namespace {

// Draws one window class in five looks picked by its style bits, and lets the button look behave
// as a push button. For a paint, the state collects text, colours, font, DPI and flags into a
// GroupBoxLook, and PaintGroupBox hands that to the routine for the look, so the painters never
// query the window. Messages arrive through LumeGrpBoxProc and go to Handle, which offers them to
// the shared button input for the button look alone and leaves the rest to the common handling.
// The setters change the per-window state and invalidate the window, so the next paint shows the
// new value.
constexpr COLORREF panelGrey = RGB(240, 240, 240);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF gripGrey = RGB(128, 128, 128);
constexpr COLORREF commentFill = RGB(255, 255, 225);
constexpr COLORREF commentBorder = RGB(211, 211, 211);

COLORREF TextColour(bool enabled) {
    return GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

// The short lines a flat button and a tab are grabbed by: x 4 to 6, every second row.
void PaintGrip(HDC dc, int height, int dpi, COLORREF colour) {
    // The floor of 2 keeps the loop advancing and leaves a gap between lines; the floor of 1 keeps
    // each line visible. With unscaled values and a height of 21, lines start at y 5, 7, 9, 11, 13
    // and 15; a height of 10 or less gives none.
    const int step = std::max(2, ScaleBy(dpi, 2)), thickness = std::max(1, ScaleBy(dpi, 1));
    for (int y = ScaleBy(dpi, 5); y < height - ScaleBy(dpi, 5); y += step)
        detail::FillSolid(dc, {ScaleBy(dpi, 4), y, ScaleBy(dpi, 6), y + thickness}, colour);
}

void PaintLume(HDC dc, const RECT& r, const GroupBoxLook& look) {
    detail::FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
    const std::wstring text = L" " + look.caption + L" : ";
    const SIZE size = detail::TextSize(dc, text);
    // The frame's top edge runs at half the text height, so it meets the caption at its middle.
    const int top = size.cy / 2;
    // Two frames one pixel apart, the shadow up and left of the highlight, make the border look
    // etched. The highlight comes second and wins where they cross.
    detail::FrameSolid(dc, {0, top, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
    detail::FrameSolid(dc, {1, top + 1, r.right, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    const int x = (r.right - size.cx) / 2;
    // Wipes the frame lines behind the caption, so it must come after both frames and before the
    // text. In a client 200 wide, a text 60 wide clears x 70 to 130.
    detail::FillSolid(dc, {x, 0, x + size.cx, size.cy}, GetSysColor(COLOR_BTNFACE));
    detail::DrawTextAt(dc, text, x, 0, TextColour(look.enabled));
}

void PaintFlat(HDC dc, const RECT& r, const GroupBoxLook& look) {
    detail::FillSolid(dc, r, look.color);
    detail::FrameSolid(dc, r, black);
    // The title strip starts at 1 and ends one pixel short of the right edge, so the black frame
    // drawn before it stays whole.
    detail::FillSolid(dc, {1, 1, r.right - 1, 1 + ScaleBy(look.dpi, 19)}, white);
    const SIZE size = detail::TextSize(dc, look.caption);
    detail::DrawTextAt(dc, look.caption, (r.right - size.cx) / 2, ScaleBy(look.dpi, 3),
                       TextColour(look.enabled));
}

void PaintSquare(HDC dc, const RECT& r, const GroupBoxLook& look) {
    detail::FillSolid(dc, r, look.color);
    detail::FrameSolid(dc, r, black);
    const SIZE size = detail::TextSize(dc, look.caption);
    detail::DrawTextAt(dc, look.caption, (r.right - size.cx) / 2, (r.bottom - size.cy) / 2,
                       TextColour(look.enabled));
}

void PaintTop(HDC dc, const RECT& r, const GroupBoxLook& look) {
    const int dpi = look.dpi;
    auto s = [dpi](int pixels) { return ScaleBy(dpi, pixels); };
    // A panel taller than wide is laid out as a side column, with icon, title and comment below
    // one another; any other, a square one included, is a banner with the icon at the right.
    const bool vertical = r.right < r.bottom;
    detail::FillSolid(dc, r, vertical ? panelGrey : white);
    const int iconSize = s(48);
    if (look.icon)
        DrawIconEx(dc, vertical ? s(4) : r.right - s(51), vertical ? s(4) : s(1), look.icon, iconSize,
                   iconSize, 0, nullptr, DI_NORMAL);
    // Both fonts are declared ahead of the selections that use them: locals are destroyed in
    // reverse order, so each font leaves the dc before it is deleted.
    ui::UniqueFont title = detail::DerivedFont(look.font, vertical ? 8 : 10, true, false, dpi);
    ui::UniqueFont comment = detail::DerivedFont(look.font, 8, false, false, dpi);
    {
        ui::SelectedObject selected(dc, title.get());
        detail::DrawTextAt(dc, look.caption, vertical ? s(5) : s(9), vertical ? s(70) : s(6), black);
    }
    ui::SelectedObject selected(dc, comment.get());
    if (!vertical) {
        detail::DrawTextAt(dc, look.comment, s(30), s(27), black);
        return;
    }
    detail::FillSolid(dc, {s(5), s(90), r.right - s(5), s(90) + std::max(1, s(1))}, black);
    const SIZE size = detail::TextSize(dc, look.comment);
    // The box grows with the measured comment. Unscaled, a text 13 high gives a box from y 100 to
    // 115: border rows at 100 and 114, and the text between them from 101.
    const RECT box{s(5), s(100), r.right - s(5), s(102) + size.cy};
    detail::FillSolid(dc, box, commentFill);
    detail::FrameSolid(dc, box, commentBorder);
    detail::DrawTextAt(dc, look.comment, s(9), s(101), black);
}

void PaintButton(HDC dc, const RECT& r, const GroupBoxLook& look) {
    const int dpi = look.dpi;
    auto s = [dpi](int pixels) { return ScaleBy(dpi, pixels); };
    detail::FillSolid(dc, r, look.pressed ? panelGrey : GetSysColor(COLOR_WINDOW));
    detail::FrameSolid(dc, r, look.hover ? black : GetSysColor(COLOR_BTNFACE));
    PaintGrip(dc, r.bottom, dpi, gripGrey);
    // The swatch appears only for a colour other than the button face, so a button left in the
    // face colour shows none.
    if (look.color != GetSysColor(COLOR_BTNFACE)) {
        const RECT swatch{r.right - s(13), r.top + s(5), r.right - s(3), r.bottom - s(5)};
        detail::FillSolid(dc, swatch, look.color);
        detail::FrameSolid(dc, swatch, black);
    }
    const SIZE size = detail::TextSize(dc, look.caption);
    const int y = (r.bottom - size.cy) / 2;
    detail::DrawTextAt(dc, look.caption, s(10), y, TextColour(look.enabled));
    if (look.focused) {
        // The margins are plain pixels, not scaled. Unscaled, a caption of 40 by 13 in a button 21
        // high has y 4 and a focus rectangle from x 8 to 52 and y 3 to 18.
        RECT focus{s(10) - 2, y - 1, s(10) + size.cx + 2, y + size.cy + 1};
        DrawFocusRect(dc, &focus);
    }
}

// Bits outside the mask are ignored, and a value without a case of its own gives the Lume look.
GroupBoxStyle StyleFromBits(LONG_PTR style) {
    switch (style & GRPS_STYLEMASK) {
    case GRPS_FLAT:
        return GroupBoxStyle::Flat;
    case GRPS_SQUARE:
        return GroupBoxStyle::Square;
    case GRPS_TOP:
        return GroupBoxStyle::Top;
    case GRPS_BTN:
        return GroupBoxStyle::Button;
    default:
        return GroupBoxStyle::Lume;
    }
}

struct GroupBoxState : detail::WidgetState {
    std::wstring comment;
    bool showIcon = true;
    ui::UniqueIcon icon;
    int iconDpi = 0; // the DPI the icon was loaded for; 0 when not tried

    HICON ProgramIcon(int dpi) {
        if (iconDpi != dpi) {
            // Recorded before the load, so a failed load is not tried again at every paint, only
            // when the DPI changes. The returned handle stays owned by the state and is replaced
            // at the next DPI change.
            iconDpi = dpi;
            const int size = ScaleBy(dpi, 48);
            icon.reset(static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0)));
        }
        return icon.get();
    }

    void Paint(HWND window, HDC dc, const RECT& client) override {
        GroupBoxLook look;
        look.style = StyleFromBits(GetWindowLongPtrW(window, GWL_STYLE));
        look.caption = WindowText(window);
        look.comment = comment;
        look.color = ResolveColor(color);
        look.font = detail::FontOf(window, *this);
        look.dpi = DpiOf(window);
        look.enabled = IsWindowEnabled(window) != FALSE;
        look.hover = hover;
        look.pressed = pressed;
        look.focused = GetFocus() == window;
        // Other looks leave the icon null and never cause it to be loaded.
        if (showIcon && look.style == GroupBoxStyle::Top)
            look.icon = ProgramIcon(look.dpi);
        // Every look but Top measures and draws with the font already in the dc, so the selection
        // must last through the whole call.
        ui::SelectedObject selected(dc, look.font);
        PaintGroupBox(dc, client, look);
    }
};

constexpr wchar_t className[] = L"TLumeGrpBox";

bool IsButton(HWND window) {
    return StyleFromBits(GetWindowLongPtrW(window, GWL_STYLE)) == GroupBoxStyle::Button;
}

LRESULT Handle(HWND window, GroupBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Other looks tell the dialog manager that they are static; the button look goes on to the
    // handling below.
    case WM_GETDLGCODE:
        if (!IsButton(window))
            return DLGC_STATIC;
        break;
    }
    // Only the button look is pressed and clicked.
    LRESULT result = 0;
    if (IsButton(window) && detail::HandleButtonInput(window, state, message, wParam, lParam,
                                                      {[&] { detail::Notify(window, BN_CLICKED); }}, result))
        return result;
    return detail::CommonMessage(window, state, message, wParam, lParam);
}

} // namespace

// Except for the Top look, the caller must have selected look.font into dc, since the painters use
// whatever font is there.
void PaintGroupBox(HDC dc, const RECT& client, const GroupBoxLook& look) {
    switch (look.style) {
    case GroupBoxStyle::Lume:
        PaintLume(dc, client, look);
        break;
    case GroupBoxStyle::Flat:
        PaintFlat(dc, client, look);
        break;
    case GroupBoxStyle::Square:
        PaintSquare(dc, client, look);
        break;
    case GroupBoxStyle::Top:
        PaintTop(dc, client, look);
        break;
    case GroupBoxStyle::Button:
        PaintButton(dc, client, look);
        break;
    }
}

void SetComment(HWND groupBox, const std::wstring& comment) {
    if (auto* state = detail::StateOf<GroupBoxState>(groupBox, className)) {
        state->comment = comment;
        // No background erase is asked for, because each painter starts by filling the whole
        // client area.
        InvalidateRect(groupBox, nullptr, FALSE);
    }
}

std::wstring Comment(HWND groupBox) {
    auto* state = detail::StateOf<GroupBoxState>(groupBox, className);
    return state ? state->comment : std::wstring();
}

void SetShowIcon(HWND groupBox, bool show) {
    if (auto* state = detail::StateOf<GroupBoxState>(groupBox, className)) {
        state->showIcon = show;
        InvalidateRect(groupBox, nullptr, FALSE);
    }
}

bool ShowIcon(HWND groupBox) {
    auto* state = detail::StateOf<GroupBoxState>(groupBox, className);
    return state && state->showIcon;
}

namespace detail {
LRESULT CALLBACK LumeGrpBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<GroupBoxState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
