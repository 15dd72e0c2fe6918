// The theme's tile defaults (TQDEF.INI): what new tiles start with, what tile sections fall back
// to, and the caption shadow colour and depth that every tile uses.
#pragma once

#include "base/IniValues.h"
#include "base/SettingsFile.h"

#include <windows.h>

#include <string>

namespace tiles {

struct TileDefaults {
    bool deftrans = false;
    bool defbord = false;
    bool defcap = false;
    bool adjtext = false; // new tiles take their texture's size
    bool shadow = false;
    COLORREF ShadowCol = RGB(100, 100, 100);
    bool outline = false;
    COLORREF outcolor = 0;
    int shval = 1; // shadow depth of every tile and of the main tile
    COLORREF DefCol = RGB(192, 192, 192);
    int defsize = 1; // 0..3: 16, 32, 48, 64 pixels; 4: without icon
    std::wstring Texture;
    std::wstring HTexture;
    int txtplace = 1;
    base::FontKeys Font = DefaultFont();

    // The icon size a new tile is made with; the without-icon choice comes out as 80.
    int NewTileIconSize() const { return 16 * defsize + 16; }

    static base::FontKeys DefaultFont() {
        base::FontKeys font;
        font.name = L"Arial";
        return font;
    }
};

// LitDefault: every key is read from anywhere in the file; a missing file gives the defaults.
// Texture and HTexture come back as full paths, or empty when the picture is not there.
// Throws base::ConversionError for a malformed colour.
TileDefaults ReadTileDefaults(const std::wstring& path);
// The same into `into`, which starts from the built-in values and takes each key as it is read:
// after a malformed colour it keeps every value read before it.
void ReadTileDefaults(const std::wstring& path, TileDefaults& into);

// The text SavDefault writes. Pictures are stored by file name.
base::SettingsFile FormatTileDefaults(const TileDefaults& defaults);

// SavDefault: copies the default pictures into the theme folder, then writes TQDEF.ini there.
// Writes nothing when the folder does not exist; a failed write is not an error worth stopping
// an exit or a theme change for, so it is swallowed. Returns whether the file was written.
bool SaveTileDefaults(const std::wstring& themeFolder, const TileDefaults& defaults);

} // namespace tiles
