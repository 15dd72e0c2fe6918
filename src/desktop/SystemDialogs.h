// The shell's own dialogs the menus and tiles open: Run, Format, Find Computer and Shut Down.
// Run, Find Computer and Shut Down are only exported by ordinal from shell32.
#pragma once

#include <string_view>
#include <vector>

namespace desktop {

constexpr wchar_t kRunDialogTitle[] = L"Run";
constexpr wchar_t kRunDialogPrompt[] = L"Type the name of a program, folder, document, or Internet resource, "
                                       L"and Tilescape will open it for you.";

// The bytes of a text as the Run dialog takes it: UTF-16 on the NT family, the ANSI code page on
// the 9x family; zero-terminated either way.
std::vector<char> RunDialogText(std::wstring_view text, bool wide);

// False when shell32 lacks the entry point.
bool ShowRunDialog();
bool ShowFormatDriveDialog();
bool ShowFindComputerDialog();
bool ShowShutdownDialog();

} // namespace desktop
