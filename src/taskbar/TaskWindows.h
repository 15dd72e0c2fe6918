// Which top-level windows count as tasks (the windows a taskbar lists), and the commands that act
// on all of them at once.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace taskbar {

// The rule on a window's attributes: visible, a caption, not a tool window unless it asks to be
// an application window, and an application window or one without owner.
bool IsTaskWindowLike(bool visible, std::wstring_view caption, LONG_PTR exStyle, bool hasOwner);
bool IsTaskWindow(HWND window);

// The full path of the program file of the process that owns the window; "ExeName not available"
// when that process cannot be asked (gone, or not ours to look into).
std::wstring GetWindowExePath(HWND window);
inline constexpr wchar_t ExeNameNotAvailable[] = L"ExeName not available";

// The task windows in the system's order.
std::vector<HWND> TaskWindows();

// Whether a scan that found `now` changes a list that held `before`: it did when the list was empty,
// when the count differs, or when a window found is not in it.
bool TaskListChanged(const std::vector<HWND>& before, const std::vector<HWND>& now);
// EnumTaskWindows: scans the task windows into `list` (replacing what it held) and tells whether
// that changed it. captions, when given, receives each window's caption (up to 255 characters).
// notTasks: windows known not to be tasks (sorted), passed over without a question.
bool ScanTaskWindows(std::vector<HWND>& list, std::vector<std::wstring>* captions = nullptr,
                     const std::vector<HWND>* notTasks = nullptr);

enum class AllWindows { Minimize = 0, Restore = 1, Close = 2 };
// Minimize and restore post the system command; close brings each window to the front first.
void AllWindowsCommand(AllWindows kind);

// Closes the top-most window of the parent chain that starts at `window`.
void CloseTopWindow(HWND window);

} // namespace taskbar
