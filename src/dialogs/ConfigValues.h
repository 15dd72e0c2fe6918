// The rules by which the configuration dialog's edits become settings: numbers with their
// defaults, the ranges the program keeps, the task strip's width and stretch rules, the memory text
// of the Information page, and finding a setting by what the user types.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// The work area the edits give: each side the number typed or, when it is missing, malformed or
// negative, that side of the area found at start. An area that does not lie on the screen with
// left < right and top < bottom is refused: the current one stays.
RECT TakeWorkArea(const std::wstring (&sides)[4], const RECT& atStart, const RECT& current, SIZE screen);

// The alpha value of the menus: 50 when the text holds no number, the current one when the number
// is outside 0 to 100.
int TakeAlphaValue(std::wstring_view text, int current);

// The widest a task tile may be: the number typed (120 without one), at most half the strip
// (taskStop - startX, before this change) and at least 20.
int TakeTaskMaxWidth(std::wstring_view text, int taskStop, int startX);

// A stretchable section X1, X2 (-1 without a number): when both are positive and X2 is not beyond
// X1, X2 becomes X1 + 1.
struct Stretch {
    int x1 = -1, x2 = -1;
};
Stretch TakeStretch(std::wstring_view x1, std::wstring_view x2);

// The Information page's memory text: the available memory in megabytes ("M") above 1048575 bytes,
// otherwise in kilobytes ("K"), then "o / ", the total in megabytes plus one and "Mo".
std::wstring MemoryText(std::uint64_t availableBytes, std::uint64_t totalBytes);

// A setting the search can find: its control's caption (the "&" of its access key ignored), its
// hint and the key it is stored under.
struct FoundSetting {
    std::wstring caption, hint, key;
};
// The first setting after `after` (wrapping round; -1 starts at the first) that holds `query` in
// its caption, hint or key, letters in any case; -1 when none does or the query is blank.
int FindSetting(const std::vector<FoundSetting>& settings, std::wstring_view query, int after);

} // namespace dialogs
