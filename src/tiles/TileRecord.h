// What the tile list file keeps of one tile: the stored part of an element list entry (position,
// number, parent, dock, visibility, action kind, stacking) together with the tile's own look and
// action. The entry's window part (host form, tile control, group flag) lives beside a record,
// never inside it, so that reading and writing the files needs no window.
#pragma once

#include "base/IniValues.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tiles {

inline constexpr COLORREF Silver = RGB(192, 192, 192);
inline constexpr std::uint8_t DecorativeTile = 255;

// The font a tile section falls back to for missing keys.
inline base::FontKeys TileSectionFont() {
    base::FontKeys font;
    font.name = L"Ms Sans Serif";
    return font;
}

struct TileRecord {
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

    // The tile's look and action. Read from a file these are the values a new tile is made from;
    // handed to the writer they are what the tile has at that moment (IcoSize is then the icon
    // size in pixels, never the without-icon choice 80).
    std::wstring Caption;
    std::wstring ExePath;
    std::wstring Param;
    std::wstring IconPath;
    std::wstring Texture;
    std::wstring HoverBMP;
    int TxtPlace = 1; // 0 icon left, 1 centred, 2 right
    int OffsetXT = -1;
    int IcoSize = 32;
    bool Transp = false;
    bool Recipient = false;
    bool Border = false;
    bool ShowCap = false;
    bool Size2Ico = true;
    bool Shadow = false;
    bool Outline = false;
    COLORREF OutColor = 0;
    COLORREF Color = Silver;
    base::FontKeys Font = TileSectionFont();
};

} // namespace tiles
