// Power commands up to the system call, which a fake takes in these tests; and theme sounds.
#include "desktop/Power.h"
#include "desktop/Sound.h"
#include "desktop/SystemVersion.h"

#include "desktop_test_support.h"
#include "support/TempFolder.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

using namespace base;
using namespace desktop;
using namespace desktop_test;

namespace {

// Suspend and force start at the opposite of what the suspend test expects, so a fake that was
// never called cannot pass by its default values.
struct Recorded {
    int exitCalls = 0;
    UINT exitFlags = 0;
    int powerCalls = 0;
    BOOL suspend = TRUE, force = FALSE;
    bool privilegeEnabledAtCall = false;
    int lockCalls = 0;
};
// The fakes are plain functions without a context argument, so they share this one record; the
// fixture clears it before each of its tests.
Recorded recorded;

bool ShutdownPrivilegeEnabled() {
    HANDLE raw = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw);
    base::UniqueKernelHandle token(raw);
    LUID luid{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
    // PrivilegeCheck reports a privilege as present only when it is enabled in the token, not when
    // it is merely held.
    PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{luid, 0}}};
    BOOL enabled = FALSE;
    PrivilegeCheck(token.get(), &set, &enabled);
    return enabled != FALSE;
}

void DisableShutdownPrivilege() {
    HANDLE raw = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw);
    base::UniqueKernelHandle token(raw);
    // The attributes stay zero, which disables the privilege without removing it from the token,
    // so it can be enabled again later.
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

BOOL WINAPI FakeExitWindows(UINT flags, DWORD) {
    recorded.exitCalls++;
    recorded.exitFlags = flags;
    return TRUE;
}

BOOL WINAPI FakePowerState(BOOL suspend, BOOL force) {
    recorded.powerCalls++;
    recorded.suspend = suspend;
    recorded.force = force;
    // The state is taken during the call, because the privilege has to be enabled at that moment;
    // a check after SuspendSystem would not show the order.
    recorded.privilegeEnabledAtCall = ShutdownPrivilegeEnabled();
    return TRUE;
}

bool FakeLock() {
    recorded.lockCalls++;
    return true;
}

class PowerCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        recorded = {};
        // The calls in place before the test are kept and put back in TearDown, so the fakes do
        // not reach later tests.
        previous_ = SetPowerCalls({FakeExitWindows, FakePowerState, FakeLock});
    }
    void TearDown() override { SetPowerCalls(previous_); }
    PowerCalls previous_;
};

} // namespace

TEST_F(PowerCommands, SuspendEnablesThePrivilegeOnNtOnly) {
    {
        // Platform 1 is the Windows 9x line and platform 2, used below, is NT.
        ScopedSystemVersion nineX({1, 4, 10, 2222, L" A "});
        // The privilege belongs to the process token and would stay enabled from an earlier test,
        // so it is switched off and checked first.
        DisableShutdownPrivilege();
        ASSERT_FALSE(ShutdownPrivilegeEnabled());
        EXPECT_TRUE(SuspendSystem());
        EXPECT_EQ(recorded.powerCalls, 1);
        EXPECT_FALSE(recorded.privilegeEnabledAtCall);
    }
    {
        ScopedSystemVersion xp({2, 5, 1, 2600, L""});
        EXPECT_TRUE(SuspendSystem());
        // The record is not cleared between the two blocks, so the count goes on from 1.
        EXPECT_EQ(recorded.powerCalls, 2);
        EXPECT_TRUE(recorded.privilegeEnabledAtCall);
    }
    EXPECT_FALSE(recorded.suspend); // standby, not hibernate
    EXPECT_TRUE(recorded.force);
}

TEST_F(PowerCommands, ExitSessionPassesTheActionsFlags) {
    struct Case {
        ExitAction action;
        bool force;
        UINT flags;
    } cases[] = {
        {ExitAction::LogOff, false, EWX_LOGOFF},
        {ExitAction::Restart, false, EWX_REBOOT},
        {ExitAction::ShutDown, false, EWX_SHUTDOWN},
        {ExitAction::ShutDown, true, EWX_SHUTDOWN | EWX_FORCE},
        {ExitAction::LogOff, true, EWX_LOGOFF | EWX_FORCE},
    };
    // A plain log off has flags 0, the same as the record's starting value; the count of 5
    // afterwards shows that this call was made too.
    for (const Case& c : cases) {
        EXPECT_TRUE(ExitSession(c.action, c.force));
        EXPECT_EQ(recorded.exitFlags, c.flags);
    }
    EXPECT_EQ(recorded.exitCalls, 5);
    EXPECT_EQ(recorded.powerCalls, 0);
}

