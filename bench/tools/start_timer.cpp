// Times a program's start under Wine: from CreateProcess until `count` shown top-level windows of
// the class are the program's (0: one shown window of that class), then asks it to close (WM_CLOSE
// to each of its windows of the class, or of the class named by --close) and waits for its
// end. Prints the milliseconds. With --count, waits `settle` ms after the first window instead and
// prints how many windows of the class show then.
//
//   start_timer <class> <count|--count settle> [--close <class>] -- <program> [arguments]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    const wchar_t* windowClass;
    bool shownOnly;
    std::vector<HWND> found;
};

std::vector<HWND> Windows(DWORD process, const wchar_t* windowClass, bool shownOnly) {
    Search search{process, windowClass, shownOnly, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == s->process && (!s->shownOnly || IsWindowVisible(window)) &&
                std::wcscmp(name, s->windowClass) == 0)
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> ShownWindows(DWORD process, const wchar_t* windowClass) {
    return Windows(process, windowClass, true);
}

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5)
        return 2;
    const wchar_t* windowClass = argv[1];
    int arg = 2;
    const bool counting = std::wcscmp(argv[arg], L"--count") == 0;
    if (counting)
        ++arg;
    const long number = std::wcstol(argv[arg++], nullptr, 10);
    const wchar_t* closeClass = windowClass;
    if (arg + 1 < argc && std::wcscmp(argv[arg], L"--close") == 0) {
        closeClass = argv[arg + 1];
        arg += 2;
    }
    if (arg >= argc || std::wcscmp(argv[arg], L"--") != 0)
        return 2;
    std::wstring command;
    for (int i = arg + 1; i < argc; ++i)
        command += (command.empty() ? L"\"" : L" \"") + std::wstring(argv[i]) + L"\"";

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = Now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return 3;
    const long wanted = counting ? 1 : (number > 0 ? number : 1);
    double shown = -1;
    while (Now() - start < 60000) {
        if (static_cast<long>(ShownWindows(process.dwProcessId, windowClass).size()) >= wanted) {
            shown = Now() - start;
            break;
        }
        Sleep(1);
    }
    if (counting && shown >= 0) {
        Sleep(static_cast<DWORD>(number));
        std::printf("%zu\n", ShownWindows(process.dwProcessId, windowClass).size());
    } else if (shown >= 0) {
        std::printf("%.1f\n", shown);
    }
    for (HWND window : Windows(process.dwProcessId, closeClass, false))
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown >= 0 ? 0 : 1;
}
