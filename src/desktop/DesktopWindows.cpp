/*
 * Finds and arranges the system's desktop windows and watches for changes in the windows on
 * screen. System events reach one callback, which looks up the listener in a shared list; the
 * watch answers them by starting a short timer. That timer and a repeating one both lead to Poll,
 * which compares the present windows with those it saw last and calls the handlers. The hooks
 * deliver through the message loop of the thread that made them, so that thread must keep pumping
 * messages. The shared list and flag have no lock.
 */
#include "desktop/DesktopWindows.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

namespace desktop {

HWND FindSystemTaskbar() {
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

HWND FindDesktopIconView() {
    HWND desktop = FindWindowW(L"Progman", L"Program Manager");
    // Takes the first child of the Program Manager window; null when that window or its child is
    // not there.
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

// HWND_TOP is itself a null handle, so an unknown mode needs the empty optional to be told apart
// from mode 3.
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
    // Only mode 0 lets the call activate the window.
    if (mode != 0)
        flags |= SWP_NOACTIVATE;
    SetWindowPos(window, *after, 0, 0, 0, 0, flags);
}

void RaiseTopmost(HWND window) {
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // A window that is already topmost is taken out of that group first, so that entering it again
    // puts it above the other topmost windows.
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
}

namespace {

// The hooks made so far and who hears each.
std::vector<std::pair<HWINEVENTHOOK, const WindowEvents*>> hooks;
// Set by the first suitable event from another program's window and never cleared. From then on
// WindowScanInterval returns the slow interval, unless the environment sets one.
bool reportsChanges = false;

void CALLBACK WindowEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD,
                          DWORD) {
    // Only top-level windows themselves: not their parts, nor the pointer, nor the caret.
    if (!window || object != OBJID_WINDOW || child != CHILDID_SELF || GetAncestor(window, GA_ROOT) != window)
        return;
    switch (event) {
    case EVENT_SYSTEM_FOREGROUND:
    case EVENT_SYSTEM_MINIMIZESTART:
    case EVENT_SYSTEM_MINIMIZEEND:
    case EVENT_OBJECT_DESTROY:
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
    case EVENT_OBJECT_LOCATIONCHANGE:
        if (!reportsChanges) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // The program's own windows do not count, as their events do not show that other
            // programs' changes are reported. Process 0 means the window is already gone.
            reportsChanges = process != 0 && process != GetCurrentProcessId();
        }
        break;
    // Passed on to the listener, but not taken as a sign that changes are reported.
    case EVENT_OBJECT_CREATE:
        break;
    // The hooks cover whole ranges of events, so the unwanted ones in between are dropped here.
    default:
        return;
    }
    for (const auto& [made, listener] : hooks)
        if (made == hook) {
            listener->Report(event, window);
            return;
        }
}

} // namespace

WindowEvents::WindowEvents(std::function<void(DWORD, HWND)> onEvent)
    : onEvent_(std::move(onEvent)),
      systemEvents_(SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_MINIMIZEEND, nullptr, WindowEvent,
                                    0, 0, WINEVENT_OUTOFCONTEXT)),
      objectEvents_(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, WindowEvent, 0,
                                    0, WINEVENT_OUTOFCONTEXT)) {
    // A hook that could not be set gets no entry. The list holds the object's address, so the
    // object must not move while it is listed.
    for (HWINEVENTHOOK hook : {systemEvents_.get(), objectEvents_.get()})
        if (hook)
            hooks.emplace_back(hook, this);
}

WindowEvents::~WindowEvents() {
    // Runs before the members are destroyed, so an event that still arrives finds no listener and
    // is dropped.
    std::erase_if(hooks, [this](const auto& entry) { return entry.second == this; });
}

bool WindowEvents::SystemReportsChanges() {
    return reportsChanges;
}

unsigned WindowScanInterval() {
    // Read once, at the first call. A value of "250" fixes the interval at 250; an unset, overlong
    // or non-numeric one gives 0, which leaves the choice to the lines below.
    static const unsigned chosen = [] {
        wchar_t text[16] = {};
        const DWORD length = GetEnvironmentVariableW(L"TILESCAPE_WINDOW_SCAN_MS", text, 16);
        return length > 0 && length < 16 ? static_cast<unsigned>(std::wcstoul(text, nullptr, 10)) : 0u;
    }();
    if (chosen != 0)
        return chosen;
    return WindowEvents::SystemReportsChanges() ? SlowWindowScanMs : WindowScanMs;
}

void WindowEvents::Report(DWORD event, HWND window) const {
    if (onEvent_)
        onEvent_(event, window);
}

// A scan interval of 0 leaves the repeating timer switched off, though it is still made with an
// interval of at least 1. The watch then polls only after events and once at the start.
DesktopWatch::DesktopWatch(DesktopEvents events, unsigned scanMs)
    : events_(std::move(events)), scanInterval_(scanMs),
      scan_(
          std::max(scanMs, 1u), [this] { Poll(); }, scanMs != 0),
      soon_(EventDelayMs,
            [this] {
                // Switched off before the poll, so that it fires once per start and an event
                // arriving during the poll can start it again.
                soon_.SetEnabled(false);
                Poll();
            }),
      windowEvents_([this](DWORD, HWND) {
          // A running timer is left alone, so a burst of events leads to one poll and a steady
          // stream cannot keep putting it off.
          if (!soon_.Enabled())
              soon_.SetEnabled(true);
      }) {
    // The first look comes from the message loop, once the program around the watch is made.
    soon_.SetEnabled(true);
}

DesktopWatch::~DesktopWatch() = default;

void DesktopWatch::Poll() {
    // A thread id of 0 means the desktop window no longer exists. The flag makes this report
    // happen once; later polls go on with the rest.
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
            // One look at the style tells both whether it shows and whether it is minimised (a
            // trip to the system each, for another program's window).
            const LONG style = GetWindowLongW(window, GWL_STYLE);
            if (style & WS_VISIBLE) {
                WindowPlace place{window, {}, (style & WS_MINIMIZE) != 0};
                GetWindowRect(window, &place.rect);
                reinterpret_cast<std::vector<WindowPlace>*>(context)->push_back(place);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // The order counts in this comparison, so the same windows listed in a different order are a
    // change too.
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
    // Stays all zero unless another program's window is in front, so moving one of the program's
    // own windows does not count as a change.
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
    // After a change the next poll calls once more: changed, then unchanged gives two calls, and a
    // third quiet poll gives none.
    again_ = other && changed;
    // Checked on each poll because the wanted interval changes once events prove to arrive. A scan
    // that is switched off stays off.
    if (const unsigned wanted = WindowScanInterval(); scan_.Enabled() && wanted != scanInterval_) {
        scanInterval_ = wanted;
        scan_.SetInterval(wanted);
    }
    if (call && events_.otherWindowInFront)
        events_.otherWindowInFront();
}

bool SetWorkArea(const RECT& area) {
    // The system call takes a non-const pointer, hence the copy. SPIF_SENDCHANGE tells other
    // windows of the change, and without SPIF_UPDATEINIFILE it is not stored in the user's
    // profile.
    RECT copy = area;
    return SystemParametersInfoW(SPI_SETWORKAREA, 0, &copy, SPIF_SENDCHANGE) != FALSE;
}

RECT GetWorkArea() {
    // Remains an empty rectangle if the call fails.
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace desktop
