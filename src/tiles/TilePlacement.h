// Where tiles and the main tile come up when a theme saved on one screen is loaded on another:
// free tiles near the right or bottom edge keep their distance to that edge, so a theme made on
// a large screen stays usable on a smaller one.
#pragma once

#include <windows.h>

#include <vector>

namespace tiles {

struct ScreenFit {
    SIZE screen{};  // the screen now
    SIZE savedOn{}; // resolx, resoly of the theme
};

struct TilePlacementInput {
    POINT stored{};  // PosX, PosY as read
    SIZE tileSize{}; // the tile as the control sized it
    int Stick2 = -1;
    bool Stick2Dock = false;
    bool Visib = true;
    bool themeDebugMode = false; // pulls every shown tile fully onto the screen
};

// The host window position a tile comes up at (and that its entry records).
POINT PlaceTile(const TilePlacementInput& tile, const ScreenFit& fit);

struct MainTilePlacement {
    POINT position{};
    // How far the main tile was moved to fit; docked plug-ins move by the same amount.
    SIZE shift{};
};

MainTilePlacement PlaceMainTile(POINT stored, SIZE mainTileSize, const ScreenFit& fit);

// Where a new element of `size` (a plug-in loaded from the menu) comes up: right of the main dock
// at its top, else below it, else the first free place of a grid over the work area from its top
// left; always inside the work area and over no rectangle of `taken` (the shown tiles). The work
// area's top left when no place is free.
POINT PlaceBesideMainDock(const RECT& mainDock, SIZE size, const std::vector<RECT>& taken,
                          const RECT& workArea);

} // namespace tiles
