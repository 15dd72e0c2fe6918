// Copying, moving and deleting files through the shell, with its progress and confirmation
// windows and its recycle bin.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>

namespace desktop {

enum class FileOperation { Copy = 1, Delete = 2, Move = 3 };

// The destination text that makes a delete final instead of going to the recycle bin.
constexpr wchar_t kDeleteForGood[] = L"vide";

// "a|b|c" as the shell's list: every "|" becomes a zero, and the list ends with two zeros.
std::wstring BuildShellPathList(std::wstring_view paths);

// Flags for one operation: deletes are silent and unconfirmed, and undoable unless the destination
// is exactly "vide"; copies and moves leave the confirmations to the shell.
FILEOP_FLAGS ShellFileOperationFlags(FileOperation operation, std::wstring_view destination);

// True when the shell reports a failure (or the operation is unknown).
bool ShellFileOperation(HWND owner, std::wstring_view sources, std::wstring_view destination, int operation);

} // namespace desktop
