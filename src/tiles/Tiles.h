// The element list with its windows: each tile entry owns its host window and its tile control.
// AddTile makes one from the values a tile section (or a caller) gives; RemoveAllTiles takes the
// tiles down again; CurrentRecords is what the tile list file is written from.
#pragma once

#include "Composants/LumeBtn.h"
#include "tiles/EntryView.h"
#include "tiles/TileListFile.h"
#include "tiles/TilePlacement.h"
#include "tiles/TileRecord.h"
#include "ui/Form.h"
#include "ui/WindowMoves.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tiles {

struct TAppBtn {
    TileRecord record; // the stored part; PosX, PosY follow the host window
    std::unique_ptr<ui::Form> Form;
    std::unique_ptr<composants::TLumeBtn> Tile;
    bool IsGroup = false;
    // A plug-in's element has no Tile: its window is the plug-in's form, which the plug-in owns,
    // and its string in the list is the plug-in's menu caption.
    HWND PlugInForm = nullptr;
    std::wstring Caption;

    HWND Window() const { return Form ? Form->Handle() : PlugInForm; }
    bool IsPlugIn() const { return PlugInForm != nullptr; }
    bool Decorative() const { return record.TypeApp == DecorativeTile; }
};

// What making a tile takes from the main window and the theme.
struct TileContext {
    bool NoToolTips = false;
    bool hover = false;
    COLORREF HoverCol = RGB(192, 192, 192);
    int shadowDepth = 1; // shval of the tile defaults
    COLORREF shadowColour = RGB(100, 100, 100);
    bool onTopChecked = false; // the main menu's "On Top"
    bool themeDebugMode = false;
    ScreenFit fit;
    std::wstring programPath; // the running program, the icon of last resort
    std::function<std::wstring(std::wstring_view)> associatedProgram; // for icons by extension
    // Gives a new tile its mouse handlers.
    std::function<void(composants::TLumeBtn&)> attachHandlers;
};

class TileList {
  public:
    TileList() = default;
    ~TileList();
    TileList(const TileList&) = delete;
    TileList& operator=(const TileList&) = delete;

    TAppBtn& AddTile(const TileRecord& input, const TileContext& context);
    // Every tile entry, last first; a failure with one does not stop the others.
    void RemoveAllTiles();
    // One entry: its window hidden, its tile and window freed, the entry taken out of the list.
    void RemoveTile(const TAppBtn& entry);

    // Changes whenever entries are freed: an entry held across a call that may run a modal loop
    // (and in it reload every tile) is only still there when the generation is unchanged.
    unsigned Generation() const { return generation_; }

    std::vector<std::unique_ptr<TAppBtn>>& Entries() { return entries_; }
    const std::vector<std::unique_ptr<TAppBtn>>& Entries() const { return entries_; }

    // Each tile entry as the file keeps it, with the tile's look as it is now.
    std::vector<TileRecord> CurrentRecords() const;
    // The same for one entry that has a tile.
    static TileRecord CurrentRecord(const TAppBtn& entry);

    // The entry's position in the list.
    std::optional<std::size_t> IndexOf(const TAppBtn& entry) const;

    // What the drag, dock and group decisions look at, one view per entry in list order.
    std::vector<EntryView> Views() const;

    // Gives a tile entry a new host window at PosX, PosY (a group opening); topmost, or else
    // stacked by its ZOrder. The window is shown.
    static void OpenHostWindow(TAppBtn& entry, bool topmost);
    // Takes the host window away; the tile keeps its state (a group closing).
    static void CloseHostWindow(TAppBtn& entry);

  private:
    std::vector<std::unique_ptr<TAppBtn>> entries_;
    unsigned generation_ = 0;
};

// Moves an entry by (dx, dy): its window in the batch, or only its stored position when it has
// none. PosX, PosY record where it goes.
void ShiftEntry(TAppBtn& entry, int dx, int dy, ui::WindowMoves& moves);

// Where a tile's icon sits, as the files number it (0 left, 1 centred, 2 right) and as the tile
// control names it; a number out of range keeps `otherwise`.
composants::TIconPos IconPosOf(int txtPlace, composants::TIconPos otherwise);
int TxtPlaceOf(composants::TIconPos position);

// The look a tile shows for the look it was given: a missing texture left out, the without-icon
// choice (icon size 80) applied, an icon named by an extension (".doc") taken from that
// extension's program (and the extension kept in extIcon), a named program found where the
// system looks for it or else the running program's icon, and never a tile left invisible.
TileLook ShownLook(const TileLook& input, const TileContext& context, std::wstring& extIcon);
// Gives a tile control a look; the last step sizes, shapes and paints it.
void ApplyLook(composants::TLumeBtn& tile, const TileLook& look, const TileContext& context);
// The look a tile control has now, as the files keep it.
TileLook CaptureLook(const composants::TLumeBtn& tile);

// Applies the "[MainBtn]" values to the main tile and returns where the main window goes, with
// the shift that fitting it onto the screen needed.
MainTilePlacement ApplyMainTile(composants::TLumeBtn& tile, const MainTileSettings& main,
                                const TileContext& context);

// The "[MainBtn]" values the main tile has now, for saving.
MainTileSettings CurrentMainTile(const composants::TLumeBtn& tile, POINT mainWindowPosition);

} // namespace tiles
