/*
 * Works out positions only and moves no window, so the caller must apply the result. PlaceTile and
 * PlaceMainTile compare the present screen with the one the theme was saved on, and PlaceMainTile
 * also reports its shift so that docked parts can follow. PlaceBesideMainDock uses no saved
 * position: it tries candidate places against the work area and the rectangles already taken.
 */
#include "tiles/TilePlacement.h"

#include <algorithm>

namespace tiles {

POINT PlaceTile(const TilePlacementInput& tile, const ScreenFit& fit) {
    const int screenWidth = fit.screen.cx;
    const int screenHeight = fit.screen.cy;
    int x = tile.stored.x;
    int y = tile.stored.y;
    // Docked tiles follow their parent, which has been fitted already.
    if (!tile.Stick2Dock) {
        // Saved at x 1800 on a width of 1920, a tile comes up at 1800 + 1280 - 1920 = 1160 on a
        // width of 1280, still 120 from the edge. If the screen has not shrunk, only a free tile
        // is pulled in, flush with the right edge.
        if (x > screenWidth) {
            if (screenWidth < fit.savedOn.cx)
                x += screenWidth - fit.savedOn.cx;
            else if (tile.Stick2 == -1)
                x = screenWidth - tile.tileSize.cx;
        }
        if (screenHeight < fit.savedOn.cy && y > screenHeight)
            y += screenHeight - fit.savedOn.cy;
        if (x < 0)
            x = 0;
    }
    if (tile.Visib && tile.themeDebugMode) {
        if (x + tile.tileSize.cx <= 0)
            x = 0;
        if (x > screenWidth)
            x = screenWidth - tile.tileSize.cx;
        if (y + tile.tileSize.cy <= 0)
            y = 0;
        if (y > screenHeight - 4)
            y = screenHeight - tile.tileSize.cy;
    }
    return {x, y};
}

namespace {

// One axis of the main tile's fitting: returns the new coordinate and sets the shift.
int FitMainAxis(int stored, int extent, int screen, int savedOn, LONG& shift) {
    // The shift counts as positive to the left or up. With stored 1300, extent 100 and both
    // screens 1280, it is 120 and the result 1180; with stored 1800 saved on 1920, it is 640 and
    // the result 1160.
    if (stored <= screen)
        return stored;
    shift = stored + extent - screen;
    if (screen == savedOn)
        return screen - extent;
    shift = savedOn - screen;
    return stored + screen - savedOn;
}

} // namespace

MainTilePlacement PlaceMainTile(POINT stored, SIZE mainTileSize, const ScreenFit& fit) {
    MainTilePlacement placement;
    placement.position = stored;
    if (stored.x <= fit.screen.cx && stored.y <= fit.screen.cy)
        return placement;
    placement.position.x =
        FitMainAxis(stored.x, mainTileSize.cx, fit.screen.cx, fit.savedOn.cx, placement.shift.cx);
    placement.position.y =
        FitMainAxis(stored.y, mainTileSize.cy, fit.screen.cy, fit.savedOn.cy, placement.shift.cy);
    return placement;
}

POINT PlaceBesideMainDock(const RECT& mainDock, SIZE size, const std::vector<RECT>& taken,
                          const RECT& workArea) {
    constexpr int gap = 4;
    const auto fits = [&](POINT at) {
        const RECT place{at.x, at.y, at.x + size.cx, at.y + size.cy};
        if (place.left < workArea.left || place.top < workArea.top || place.right > workArea.right ||
            place.bottom > workArea.bottom)
            return false;
        RECT overlap;
        for (const RECT& other : taken)
            if (IntersectRect(&overlap, &place, &other))
                return false;
        return true;
    };
    for (POINT at : {POINT{mainDock.right + gap, mainDock.top}, POINT{mainDock.left, mainDock.bottom + gap}})
        if (fits(at))
            return at;
    // The minimum of 8 keeps the grid loops advancing for a tiny or empty size.
    const int stepX = std::max<int>(size.cx / 2, 8), stepY = std::max<int>(size.cy / 2, 8);
    for (int y = workArea.top; y + size.cy <= workArea.bottom; y += stepY)
        for (int x = workArea.left; x + size.cx <= workArea.right; x += stepX)
            if (fits({x, y}))
                return {x, y};
    return {workArea.left, workArea.top};
}

} // namespace tiles
