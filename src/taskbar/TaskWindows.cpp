#include "taskbar/TaskWindows.h"

#include "base/Handles.h"

#include <psapi.h>

namespace taskbar {

bool IsTaskWindowLike(bool visible, std::wstring_view caption, LONG_PTR exStyle, bool hasOwner) {
    if (!visible || caption.empty())
        return false;
    const bool app = (exStyle & WS_EX_APPWINDOW) != 0;
    if ((exStyle & WS_EX_TOOLWINDOW) && !app)
        return false;
    return app || !hasOwner;
}

bool IsTaskWindow(HWND window) {
    wchar_t caption[80] = L"";
    GetWindowTextW(window, caption, 80);
    return IsTaskWindowLike(IsWindowVisible(window) != FALSE, caption, GetWindowLongPtrW(window, GWL_EXSTYLE),
                            GetWindow(window, GW_OWNER) != nullptr);
}

std::wstring GetWindowExePath(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == 0)
        return ExeNameNotAvailable;
    // Limited information is granted for more processes (elevated ones among them) than reading
    // the process's memory, which the module list needs.
    base::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (process) {
        // A path longer than MAX_PATH is asked for again with room for the longest a path can be.
        for (const DWORD capacity : {DWORD{MAX_PATH}, DWORD{32768}}) {
            std::wstring path(capacity, L'\0');
            DWORD size = capacity;
            if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) {
                path.resize(size);
                return path;
            }
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                break;
        }
    }
    process.reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return ExeNameNotAvailable;
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameExW(process.get(), nullptr, path, MAX_PATH);
    if (length == 0)
        return ExeNameNotAvailable;
    return std::wstring(path, length);
}

std::vector<HWND> TaskWindows() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (IsTaskWindow(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void AllWindowsCommand(AllWindows kind) {
    for (HWND window : TaskWindows()) {
        switch (kind) {
        case AllWindows::Minimize:
            PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case AllWindows::Restore:
            PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            break;
        case AllWindows::Close:
            SetForegroundWindow(window);
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    }
}

void CloseTopWindow(HWND window) {
    HWND top = window;
    while (HWND parent = GetParent(top))
        top = parent;
    SetForegroundWindow(top);
    PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace taskbar
