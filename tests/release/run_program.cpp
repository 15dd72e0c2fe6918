// Starts an installed Tilescape.exe from its folder as a user would, waits until its main window
// shows, optionally runs another program meanwhile (to see what it does while Tilescape runs), then
// quits Tilescape as its Quit item does (WM_CLOSE to the main window) and waits for it to end.
//
//   run_program <Tilescape.exe> [-- <program> <argument text>]
//
// Prints "command exit <code>" for the other program and "program exit <code>" for Tilescape.
// Exit code 0 when every step happened in time; Tilescape never outlives it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD WindowTimeoutMs = 60000;
constexpr DWORD CommandTimeoutMs = 120000;
constexpr DWORD ExitTimeoutMs = 30000;

struct Search {
    DWORD processId;
    HWND found;
};

HWND MainWindow(DWORD processId) {
    Search search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {}, caption[64] = {};
            GetClassNameW(window, className, 64);
            GetWindowTextW(window, caption, 64);
            if (owner == s->processId && IsWindowVisible(window) && std::wstring(className) == L"TTILESCAPE" &&
                std::wstring(caption) == L"TILESCAPE") {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Start(const std::wstring& program, std::wstring arguments, PROCESS_INFORMATION& info) {
    std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info)) {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", program.c_str(), GetLastError());
        return false;
    }
    CloseHandle(info.hThread);
    return true;
}

long WaitForExit(HANDLE process, DWORD timeoutMs) {
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<long>(code);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && !(argc >= 4 && std::wstring(argv[2]) == L"--")) {
        std::fwprintf(stderr, L"usage: run_program <Tilescape.exe> [-- <program> <arguments>]\n");
        return 2;
    }
    PROCESS_INFORMATION tilescape{};
    if (!Start(argv[1], L"", tilescape))
        return 1;

    HWND window = nullptr;
    const ULONGLONG deadline = GetTickCount64() + WindowTimeoutMs;
    while (!(window = MainWindow(tilescape.dwProcessId)) && GetTickCount64() < deadline &&
           WaitForSingleObject(tilescape.hProcess, 100) == WAIT_TIMEOUT) {
    }
    int result = 0;
    if (!window) {
        std::fwprintf(stderr, L"Tilescape showed no main window\n");
        result = 3;
    } else {
        WaitForInputIdle(tilescape.hProcess, WindowTimeoutMs);
        if (argc >= 4) {
            std::wstring arguments;
            for (int i = 4; i < argc; ++i)
                arguments += (i > 4 ? L" " : L"") + std::wstring(argv[i]);
            PROCESS_INFORMATION command{};
            if (Start(argv[3], arguments, command)) {
                const long code = WaitForExit(command.hProcess, CommandTimeoutMs);
                if (code == -1)
                    TerminateProcess(command.hProcess, 1);
                CloseHandle(command.hProcess);
                std::wprintf(L"command exit %ld\n", code);
            } else {
                result = 1;
            }
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    const long code = WaitForExit(tilescape.hProcess, ExitTimeoutMs);
    if (code == -1) {
        TerminateProcess(tilescape.hProcess, 1);
        WaitForSingleObject(tilescape.hProcess, ExitTimeoutMs);
        std::fwprintf(stderr, L"Tilescape did not end after WM_CLOSE\n");
        result = 4;
    }
    CloseHandle(tilescape.hProcess);
    std::wprintf(L"program exit %ld\n", code);
    std::fflush(stdout);
    return result;
}
