#include "support/SessionGuard.h"

#include "base/Handles.h"
#include "support/HookBlock.h"
#include "support/Pump.h"
#include "support/XInput.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

namespace {

std::set<HWND> ShownTopLevelWindows() {
    std::set<HWND> shown;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (IsWindowVisible(window))
                reinterpret_cast<std::set<HWND>*>(data)->insert(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

std::vector<HWND> NewWindows(const std::set<HWND>& before) {
    std::vector<HWND> added;
    for (HWND window : ShownTopLevelWindows())
        if (!before.count(window))
            added.push_back(window);
    return added;
}

std::wstring ProgramOf(DWORD processId) {
    base::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return L"?";
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size))
        path[0] = 0;
    const std::wstring full = path;
    return full.substr(full.find_last_of(L"\\/") + 1);
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string Describe(HWND window) {
    wchar_t className[128] = {}, title[128] = {};
    GetClassNameW(window, className, 128);
    GetWindowTextW(window, title, 128);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::ostringstream text;
    text << "a window of class \"" << Narrow(className) << "\" titled \"" << Narrow(title) << "\" of "
         << (processId == GetCurrentProcessId() ? std::string("this test program")
                                                : Narrow(ProgramOf(processId)));
    return text.str();
}

// Closes what a test left open: this thread's windows are destroyed, menus ended, other windows
// asked to close; a program of the test's own that does not close is ended (never Wine's own).
void CloseLeftWindows(const std::set<HWND>& before) {
    for (HWND window : NewWindows(before)) {
        DWORD processId = 0;
        const DWORD thread = GetWindowThreadProcessId(window, &processId);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (thread == GetCurrentThreadId())
            std::wcscmp(className, L"#32768") == 0 ? (void)EndMenu() : (void)DestroyWindow(window);
        else
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (PumpUntil([&] { return NewWindows(before).empty(); }, 5000))
        return;
    for (HWND window : NewWindows(before)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        const std::wstring program = ProgramOf(processId);
        if (processId == GetCurrentProcessId() || lstrcmpiW(program.c_str(), L"explorer.exe") == 0 ||
            lstrcmpiW(program.c_str(), L"services.exe") == 0)
            continue;
        if (base::UniqueKernelHandle process{
                OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)}) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
        }
    }
}

std::string HeldInput() {
    const std::pair<int, const char*> inputs[] = {{VK_SHIFT, "Shift"},
                                                  {VK_CONTROL, "Ctrl"},
                                                  {VK_MENU, "Alt"},
                                                  {VK_LBUTTON, "the left button"},
                                                  {VK_RBUTTON, "the right button"},
                                                  {VK_MBUTTON, "the middle button"}};
    std::string held;
    for (auto [key, name] : inputs)
        if (GetAsyncKeyState(key) < 0)
            held += (held.empty() ? "" : ", ") + std::string(name);
    return held;
}

class SessionGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        windows_ = ShownTopLevelWindows();
        hook_ = HookBlock();
    }

    // End events reach the listeners in reverse order: this one reports before the result printer
    // prints the test's outcome, so a leftover fails the test that left it.
    void OnTestEnd(const testing::TestInfo& test) override {
        PumpUntil(
            [&] { return NewWindows(windows_).empty() && InstallCount(HookBlock()) == InstallCount(hook_); });
        // Held input does not fail a test (see below), so a short grace lets a release still on
        // its way arrive before it is said.
        const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!HeldInput().empty() && std::chrono::steady_clock::now() < grace)
            PumpFor(std::chrono::milliseconds(50));
        for (HWND window : NewWindows(windows_))
            ADD_FAILURE() << "The test left " << Describe(window) << " open";
        if (!NewWindows(windows_).empty())
            CloseLeftWindows(windows_);
        // Wine takes the buttons and modifier keys from each X event a program reads: a program
        // that read an older event (a window that came up under the pointer mid-click) can leave a
        // button counted as held that no test pressed. Said and let go, not held against the test.
        if (const std::string held = HeldInput(); !held.empty()) {
            std::fprintf(stderr, "%s.%s left %s held in the session: letting go\n", test.test_suite_name(),
                         test.name(), held.c_str());
            test_input::ReleaseHeldInput();
        }
        if (const int count = InstallCount(HookBlock()); count != InstallCount(hook_)) {
            ADD_FAILURE() << "The test left the desktop hook's install count at " << count << " (it was "
                          << InstallCount(hook_) << ")";
            PutHookBlockBack(hook_);
        }
    }

    std::set<HWND> windows_;
    std::optional<hook::SharedBlock> hook_;
};

} // namespace

testing::TestEventListener* NewSessionGuard() {
    return new SessionGuard;
}

} // namespace testing_support
