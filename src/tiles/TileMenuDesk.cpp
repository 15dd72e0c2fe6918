// The tile desk's tile menu (BtMnu) and the drops on the main tile: the menu is built from the
// item table each time it opens, with the states the tile it opened on asks for; its items change
// that tile, order, associate, detach, duplicate or delete it. A drop on the main tile changes its
// pictures, installs a theme or adds a tile to the main dock.
#include "tiles/TileDesk.h"

#include "base/Paths.h"
#include "desktop/DesktopWindows.h"
#include "desktop/MessageBoxes.h"
#include "tiles/ElementList.h"
#include "tiles/TileMenu.h"
#include "ui/StatusWindow.h"

#include <windowsx.h>

namespace tiles {

namespace {

// Takes a snapshot of the tile's look, which serves both to work out the menu's checks and as the
// "before" that ApplyLookChange compares with. ZOrder is passed in because it is kept in the
// tile's record, not in the control; the main tile has no record and gets 0.
QuickLook LookOf(const composants::TLumeBtn& tile, int ZOrder) {
    QuickLook look;
    look.TransForm = tile.TransForm();
    look.Border = tile.Border();
    look.ShowCaption = tile.ShowCaption();
    look.Shadow = tile.Shadow();
    look.SizeToIcon = tile.SizeToIcon();
    look.TxtPlace = TxtPlaceOf(tile.IconPos());
    look.IconSize = tile.IconSize();
    look.IconPath = tile.IconPath();
    look.Texture = tile.Texture();
    look.HoverTexture = tile.HoverTexture();
    look.Recipient = tile.Recipient;
    look.ZOrder = ZOrder;
    return look;
}

// Gives the tile the changed values; the setters resize, reshape and repaint it.
void ApplyLookChange(composants::TLumeBtn& tile, const QuickLook& before, const QuickLook& after) {
    // The fields are compared one by one, so a command that changes only the border calls only
    // SetBorder and leaves the other setters' resizing and repainting out.
    if (after.Border != before.Border)
        tile.SetBorder(after.Border);
    if (after.ShowCaption != before.ShowCaption)
        tile.SetShowCaption(after.ShowCaption);
    if (after.Shadow != before.Shadow)
        tile.SetShadow(after.Shadow);
    if (after.TxtPlace != before.TxtPlace)
        tile.SetIconPos(IconPosOf(after.TxtPlace, composants::icoCenter));
    if (after.IconSize != before.IconSize)
        tile.SetIconSize(after.IconSize);
    if (after.IconPath != before.IconPath)
        tile.SetIconPath(after.IconPath);
    if (after.Texture != before.Texture)
        tile.SetTexture(after.Texture);
    if (after.HoverTexture != before.HoverTexture)
        tile.SetHoverTexture(after.HoverTexture);
    if (after.SizeToIcon != before.SizeToIcon)
        tile.SetSizeToIcon(after.SizeToIcon);
    if (after.TransForm != before.TransForm)
        tile.SetTransForm(after.TransForm);
    // Recipient is a plain field without a setter, so it is copied without a comparison. ZOrder is
    // not handled here; MnuClick writes it to the record and the window.
    tile.Recipient = after.Recipient;
}

} // namespace

void TileDesk::OpenBtMnu(composants::TLumeBtn& sender, POINT at) {
    // The main tile is told apart by its address. It has no entry in the list, so its handlers get
    // onMain with a null tileWindow.
    const bool onMain = &sender == NBtn.get();
    HWND tileWindow = nullptr;
    TileMenuTarget target;
    target.look = LookOf(sender, 0);
    target.mainTile = onMain;
    target.themeDebugMode = session_.ThemeDebugMode;
    if (onMain) {
        if (session_.settings.hover)
            NBtn->SetBlended(false);
    } else {
        // The tile's Tag holds the window it is looked up by. The lookup also makes the entry the
        // current tile; when it finds none, no menu opens.
        TAppBtn* entry = SelectTileByWindow(reinterpret_cast<HWND>(sender.Tag));
        if (!entry || !entry->Tile)
            return;
        tileWindow = entry->Window();
        if (entry->record.ZOrder == 2 && tileWindow)
            desktop::SetWindowOrder(tileWindow, 2);
        if (session_.settings.hover)
            entry->Tile->SetBlended(false);
        target.Stick2 = entry->record.Stick2;
        target.decorative = entry->Decorative();
        target.look.ZOrder = entry->record.ZOrder;
    }

    // The menu lives for this call only: a handler that frees tiles, or a second menu opened from
    // a message box a handler shows, never pulls it from under the call that shows it.
    const ui::ImageList* images = host_.MenuImages();
    auto BtMnu = std::make_unique<ui::PopupMenu>(images);
    BtMnu->SetLook(host_.OwnMenuLook());
    // levels holds the menu being filled at each depth, with BtMnu at index 0 and the newest
    // submenu last.
    std::vector<ui::PopupMenu*> levels{BtMnu.get()};
    for (const TileMenuItem& row : TileMenuItems()) {
        // Cutting the list to level + 1 closes the deeper menus. After a level 0 row the list
        // holds two menus, so a level 1 row goes into that row's submenu, while another level 0
        // row cuts the list back to BtMnu. The table may go only one level deeper at a time and
        // never right below a separator, or resize would pad the list with null pointers.
        levels.resize(static_cast<std::size_t>(row.level) + 1);
        ui::MenuItem item;
        item.name = row.name;
        item.caption = row.caption;
        item.tag = row.tag;
        const TileMenuItemState state = TileMenuState(row.name, target);
        item.enabled = state.enabled;
        item.checked = state.checked;
        switch (row.action) {
        case TileMenuAction::Numbered: {
            const int tag = row.tag;
            // The handlers keep the window handle, not the entry, and look the tile up again when
            // they run, since the entry may be gone by then.
            item.onClick = [this, tag, onMain, tileWindow](ui::MenuItem&) {
                MnuClick(tag, onMain, tileWindow);
            };
            break;
        }
        case TileMenuAction::Associate:
            item.onClick = [this, tileWindow](ui::MenuItem&) { MnuAssocClick(tileWindow); };
            break;
        case TileMenuAction::Detach:
            item.onClick = [this, tileWindow](ui::MenuItem&) { MnuDetachClick(tileWindow); };
            break;
        case TileMenuAction::Duplicate:
            item.onClick = [this, tileWindow](ui::MenuItem&) { MnuDupClick(tileWindow); };
            break;
        case TileMenuAction::None:
            break;
        }
        ui::MenuItem& added = levels.back()->Add(std::move(item));
        // An item followed by deeper ones opens them as its submenu.
        if (row.caption != std::wstring_view(L"-")) {
            // Whether deeper rows follow is not known yet, so each item but a separator gets an
            // empty submenu for now. The item owns it; levels only borrows the pointer.
            added.submenu = std::make_shared<ui::PopupMenu>(images);
            levels.push_back(added.submenu.get());
        }
    }
    // Only the items that have items below them keep a submenu.
    auto prune = [](auto& self, ui::PopupMenu& menu) -> void {
        // The lambda takes itself as a parameter because it cannot call itself by name. An item
        // whose submenu stayed empty becomes a plain command again.
        for (ui::MenuItem& item : menu.Items()) {
            if (!item.submenu)
                continue;
            if (item.submenu->Items().empty())
                item.submenu.reset();
            else
                self(self, *item.submenu);
        }
    };
    prune(prune, *BtMnu);
    BtMnu->Popup(host_.MainWindow(), at.x, at.y);
}

// Properties and Delete are passed on first, as they do their own lookups. The other tags go
// through ApplyQuickChange, which works out a new look and a set of flags from the old look; the
// steps after it carry them out.
void TileDesk::MnuClick(int tag, bool onMainTile, HWND tileWindow) {
    if (tag == static_cast<int>(TileMenuTag::Properties)) {
        OpenProperties(onMainTile, tileWindow);
        return;
    }
    if (tag == static_cast<int>(TileMenuTag::Delete)) {
        if (!onMainTile)
            DeleteTile(tileWindow);
        return;
    }
    composants::TLumeBtn* tile = nullptr;
    TAppBtn* entry = nullptr;
    if (onMainTile) {
        CurrentTile = nullptr;
        tile = NBtn.get();
    } else {
        entry = SelectTileByWindow(tileWindow);
        if (!entry || !entry->Tile)
            return;
        tile = entry->Tile.get();
    }
    const QuickLook before = LookOf(*tile, entry ? entry->record.ZOrder : 0);
    const bool docked = entry && entry->record.Stick2 >= 0 && entry->record.Stick2Dock;
    const QuickChange change =
        ApplyQuickChange(tag, before, onMainTile, base::ProgramPath(), tile->Path, docked);
    ApplyLookChange(*tile, before, change.look);
    if (change.clearHover)
        tile->ForgetMouseIn();
    if (change.toggleTransForm) {
        // Switching off and on again leaves the setting on but makes the setter do its work anew.
        tile->SetTransForm(false);
        tile->SetTransForm(true);
    }
    if (change.reapplyTransForm)
        tile->SetTransForm(tile->TransForm());
    if (entry && change.setWindowOrder) {
        // The record is changed first and the window is ordered from it, so that both hold the
        // same value.
        entry->record.ZOrder = static_cast<std::uint8_t>(change.look.ZOrder);
        if (HWND window = entry->Window())
            desktop::SetWindowOrder(window, entry->record.ZOrder);
    }
    tile->UpdateFace();
    if (change.repaint)
        tile->Repaint();
    if (change.restackMainDock)
        RestackMainDock();
}

// The parent is searched by position in Views, which follows the order of the entries. When none
// is found, the tile keeps the parent it had.
void TileDesk::MnuAssocClick(HWND tileWindow) {
    TAppBtn* entry = SelectTileByWindow(tileWindow);
    if (!entry)
        return;
    const auto self = tiles_.IndexOf(*entry);
    if (!self)
        return;
    if (std::optional<int> parent = AssociateParent(tiles_.Views(), *self))
        entry->record.Stick2 = *parent;
}

void TileDesk::MnuDetachClick(HWND tileWindow) {
    // A parent of -1 means that the tile is free.
    if (TAppBtn* entry = SelectTileByWindow(tileWindow))
        entry->record.Stick2 = -1;
}

void TileDesk::MnuDupClick(HWND tileWindow) {
    TAppBtn* entry = SelectTileByWindow(tileWindow);
    if (!entry || !entry->Tile)
        return;
    // The copy needs a number of its own, because children name their parent by number in Stick2.
    const int number =
        FreeTileNumber(tiles_.Entries(), [](const auto& other) { return other->record.NumBtn; });
    const TileRecord copy = DuplicateRecord(TileList::CurrentRecord(*entry), number);
    tiles_.AddTile(copy, MakeTileContext());
    CurrentTile = nullptr;
}

// Sets up the state TileMouseMove reads, so that the new tile follows the pointer as in a
// Shift-drag.
void TileDesk::StartTileFromTask(const TaskTileSeed& seed) {
    const int number =
        FreeTileNumber(tiles_.Entries(), [](const auto& entry) { return entry->record.NumBtn; });
    TAppBtn& entry = tiles_.AddTile(NewTileFromTask(seed, number, defaults_), MakeTileContext());
    // TileMouseMove writes the position only into a status window that is already open.
    if (!ui::StatusWindow::IsOpen())
        ui::StatusWindow::Show(L"");
    // The drag starts where the button went down: making the tile takes a moment, and the pointer
    // may have moved on meanwhile.
    const DWORD pressedAt = GetMessagePos();
    // The macros keep the sign, as coordinates are negative on a monitor left of or above the
    // primary one.
    DragOrigin = POINT{GET_X_LPARAM(pressedAt), GET_Y_LPARAM(pressedAt)};
    // With snapped_ still set, TileMouseMove would ignore the drag. dragging_ stays false until
    // the first move, so a release without one saves nothing.
    snapped_ = false;
    dragging_ = false;
    CurrentTile = &entry;
}

void TileDesk::DeleteTile(HWND tileWindow) {
    if (session_.settings.confirm && desktop::AskWarning(L"Delete tile ?") != IDYES)
        return;
    // The question ran a message loop: the tile is looked up again.
    TAppBtn* entry = SelectTileByWindow(tileWindow);
    if (!entry)
        return;
    const int number = entry->record.NumBtn;
    // The children are set free before the tile goes, or they would name a number that a later
    // tile can get. When tile 5 is deleted, a hidden child with Stick2 5 is opened first, since no
    // click on its parent can bring it up any more, and then gets -1.
    for (auto& child : tiles_.Entries()) {
        if (child->record.Stick2 != number || child.get() == entry)
            continue;
        if (!child->record.Visib)
            OpenTile(*child);
        child->record.Stick2 = -1;
        child->record.Stick2Dock = false;
    }
    // Read now, because RemoveTile ends the entry's life.
    const bool restack = entry->record.Stick2 == 0;
    // The blink timer must not go on with a pointer to the removed tile.
    if (blinking_ && blinking_ == entry->Tile.get()) {
        blinking_ = nullptr;
        blinkTimer_.SetEnabled(false);
    }
    CurrentTile = nullptr;
    tiles_.RemoveTile(*entry);
    host_.SaveAppsReporting();
    SetGrp(true);
    if (restack)
        RestackMainDock();
}

// The theme case returns before SaveAppsReporting; the other drops reach it at the end.
void TileDesk::DropOnMainTile(const std::wstring& file, const std::wstring& url, bool shift) {
    switch (ClassifyMainTileDrop(file, url)) {
    case MainTileDrop::Texture:
    case MainTileDrop::Icon: {
        // Both kinds of picture share the steps around the setter. Shift matters only for a
        // texture, which then becomes the hover picture.
        const bool icon = ClassifyMainTileDrop(file, url) == MainTileDrop::Icon;
        NBtn->SetBlended(false);
        NBtn->ForgetMouseIn();
        if (icon)
            NBtn->SetIconPath(file);
        else if (shift)
            NBtn->SetHoverTexture(file);
        else
            NBtn->SetTexture(file);
        // Setting the present value again makes the setter reshape the tile for its new picture;
        // the dock is restacked afterwards, when the size is final.
        NBtn->SetTransForm(NBtn->TransForm());
        NBtn->UpdateFace();
        RestackMainDock();
        break;
    }
    case MainTileDrop::Theme:
        host_.InstallDroppedTheme(file);
        return;
    case MainTileDrop::WebTile:
    case MainTileDrop::FileTile: {
        const int number =
            FreeTileNumber(tiles_.Entries(), [](const auto& entry) { return entry->record.NumBtn; });
        // The new tile comes up at the main tile's left edge, just below the dock, wherever the
        // file was let go.
        const POINT at{MainBounds().left, MainDockBottom()};
        tiles_.AddTile(NewDroppedTile(file, url, number, at, defaults_), MakeTileContext());
        break;
    }
    }
    host_.SaveAppsReporting();
}

} // namespace tiles
