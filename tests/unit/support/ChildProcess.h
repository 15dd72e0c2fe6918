// Parts of a test that must run in a process of their own (a crash, an exit, a kill, a log-off)
// are children: the test program started again with --child=<name> runs only that part, as a
// plain function whose return value is the process's exit code, and no test at all.
//
//   TEST_CHILD(TrayCrash) { ... return 0; }
//   ChildRun child = StartChild("TrayCrash");
#pragma once

#include "base/Handles.h"

#include <windows.h>

#include <string>

namespace testing_support {

using ChildMain = int (*)();

// Registers a child under its name; used by TEST_CHILD.
bool RegisterChild(const char* name, ChildMain main);
// The exit code of the child named by a --child=<name> argument, when there is one.
bool RunChildIfAsked(int argc, char** argv, int& exitCode);

// A child started from this test program, with this process's environment. The process is
// ended (if it still runs) and its handles closed when the run goes.
class ChildRun {
  public:
    explicit ChildRun(const char* name, DWORD creationFlags = 0);
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    bool Started() const { return static_cast<bool>(process_); }
    HANDLE Process() const { return process_.get(); }
    DWORD ProcessId() const { return processId_; }
    // Waits (dispatching this thread's messages) until the child ends; its exit code, or -1 when it
    // did not end in time (it is then ended).
    long WaitForExit();

  private:
    base::UniqueKernelHandle process_;
    DWORD processId_ = 0;
};

} // namespace testing_support

#define TEST_CHILD(name)                                                                                     \
    static int TestChild_##name();                                                                           \
    [[maybe_unused]] static const bool testChildRegistered_##name =                                          \
        testing_support::RegisterChild(#name, &TestChild_##name);                                            \
    static int TestChild_##name()
