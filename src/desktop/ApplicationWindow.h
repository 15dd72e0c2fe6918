// The window that owns the program's message boxes, shell requests and system dialogs. The main
// window registers itself when it is created; until then these have no owner.
#pragma once

#include <windows.h>

namespace desktop {

void SetApplicationWindow(HWND window);
HWND ApplicationWindow();

} // namespace desktop
