/*
 * Lets the test program start itself again as a child process that runs one registered function.
 * RegisterChild fills a map from names to functions, RunChildIfAsked runs the one named by a
 * --child= argument, and ChildRun starts the same executable with that argument and holds its
 * process. Functions must be registered before RunChildIfAsked looks for them.
 */
#include "support/ChildProcess.h"

#include "support/Pump.h"

#include <cstring>
#include <map>
#include <string>

namespace testing_support {

namespace {

std::map<std::string, ChildMain>& Children() {
    // Created on first use, so registrations from static initialisers work in whatever order they
    // run.
    static std::map<std::string, ChildMain> children;
    return children;
}

constexpr char childFlag[] = "--child=";

} // namespace

bool RegisterChild(const char* name, ChildMain main) {
    return Children().emplace(name, main).second;
}

bool RunChildIfAsked(int argc, char** argv, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], childFlag, sizeof childFlag - 1) != 0)
            continue;
        // sizeof counts the closing null: 9 - 1 = 8 characters are skipped to reach the name.
        const auto child = Children().find(argv[i] + sizeof childFlag - 1);
        exitCode = child == Children().end() ? 127 : child->second();
        return true;
    }
    return false;
}

ChildRun::ChildRun(const char* name, DWORD creationFlags) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::string flag = std::string(childFlag) + name;
    std::wstring commandLine =
        L"\"" + std::wstring(program) + L"\" " + std::wstring(flag.begin(), flag.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr,
                        &startup, &process))
        return;
    CloseHandle(process.hThread);
    process_.reset(process.hProcess);
    processId_ = process.dwProcessId;
}

ChildRun::~ChildRun() {
    if (!process_)
        return;
    // Kills a child that is still running, so it does not outlive its test.
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

long ChildRun::WaitForExit() {
    if (!process_)
        return -1;
    // Pumps while waiting, so this thread's windows keep answering the child.
    if (!PumpUntil([&] { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; },
                   std::chrono::seconds(60))) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
}

} // namespace testing_support
