// Ending the session, powering down and locking the workstation. The final system calls go
// through PowerCalls so that tests can check everything up to them without losing the machine.
#pragma once

#include <windows.h>

#include <string>

namespace desktop {

struct PowerCalls {
    BOOL(WINAPI* exitWindows)(UINT flags, DWORD reason) = nullptr;
    BOOL(WINAPI* setSystemPowerState)(BOOL suspend, BOOL force) = nullptr;
    bool (*lockWorkStation)() = nullptr;
};

// The calls that reach the system.
PowerCalls SystemPowerCalls();
// Replaces the calls in use; returns the previous ones.
PowerCalls SetPowerCalls(const PowerCalls& calls);

// The environment variable that, when it names a file at start-up, makes the program write each
// request to end the session, suspend or lock as a line of that file ("exit 0x<flags>",
// "suspend", "lock") and report success, instead of asking Windows. It lets a test session drive
// the program's log off and shut down commands to their end without losing the machine.
constexpr wchar_t kSessionEndLogVariable[] = L"TILESCAPE_SESSION_END_LOG";
// Replaces the calls with the recording ones when the variable is set; true when it was.
bool UseSessionEndLogFromEnvironment();

// Enables "SeShutdownPrivilege" in the process token; false when the token refuses.
bool EnableShutdownPrivilege();

// On the NT family the shutdown privilege is enabled first.
bool SuspendSystem();

enum class ExitAction { LogOff, Restart, ShutDown };
UINT ExitWindowsFlags(ExitAction action, bool force);
// The callers enable the privilege on the NT family and retry with force when the first try fails.
bool ExitSession(ExitAction action, bool force);

// The lock command: the Windows folder's system32\rundll32.exe with these parameters.
std::wstring LockWorkStationProgram();
constexpr wchar_t kLockWorkStationParameters[] = L"user32.dll,LockWorkStation";
bool LockUserSession();

} // namespace desktop
