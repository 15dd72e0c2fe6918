// The tile menu (BtMnu) shared by every tile and the main tile, and the tiles made by dropping on
// the main tile, decided from values alone: which items the menu shows enabled and checked for
// the tile it opened on, what each numbered item changes in that tile, and what a drop on the
// main tile becomes. TileDesk builds the menu from TileMenuItems and carries the answers out.
#pragma once

#include "tiles/EntryView.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tiles {

// The numbered items: the number is the tag the click dispatches on.
enum class TileMenuTag : int {
    Transparent = 1,
    Border = 2,
    ShowLabel = 3,
    DefaultIcon = 4,
    Icon16 = 5,
    Icon32 = 6,
    Icon48 = 7,
    Icon64 = 8,
    ClearIcon = 9,
    ClearTexture = 10,
    AdjustToIcon = 11,
    AdjustToTexture = 12,
    ClearHoverTexture = 13,
    IconLeft = 20,
    IconCentered = 21,
    IconRight = 22,
    OrderNormal = 30,
    OrderOnTop = 31,
    OrderBottom = 32,
    DropShadow = 60,
    Recipient = 70,
    Properties = 100,
    Delete = 101,
};

// What an item does when chosen: the numbered items share one handler; three have their own;
// the rest only open a submenu (or are separators).
enum class TileMenuAction { Numbered, Associate, Detach, Duplicate, None };

struct TileMenuItem {
    const wchar_t* name;    // the item's name, for finding it again
    const wchar_t* caption; // "-": a separator
    int tag;                // 0 for items without number
    TileMenuAction action;
    int level; // 0: the menu itself; 1, 2: inside the submenu opened by the item above
};

// BtMnu in display order; an item opens a submenu when the next one is one level deeper.
std::span<const TileMenuItem> TileMenuItems();

// The part of a tile that the quick changes edit.
struct QuickLook {
    bool TransForm = false;
    bool Border = false;
    bool ShowCaption = false;
    bool Shadow = false;
    bool SizeToIcon = false;
    int TxtPlace = 1;
    int IconSize = 32;
    std::wstring IconPath;
    std::wstring Texture;
    std::wstring HoverTexture;
    bool Recipient = false;
    int ZOrder = 0;
};

// The tile the menu opened on, as BtMnuPopup sees it.
struct TileMenuTarget {
    bool mainTile = false;
    bool themeDebugMode = false;
    int Stick2 = -1;
    bool decorative = false;
    QuickLook look;
};

struct TileMenuItemState {
    bool enabled = true;
    bool checked = false;
};

// BtMnuPopup: the state of the item with that name for that tile.
TileMenuItemState TileMenuState(std::wstring_view name, const TileMenuTarget& target);

// What a numbered item does to the tile beyond the new values.
struct QuickChange {
    QuickLook look;
    bool changed = false;          // something in look differs
    bool reapplyTransForm = false; // the shape is made again (TransForm set to itself)
    bool clearHover = false;       // the tile leaves its hover state (ClearHoverTexture)
    bool toggleTransForm = false;  // TransForm switched off and on again (a new shape)
    bool repaint = false;
    bool setWindowOrder = false;  // the window is stacked by look.ZOrder
    bool restackMainDock = false; // the tile's size may have changed
};

// MnuClick for the items 1 to 70 on a tile (or the main tile); Properties and Delete are not
// quick changes. programPath: the program's own executable (the main tile's default icon);
// tilePath: the tile's target (a tile's default icon); docked: Stick2 0 or more with the dock on.
QuickChange ApplyQuickChange(int tag, const QuickLook& look, bool mainTile, const std::wstring& programPath,
                             const std::wstring& tilePath, bool docked);

// MnuAssocClick: the number of the first decorative entry, in list order, whose rectangle
// overlaps the one of the entry at `self`; none when no decorative tile does.
std::optional<int> AssociateParent(const std::vector<EntryView>& entries, std::size_t self);

// MnuDupClick: the record of the copy of `original`: no parent, the number given, moved 4 pixels
// right and down.
TileRecord DuplicateRecord(const TileRecord& original, int number);

// What a drop on the main tile does (DropOnMainTile).
enum class MainTileDrop { WebTile, Texture, Icon, Theme, FileTile };
MainTileDrop ClassifyMainTileDrop(std::wstring_view file, std::wstring_view url);

// The new tile a drop makes: docked below the main tile at `at`, with the theme's tile defaults.
// A web address gives a tile named by `file` with the icon of ".htm" files and the address as
// target; a file gives a tile named by its file name with its own icon.
TileRecord NewDroppedTile(std::wstring_view file, std::wstring_view url, int number, POINT at,
                          const TileDefaults& defaults);

// What a task tile hands on to the desktop tile made from it (Shift and the left button on a task
// tile): its caption, the icon and target chosen for it, its place and its own look.
struct TaskTileSeed {
    std::wstring caption;
    std::wstring iconPath;
    std::wstring exePath;
    POINT at{};
    COLORREF color = Silver;
    bool border = false;
    bool sizeToIcon = false;
    bool bold = false;
    bool italic = false;
};

// The new tile made from a task tile: the task tile's caption, icon, target, place, colour, border,
// size rule and font style; everything else from the theme's tile defaults; free-standing (no
// parent, not docked), visible, in the normal order.
TileRecord NewTileFromTask(const TaskTileSeed& seed, int number, const TileDefaults& defaults);

} // namespace tiles
