// What the tile list file keeps of one tile: the stored part of an element list entry (position,
// number, parent, dock, visibility, action kind, stacking) together with the tile's own look and
// action. The entry's window part (host form, tile control, group flag) lives beside a record,
// never inside it, so that reading and writing the files needs no window.
#pragma once

#include "tiles/TileLook.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tiles {

inline constexpr std::uint8_t DecorativeTile = 255;

struct TileRecord : TileLook {
    // Element list fields.
    int PosX = 0;
    int PosY = 0;
    int NumBtn = 0;
    int Stick2 = -1;
    bool Stick2Dock = true;
    bool Visib = true;
    std::uint8_t TypeApp = 0;
    std::uint8_t ZOrder = 0;
    // The extension (".htm") whose program gives the icon; when set it is what gets stored.
    std::wstring ExtIcon;

    // The tile's action and drop behaviour. Read from a file these and the look are the values a
    // new tile is made from; handed to the writer they are what the tile has at that moment
    // (IcoSize is then the icon size in pixels, never the without-icon choice 80).
    std::wstring ExePath;
    std::wstring Param;
    bool Recipient = false;
};

} // namespace tiles
