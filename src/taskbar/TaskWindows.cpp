/*
 * Decides which top-level windows are tasks, finds the program behind a window and sends windows
 * system commands. The rule itself is IsTaskWindowLike; IsTaskWindow gathers its inputs in one go,
 * while ScanTaskWindows gathers them in stages to drop windows early. The scan refills the tick's
 * window list, and its result tells the tick whether to run the removal and addition passes.
 * Commands are posted, so a program slow to answer does not hold up the caller.
 */
#include "taskbar/TaskWindows.h"

#include "base/Handles.h"

#include <psapi.h>

#include <algorithm>

namespace taskbar {

bool IsTaskWindowLike(bool visible, std::wstring_view caption, LONG_PTR exStyle, bool hasOwner) {
    if (!visible || caption.empty())
        return false;
    // WS_EX_APPWINDOW outweighs both the tool window style and an owner, but not a hidden window
    // or an empty caption, which are refused above.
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
            // In and out: the buffer's room going in, the path's length without the final null
            // coming out, which is why the string is cut to it.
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

bool TaskListChanged(const std::vector<HWND>& before, const std::vector<HWND>& now) {
    // An empty list counts as changed even when nothing was found. With equal counts, looking up
    // the new windows in the old list is enough, and a mere change of order goes unnoticed.
    if (before.empty() || before.size() != now.size())
        return true;
    for (HWND window : now)
        if (std::find(before.begin(), before.end(), window) == before.end())
            return true;
    return false;
}

bool ScanTaskWindows(std::vector<HWND>& list, std::vector<std::wstring>* captions,
                     const std::vector<HWND>* notTasks) {
    struct Scan {
        std::vector<HWND> found;
        std::vector<std::wstring>* captions;
        const std::vector<HWND>* notTasks;
    } scan{{}, captions, notTasks};
    scan.found.reserve(list.size() + 8);
    if (captions)
        captions->clear();
    // The cheap questions first: most top-level windows are hidden or tool windows.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& scan = *reinterpret_cast<Scan*>(data);
            // The binary search needs notTasks in ascending order; Tick sorts the tiles' windows
            // before each scan.
            if (scan.notTasks && std::binary_search(scan.notTasks->begin(), scan.notTasks->end(), window))
                return TRUE;
            if (!IsWindowVisible(window))
                return TRUE;
            const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
            if ((exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW))
                return TRUE;
            const bool hasOwner = GetWindow(window, GW_OWNER) != nullptr;
            // These early returns repeat parts of IsTaskWindowLike, so a change to that rule must
            // be made here as well.
            if (hasOwner && !(exStyle & WS_EX_APPWINDOW))
                return TRUE;
            wchar_t caption[256] = L"";
            // Reads the title the system keeps and sends the window no message.
            InternalGetWindowText(window, caption, 256);
            if (!IsTaskWindowLike(true, caption, exStyle, hasOwner))
                return TRUE;
            scan.found.push_back(window);
            if (scan.captions)
                scan.captions->emplace_back(caption);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));
    const bool changed = TaskListChanged(list, scan.found);
    // Replaced even when unchanged, because CaptionPass pairs list and captions by index and the
    // order may differ. The comparison has to come before this.
    list = std::move(scan.found);
    return changed;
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
    // GetParent also returns the owner of a popup window, so starting from an owned dialog this
    // climbs to the main window and closes that.
    while (HWND parent = GetParent(top))
        top = parent;
    SetForegroundWindow(top);
    PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace taskbar
