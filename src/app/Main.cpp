// Tilescape's entry point: one running copy per session; a second copy hands its argument (a theme
// archive) to the first and ends without showing anything.
#include "app/HandOver.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "desktop/MessageBoxes.h"
#include "desktop/Power.h"
#include "desktop/SystemVersion.h"
#include "menus/MenuContent.h"
#include "plugins/PlugInJournal.h"
#include "taskbar/SystemTray.h"
#include "taskbar/Taskbar.h"

#include <windows.h>

#include <objbase.h>

#include <shellapi.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace {

std::wstring FirstArgument() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring first = (arguments && count > 1) ? arguments[1] : L"";
    LocalFree(arguments);
    return first;
}

// How long a second copy waits for the running one to take its archive: installing a theme takes
// seconds, a hung program forever.
constexpr unsigned HandOverTimeoutMs = 120'000;

// A crash must not leave the user without a taskbar: the Windows taskbar and its notification area
// go back before the process ends. Nothing here allocates or waits.
LONG WINAPI GiveBackTaskbarOnCrash(EXCEPTION_POINTERS* info) {
    // A fault in a plug-in's code leaves it in the journal, so that the next start leaves it out.
    if (info && info->ExceptionRecord)
        plugins::NoteCrashAt(info->ExceptionRecord->ExceptionAddress);
    taskbar::ReturnParkedWindowsNow();
    taskbar::GiveBackTaskbarNow();
    return EXCEPTION_CONTINUE_SEARCH;
}

// The same for a C++ exception that nothing caught.
[[noreturn]] void GiveBackTaskbarOnTerminate() {
    taskbar::ReturnParkedWindowsNow();
    taskbar::GiveBackTaskbarNow();
    std::abort();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    desktop::InitSystemVersion();
    SetUnhandledExceptionFilter(GiveBackTaskbarOnCrash);
    std::set_terminate(GiveBackTaskbarOnTerminate);
    desktop::UseSessionEndLogFromEnvironment();
    menus::UseLiveClockFromEnvironment();
    // The shell folder menus and shell links talk COM on this thread.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const std::wstring argument = FirstArgument();
    if (HWND running = app::FindRunningInstance()) {
        if (!argument.empty())
            app::SendHandOver(running, argument, HandOverTimeoutMs);
        return 0;
    }

    // The desktop mouse hook library is part of the program: without it the program does not
    // start, and says why rather than leaving that to the system's loader.
    const std::wstring folder = base::ProgramFolder();
    std::optional<app::DesktopHook> hook = app::DesktopHook::Bind(folder + app::HookLibraryName);
    if (!hook) {
        desktop::ShowError(app::HookLibraryMissingMessage(folder));
        return 1;
    }

    std::unique_ptr<app::TTILESCAPE> main;
    try {
        main = std::make_unique<app::TTILESCAPE>(argument, std::move(*hook));
    } catch (const app::StartAborted&) {
        return 1;
    }
    // Shows the main window once the theme has given the main tile its look.
    main->FirstShow();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    main.reset();
    if (com)
        CoUninitialize();
    return 0;
}
