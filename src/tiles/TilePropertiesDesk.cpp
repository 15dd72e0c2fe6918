// The tile desk's side of the properties dialog: the record it opens on, and the record it hands
// back given to the tile (or the main tile) through the same look path that loading a tile takes.
#include "tiles/TileDesk.h"

#include "desktop/DesktopWindows.h"
#include "tiles/DocumentTypes.h"
#include "tiles/TileProperties.h"
#include "ui/Dialog.h"

namespace tiles {

namespace {

// The dialog's requests, passed on to the desk that opened it.
class DeskPropertiesSite : public PropertiesSite {
  public:
    // Both functions are held by value. OpenProperties binds them to lambdas that capture the
    // desk, so a site must not outlive the desk that made it.
    DeskPropertiesSite(std::function<void(const TileRecord&)> apply,
                       std::function<std::wstring(HWND, const std::wstring&)> editMenu)
        : apply_(std::move(apply)), editMenu_(std::move(editMenu)) {}
    void ApplyProperties(const TileRecord& record) override { apply_(record); }
    std::wstring EditMenuContent(HWND owner, const std::wstring& contentList) override {
        return editMenu_(owner, contentList);
    }

  private:
    std::function<void(const TileRecord&)> apply_;
    std::function<std::wstring(HWND, const std::wstring&)> editMenu_;
};

} // namespace

void TileDesk::OpenProperties(bool onMainTile, HWND tileWindow) {
    // One modal dialog at a time: while another is open the request is dropped without a message.
    if (ui::ModalDialog::OpenCount() > 0)
        return;
    PropertiesRequest request;
    request.mainTile = onMainTile;
    request.context = MakeTileContext();
    request.themeFolder = session_.ThemeFolder;
    request.documentTypesPath = DocumentTypesPath();
    if (onMainTile) {
        CurrentTile = nullptr;
        // The cast assigns only the TileLook part of the record. The element list fields keep
        // their defaults (NumBtn 0, Stick2 -1, TypeApp 0), as the main tile has no list entry to
        // read them from.
        static_cast<TileLook&>(request.record) = CaptureLook(*NBtn);
        request.record.ExePath = NBtn->Path;
        request.record.Param = NBtn->Param;
        RECT at{};
        GetWindowRect(host_.MainWindow(), &at);
        request.record.PosX = at.left;
        request.record.PosY = at.top;
    } else {
        TAppBtn* entry = SelectTileByWindow(tileWindow);
        if (!entry || !entry->Tile)
            return;
        request.record = TileList::CurrentRecord(*entry);
    }
    // The lambdas keep the window handle, not the entry. "Apply Changes" can come several times
    // while the dialog's message loop runs, and ApplyTileProperties looks the entry up afresh each
    // time.
    DeskPropertiesSite site(
        [this, onMainTile, tileWindow](const TileRecord& record) {
            if (onMainTile)
                ApplyMainTileProperties(record);
            else
                ApplyTileProperties(tileWindow, record);
        },
        [this](HWND owner, const std::wstring& contentList) {
            return host_.EditMenuContent(owner, contentList);
        });
    ShowTileProperties(host_.MainWindow(), request, site);
    // The dialog ran a message loop: the tile is looked up again.
    if (!onMainTile)
        if (TAppBtn* entry = SelectTileByWindow(tileWindow); entry && entry->record.ZOrder == 2)
            desktop::SetWindowOrder(tileWindow, 2);
}

void TileDesk::ApplyTileProperties(HWND tileWindow, const TileRecord& record) {
    TAppBtn* entry = SelectTileByWindow(tileWindow);
    if (!entry || !entry->Tile)
        return;
    if (entry->record.ZOrder == 2)
        desktop::SetWindowOrder(tileWindow, 2);
    const TileContext context = MakeTileContext();
    composants::TLumeBtn& tile = *entry->Tile;
    const bool decorative = record.TypeApp == DecorativeTile;
    // Only the action code, the icon extension, the drop flag and, further down, the position go
    // into the entry's stored record. Number, parent, dock state and ZOrder stay as the desk has
    // them, whatever the record handed in says.
    entry->record.TypeApp = record.TypeApp;
    entry->record.ExtIcon = record.ExtIcon;
    entry->record.Recipient = record.Recipient;
    tile.SetBtType(decorative ? composants::btDecor : composants::btNormal);
    tile.Path = record.ExePath;
    tile.Param = record.Param;
    tile.Recipient = record.Recipient;
    tile.SetShadowVal(static_cast<std::uint8_t>(context.shadowDepth));
    // A local copy goes to ShownLook, so the extension stored in the entry above stays exactly as
    // the dialog gave it.
    std::wstring extension = record.ExtIcon;
    ApplyLook(tile, ShownLook(record, context, extension), context);
    tile.UpdateFace();

    // The tile goes where the fields say, and the tiles stuck to it go along.
    RECT before{};
    GetWindowRect(tileWindow, &before);
    // The distance is measured from where the window really is, not from the stored position. With
    // the window at left 100 and PosX 130, dx is 30 and the subtree shifts by 30 too; applying the
    // same record again gives 0 and moves nothing.
    const int dx = record.PosX - before.left;
    const int dy = record.PosY - before.top;
    entry->record.PosX = record.PosX;
    entry->record.PosY = record.PosY;
    if (dx != 0 || dy != 0) {
        SetWindowPos(tileWindow, nullptr, record.PosX, record.PosY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // MoveSubtree reads CurrentTile to leave out the tile that this one sticks to, so it must
        // be set before the call.
        CurrentTile = entry;
        MoveSubtree(entry->record.NumBtn, dx, dy);
    }
    composants::RepaintTilesSoon();
}

// Gives the main tile a new look only: path, parameters and position are not set here. The dock is
// restacked after the look is in place, because its layout starts from the main tile's bounds.
void TileDesk::ApplyMainTileProperties(const TileRecord& record) {
    const TileContext context = MakeTileContext();
    NBtn->SetBlended(false);
    NBtn->SetShadowVal(static_cast<std::uint8_t>(context.shadowDepth));
    ApplyLook(*NBtn, record, context);
    NBtn->SetTransForm(NBtn->TransForm());
    NBtn->UpdateFace();
    RestackMainDock();
    composants::RepaintTilesSoon();
}

} // namespace tiles
