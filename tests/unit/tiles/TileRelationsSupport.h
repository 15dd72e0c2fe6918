// Entries for the drag, dock and group tests, written as number, parent and rectangle.
#pragma once

#include "tiles/EntryView.h"

namespace tiles_test {

// The defaults describe an ordinary tile: shown, with a window, neither docked nor decorative. A
// test names only the flag it changes, as the constants at the end of the header do.
struct EntryOptions {
    bool docked = false;
    bool shown = true;
    bool window = true;
    bool decorative = false;
};

inline tiles::EntryView Entry(int number, int parent, int x, int y, int w = 50, int h = 40,
                              EntryOptions o = {}) {
    tiles::EntryView e;
    e.NumBtn = number;
    e.Stick2 = parent;
    e.Stick2Dock = o.docked;
    e.Visib = o.shown;
    e.hasWindow = o.window;
    e.decorative = o.decorative;
    // Right and bottom are sums, so Entry(1, 0, 100, 80, 50, 20) covers {100, 80, 150, 100}.
    e.rect = {x, y, x + w, y + h};
    return e;
}

inline constexpr EntryOptions Docked{.docked = true};
inline constexpr EntryOptions Hidden{.shown = false};
inline constexpr EntryOptions NoWindow{.window = false};
inline constexpr EntryOptions Decorative{.decorative = true};

} // namespace tiles_test
