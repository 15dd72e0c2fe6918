// TWebLnk: a web or e-mail link label (LNKS_ style bits). Under the pointer it is underlined in its
// hover colour; a click, Space, Enter or its mnemonic opens the link with the shell, then tells the
// parent BN_CLICKED. Only http://, https:// and mailto: targets are opened.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace widgets {

// What a link shows; painting depends on nothing else. No background: the caller has put what
// lies behind it into dc already.
struct WebLinkLook {
    std::wstring caption;
    COLORREF colour = RGB(0, 0, 0);
    bool underline = false;
    bool enabled = true;
    bool focused = false;
    HFONT font = nullptr;
    int dpi = 96;
};

void PaintWebLink(HDC dc, const RECT& client, const WebLinkLook& look);

// What a click opens: the link, or "mailto:" + link for an e-mail link; empty when the target is
// not a web or e-mail address (nothing is opened then).
std::wstring LinkTarget(const std::wstring& link, bool email);

// How targets are opened: the shell's "open" verb, owned by the desktop window, shown normally.
// Tests put their own in place; an empty function restores the shell.
using LinkOpener = std::function<void(const std::wstring& target)>;
void SetLinkOpener(LinkOpener opener);

void SetLink(HWND webLink, const std::wstring& link);
std::wstring Link(HWND webLink);
// The text colour under the pointer (the normal one is the widget's Color).
void SetColorOn(HWND webLink, COLORREF colour);
COLORREF ColorOn(HWND webLink);

namespace detail {
LRESULT CALLBACK WebLnkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
