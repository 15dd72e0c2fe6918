// TWebLnk: hover look and opening the link.
#include "widgets/WebLnk.h"

#include "widgets/WidgetStyles.h"
#include "widgets/WidgetWindow.h"

#include <shellapi.h>

#include <cwctype>

namespace widgets {

namespace {

// Shows a caption that changes colour and gains an underline under the pointer, and opens an
// address when clicked. Click passes the stored link through LinkTarget, which yields an empty
// string for what it does not accept, and gives the result to the installed opener or, if there is
// none, to the shell. The parent is notified even when nothing was opened. The opener is shared by
// all these windows, while link and colours belong to each one.
constexpr wchar_t className[] = L"TWebLnk";

LinkOpener& Opener() {
    // Built at first use and empty until SetLinkOpener is called, which makes Click fall back to
    // the shell.
    static LinkOpener opener;
    return opener;
}

void OpenWithShell(const std::wstring& target) {
    // The result is not looked at, so a failed launch goes unreported.
    ShellExecuteW(GetDesktopWindow(), L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Only the text is folded to lower case, so prefix must be given in lower case. A text shorter
// than the prefix does not match.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::towlower(text[i]) != prefix[i])
            return false;
    return true;
}

struct WebLinkState : detail::WidgetState {
    std::wstring link;
    COLORREF colorOn = RGB(0, 0, 255);

    WebLinkState() { color = SystemColor(COLOR_WINDOWTEXT); }

    void Paint(HWND window, HDC dc, const RECT& client) override {
        WebLinkLook look;
        look.caption = WindowText(window);
        look.colour = ResolveColor(hover ? colorOn : color);
        look.underline = hover;
        look.enabled = IsWindowEnabled(window) != FALSE;
        look.focused = GetFocus() == window;
        look.font = detail::FontOf(window, *this);
        look.dpi = DpiOf(window);
        // Must come before PaintWebLink, which draws text and focus but fills no background.
        detail::PaintParentBackground(window, dc);
        PaintWebLink(dc, client, look);
    }
};

WebLinkState* StateOf(HWND window) {
    return detail::StateOf<WebLinkState>(window, className);
}

void Click(HWND window, WebLinkState& state) {
    const bool email = (GetWindowLongPtrW(window, GWL_STYLE) & LNKS_STYLEMASK) == LNKS_EMAIL;
    const std::wstring target = LinkTarget(state.link, email);
    if (!target.empty()) {
        if (Opener())
            Opener()(target);
        else
            OpenWithShell(target);
    }
    // Opening may let other code run and destroy this window, so it is tested again, and state is
    // not used after the opener returns.
    if (IsWindow(window))
        detail::Notify(window, BN_CLICKED);
}

LRESULT Handle(HWND window, WebLinkState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        // Without hover the message goes on to the common handling.
        if (LOWORD(lParam) == HTCLIENT && state.hover) {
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

void PaintWebLink(HDC dc, const RECT& r, const WebLinkLook& look) {
    ui::UniqueFont underlined;
    if (look.underline)
        underlined = detail::DerivedFont(look.font, 0, false, true, look.dpi);
    // The plain font serves both when no underline is wanted and when the underlined font could
    // not be made.
    ui::SelectedObject selected(dc, underlined ? underlined.get() : look.font);
    const SIZE size = detail::TextSize(dc, look.caption);
    const int y = (r.bottom - size.cy) / 2;
    if (look.enabled) {
        detail::DrawTextAt(dc, look.caption, 0, y, look.colour);
    } else {
        // The highlight copy, one pixel right and down, has to go first so that the grey text lies
        // over it and looks embossed.
        detail::DrawTextAt(dc, look.caption, 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        detail::DrawTextAt(dc, look.caption, 0, y, GetSysColor(COLOR_GRAYTEXT));
    }
    if (look.focused) {
        // Cut off at the control's right edge: a caption 120 wide in a client 100 wide gives 100,
        // not 121.
        RECT focus{0, y, std::min(static_cast<int>(r.right), static_cast<int>(size.cx) + 1), y + size.cy};
        DrawFocusRect(dc, &focus);
    }
}

std::wstring LinkTarget(const std::wstring& link, bool email) {
    // The link comes from outside: only web and e-mail addresses are handed to the shell, never a
    // program, a file or another protocol.
    const std::wstring target = email ? L"mailto:" + link : link;
    if (StartsWithNoCase(target, L"http://") || StartsWithNoCase(target, L"https://") ||
        StartsWithNoCase(target, L"mailto:"))
        if (target.find_first_of(L"\r\n") == std::wstring::npos)
            return target;
    return {};
}

// Replaces the opener for every link window; an empty one brings the shell back.
void SetLinkOpener(LinkOpener opener) {
    Opener() = std::move(opener);
}

// No repaint is needed, as the link is not drawn. It is not checked here but at each click.
void SetLink(HWND webLink, const std::wstring& link) {
    if (auto* state = StateOf(webLink))
        state->link = link;
}

std::wstring Link(HWND webLink) {
    auto* state = StateOf(webLink);
    return state ? state->link : std::wstring();
}

void SetColorOn(HWND webLink, COLORREF colour) {
    if (auto* state = StateOf(webLink)) {
        state->colorOn = colour;
        InvalidateRect(webLink, nullptr, FALSE);
    }
}

COLORREF ColorOn(HWND webLink) {
    auto* state = StateOf(webLink);
    // CLR_INVALID marks a window without a state, as no real colour has that value.
    return state ? state->colorOn : CLR_INVALID;
}

namespace detail {
LRESULT CALLBACK WebLnkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<WebLinkState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
