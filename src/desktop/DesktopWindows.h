// The shell's own windows (taskbar, desktop icon view), window stacking, and the desktop work area.
#pragma once

#include "base/Handles.h"
#include "ui/Timer.h"

#include <windows.h>

#include <functional>
#include <vector>
#include <optional>

namespace desktop {

// The top-level window of class "Shell_TrayWnd", or null.
HWND FindSystemTaskbar();

// The desktop icon view: first child of the "Progman" / "Program Manager" window, or null.
HWND FindDesktopIconView();

// Hides and disables the desktop icon view, or shows and enables it again.
void SetDesktopIconsHidden(bool hidden);

// The window SetWindowPos places the window after for a stacking mode: 0 not topmost, 1 topmost,
// 2 bottom, 3 top (not topmost). No value for any other mode.
std::optional<HWND> WindowOrderInsertAfter(int mode);

// Restacks the window without moving or resizing it; modes 1 to 3 do not activate it.
void SetWindowOrder(HWND window, int mode);

// Puts a topmost window above every other window, on the screen as well: the window leaves the
// topmost band and comes back, a stacking change that every system passes on to the screen. (Wine's
// X11 driver shows a window that was shown after ours above it until our stacking changes again.)
void RaiseTopmost(HWND window);

// What a DesktopWatch reports.
struct DesktopEvents {
    // A window of another program that is not topmost came to the front (a program started, a
    // window the user clicked), or the front one was shown or moved.
    std::function<void()> otherWindowInFront;
    // A shown top-level window went, moved, was minimised or restored: the desktop behind it has
    // been redrawn (under Wine's virtual desktop over shaped windows too).
    std::function<void()> windowsChanged;
    // The desktop window lost its thread: the process behind the desktop ended (under Wine the
    // virtual desktop, and every window on it, has gone from the screen). Reported once.
    std::function<void()> desktopGone;
};

// The system's events for top-level windows as SetWinEventHook reports them to other programs: a
// window made, shown, hidden, moved, minimised or restored, or brought to the front. Reported on the
// thread that made this, from its message loop.
class WindowEvents {
  public:
    explicit WindowEvents(std::function<void(DWORD event, HWND window)> onEvent);
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // Whether the system has reported more than the creation of another program's window: it then
    // reports every change (Wine reports only new windows), and a watch may scan rarely.
    static bool SystemReportsChanges();
    // For the hook.
    void Report(DWORD event, HWND window) const;

  private:
    std::function<void(DWORD, HWND)> onEvent_;
    base::UniqueWinEventHook systemEvents_;
    base::UniqueWinEventHook objectEvents_;
};

// How often a watch that follows the window events scans for what they may miss.
inline constexpr unsigned WindowScanMs = 1000;     // while the system may leave changes unreported
inline constexpr unsigned SlowWindowScanMs = 5000; // once it has reported more than new windows
// WindowScanMs or SlowWindowScanMs as the system reports; TILESCAPE_WINDOW_SCAN_MS in the
// environment sets it instead (tests turn the scan down to a day to see the events alone).
unsigned WindowScanInterval();

// Watches the front window, the shown windows and the desktop on the thread that made the watch:
// it looks at once when a window event comes, and scans every WindowScanInterval() for what the
// system does not report.
class DesktopWatch {
  public:
    // scanMs: the safety scan's interval to start with; 0 scans never (events alone, for tests).
    explicit DesktopWatch(DesktopEvents events, unsigned scanMs = WindowScanInterval());
    ~DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

  private:
    static constexpr unsigned EventDelayMs = 10; // a burst of events makes one look
    void Poll();

    DesktopEvents events_;
    HWND front_ = nullptr; // the front window as last seen: its handle, whether shown, where
    bool frontShown_ = false;
    RECT frontAt_{};
    bool again_ = false; // the front window changed on the last look
    bool desktopGone_ = false;
    // The shown top-level windows as last seen.
    struct WindowPlace {
        HWND window;
        RECT rect;
        bool minimized;
        bool operator==(const WindowPlace& other) const {
            return window == other.window && EqualRect(&rect, &other.rect) && minimized == other.minimized;
        }
    };
    std::vector<WindowPlace> windows_;
    unsigned scanInterval_;
    ui::Timer scan_;
    ui::Timer soon_;
    WindowEvents windowEvents_;
};

// The desktop work area, set with the change broadcast to other programs.
bool SetWorkArea(const RECT& area);
RECT GetWorkArea();

} // namespace desktop
