// TLumeUpDown: a "+" and a "-" push button that step a number between a minimum and a maximum and
// write it into an associated edit box, which then takes the focus. The parent hears BN_CLICKED
// after each press. The number is never read back from the edit.
#pragma once

#include <windows.h>

namespace widgets {

// The step a press makes: the new position, unchanged when it would leave [minimum, maximum].
int StepPosition(int position, int increment, bool up, int minimum, int maximum);

void SetMin(HWND upDown, int minimum);
int Min(HWND upDown);
void SetMax(HWND upDown, int maximum);
int Max(HWND upDown);
// Writes the position into the associated edit at once.
void SetPosition(HWND upDown, int position);
int Position(HWND upDown);
void SetIncrement(HWND upDown, int increment);
int Increment(HWND upDown);
// The edit box shows the position at once.
void SetAssociate(HWND upDown, HWND edit);
HWND Associate(HWND upDown);

namespace detail {
LRESULT CALLBACK LumeUpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

} // namespace widgets
