// The tile list file (TQAPPS.INI): the theme's group and sound settings, the main tile and one
// section per tile, numbered from 0 with no gaps. Reading gives the values tiles are made from;
// writing takes what the tiles have and produces the whole file.
#pragma once

#include "base/IniValues.h"
#include "base/SettingsFile.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileRecord.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tiles {

// Section "[Theme]".
struct ThemeSettings {
    std::wstring sndopen, sndclose, mnusndopen, mnusndclose; // full paths when in the theme folder
    bool closegrp = true;
    bool movevert = true;
    bool autoclose = false;
    int resolx = 0; // the screen the theme was saved on
    int resoly = 0;
};

// Section "[MainBtn]", as the main tile takes it: the look (with the main tile's own defaults),
// the shadow depth and where the main window stands.
struct MainTileSettings : TileLook {
    MainTileSettings() {
        Caption = L"Tilescape";
        Border = true;
        Size2Ico = false;
    }
    // IconPath: the icon file when it exists, the program itself for a named icon that does not,
    // and also the program itself when the tile would otherwise show nothing at all.
    int shval = 1;
    int PosX = 0; // the main window's position as stored, before any fitting to the screen
    int PosY = 0;
};

struct TileListFile {
    ThemeSettings theme;
    MainTileSettings main;
    std::vector<TileRecord> tiles;
};

// GetExt: puts the extension of document type `code` (100..253) into `extension`, or leaves it.
using ExtensionLookup = std::function<void(int code, std::wstring& extension)>;

// Older files numbered the actions differently; returns the code the program uses now and, for a
// document type, replaces exePath with that type's extension. Current codes come back unchanged.
std::uint8_t ConvertTypeApp(int stored, std::wstring& exePath, const ExtensionLookup& getExt);

// Each section starts `into` from the built-in values and takes every key as it is read, so that
// when a malformed number throws base::ConversionError, `into` keeps the values read before it.
// The main tile is never left without anything to show, not even then.
void ReadThemeSection(const std::wstring& path, int screenWidth, int screenHeight, ThemeSettings& into);
void ReadMainTileSection(const std::wstring& path, MainTileSettings& into);

// One "[App<number>]" section; none when it has no numbtn, which ends the list. A position
// without comma sets only x: y keeps what `position` carried in from the section before.
// Missing border, showcap and shadow keys come from the defaults.
std::optional<TileRecord> ReadTileSection(const std::wstring& path, int number, const TileDefaults& defaults,
                                          const ExtensionLookup& getExt, POINT& position);

// LitApps' reading. Fills `into` as it goes, so that when a malformed number throws
// base::ConversionError, `into` keeps every tile read before the faulty section.
void ReadTileList(const std::wstring& path, int screenWidth, int screenHeight, const TileDefaults& defaults,
                  const ExtensionLookup& getExt, TileListFile& into);

// SaveApps' text. The screen size is stored as the theme's resolution; `shadowDepth` is the
// defaults' shval, which is what every tile uses. Pictures and sounds are stored by file name.
base::SettingsFile FormatTileList(const TileListFile& list, int screenWidth, int screenHeight,
                                  int shadowDepth);

// SaveApps' file part: copies the pictures and sounds into the theme folder, writes TQAPPS.INI
// and its copy for this screen width. Throws base::SettingsWriteError.
void SaveTileList(const std::wstring& themeFolder, const TileListFile& list, int screenWidth,
                  int screenHeight, int shadowDepth);

} // namespace tiles
