#include "taskbar/TaskLayout.h"

namespace taskbar {

POINT TaskListMenuPosition(const RECT& tile, SIZE menu, int screenWidth) {
    POINT at{tile.left, tile.top - menu.cy};
    if (at.y < 0)
        at.y = tile.bottom;
    if (at.x + menu.cx > screenWidth)
        at.x = screenWidth - menu.cx;
    return at;
}

} // namespace taskbar
