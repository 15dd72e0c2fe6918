// Runs an uninstaller as a user clicks through it: presses its wizard's main button (Uninstall,
// then Close) whenever it is enabled, and answers its message box with the given button.
//
//   uninstall_interactively <yes|no> <uninstaller> <argument text>
//
// Prints "message <text>" and "default <id>" for the message box (its text and the button that
// Enter presses)
// and "exit <code>" for the uninstaller. Exit code 0 when it ended in time.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD TimeoutMs = 120000;

std::vector<HWND> Windows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Text(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || (std::wstring(argv[1]) != L"yes" && std::wstring(argv[1]) != L"no")) {
        std::fwprintf(stderr, L"usage: uninstall_interactively <yes|no> <uninstaller> <arguments>\n");
        return 2;
    }
    const int answer = std::wstring(argv[1]) == L"yes" ? IDYES : IDNO;
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i)
        commandLine += L" " + std::wstring(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", argv[2], GetLastError());
        return 1;
    }
    CloseHandle(info.hThread);

    bool answered = false;
    const ULONGLONG deadline = GetTickCount64() + TimeoutMs;
    while (WaitForSingleObject(info.hProcess, 100) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
        for (HWND window : Windows(info.dwProcessId)) {
            // A message box: its text is the static control 0xFFFF.
            if (HWND message = GetDlgItem(window, 0xFFFF); message && !answered) {
                std::wprintf(L"message %ls\n", Text(message).c_str());
                for (int button : {IDYES, IDNO})
                    if (HWND item = GetDlgItem(window, button);
                        item && (GetWindowLongW(item, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                        std::wprintf(L"default %d\n", button);
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, answer)));
                answered = true;
            } else if (HWND next = GetDlgItem(window, IDOK); next && !message && IsWindowEnabled(next)) {
                PostMessageW(next, BM_CLICK, 0, 0);
            }
        }
    }
    long code = -1;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
        DWORD exit = 0;
        GetExitCodeProcess(info.hProcess, &exit);
        code = static_cast<long>(exit);
    } else {
        TerminateProcess(info.hProcess, 1);
        WaitForSingleObject(info.hProcess, 10000);
    }
    CloseHandle(info.hProcess);
    std::wprintf(L"exit %ld\n", code);
    std::fflush(stdout);
    return code == -1 ? 3 : 0;
}
