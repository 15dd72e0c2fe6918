// The pager's memory of the desktops and its switch and release plans.
#include "plugins/vwm/Desktops.h"

#include <algorithm>
#include <cstdio>

namespace vwm {

namespace {

// Matching is by text, so an entry counts only when spelled exactly as HandleText writes it: upper
// case and padded to 8 digits.
bool IsExcluded(const ExcludedWindows& excluded, HWND window) {
    return std::find(excluded.begin(), excluded.end(), HandleText(window)) != excluded.end();
}

} // namespace

// Only the low 32 bits are written, which are the significant ones of a window handle even in a
// 64-bit process: 0x1A2B gives "00001A2B".
std::wstring HandleText(HWND window) {
    wchar_t text[16]{};
    std::swprintf(text, 16, L"%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window) & 0xFFFFFFFFu));
    return text;
}

bool TakesPartInSwitching(DWORD extendedStyle, bool isPagerForm) {
    if (isPagerForm)
        return false;
    // A tool window with the window-edge style gets past this line but is still refused below when
    // it is topmost.
    if ((extendedStyle & WS_EX_TOOLWINDOW) && !(extendedStyle & WS_EX_WINDOWEDGE))
        return false;
    return !(extendedStyle & WS_EX_TOPMOST);
}

void DesktopMemory::Remember(std::vector<WindowRecord> snapshot, HWND foregroundNow) {
    windows = std::move(snapshot);
    foreground = foregroundNow;
    // Rebuilt along with windows, so that the text at an index belongs to the record at that
    // index.
    handleTexts.clear();
    for (const WindowRecord& record : windows)
        handleTexts.push_back(HandleText(record.handle));
}

const WindowRecord* DesktopMemory::Find(HWND window) const {
    for (const WindowRecord& record : windows)
        if (record.handle == window)
            return &record;
    return nullptr;
}

// A window visible on both desktops is not hidden, yet it is in restore, so its placement for the
// chosen desktop is set again. One that the chosen desktop lacks or recorded as invisible goes to
// hide.
SwitchPlan PlanSwitch(const DesktopMemory& leaving, const DesktopMemory& chosen,
                      const ExcludedWindows& excluded) {
    SwitchPlan plan;
    for (const WindowRecord& record : leaving.windows) {
        if (IsExcluded(excluded, record.handle))
            continue;
        const WindowRecord* there = chosen.Find(record.handle);
        if (!there || !there->visible)
            plan.hide.push_back(record);
    }
    for (const WindowRecord& record : chosen.windows)
        if (record.visible && !IsExcluded(excluded, record.handle))
            plan.restore.push_back(record);
    plan.foreground = chosen.foreground;
    return plan;
}

// A window recorded as visible on several desktops is listed once for each, so the
// highest-numbered desktop's placement comes last.
std::vector<WindowRecord> PlanRelease(const std::array<DesktopMemory, 4>& desktops,
                                      const ExcludedWindows& excluded,
                                      const std::function<bool(HWND)>& visibleNow) {
    std::vector<WindowRecord> restore;
    for (const DesktopMemory& desktop : desktops)
        for (const WindowRecord& record : desktop.windows)
            if (record.visible && !IsExcluded(excluded, record.handle) && !visibleNow(record.handle))
                restore.push_back(record);
    return restore;
}

} // namespace vwm
