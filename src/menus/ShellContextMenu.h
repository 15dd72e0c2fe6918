// The system's context menu of a file, folder or drive, shown at the cursor: what a right click on
// a menu item opens.
#pragma once

#include <windows.h>

#include <string>

namespace menus {

// Shows the shell's context menu of path (a file, a folder, or a drive such as "C:") at the cursor
// and runs the command chosen. owner is the window the command reports to. True only when a
// command was chosen and ran successfully; false for a path the shell does not know, a menu left
// without a choice, or any failure. Needs COM initialised on the calling thread.
bool ShowShellContextMenu(HWND owner, const std::wstring& path);

} // namespace menus