TEST_F(PowerCommands, LockGoesThroughTheSeamToRundll) {
    EXPECT_TRUE(LockUserSession());
    EXPECT_EQ(recorded.lockCalls, 1);
    EXPECT_EQ(LockWorkStationProgram(), GetWindowsFolder() + L"\\system32\\rundll32.exe");
    EXPECT_TRUE(FileExists(LockWorkStationProgram()));
    EXPECT_STREQ(kLockWorkStationParameters, L"user32.dll,LockWorkStation");
}

TEST(EnableShutdownPrivilege, EnablesItInTheProcessToken) {
    DisableShutdownPrivilege();
    ASSERT_FALSE(ShutdownPrivilegeEnabled());
    EXPECT_TRUE(EnableShutdownPrivilege());
    EXPECT_TRUE(ShutdownPrivilegeEnabled());
}

TEST(SystemPowerCalls, AreTheRealOnesByDefault) {
    PowerCalls real = SystemPowerCalls();
    // Setting returns the calls that were in use. Passing in the real ones reads the current state
    // without leaving anything else installed.
    PowerCalls current = SetPowerCalls(real);
    EXPECT_EQ(current.exitWindows, real.exitWindows);
    EXPECT_EQ(current.setSystemPowerState, real.setSystemPowerState);
    EXPECT_EQ(current.lockWorkStation, real.lockWorkStation);
}

TEST(PlaySoundFile, MissingFileOrLibraryDoesNothing) {
    ScratchFolder folder;
    EXPECT_FALSE(PlaySoundFile(folder / L"missing.wav"));
    // The file exists here, so the failure comes from the library that cannot be loaded and not
    // from a missing file.
    WriteBytes(folder / L"ding.wav", "RIFF");
    EXPECT_FALSE(PlaySoundFileWith(L"no-such-winmm.dll", folder / L"ding.wav"));
    EXPECT_EQ(GetModuleHandleW(L"no-such-winmm.dll"), nullptr);
}

TEST_F(PowerCommands, SessionEndLogTakesTheRequestsOnlyWhenTheVariableIsSet) {
    // The variable may be inherited from the environment the tests run in, so it is removed before
    // the first check.
    SetEnvironmentVariableW(kSessionEndLogVariable, nullptr);
    EXPECT_FALSE(UseSessionEndLogFromEnvironment());
    EXPECT_TRUE(ExitSession(ExitAction::ShutDown, false));
    EXPECT_EQ(recorded.exitCalls, 1); // still the fake of this test

    testing_support::TempFolder folder;
    const std::wstring log = folder.File(L"session.log");
    SetEnvironmentVariableW(kSessionEndLogVariable, log.c_str());
    EXPECT_TRUE(UseSessionEndLogFromEnvironment());
    // The variable is already gone when the requests follow, yet they still reach the log: it is
    // read when the log is switched on, not at each request.
    SetEnvironmentVariableW(kSessionEndLogVariable, nullptr);
    EXPECT_TRUE(ExitSession(ExitAction::Restart, true));
    EXPECT_TRUE(ExitSession(ExitAction::LogOff, false));
    EXPECT_TRUE(SuspendSystem());
    EXPECT_TRUE(LockUserSession());
    // The counts have not moved since the log took over, so the requests went to the file instead
    // of the fakes.
    EXPECT_EQ(recorded.exitCalls, 1);
    EXPECT_EQ(recorded.lockCalls, 0);
    // Restart with force is EWX_REBOOT 2 plus EWX_FORCE 4, hence 0x6, and a plain log off is 0x0.
    // The requests are added in the order they were made, one line each.
    EXPECT_EQ(testing_support::ReadBytes(log), "exit 0x6\r\nexit 0x0\r\nsuspend\r\nlock\r\n");
}
