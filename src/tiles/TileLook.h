// How a tile looks, as the tile list file keeps it: one record for the main tile and the tiles,
// applied to a tile control in one place and captured from it in one place.
#pragma once

#include "base/IniValues.h"

#include <windows.h>

#include <string>

namespace tiles {

inline constexpr COLORREF Silver = RGB(192, 192, 192);

// The font a tile section falls back to for missing keys.
inline base::FontKeys TileSectionFont() {
    base::FontKeys font;
    font.name = L"Ms Sans Serif";
    return font;
}

struct TileLook {
    std::wstring Caption;
    bool ShowCap = false;
    std::wstring Texture;
    std::wstring HoverBMP;
    std::wstring IconPath;
    int IcoSize = 32;
    int OffsetXT = -1;
    int TxtPlace = 1; // 0 icon left, 1 centred, 2 right
    bool Border = false;
    bool Size2Ico = true;
    bool Transp = false;
    bool Shadow = false;
    bool Outline = false;
    COLORREF OutColor = 0;
    COLORREF Color = Silver;
    base::FontKeys Font = TileSectionFont();
};

} // namespace tiles
