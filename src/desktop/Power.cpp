/*
 * Routes requests to end the session, suspend or lock through one process-wide table of function
 * pointers, which starts out holding the real system calls. UseSessionEndLogFromEnvironment can
 * swap in recorders that append a line to a file instead, so it has to run before the first
 * request it should catch. The table and the log path are function-local statics with no lock
 * around their use. SuspendSystem enables the shutdown privilege itself, while ExitSession leaves
 * the process token alone.
 */
#include "desktop/Power.h"

#include "base/Paths.h"
#include "desktop/ShellLaunch.h"
#include "desktop/SystemVersion.h"
#include "ui/Handles.h"

#include <string>

namespace desktop {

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

std::wstring& SessionEndLog() {
    static std::wstring path;
    return path;
}

// Opens, appends and closes for each line, so earlier lines are kept and the file is created on
// first use. A short write counts as a failure, which the recorders pass on as a refused request.
bool Record(const std::string& line) {
    base::UniqueFile file(CreateFileW(SessionEndLog().c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

BOOL WINAPI RecordExitWindows(UINT flags, DWORD) {
    // The longest text, "exit 0x" with eight hex digits and the terminator, takes 16 of these 32
    // bytes.
    char line[32];
    wsprintfA(line, "exit 0x%X", flags);
    return Record(line);
}

BOOL WINAPI RecordSetSystemPowerState(BOOL, BOOL) {
    return Record("suspend");
}

bool RecordLock() {
    return Record("lock");
}

PowerCalls& Current() {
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

bool UseSessionEndLogFromEnvironment() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(kSessionEndLogVariable, path, MAX_PATH);
    // Zero means the variable is unset or empty. A value that does not fit makes the call return
    // the size it needs, so a path that long also leaves the calls in use unchanged.
    if (length == 0 || length >= MAX_PATH)
        return false;
    SessionEndLog() = path;
    SetPowerCalls(PowerCalls{RecordExitWindows, RecordSetSystemPowerState, RecordLock});
    return true;
}

bool EnableShutdownPrivilege() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
        return false;
    base::UniqueKernelHandle token(raw);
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

UINT ExitWindowsFlags(ExitAction action, bool force) {
    // A forced restart gives EWX_REBOOT (2) | EWX_FORCE (4) = 6, which the recorder writes as
    // "exit 0x6". EWX_LOGOFF is 0, so a plain log off has no bit set.
    UINT flags = action == ExitAction::LogOff    ? EWX_LOGOFF
                 : action == ExitAction::Restart ? EWX_REBOOT
                                                 : EWX_SHUTDOWN;
    return force ? flags | EWX_FORCE : flags;
}

bool ExitSession(ExitAction action, bool force) {
    return Current().exitWindows(ExitWindowsFlags(action, force), 0) != FALSE;
}

std::wstring LockWorkStationProgram() {
    return base::GetWindowsFolder() + L"\\system32\\rundll32.exe";
}

bool LockUserSession() {
    return Current().lockWorkStation();
}

} // namespace desktop
