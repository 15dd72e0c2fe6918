// The keyboard's way to the desktop menu: the menu key, or Shift+F10, pressed while the bare
// desktop is in front opens the desktop menu at the pointer, as a right click there does. A
// low-level keyboard hook of the main thread sees the keys; the main window hears of them as of a
// bare-desktop right click.
#pragma once

#include "base/Handles.h"

#include <windows.h>

namespace app {

// Whether this key press (not a release) opens the desktop menu: the menu key alone, or F10 with
// Shift and no other modifier, while the desktop is the window in front.
bool OpensDesktopMenu(DWORD key, bool shift, bool controlOrAlt, bool desktopInFront);

// Whether the window in front is the bare desktop (or nothing is in front).
bool DesktopInFront(HWND front);

class DesktopMenuKey {
  public:
    // Watches the keyboard for the main window until destroyed; one at a time in a process.
    explicit DesktopMenuKey(HWND mainWindow);
    ~DesktopMenuKey();
    DesktopMenuKey(const DesktopMenuKey&) = delete;
    DesktopMenuKey& operator=(const DesktopMenuKey&) = delete;

    bool Installed() const { return static_cast<bool>(hook_); }

  private:
    base::UniqueHook hook_;
};

} // namespace app
