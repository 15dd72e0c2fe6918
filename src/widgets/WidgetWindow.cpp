// The part all widgets share: state, font, hover, buffered painting, notifications, DPI.
#include "widgets/WidgetWindow.h"

#include "ui/WindowClass.h"

namespace widgets {

namespace {

// Turns window messages into changes of a shared WidgetState and into repaints. WM_PAINT reaches
// the state's virtual Paint through an off-screen bitmap, while WM_PRINTCLIENT draws straight into
// the asker's DC, which is how PaintParentBackground gets one widget's picture under another.
// AnyState ties this together: it knows a widget by the class names listed here and reads its
// state from the extra window bytes that RegisterWidgetClass reserves. A class missing from this
// list counts as a foreign window, so its colour cannot be set and it is not drawn as a backdrop.
const wchar_t* const widgetClasses[] = {L"TLumeGrpBox",   L"TLumeImg",    L"TLumeCheckBox",
                                        L"TLumeComboBox", L"TLumeUpDown", L"TWebLnk"};

void PaintBuffered(HWND window, detail::WidgetState& state, HDC target) {
    RECT client{};
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    ui::UniqueMemoryDc buffer(CreateCompatibleDC(target));
    ui::UniqueBitmap bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
    // Without a buffer the widget still appears, drawn directly, at the cost of possible flicker.
    if (!buffer || !bitmap) {
        state.Paint(window, target, client);
        return;
    }
    // Declared after the buffer and the bitmap, so it is destroyed before them; GDI does not
    // delete a bitmap that is still selected into a DC.
    ui::SelectedObject selected(buffer.get(), bitmap.get());
    state.Paint(window, buffer.get(), client);
    BitBlt(target, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
}

} // namespace

COLORREF ResolveColor(COLORREF color) {
    // The top bit marks a system colour and the low byte holds its index: 0x8000000F gives index
    // 15, COLOR_BTNFACE. Looked up at each call, so a changed colour scheme shows at the next
    // paint.
    if (color & 0x80000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0xFFFFFF;
}

void SetColor(HWND widget, COLORREF color) {
    if (auto* state = detail::AnyState(widget)) {
        state->color = color;
        InvalidateRect(widget, nullptr, FALSE);
    }
}

COLORREF Color(HWND widget) {
    auto* state = detail::AnyState(widget);
    return state ? state->color : CLR_INVALID;
}

int DpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up by name once, at run time, so the program also starts on systems whose user32
    // lacks this function.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // A zero answer, as for an invalid window, falls through to the screen's DPI.
    if (dpiForWindow && window)
        if (UINT dpi = dpiForWindow(window))
            return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int Scale(HWND window, int pixels) {
    return ScaleBy(DpiOf(window), pixels);
}

std::wstring WindowText(HWND window) {
    // One character more than the length, because GetWindowTextW also writes a terminator; the
    // resize then cuts to what was really copied, which is nothing on failure.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

namespace detail {

WidgetState* AnyState(HWND window) {
    wchar_t name[32] = {};
    if (!window || !GetClassNameW(window, name, 32))
        return nullptr;
    // The class is checked before slot 0 is read, since another class may keep anything there, or
    // nothing. The result is also null for a widget before WM_NCCREATE and once WM_NCDESTROY has
    // cleared the slot.
    for (const wchar_t* widgetClass : widgetClasses)
        if (lstrcmpiW(name, widgetClass) == 0)
            return reinterpret_cast<WidgetState*>(GetWindowLongPtrW(window, 0));
    return nullptr;
}

LRESULT CommonMessage(HWND window, WidgetState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        state.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_SETTEXT: {
        // DefWindowProc stores the caption, so it must run before the repaint is asked for.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        // A widget disabled in the middle of a press forgets it, so the later release does not
        // click.
        if (!wParam)
            state.pressed = false;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_STYLECHANGED:
    case WM_SYSCOLORCHANGE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_PAINT: {
        ui::PaintDc paint(window);
        if (paint.Dc())
            PaintBuffered(window, state, paint.Dc());
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Whoever asks has its own buffer (a link painting the panel it lies on): drawn straight
        // into it, without a second buffer of this widget's whole size.
        RECT client{};
        GetClientRect(window, &client);
        if (client.right > 0 && client.bottom > 0)
            state.Paint(window, reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_MOUSEMOVE:
        // TrackMouseEvent reports one leave only, so it is armed again at each entry; hover keeps
        // further moves from repeating this.
        if (!state.hover) {
            state.hover = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            state.HoverChanged(window);
        }
        return 0;
    case WM_MOUSELEAVE:
        if (state.hover || state.pressed) {
            state.hover = false;
            state.pressed = false;
            state.HoverChanged(window);
        }
        return 0;
    // Another window took the mouse, so the release may never arrive here and the press is
    // dropped.
    case WM_CAPTURECHANGED:
        if (state.pressed) {
            state.pressed = false;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HFONT FontOf(HWND window, const WidgetState& state) {
    if (state.font)
        return state.font;
    if (HWND parent = GetParent(window))
        if (auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
            return font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

ui::UniqueFont DerivedFont(HFONT base, int points, bool bold, bool underline, int dpi) {
    LOGFONTW description{};
    // If base is null or no longer a font, the description comes from the system's dialog font
    // instead.
    if (!GetObjectW(base, sizeof description, &description))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    // A negative height asks for character height without internal leading: 9 points at 96 DPI
    // give -MulDiv(9, 96, 72) = -12.
    if (points > 0)
        description.lfHeight = -MulDiv(points, dpi, 72);
    // Without bold the base font's own weight stays, whereas underline is set or cleared in either
    // case.
    if (bold)
        description.lfWeight = FW_BOLD;
    description.lfUnderline = underline ? TRUE : FALSE;
    return ui::UniqueFont(CreateFontIndirectW(&description));
}

void Notify(HWND window, WORD code) {
    if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                     reinterpret_cast<LPARAM>(window));
}

namespace {

// The widget this one sits on: a sibling below it in the z-order that covers it whole (a link on
// a side panel, a check box in a group box). Dialog templates put the boxes after what they hold.
HWND WidgetBeneath(HWND window) {
    RECT own{};
    GetWindowRect(window, &own);
    // Walks down the z-order, so the nearest match wins. Equal edges count as covering: a widget
    // spanning 20 to 80 fits a sibling spanning 20 to 200, but not one ending at 70.
    for (HWND below = GetWindow(window, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
        // Where it lies first: that rules out most siblings at the least cost.
        RECT area{};
        if (!GetWindowRect(below, &area) || area.left > own.left || area.top > own.top ||
            area.right < own.right || area.bottom < own.bottom)
            continue;
        if (IsWindowVisible(below) && AnyState(below))
            return below;
    }
    return nullptr;
}

} // namespace

bool HandleButtonInput(HWND window, WidgetState& state, UINT message, WPARAM wParam, LPARAM lParam,
                       const ButtonInput& input, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_GETDLGCODE: {
        // A button to the dialog manager, and Enter too when Enter clicks.
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        const bool enter = key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
        result = DLGC_BUTTON | (input.enterClicks && enter ? DLGC_WANTMESSAGE : 0);
        return true;
    }
    case WM_LBUTTONDOWN:
        state.pressed = true;
        // With the mouse captured, the release arrives even when the pointer has left the widget.
        SetCapture(window);
        if (input.focusOnPress && (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP))
            SetFocus(window);
        InvalidateRect(window, nullptr, FALSE);
        return true;
    case WM_LBUTTONUP: {
        // Kept in a local because ReleaseCapture sends WM_CAPTURECHANGED at once, which clears
        // pressed too. The click comes last, and nothing here touches the window or its state
        // after it.
        const bool wasPressed = state.pressed;
        state.pressed = false;
        if (GetCapture() == window)
            ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        RECT client{};
        GetClientRect(window, &client);
        // Under capture the coordinates can be negative, so they are read as signed: 0xFFFB is -5,
        // left of the client area, and no click follows.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (wasPressed && PtInRect(&client, at))
            input.click();
        return true;
    }
    case WM_KEYDOWN:
        if ((wParam == VK_SPACE || (input.enterClicks && wParam == VK_RETURN)) && FirstPress(lParam)) {
            input.click();
            return true;
        }
        return false;
    case BM_CLICK:
        // Code can send BM_CLICK to a disabled window, which the system would spare from mouse and
        // keyboard input.
        if (IsWindowEnabled(window))
            input.click();
        return true;
    default:
        return false;
    }
}

void PaintParentBackground(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    HWND parent = GetParent(window);
    HWND beneath = parent ? WidgetBeneath(window) : nullptr;
    HWND backdrop = beneath ? beneath : parent;
    if (!backdrop) {
        FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    POINT origin{0, 0};
    // Gives the window's corner in the backdrop's coordinates. For (30, 40) the viewport moves by
    // (-30, -40), so the backdrop's pixel (30, 40) lands on this window's (0, 0).
    MapWindowPoints(window, backdrop, &origin, 1);
    // Dialogs paint their face when erased, the widgets when asked to print.
    const int saved = SaveDC(dc);
    // Filled first, so a backdrop that draws nothing still leaves the dialog face colour.
    // RestoreDC later undoes the shift and whatever settings the backdrop changed in the DC.
    FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
    if (!beneath)
        SendMessageW(backdrop, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if (AnyState(backdrop))
        SendMessageW(backdrop, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
}

void DrawTextAt(HDC dc, const std::wstring& text, int x, int y, COLORREF colour) {
    // An empty rectangle suffices, as DT_NOCLIP lets the text run beyond it.
    RECT area{x, y, x, y};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
}

SIZE TextSize(HDC dc, const std::wstring& text) {
    RECT area{0, 0, 0, 0};
    // Empty text has no width but keeps the height of a line in the font selected into dc.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        return {0, metrics.tmHeight};
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_CALCRECT);
    return {area.right, area.bottom};
}

void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
    // An opaque rectangle without text fills the area with the background colour and needs no
    // brush; dc keeps that colour afterwards.
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

void FrameSolid(HDC dc, const RECT& area, COLORREF colour) {
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    FillSolid(dc, {area.left, area.top, area.right, area.top + 1}, colour);
    // Right and bottom are exclusive, so the last row inside is bottom - 1 and the last column
    // right - 1.
    FillSolid(dc, {area.left, area.bottom - 1, area.right, area.bottom}, colour);
    FillSolid(dc, {area.left, area.top, area.left + 1, area.bottom}, colour);
    FillSolid(dc, {area.right - 1, area.top, area.right, area.bottom}, colour);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    ui::UniquePen pen(CreatePen(PS_SOLID, 1, colour));
    ui::SelectedObject selected(dc, pen.get());
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

bool RegisterWidgetClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW description{};
    description.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = procedure;
    // Room for the one pointer that WidgetProc stores at offset 0 and AnyState reads back.
    description.cbWndExtra = sizeof(void*);
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.lpszClassName = name;
    return ui::RegisterWindowClass(description);
}

} // namespace detail

} // namespace widgets
