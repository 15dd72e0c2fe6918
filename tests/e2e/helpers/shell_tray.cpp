// A stand-in for the Windows shell's taskbar as a program of its own (the windows and commands are
// described in ShellTrayWindows.h).
//
// Usage: shell_tray.exe [ICONS]      ICONS icon children to start with (3 when missing)
#include "ShellTrayWindows.h"

#include <cstdlib>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    using namespace shell_tray;
    if (!RegisterClasses())
        return 2;
    int icons = 3;
    if (commandLine && *commandLine)
        icons = static_cast<int>(std::wcstol(commandLine, nullptr, 10));
    shell.iconCount = icons < 0 ? 0 : icons > maxIcons ? maxIcons : icons;
    CreateShell();
    if (!shell.shell)
        return 2;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DestroyShell();
    return 0;
}
