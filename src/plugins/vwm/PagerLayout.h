// The pager's geometry: which of the four cells a point falls in, where the current desktop's mark
// goes, and the pixels a lightened cell covers, for each arrangement of the cells.
#pragma once

#include <windows.h>

#include <string_view>

namespace vwm {

inline constexpr int kDesktops = 4;

// How the four cells are arranged.
enum class PagerMode : int { Grid = 0, Row = 1, Column = 2 };

// The mode a stored setting names: 0, 1 or 2; anything else is the 2 x 2 grid.
PagerMode ModeFromText(std::wstring_view text);

// The desktop (1 to 4) whose cell holds the point of a width x height pager, or 0 when none does.
// A point on a line two cells share belongs to the later cell.
int CellAt(PagerMode mode, int width, int height, int x, int y);

// The top-left pixel where the active picture is drawn for a desktop (1 to 4).
POINT ActiveMarkAt(PagerMode mode, int width, int height, int desktop);

// The pixels lightened to mark a desktop (1 to 4) when there is no active picture: left and top
// inclusive, right and bottom exclusive. Empty when the pager is too small.
RECT CellInterior(PagerMode mode, int width, int height, int desktop);

} // namespace vwm
