#include "taskbar/TaskWindows.h"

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
