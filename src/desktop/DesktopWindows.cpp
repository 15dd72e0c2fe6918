#include "desktop/DesktopWindows.h"

#include <utility>

namespace desktop {

HWND FindSystemTaskbar() {
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

HWND FindDesktopIconView() {
    HWND desktop = FindWindowW(L"Progman", L"Program Manager");
    return desktop ? GetWindow(desktop, GW_CHILD) : nullptr;
}

void SetDesktopIconsHidden(bool hidden) {
    HWND view = FindDesktopIconView();
    if (!view)
        return;
    if (hidden) {
        ShowWindow(view, SW_HIDE);
        EnableWindow(view, FALSE);
    } else {
        ShowWindow(view, SW_SHOW);
        EnableWindow(view, TRUE);
    }
}

std::optional<HWND> WindowOrderInsertAfter(int mode) {
    switch (mode) {
    case 0:
        return HWND_NOTOPMOST;
    case 1:
        return HWND_TOPMOST;
    case 2:
        return HWND_BOTTOM;
    case 3:
        return HWND_TOP;
    default:
        return std::nullopt;
    }
}

void SetWindowOrder(HWND window, int mode) {
    std::optional<HWND> after = WindowOrderInsertAfter(mode);
    if (!after)
        return;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE;
    if (mode != 0)
        flags |= SWP_NOACTIVATE;
    SetWindowPos(window, *after, 0, 0, 0, 0, flags);
}

void RaiseTopmost(HWND window) {
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
}

DesktopWatch::DesktopWatch(DesktopEvents events)
    : events_(std::move(events)), timer_(
                                      PollMs, [this] { Poll(); }, true) {}

DesktopWatch::~DesktopWatch() = default;

void DesktopWatch::Poll() {
    if (!desktopGone_ && GetWindowThreadProcessId(GetDesktopWindow(), nullptr) == 0) {
        desktopGone_ = true;
        if (events_.desktopGone)
            events_.desktopGone();
        return;
    }
    std::vector<WindowPlace> windows;
    windows.reserve(windows_.size() + 8);
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            if (IsWindowVisible(window)) {
                WindowPlace place{window, {}, IsIconic(window) != FALSE};
                GetWindowRect(window, &place.rect);
                reinterpret_cast<std::vector<WindowPlace>*>(context)->push_back(place);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    if (windows != windows_) {
        windows_ = std::move(windows);
        if (events_.windowsChanged)
            events_.windowsChanged();
    }

    HWND front = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    // Another program's top-level window; a topmost one stays above everything anyway.
    const bool other = front && process != GetCurrentProcessId() && GetAncestor(front, GA_ROOT) == front &&
                       !(GetWindowLongPtrW(front, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT at{};
    if (other)
        GetWindowRect(front, &at);
    const bool shown = other && IsWindowVisible(front);
    const bool changed = front != front_ || shown != frontShown_ || !EqualRect(&at, &frontAt_);
    front_ = front;
    frontShown_ = shown;
    frontAt_ = at;
    // A window reaches the screen a moment after it comes to the front: one more call then.
    const bool call = other && (changed || again_);
    again_ = other && changed;
    if (call && events_.otherWindowInFront)
        events_.otherWindowInFront();
}

bool SetWorkArea(const RECT& area) {
    RECT copy = area;
    return SystemParametersInfoW(SPI_SETWORKAREA, 0, &copy, SPIF_SENDCHANGE) != FALSE;
}

RECT GetWorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace desktop
