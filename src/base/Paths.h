// Questions about files and folders that the whole program asks, answered the same way everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

// False for an empty path; true for an existing folder, and for any path ending with ":" (a bare
// drive, whether or not it exists).
bool FolderExists(std::wstring_view path);

// True for an existing file (not a folder).
bool FileExists(std::wstring_view path);

// True for "c:" or "C:\" and the like: a letter, a colon, nothing else but one trailing backslash.
bool IsDriveRoot(std::wstring_view path);

// The Windows folder, without trailing backslash.
std::wstring GetWindowsFolder();

// The running program file.
std::wstring ProgramPath();

// The folder of the running program file, with trailing backslash.
std::wstring ProgramFolder();

// The folder part of a path, without trailing backslash ("" when there is none).
std::wstring FolderOf(std::wstring_view path);

// The file name part of a path.
std::wstring FileNameOf(std::wstring_view path);

// A program or file named without its folder ("notepad.exe"), as the system finds it when it runs
// it: the full path from the places the system searches; the path itself when it is an existing
// file; otherwise empty.
std::wstring FindProgramFile(std::wstring_view path);

// The file name's extension with its dot, lower-cased (".zip"); "" when the name has no dot.
// Dots in the folders do not count: "C:\x.zip stuff\notes" has none.
std::wstring LowerExtensionOf(std::wstring_view path);

// The names of a folder's files, or of its folders, without "." and ".." (by name: no listing
// order is promised) and without links that lead elsewhere (reparse points). Empty when the folder
// cannot be listed.
enum class EntryKind { Files, Folders };
std::vector<std::wstring> ListFolder(const std::wstring& folder, EntryKind kind);

} // namespace base
