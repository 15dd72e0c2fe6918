/*
 * Converts between the font keys of settings files, sized in points, and the LOGFONTW-based fonts
 * of tiles, sized in pixels.
 */
#include "tiles/TileFonts.h"

#include <cwchar>

namespace tiles {

namespace {

// Settings files give sizes in points; fonts are made at the screen's 96 pixels per inch.
constexpr int ScreenDpi = 96;

} // namespace

composants::TileFont ToTileFont(const base::FontKeys& keys) {
    composants::TileFont font;
    LOGFONTW& description = font.description;
    description = LOGFONTW{};
    // Negative asks for character height rather than cell height: 10 points become -13, and
    // ToFontKeys turns 13 back into 10.
    description.lfHeight = -MulDiv(keys.size, ScreenDpi, 72);
    description.lfWeight = keys.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = keys.italic ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    // _TRUNCATE cuts a name too long for lfFaceName instead of failing.
    wcsncpy_s(description.lfFaceName, keys.name.c_str(), _TRUNCATE);
    font.color = keys.colour;
    return font;
}

// The hover colour comes separately because ToTileFont doesn't carry it into the tile font.
base::FontKeys ToFontKeys(const composants::TileFont& font, COLORREF highColor) {
    base::FontKeys keys;
    keys.name = font.description.lfFaceName;
    int height = font.description.lfHeight < 0 ? -font.description.lfHeight : font.description.lfHeight;
    keys.size = MulDiv(height, 72, ScreenDpi);
    keys.colour = font.color;
    keys.hoverColour = highColor;
    keys.bold = font.description.lfWeight >= FW_BOLD;
    keys.italic = font.description.lfItalic != 0;
    return keys;
}

} // namespace tiles
