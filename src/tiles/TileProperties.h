// The tile properties dialog (TProp): edits one tile's look and action, or the main tile's look,
// with a preview of the tile as it was when the dialog opened. "Apply Changes" and OK hand the
// edited record to the site, which gives it to the tile; the dialog itself saves nothing.
#pragma once

#include "tiles/TileRecord.h"
#include "tiles/Tiles.h"

#include <windows.h>

#include <string>

namespace tiles {

// What the dialog needs from the tiles while it is open.
class PropertiesSite {
  public:
    // "Apply Changes" and OK: the tile takes the record.
    virtual void ApplyProperties(const TileRecord& record) = 0;
    // "Menu Editor ...": the content list as the menu editor leaves it (unchanged when cancelled).
    virtual std::wstring EditMenuContent(HWND owner, const std::wstring& contentList) = 0;

  protected:
    ~PropertiesSite() = default;
};

struct PropertiesRequest {
    // The tile as it is now: its window's position, its control's look, its action.
    TileRecord record;
    bool mainTile = false;
    // What the preview is drawn with and the icon field resolved by.
    TileContext context;
    // Where the file choosers start when a field names no file.
    std::wstring themeFolder;
    // The document types list (TlXAppExt.ini).
    std::wstring documentTypesPath;
};

// Shows the dialog modally; true when it was closed with OK.
bool ShowTileProperties(HWND owner, const PropertiesRequest& request, PropertiesSite& site);

} // namespace tiles
