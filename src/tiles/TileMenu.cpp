/*
 * Decides what the tile menu shows and does, and which records new tiles start from, working on
 * values and leaving the windows to the caller. The item table carries two keys: TileMenuState
 * answers by name, ApplyQuickChange by tag. The latter returns an edited copy of the look together
 * with flags for the work still to be done on the window. The other functions find a parent tile
 * by overlap, sort what is dropped on the main tile, and fill the records for duplicates, drops
 * and task tiles.
 */
#include "tiles/TileMenu.h"

#include "base/Paths.h"
#include "base/Text.h"

namespace tiles {

namespace {

using enum TileMenuAction;

// A new item must agree with several places: its tag with the TileMenuTag value that
// ApplyQuickChange switches on, its name with the one TileMenuState compares, and its position and
// level with the submenu it belongs to. MnuTransp at level 1, right after MnuQuick at level 0, is
// what makes MnuQuick a submenu.
constexpr TileMenuItem Items[] = {
    {L"MnuProps", L"Properties", 100, Numbered, 0},
    {L"N1", L"-", 0, None, 0},
    {L"MnuQuick", L"Quick change ...", 0, None, 0},
    {L"MnuTransp", L"Transparent", 1, Numbered, 1},
    {L"N2", L"-", 0, None, 1},
    {L"MnuBorder", L"Border", 2, Numbered, 1},
    {L"MnuLabel", L"Label", 0, None, 1},
    {L"MnuShowLabel", L"Show Label", 3, Numbered, 2},
    {L"MnuShadow", L"Drop Shadow", 60, Numbered, 2},
    {L"N3", L"-", 0, None, 2},
    {L"MnuIcoLeft", L"Icon to the left", 20, Numbered, 2},
    {L"MnuIcoCenter", L"Icon centered", 21, Numbered, 2},
    {L"MnuIcoRight", L"Icon to the right", 22, Numbered, 2},
    {L"N4", L"-", 0, None, 1},
    {L"MnuIcons", L"Icons", 0, None, 1},
    {L"MnuDefIcon", L"Default Icon", 4, Numbered, 2},
    {L"N5", L"-", 0, None, 2},
    {L"Mnu16", L"16*16", 5, Numbered, 2},
    {L"Mnu32", L"32*32", 6, Numbered, 2},
    {L"Mnu48", L"48*48", 7, Numbered, 2},
    {L"Mnu64", L"64*64", 8, Numbered, 2},
    {L"MnuTile", L"Tile", 0, None, 1},
    {L"MnuClearIcon", L"Clear Icon", 9, Numbered, 2},
    {L"MnuClearTexture", L"Clear Texture", 10, Numbered, 2},
    {L"MnuClearHover", L"Clear Hover Texture", 13, Numbered, 2},
    {L"N6", L"-", 0, None, 2},
    {L"MnuAdjIcon", L"Adjust to Icon size", 11, Numbered, 2},
    {L"MnuAdjTexture", L"Adjust to Texture size", 12, Numbered, 2},
    {L"MnuPosition", L"Position", 0, None, 0},
    {L"MnuOrder", L"Order", 0, None, 1},
    {L"MnuNormal", L"Normal", 30, Numbered, 2},
    {L"MnuOnTop", L"On Top", 31, Numbered, 2},
    {L"MnuBottom", L"Bottom", 32, Numbered, 2},
    {L"N7", L"-", 0, None, 1},
    {L"MnuAssoc", L"Associate", 0, Associate, 1},
    {L"MnuDetach", L"Detach", 0, Detach, 1},
    {L"N8", L"-", 0, None, 0},
    {L"MnuRecipient", L"Recipient", 70, Numbered, 0},
    {L"N9", L"-", 0, None, 0},
    {L"MnuDup", L"Duplicate tile", 0, Duplicate, 0},
    {L"N10", L"-", 0, None, 0},
    {L"MnuDelete", L"Delete tile", 101, Numbered, 0},
};

} // namespace

std::span<const TileMenuItem> TileMenuItems() {
    return Items;
}

// Starts from enabled and unchecked and lets a matching branch overrule that. For an ordinary tile
// Stick2 splits three ways: -1 offers Associate, 3 offers Detach, and 0 offers neither. Theme
// debug mode disables MnuQuick itself, not the look items under it. Icon sizes are compared as
// digits: Mnu48 without its first three letters is "48", so a size of 40 ticks none of the four.
TileMenuItemState TileMenuState(std::wstring_view name, const TileMenuTarget& target) {
    const bool main = target.mainTile;
    const bool editable = !target.themeDebugMode;
    TileMenuItemState state;
    if (name == L"MnuProps")
        state.enabled = editable;
    else if (name == L"MnuQuick")
        state.enabled = editable;
    else if (name == L"MnuDup")
        state.enabled = editable && !main;
    else if (name == L"MnuOrder" || name == L"MnuDelete")
        state.enabled = !main;
    else if (name == L"MnuAssoc")
        state.enabled = !main && target.Stick2 < 0 && !target.decorative;
    else if (name == L"MnuDetach")
        state.enabled = !main && target.Stick2 > 0 && !target.decorative;
    else if (name == L"MnuRecipient") {
        state.enabled = !main;
        state.checked = !main && target.look.Recipient;
    } else if (name == L"MnuTransp")
        state.checked = target.look.TransForm;
    else if (name == L"MnuBorder")
        state.checked = target.look.Border;
    else if (name == L"MnuShowLabel")
        state.checked = target.look.ShowCaption;
    else if (name == L"MnuShadow")
        state.checked = target.look.Shadow;
    else if (name == L"MnuAdjIcon")
        state.checked = target.look.SizeToIcon;
    else if (name == L"MnuAdjTexture")
        state.checked = !target.look.SizeToIcon;
    else if (name == L"Mnu16" || name == L"Mnu32" || name == L"Mnu48" || name == L"Mnu64")
        state.checked = std::to_wstring(target.look.IconSize) == name.substr(3);
    else if (name == L"MnuNormal" || name == L"MnuOnTop" || name == L"MnuBottom")
        state.checked = !main && target.look.ZOrder == (name == L"MnuNormal"  ? 0
                                                        : name == L"MnuOnTop" ? 1
                                                                              : 2);
    // Items without a branch, such as MnuIcoLeft, end up enabled and unchecked, and so does an
    // unknown name.
    return state;
}

QuickChange ApplyQuickChange(int tag, const QuickLook& look, bool mainTile, const std::wstring& programPath,
                             const std::wstring& tilePath, bool docked) {
    QuickChange change;
    change.look = look;
    QuickLook& to = change.look;
    // The enum has a fixed int type, so any tag may be cast; one without a case, such as 100,
    // falls to default and leaves the look as it was.
    switch (static_cast<TileMenuTag>(tag)) {
    case TileMenuTag::Transparent:
        to.TransForm = !to.TransForm;
        break;
    case TileMenuTag::Border:
        to.Border = !to.Border;
        break;
    case TileMenuTag::ShowLabel:
        to.ShowCaption = !to.ShowCaption;
        break;
    case TileMenuTag::DropShadow:
        to.Shadow = !to.Shadow;
        break;
    case TileMenuTag::IconLeft:
    case TileMenuTag::IconCentered:
    case TileMenuTag::IconRight:
        // Stored as the tile files keep it: 0 left, 1 centred, 2 right.
        to.TxtPlace = tag == 20 ? 0 : tag == 21 ? 1 : 2;
        break;
    case TileMenuTag::DefaultIcon:
        to.IconPath = mainTile ? programPath : tilePath;
        break;
    case TileMenuTag::Icon16:
    case TileMenuTag::Icon32:
    case TileMenuTag::Icon48:
    case TileMenuTag::Icon64:
        // Relies on the four size tags being consecutive: 5 gives 16, 6 gives 32, 7 gives 48 and 8
        // gives 64.
        to.IconSize = 16 * (tag - 4);
        break;
    case TileMenuTag::ClearIcon:
        // A tile keeps at least one of its icon and its texture.
        if (!to.Texture.empty())
            to.IconPath.clear();
        break;
    case TileMenuTag::ClearTexture:
        // The same rule from the other side: without an icon the texture stays. An ordinary tile
        // still has its shape made again, so reapplyTransForm can be set while changed is false.
        if (!to.IconPath.empty())
            to.Texture.clear();
        change.reapplyTransForm = !mainTile;
        break;
    case TileMenuTag::ClearHoverTexture:
        to.HoverTexture.clear();
        change.clearHover = true;
        // This flag and repaint exclude each other: a tile with TransForm on gets a new shape, one
        // without it is only painted again.
        change.toggleTransForm = to.TransForm;
        change.repaint = !to.TransForm;
        break;
    case TileMenuTag::AdjustToIcon:
        to.SizeToIcon = true;
        break;
    case TileMenuTag::AdjustToTexture:
        to.SizeToIcon = false;
        break;
    case TileMenuTag::OrderNormal:
    case TileMenuTag::OrderOnTop:
    case TileMenuTag::OrderBottom:
        // Docked tiles keep the dock's stacking.
        if (!mainTile && !docked) {
            // Tags 30, 31 and 32 become 0, 1 and 2, the values TileMenuState ticks by. The window
            // order is requested even when the number stays the same, so choosing On Top again
            // stacks the window again.
            to.ZOrder = tag - 30;
            change.setWindowOrder = true;
        }
        break;
    case TileMenuTag::Recipient:
        if (!mainTile)
            to.Recipient = !to.Recipient;
        break;
    default:
        break;
    }
    // The numbers are TileMenuTag values for the label, the icon sizes, the size rule and the icon
    // place. The flag follows from the tag alone, whether or not a value changed. A new item that
    // can alter a tile's size has to be listed here as well.
    switch (tag) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 20:
    case 21:
    case 22:
        change.restackMainDock = true;
        break;
    default:
        break;
    }
    // Compares every field of QuickLook; a field added there must be added here too, or its change
    // goes unreported.
    change.changed =
        to.TransForm != look.TransForm || to.Border != look.Border || to.ShowCaption != look.ShowCaption ||
        to.Shadow != look.Shadow || to.SizeToIcon != look.SizeToIcon || to.TxtPlace != look.TxtPlace ||
        to.IconSize != look.IconSize || to.IconPath != look.IconPath || to.Texture != look.Texture ||
        to.HoverTexture != look.HoverTexture || to.Recipient != look.Recipient || to.ZOrder != look.ZOrder;
    return change;
}

