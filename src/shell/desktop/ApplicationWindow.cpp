/*
 * Holds one window handle for others to read, null until set.
 */
#include "shell/desktop/ApplicationWindow.h"

namespace shell {

namespace {
HWND applicationWindow = nullptr;
}

void SetApplicationWindow(HWND window) {
    applicationWindow = window;
}

HWND ApplicationWindow() {
    return applicationWindow;
}

} // namespace shell
