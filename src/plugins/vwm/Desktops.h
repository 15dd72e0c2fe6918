// What the pager remembers of each virtual desktop and what a switch or a release does with it,
// decided without touching a window: the window layer takes snapshots and carries out the plans.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vwm {

// One top-level window as it was when its desktop was left.
struct WindowRecord {
    HWND handle = nullptr;
    std::wstring caption;
    DWORD thread = 0;
    bool visible = false;
    bool enabled = false;
    bool minimized = false;
    RECT rectangle{};
    WINDOWPLACEMENT placement{};
};

// A handle as 8 upper-case hexadecimal digits.
std::wstring HandleText(HWND window);

// Whether a top-level window takes part in switching: tool windows (unless they also have the
// window-edge style), topmost windows and the pager's own form never do.
bool TakesPartInSwitching(DWORD extendedStyle, bool isPagerForm);

struct DesktopMemory {
    std::vector<WindowRecord> windows;
    HWND foreground = nullptr;
    std::vector<std::wstring> handleTexts; // in the order of windows

    // Replaces what is remembered with a new snapshot.
    void Remember(std::vector<WindowRecord> snapshot, HWND foregroundNow);
    const WindowRecord* Find(HWND window) const;
    bool Holds(HWND window) const { return Find(window) != nullptr; }
};

using ExcludedWindows = std::vector<std::wstring>; // handle texts

struct SwitchPlan {
    std::vector<WindowRecord> hide;    // from the desktop being left
    std::vector<WindowRecord> restore; // placements to set again, from the chosen desktop
    HWND foreground = nullptr;
};

// What switching from the desktop just remembered to the chosen one does.
SwitchPlan PlanSwitch(const DesktopMemory& leaving, const DesktopMemory& chosen,
                      const ExcludedWindows& excluded);

// The placements set again when the pager goes away while `current` is shown: every window that
// was visible when its desktop was left and is not on screen now, desktops 1 to 4 in turn. A
// window on screen now is left where the user has it.
std::vector<WindowRecord> PlanRelease(const std::array<DesktopMemory, 4>& desktops,
                                      const ExcludedWindows& excluded,
                                      const std::function<bool(HWND)>& visibleNow);

} // namespace vwm
