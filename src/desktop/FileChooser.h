// The system's dialog for choosing a file to open, as the settings dialogs ask for pictures and
// programs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

struct FileChoice {
    // "Name\0pattern\0Name\0pattern\0", ending with two zeros, as the system takes it.
    std::wstring_view filter;
    int filterIndex = 1;      // which pair of the filter shows first, from 1
    std::wstring startFile;   // the file the dialog starts on, when it exists
    std::wstring startFolder; // the folder it starts in otherwise
};

// The chosen file's full path; none when the user cancelled.
std::optional<std::wstring> ChooseFileToOpen(HWND owner, const FileChoice& choice);

} // namespace desktop
