// The program's log: one line for each failure it goes on after without a word (a file that could
// not be written, a picture that could not be read, a plug-in that failed, a save left out because
// its file was read only in part). Tilescape.log beside the program, kept under 1 MB: when it grows
// past that, its older half goes.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Adds the line with the date and time. Never fails the caller: a log that cannot be written is
// left out.
void Log(std::wstring_view line);

// The log file (Tilescape.log in the program's folder unless set; tests set their own). The
// previous path comes back.
std::wstring SetLogPath(const std::wstring& path);

} // namespace base
