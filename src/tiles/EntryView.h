// The part of an element list entry that dragging, snapping, docking and groups decide on. The
// main window copies its entries into these, asks, and applies the answer to its windows, so
// the decisions can be checked without a window.
#pragma once

#include <windows.h>

namespace tiles {

struct EntryView {
    int NumBtn = 0;
    int Stick2 = -1; // parent number; 0 the main tile, -1 none
    bool Stick2Dock = false;
    bool Visib = true;
    bool hasWindow = true;
    bool decorative = false;
    // The host window's rectangle; without a window, PosX, PosY and the tile's size.
    RECT rect{};
};

inline int Width(const RECT& r) {
    return r.right - r.left;
}
inline int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Moves a rectangle keeping its size.
inline void MoveTo(RECT& r, int left, int top) {
    const int w = Width(r), h = Height(r);
    r = {left, top, left + w, top + h};
}

} // namespace tiles
