// The one way the tests wait: this thread's messages are dispatched while a condition is polled.
// A test waits on what it sees; the time limit is only a safety net for a test that would fail
// anyway, so it is never shorter than SafetyNet, whatever a call site asks for.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace testing_support {

inline constexpr std::chrono::milliseconds SafetyNet{30'000};

// Dispatches this thread's messages until the condition holds (true) or the limit has passed
// (false). The condition is asked after every message, since a timer can keep the queue busy.
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = SafetyNet) {
    const auto deadline = std::chrono::steady_clock::now() + std::max(limit, SafetyNet);
    for (;;) {
        if (condition())
            return true;
        MSG message;
        // The limit holds while messages keep coming too.
        while (std::chrono::steady_clock::now() < deadline &&
               PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (condition())
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
inline bool PumpUntil(const std::function<bool()>& condition, int limitMs) {
    return PumpUntil(condition, std::chrono::milliseconds(limitMs));
}

// Dispatches what is queued now and what arrives within the given time. Not for proving that
// something does not happen: wait for a later event that is handled after it instead.
inline void PumpFor(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 10)),
                                  QS_ALLINPUT);
    }
}
inline void PumpFor(int milliseconds) {
    PumpFor(std::chrono::milliseconds(milliseconds));
}

// Dispatches everything this thread has queued now, without waiting.
inline void PumpQueued() {
    PumpFor(std::chrono::milliseconds(0));
}

// Dispatches every message posted to this thread before the call: a marker posted now comes back
// after them. How a test sees that something a posted message could have caused did not happen.
inline bool PumpPosted() {
    static const UINT marker = RegisterWindowMessageW(L"TilescapeTestPumpMarker");
    static thread_local int sent = 0, seen = 0;
    const int mine = ++sent;
    if (!PostThreadMessageW(GetCurrentThreadId(), marker, 0, mine))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + SafetyNet;
    while (std::chrono::steady_clock::now() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.hwnd == nullptr && message.message == marker) {
                seen = static_cast<int>(message.lParam);
                if (seen >= mine)
                    return true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

// Dispatches this thread's messages until a timer of the given interval, started now, has ticked
// `ticks` times: a timer of this thread that is due as often has had its turns by then. How a test
// sees that a stopped timer ticks no more.
inline bool PumpTimerTurns(UINT intervalMs, int ticks = 2) {
    static thread_local int ticked = 0;
    ticked = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, intervalMs, [](HWND, UINT, UINT_PTR, DWORD) { ++ticked; });
    if (!timer)
        return false;
    const bool done = PumpUntil([&] { return ticked >= ticks; });
    KillTimer(nullptr, timer);
    return done;
}

// Returns once the window's thread has handled every message posted to it before the call (or is
// inside a modal loop that the handling opened): a thread handles the messages sent to it before
// it takes the next posted one, so the second of two sent messages is handled after those posted.
// This is how a test sees that another thread's asynchronous work (ShowWindowAsync, a posted
// request) is done, or that something a posted message could have caused did not happen. False
// when the thread does not answer.
inline bool HandledPostedMessages(HWND window) {
    DWORD_PTR answer = 0;
    for (int i = 0; i < 2; ++i)
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(SafetyNet.count()),
                                 &answer))
            return false;
    return true;
}

} // namespace testing_support
