/*
 * Keeps one window handle for the whole program, null until set.
 */
#include "desktop/ApplicationWindow.h"

namespace desktop {

namespace {
HWND applicationWindow = nullptr;
}

void SetApplicationWindow(HWND window) {
    applicationWindow = window;
}

HWND ApplicationWindow() {
    return applicationWindow;
}

} // namespace desktop
