// The decisions of the task tiles, in plain values: where a new tile goes, how the start point is
// repaired, how the tiles of a horizontal bar share its length, how groups are named and captioned,
// how the tiles close a gap, and what a press on a tile does.
#pragma once

#include <windows.h>

namespace taskbar {

// Where the member list of a group opens: above the tile, or below it when there is no room above;
// at the tile's left, kept inside the screen's width.
POINT TaskListMenuPosition(const RECT& tile, SIZE menu, int screenWidth);

} // namespace taskbar
