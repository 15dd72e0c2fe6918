// The desktop going away under the running program (under Wine: the process behind the virtual
// desktop ends, and every window on it leaves the screen). The program saves as at a quit and ends
// instead of waiting on with nothing to show. These tests take the desktop of the whole Wine
// session away: they run on their own, after the others.
#include "ProgramUnderTest.h"

#include "base/Handles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(DesktopGone, TheProgramSavesAndEnds) {
    ProgramUnderTest program("# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                             "current_skin = Test\r\n\r\n[Options]\r\n");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    program.WaitForIdle();
    ASSERT_EQ(program.Settings().find("# Written by Tilescape"), std::string::npos);

    DWORD desktopProcess = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &desktopProcess);
    ASSERT_NE(desktopProcess, 0u);
    base::UniqueKernelHandle desktop(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, desktopProcess));
    ASSERT_TRUE(desktop);
    TerminateProcess(desktop.get(), 1);
    WaitForSingleObject(desktop.get(), 10000);

    EXPECT_EQ(program.WaitForExit(15s), 0);
    EXPECT_NE(program.Settings().find("# Written by Tilescape"), std::string::npos) << program.Settings();
}
