// The program's message boxes: fixed titles, icons and buttons, owned by the application window
// (or by the open dialog they answer for) and brought to the foreground so that they are not lost
// behind the desktop tiles.
#pragma once

#include <string_view>

namespace desktop {

// Yes/No question titled "Warning"; returns the button pressed (IDYES or IDNO).
int AskWarning(std::wstring_view text);
// The system's default title ("Error"), error icon, OK.
void ShowError(std::wstring_view text);
void ShowWarning(std::wstring_view text);
void ShowInfo(std::wstring_view text);

} // namespace desktop