std::optional<int> AssociateParent(const std::vector<EntryView>& entries, std::size_t self) {
    if (self >= entries.size())
        return std::nullopt;
    const RECT& tile = entries[self].rect;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == self || !entries[i].decorative)
            continue;
        RECT overlap{};
        // IntersectRect succeeds only for a shared area: tiles that merely touch, one ending at x
        // 50 and the other starting there, do not count. The result is the parent's number, not
        // its index.
        if (IntersectRect(&overlap, &entries[i].rect, &tile))
            return entries[i].NumBtn;
    }
    return std::nullopt;
}

// What is not set here is carried over, the recipient flag and stacking order included. A tile at
// 100,200 gets its copy at 104,204, so the two do not cover each other exactly. With ExtIcon
// cleared, a save takes the copy's icon from IconPath.
TileRecord DuplicateRecord(const TileRecord& original, int number) {
    TileRecord copy = original;
    copy.NumBtn = number;
    copy.Stick2 = -1;
    copy.PosX += 4;
    copy.PosY += 4;
    copy.ExtIcon.clear();
    return copy;
}

// The address is tested first, so a link wins even when the file name ends in .bmp. Types not
// listed, .jpg among them, make an ordinary file tile.
MainTileDrop ClassifyMainTileDrop(std::wstring_view file, std::wstring_view url) {
    if (!url.empty())
        return MainTileDrop::WebTile;
    const std::wstring extension = base::LowerExtensionOf(file);
    if (extension == L".bmp" || extension == L".gif")
        return MainTileDrop::Texture;
    if (extension == L".ico")
        return MainTileDrop::Icon;
    if (extension == L".zip" || extension == L".tlx")
        return MainTileDrop::Theme;
    return MainTileDrop::FileTile;
}

