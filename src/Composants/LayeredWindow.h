// Translucent windows through SetLayeredWindowAttributes, found at run time because the oldest
// supported systems do not have it.
#pragma once

#include <windows.h>

namespace composants {

// Whether the system offers SetLayeredWindowAttributes; the first call probes user32.dll.
bool LayeredWindowsAvailable();

// Makes the window translucent (percent of full opacity; 0 makes it an ordinary opaque window
// again). Does nothing without layered windows. True when user32.dll could be loaded.
bool SetWindowAlpha(HWND window, BYTE percent);

} // namespace composants
