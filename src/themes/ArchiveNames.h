// The names a theme archive brings with it: the theme name taken from the archive's file name, and
// the file name each entry is written under. Both come from outside, so each is checked to be one
// plain file or folder name that Windows cannot read as a path or a device.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace themes {

// True for a name that stays a single file or folder below any folder: not empty, not "." or "..",
// no separators, no ":" (drives, streams), no wildcard or control characters, no trailing dot or
// blank (Windows drops those, which would make two names one), not a device name (CON, NUL, COM1,
// "nul.txt" and so on).
bool IsPlainFileName(std::wstring_view name);

// A theme name as the global settings file's current_skin names it: one folder name directly below
// the themes folder, by the same rule as IsPlainFileName, so that no name ("..", "..\\..\\Windows",
// "C:\\Windows", "Test/../Test") reaches a folder anywhere else.
bool IsThemeName(std::wstring_view name);

// The theme an archive installs as, from its file name alone: "Blue.tlx", "Blue.dark.tlx" and
// "Blue_tlx.zip" all give "Blue"; a name without any dot gives the whole name. Empty when the
// result would not be a plain folder name.
std::wstring ThemeNameForArchive(std::wstring_view archivePath);

// The file name an entry is written under: its stored name without any folder part, read as UTF-8
// when the entry says so or the bytes are valid UTF-8, otherwise in the OEM code page zip tools on
// Windows use. Empty for folder entries and for names that are not plain file names.
std::wstring EntryFileName(std::string_view storedName, bool storedAsUtf8);

// What a file dropped on the main window is, by the text of its full path (lower-cased): a zip
// archive when it holds ".zip" anywhere, otherwise a theme archive when it holds ".tlx", otherwise
// something the theme installer leaves alone.
enum class DroppedArchive { None, Zip, Tlx };
DroppedArchive ClassifyDroppedFile(std::wstring_view path);

// The same folder and the same name before the extension, with another extension (".zip",
// ".TlX"); a path without an extension gets it added.
std::wstring WithExtension(std::wstring_view path, std::wstring_view extension);

// The folder an installed theme's files are kept in when an archive replaces the theme:
// "Blue (replaced 2026-12-18 03.05.12)", beside it below the themes folder, so that the user can
// still choose it in the theme manager.
std::wstring ReplacedThemeFolderName(std::wstring_view theme, const SYSTEMTIME& at);

} // namespace themes