TileRecord NewDroppedTile(std::wstring_view file, std::wstring_view url, int number, POINT at,
                          const TileDefaults& defaults) {
    TileRecord tile;
    if (!url.empty()) {
        tile.Caption = std::wstring(file);
        // A bare extension instead of a path. It does not end in .ico, so SaveTileList writes it
        // as it stands and copies nothing.
        tile.IconPath = L".htm";
        tile.ExePath = std::wstring(url);
    } else {
        tile.Caption = base::FileNameOf(file);
        tile.IconPath = std::wstring(file);
        tile.ExePath = std::wstring(file);
    }
    tile.NumBtn = number;
    tile.PosX = at.x;
    tile.PosY = at.y;
    tile.Stick2 = 0;
    tile.Stick2Dock = true;
    tile.Visib = true;
    tile.TypeApp = 0;
    tile.Recipient = false;
    tile.ZOrder = 0;
    tile.OffsetXT = -1;
    tile.Param.clear();
    tile.Transp = defaults.deftrans;
    tile.Border = defaults.defbord;
    tile.ShowCap = defaults.defcap;
    tile.Size2Ico = !defaults.adjtext;
    tile.Shadow = defaults.shadow;
    tile.Outline = defaults.outline;
    tile.OutColor = defaults.outcolor;
    tile.Color = defaults.DefCol;
    tile.TxtPlace = defaults.txtplace;
    tile.IcoSize = defaults.NewTileIconSize();
    tile.Texture = defaults.Texture;
    tile.HoverBMP = defaults.HTexture;
    tile.Font = defaults.Font;
    return tile;
}

