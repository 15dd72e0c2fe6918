// Window classes of the UI layer, registered for the module that holds this code: the program,
// or a plug-in library that links the UI layer itself.
#pragma once

#include <windows.h>

namespace ui {

HINSTANCE CodeModule();

// Registers the class (hInstance is set to CodeModule()). A class of that name left behind by an
// earlier load of the same library is replaced, since its procedure may point into freed code.
// False when the system refuses.
bool RegisterWindowClass(WNDCLASSEXW& description);

} // namespace ui
