// Timers on a hidden message-only window of the thread that starts them: modal loops (menus,
// message boxes) dispatch its WM_TIMER like any window message, so ticks keep coming there too.
#include "ui/Timer.h"

#include "ui/Handles.h"
#include "ui/WindowClass.h"

#include <atomic>
#include <unordered_map>

namespace ui {

namespace {

constexpr wchar_t timerClass[] = L"TilescapeTimers";

using Ticks = std::unordered_map<UINT_PTR, const std::function<void()>*>;

// The running timers of this thread by identifier.
Ticks& RunningTimers() {
    thread_local Ticks timers;
    return timers;
}

LRESULT CALLBACK TimerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER)
        return DefWindowProcW(window, message, wParam, lParam);
    // A WM_TIMER already queued when its timer stopped finds nothing here.
    auto found = RunningTimers().find(wParam);
    if (found == RunningTimers().end())
        return 0;
    try {
        // A copy, so that a handler may stop, change or delete its own timer.
        std::function<void()> tick = *found->second;
        if (tick)
            tick();
    } catch (...) {
    }
    return 0;
}

HWND TimerWindow() {
    thread_local UniqueWindow window = [] {
        static const bool registered = [] {
            WNDCLASSEXW description{};
            description.lpfnWndProc = TimerWindowProcedure;
            description.lpszClassName = timerClass;
            return RegisterWindowClass(description);
        }();
        if (!registered)
            return UniqueWindow();
        return UniqueWindow(
            CreateWindowExW(0, timerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, CodeModule(), nullptr));
    }();
    return window.get();
}

// Never reused, so a late WM_TIMER of a stopped timer cannot reach a newer one.
std::atomic<UINT_PTR> lastIdentifier{0};

} // namespace

Timer::Timer(unsigned intervalMs, std::function<void()> onTick, bool enabled)
    : interval_(intervalMs), onTick_(std::move(onTick)) {
    SetEnabled(enabled);
}

Timer::~Timer() {
    SetEnabled(false);
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == Enabled())
        return;
    if (!enabled) {
        KillTimer(TimerWindow(), static_cast<UINT_PTR>(id_));
        RunningTimers().erase(static_cast<UINT_PTR>(id_));
        id_ = 0;
        return;
    }
    const UINT_PTR id = ++lastIdentifier;
    if (!TimerWindow() || !SetTimer(TimerWindow(), id, interval_, nullptr))
        return;
    RunningTimers()[id] = &onTick_;
    id_ = id;
}

void Timer::SetInterval(unsigned intervalMs) {
    interval_ = intervalMs;
    // Setting an existing timer again restarts its count with the new interval.
    if (Enabled())
        SetTimer(TimerWindow(), static_cast<UINT_PTR>(id_), interval_, nullptr);
}

} // namespace ui
