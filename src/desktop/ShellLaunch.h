// Starting programs, documents and folders through the shell, and asking it which program opens
// a kind of document.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// Parameters that name an existing file travel in double quotes so that blanks in the path
// survive; any other parameter text is passed as it is.
std::wstring ShellOpenParameters(std::wstring_view parameters);

// The target's own folder when it exists, otherwise the program's folder.
std::wstring ShellOpenWorkingFolder(std::wstring_view target);

// Executes the verb (empty: the default verb) on the target, owned by the application window;
// when that fails, tries once more with "open". True when an attempt succeeded.
bool ShellOpen(std::wstring_view target, std::wstring_view parameters, std::wstring_view verb);

// The program the shell opens a document of this file name with; empty when it knows none.
std::wstring FindAssociatedProgram(std::wstring_view fileName);

} // namespace desktop
