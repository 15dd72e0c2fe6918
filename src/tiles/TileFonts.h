// Between the font key group of the settings files and the tile control's font.
#pragma once

#include "Composants/LumeBtn.h"
#include "base/IniValues.h"

namespace tiles {

composants::TileFont ToTileFont(const base::FontKeys& keys);
// The key group for a tile's font; the hover colour is the tile's HighColor.
base::FontKeys ToFontKeys(const composants::TileFont& font, COLORREF highColor);

} // namespace tiles
