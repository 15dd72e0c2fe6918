// The pager's geometry.
#include "plugins/vwm/PagerLayout.h"

namespace vwm {

namespace {

// A range with last below first holds nothing, as {1, 0} does for a pager of width 0.
struct Span {
    int first; // inclusive
    int last;  // inclusive
    bool Holds(int value) const { return value >= first && value <= last; }
};

struct Cell {
    Span x;
    Span y;
};

// The clickable area of each desktop's cell, borders included.
Cell ClickCell(PagerMode mode, int w, int h, int desktop) {
    // Counted from 0, q gives the grid column as q % 2 and the row as q < 2: desktop 3 has q = 2,
    // so left and bottom.
    const int q = desktop - 1;
    switch (mode) {
    case PagerMode::Row:
        if (desktop == 1)
            return {{1, w / 4}, {1, h}};
        // The last cell takes what the division leaves over: at width 66 the cells span 1-16,
        // 17-32, 33-48 and 49-65.
        return {{q * (w / 4) + 1, desktop == 4 ? w - 1 : desktop * (w / 4)}, {1, h}};
    case PagerMode::Column:
        if (desktop == 1)
            return {{1, w - 1}, {1, h / 4}};
        return {{1, w - 1}, {q * (h / 4) + 1, desktop == 4 ? h - 1 : desktop * (h / 4)}};
    case PagerMode::Grid:
    default: {
        // The halves share their middle line: at width 64 they are 1-32 and 32-64.
        const Span left{1, w / 2}, right{w / 2, w};
        const Span top{1, h / 2}, bottom{h / 2, h};
        return {q % 2 == 0 ? left : right, q < 2 ? top : bottom};
    }
    }
}

} // namespace

PagerMode ModeFromText(std::wstring_view text) {
    if (text == L"1")
        return PagerMode::Row;
    if (text == L"2")
        return PagerMode::Column;
    return PagerMode::Grid;
}

int CellAt(PagerMode mode, int width, int height, int x, int y) {
    int found = 0;
    // The loop runs on after a match so that the later cell wins. In a 64 x 64 grid, all four
    // cells hold (32, 32) and the answer is 4.
    for (int desktop = 1; desktop <= kDesktops; ++desktop) {
        const Cell cell = ClickCell(mode, width, height, desktop);
        if (cell.x.Holds(x) && cell.y.Holds(y))
            found = desktop;
    }
    return found;
}

POINT ActiveMarkAt(PagerMode mode, int width, int height, int desktop) {
    const int q = desktop - 1;
    switch (mode) {
    case PagerMode::Row:
        return {q * (width / 4) + 1, 1};
    case PagerMode::Column:
        return {1, q * (height / 4) + 1};
    case PagerMode::Grid:
    default:
        return {q % 2 == 0 ? 1 : width / 2 + 1, q < 2 ? 1 : height / 2 + 1};
    }
}

RECT CellInterior(PagerMode mode, int width, int height, int desktop) {
    const int q = desktop - 1;
    RECT cell{};
    switch (mode) {
    case PagerMode::Row:
        cell = {q == 0 ? 1 : q * (width / 4) + 1, 1, q == 3 ? width : (q + 1) * (width / 4) + 1, height};
        break;
    case PagerMode::Column:
        cell = {1, q == 0 ? 1 : q * (height / 4) + 1, width, q == 3 ? height : (q + 1) * (height / 4) + 1};
        break;
    case PagerMode::Grid:
    default:
        // The grid leaves the middle line and the outer edge unlightened: at width 64 the columns
        // cover pixels 1-31 and 33-62.
        cell.left = q % 2 == 0 ? 1 : width / 2 + 1;
        cell.right = q % 2 == 0 ? width / 2 : width - 1;
        cell.top = q < 2 ? 1 : height / 2 + 1;
        cell.bottom = q < 2 ? height / 2 : height - 1;
        break;
    }
    // At width 1 the left grid cell would run from 1 to 0; it becomes empty instead of inverted.
    if (cell.right < cell.left)
        cell.right = cell.left;
    if (cell.bottom < cell.top)
        cell.bottom = cell.top;
    return cell;
}

} // namespace vwm
