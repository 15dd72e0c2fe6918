// The program's side of the taskbar's watchdog, TLXWATCH.EXE beside the program: the shared block
// in which the taskbar keeps what it took from the Windows taskbar and which windows it parked
// away, and the watchdog's start and goodbye. The watchdog gives all that back when the program is
// killed, and holds the notification area in a window of its own, which a kill of the program does
// not destroy.
#pragma once

#include <windows.h>

#include <cstddef>

namespace taskbar {

// Makes the block of this process when it is not there yet (the taskbar starts).
void OpenWatchBlock();

// Makes sure the watchdog runs; `trayForm` (when not null) is the window that gets the mouse of
// the notification area. With `wantHost`, waits until the watchdog's window for the notification
// area is there and returns it; null when there is no watchdog or it has no such window, and the
// program then keeps the notification area in a window of its own.
HWND StartWatchdog(HWND trayForm, bool wantHost);

// Everything is given back: tells the watchdog goodbye and waits a moment for it to end.
void StopWatchdog();

// The records the watchdog reads, kept beside the program's own crash-path records. No heap, no
// lock; nothing happens before the block exists.
void WatchTaken(HWND shellTray, HWND tray, HWND clock, POINT clockPlace, bool hiddenAtStart) noexcept;
void WatchGivenBack() noexcept;
void WatchParked(std::size_t index, HWND window, LONG left, LONG top, int dx, int dy) noexcept;
void WatchParkedCount(std::size_t count) noexcept;

} // namespace taskbar