TileRecord NewTileFromTask(const TaskTileSeed& seed, int number, const TileDefaults& defaults) {
    TileRecord tile;
    tile.Caption = seed.caption;
    tile.IconPath = seed.iconPath;
    tile.ExePath = seed.exePath;
    tile.Param.clear();
    tile.NumBtn = number;
    tile.PosX = seed.at.x;
    tile.PosY = seed.at.y;
    // Together with Stick2Dock off this leaves the tile free-standing, whereas a dropped tile
    // starts at 0 with the flag on.
    tile.Stick2 = -1;
    tile.Stick2Dock = false;
    tile.Visib = true;
    tile.TypeApp = 0;
    tile.Recipient = false;
    tile.ZOrder = 0;
    tile.OffsetXT = -1;
    tile.Color = seed.color;
    tile.Border = seed.border;
    tile.Size2Ico = seed.sizeToIcon;
    tile.Texture = defaults.Texture;
    tile.HoverBMP = defaults.HTexture;
    tile.IcoSize = defaults.NewTileIconSize();
    tile.TxtPlace = defaults.txtplace;
    tile.ShowCap = defaults.defcap;
    tile.Shadow = defaults.shadow;
    tile.Outline = defaults.outline;
    tile.OutColor = defaults.outcolor;
    tile.Font = defaults.Font;
    // Must follow the assignment of the whole default font, which would otherwise overwrite the
    // task tile's bold and italic.
    tile.Font.bold = seed.bold;
    tile.Font.italic = seed.italic;
    return tile;
}

} // namespace tiles
