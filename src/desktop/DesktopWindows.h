// The shell's own windows (taskbar, desktop icon view), window stacking, and the desktop work area.
#pragma once

#include <windows.h>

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

// The desktop work area, set with the change broadcast to other programs.
bool SetWorkArea(const RECT& area);
RECT GetWorkArea();

} // namespace desktop
