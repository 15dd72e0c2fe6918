// The shell's own windows (taskbar, desktop icon view), window stacking, and the desktop work area.
#pragma once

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

// Looks at the front window, the shown windows and the desktop a few times a second, on the thread that made the
// watch: not every system reports a new front window to other programs.
class DesktopWatch {
  public:
    explicit DesktopWatch(DesktopEvents events);
    ~DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

  private:
    static constexpr unsigned PollMs = 250;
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
    ui::Timer timer_;
};

// The desktop work area, set with the change broadcast to other programs.
bool SetWorkArea(const RECT& area);
RECT GetWorkArea();

} // namespace desktop
