/*
 * Locks, suspends or ends the session through a replaceable table of calls, so a caller can swap
 * in its own and later put back the ones it was handed. The table starts with the real system
 * calls. Flag building and privilege handling stay outside it and run whichever table is set.
 */
#include "shell/desktop/Power.h"

#include "shell/desktop/Paths.h"
#include "shell/desktop/ShellLaunch.h"
#include "shell/desktop/SystemVersion.h"
#include "ui/Handles.h"

namespace shell {

namespace {

BOOL WINAPI CallExitWindows(UINT flags, DWORD reason) {
    return ExitWindowsEx(flags, reason);
}

BOOL WINAPI CallSetSystemPowerState(BOOL suspend, BOOL force) {
    return SetSystemPowerState(suspend, force);
}

bool RunLockCommand() {
    return ShellOpen(LockWorkStationProgram(), kLockWorkStationParameters, L"");
}

PowerCalls& Current() {
    // Filled on first use, so the table is ready whichever function asks for it first.
    static PowerCalls calls = SystemPowerCalls();
    return calls;
}

} // namespace

PowerCalls SystemPowerCalls() {
    return PowerCalls{CallExitWindows, CallSetSystemPowerState, RunLockCommand};
}

PowerCalls SetPowerCalls(const PowerCalls& calls) {
    PowerCalls previous = Current();
    Current() = calls;
    return previous;
}

bool EnableShutdownPrivilege() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
        return false;
    ui::UniqueKernelHandle token(raw);
    TOKEN_PRIVILEGES privileges{};
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege; only the last error
    // tells.
    if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr))
        return false;
    return GetLastError() == ERROR_SUCCESS;
}

bool SuspendSystem() {
    if (IsWindowsNT())
        EnableShutdownPrivilege();
    return Current().setSystemPowerState(FALSE, TRUE) != FALSE;
}

// Any action but log off and restart means shut down. Restart with force gives 2 | 4 = 6;
// EWX_LOGOFF is 0, so a forced log off is EWX_FORCE alone.
UINT ExitWindowsFlags(ExitAction action, bool force) {
    UINT flags = action == ExitAction::LogOff    ? EWX_LOGOFF
                 : action == ExitAction::Restart ? EWX_REBOOT
                                                 : EWX_SHUTDOWN;
    return force ? flags | EWX_FORCE : flags;
}

// On NT, restart and shut down need the shutdown privilege enabled beforehand, which is not done
// here; log off does not need it.
bool ExitSession(ExitAction action, bool force) {
    return Current().exitWindows(ExitWindowsFlags(action, force), 0) != FALSE;
}

std::wstring LockWorkStationProgram() {
    return GetWindowsFolder() + L"\\system32\\rundll32.exe";
}

bool LockUserSession() {
    return Current().lockWorkStation();
}

} // namespace shell
