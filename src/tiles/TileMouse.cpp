// The tile desk's mouse handlers for the main tile and the tiles: launching, opening and closing
// groups, moving the main tile with its dock, Shift-dragging and snapping tiles, and the theme
// debug mode's parent picking.
#include "tiles/TileDesk.h"

#include "desktop/DesktopWindows.h"
#include "base/Text.h"
#include "tiles/DockLayout.h"
#include "tiles/ElementList.h"
#include "tiles/Groups.h"
#include "tiles/Snap.h"
#include "tiles/TileActions.h"
#include "ui/StatusWindow.h"

namespace tiles {

using namespace ui;

namespace {

constexpr ShiftState Left = ssLeft;
constexpr ShiftState ShiftLeft = ssShift | ssLeft;
constexpr ShiftState CtrlLeft = ssCtrl | ssLeft;
constexpr ShiftState DoubleLeft = ssLeft | ssDouble;

// Where the pointer was when the message being handled was made. Asking where it is now instead
// would mix in moves that are still queued behind this one.
POINT Cursor() {
    const DWORD at = GetMessagePos();
    return {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

// Moves an entry by d and records where it went; a window may also change its stacking.
void MoveEntry(TAppBtn& entry, int dx, int dy, HWND insertAfter = nullptr) {
    {
        ui::WindowMoves moves(1);
        tiles::ShiftEntry(entry, dx, dy, moves);
    }
    if (insertAfter && entry.Window())
        SetWindowPos(entry.Window(), insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::wstring PositionText(const tiles::TileRecord& record) {
    return L"X = " + std::to_wstring(record.PosX) + L" Y = " + std::to_wstring(record.PosY);
}

} // namespace

void TileDesk::AttachTileHandlers(composants::TLumeBtn& tile) {
    composants::TLumeBtn* sender = &tile;
    tile.Mouse().down = [this, sender](MouseButton, ShiftState shift, int, int) {
        TileMouseDown(reinterpret_cast<HWND>(sender->Tag), shift);
    };
    tile.Mouse().move = [this](ShiftState shift, int, int) { TileMouseMove(shift); };
    tile.Mouse().up = [this](MouseButton, ShiftState shift, int, int) { TileMouseUp(shift); };
    tile.Mouse().contextMenu = [this, sender](POINT at, bool) { OpenBtMnu(*sender, at); };
}

TAppBtn* TileDesk::SelectTileByWindow(HWND window) {
    auto& entries = tiles_.Entries();
    auto found = tiles::FindEntryByWindow(entries, window, [](const auto& entry) { return entry->Window(); });
    CurrentTile = found ? entries[*found].get() : nullptr;
    return CurrentTile;
}

bool TileDesk::RunTileKeeping(TAppBtn& entry) {
    const unsigned generation = tiles_.Generation();
    RunTile();
    // Running a tile may run a modal loop (a shell-folder menu, the Run dialog) in which a theme
    // handed over or a screen change frees every entry, or another tile becomes the current one.
    if (tiles_.Generation() != generation)
        return false;
    CurrentTile = &entry;
    return true;
}

void TileDesk::NBtnMouseDown(MouseButton button, ShiftState shift) {
    if (button == MouseButton::Left && host_.MenusVisible())
        host_.CloseAllMenus();
    if (shift == Left || shift == ShiftLeft) {
        MainDragOrigin = Cursor();
        mainPressed_ = true;
        if (session_.settings.notontop)
            BringDockToFront();
    } else if (button == MouseButton::Right && shift == ssRight) {
        const POINT at = Cursor();
        host_.ShowMainMenu(at);
    } else if (shift == DoubleLeft) {
        ToggleGroupOf(0, true);
    }
}

void TileDesk::NBtnMouseMove(ShiftState shift) {
    if (shift != Left && shift != ShiftLeft)
        return;
    // Only a press on the main tile itself moves it: a drag that started on the desktop and
    // passes over the main tile leaves it where it is. The press gives the main tile the capture;
    // whoever takes it away ends the gesture.
    if (!mainPressed_ || GetCapture() != NBtn->Handle()) {
        mainPressed_ = false;
        return;
    }
    const POINT c = Cursor();
    int dx = c.x - MainDragOrigin.x;
    const int dy = c.y - MainDragOrigin.y;
    const RECT main = MainBounds();
    POINT to{main.left + dx, main.top + dy};
    if (shift == Left) {
        to.x = main.left;
        const int mainHeight = main.bottom - main.top;
        if (!theme_.movevert || to.y < 0 || to.y > GetSystemMetrics(SM_CYSCREEN) - mainHeight) {
            MainDragOrigin = c;
            return; // refused, or vertical moves are off: nothing moves
        }
        dx = 0;
    }
    // The main window and its dock move in one step, so the dock never lags behind.
    const std::vector<std::size_t> dock = tiles::MainDock(tiles_.Views());
    ui::WindowMoves moves(static_cast<int>(dock.size()) + 1);
    moves.Move(host_.MainWindow(), to.x, to.y);
    for (std::size_t i : dock)
        tiles::ShiftEntry(*tiles_.Entries()[i], dx, dy, moves);
    MainDragOrigin = c;
}

void TileDesk::TileMouseDown(HWND window, ShiftState shift) {
    if (session_.ThemeDebugMode) {
        if (shift == CtrlLeft && CurrentTile && CurrentTile->record.Stick2 > 0) {
            for (auto& entry : tiles_.Entries()) {
                if (entry->record.NumBtn != CurrentTile->record.Stick2 || !entry->Tile)
                    continue;
                StartBlink(*entry->Tile, 4, 85);
                break;
            }
        }
        if (shift == ShiftLeft) {
            DragOrigin = Cursor();
            snapped_ = false;
        }
        return;
    }
    TAppBtn* entry = SelectTileByWindow(window);
    if (!entry)
        return;
    // A press outside the skinned menus closes them, as one outside a Windows menu does; a tile
    // that opens menus itself decides on its own (a second click on it closes them).
    const int code = entry->record.TypeApp;
    if (host_.MenusVisible() && code != PopupMenuTile && (code < FirstCommand || code > LastCommand))
        host_.CloseAllMenus();
    const bool decorative = entry->Decorative();
    if (shift == DoubleLeft) {
        if (entry->Tile && !decorative) {
            if (!RunTileKeeping(*entry))
                return;
            PlayGroupSound(theme_.sndclose);
            CloseOwnGroup();
            if (entry->record.ZOrder == 2 && entry->Window())
                desktop::SetWindowOrder(entry->Window(), 2);
        }
        return;
    }
    if (shift != Left && shift != ShiftLeft)
        return;
    DragOrigin = Cursor();
    if (shift == ShiftLeft) {
        snapped_ = false;
        StatusWindow::Show(PositionText(entry->record));
    }
    if (shift == ShiftLeft || decorative) {
        if (decorative && entry->record.ZOrder == 2 && entry->Window()) {
            // Repaints a decoration that lies at the bottom of the stack.
            desktop::SetWindowOrder(entry->Window(), 3);
            entry->Form->Show(false);
            entry->Tile->SetTransForm(entry->Tile->TransForm());
            desktop::SetWindowOrder(entry->Window(), 2);
        }
        return;
    }

    if (session_.settings.notontop && entry->record.Stick2Dock) {
        BringDockToFront();
        if (entry->record.ZOrder == 2 && entry->Window())
            desktop::SetWindowOrder(entry->Window(), 2);
    }
    // A plain left press on a plug-in is the plug-in's alone (the resource monitor opens the system's
    // properties, the pager switches desktops): it opens or closes no group.
    if (entry->IsPlugIn())
        return;
    if (HWND window = entry->Window())
        GetWindowRect(window, &MenuAnchor);
    if (theme_.autoclose)
        CloseOtherGroups(entry);

    ToggleGroupOf(entry->record.NumBtn, false);

    if (session_.settings.OneClick && !entry->IsGroup && entry->Tile) {
        if (RunTileKeeping(*entry))
            CloseOwnGroup();
    }
}

void TileDesk::TileMouseMove(ShiftState shift) {
    if (shift != ShiftLeft || !CurrentTile || snapped_)
        return;
    TAppBtn& entry = *CurrentTile;
    dragging_ = true;
    const POINT c = Cursor();
    // A dragged tile is not topmost; restacking it on every step would only make the desktop
    // flicker.
    HWND window = entry.Window();
    const bool topmost = window && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    MoveEntry(entry, c.x - DragOrigin.x, c.y - DragOrigin.y, topmost ? HWND_NOTOPMOST : nullptr);
    if (StatusWindow::IsOpen() && !session_.ThemeDebugMode)
        StatusWindow::SetText(PositionText(entry.record));
    MoveChildren(entry.record.NumBtn, c);
    DragOrigin = c;
    if (!entry.record.Stick2Dock && entry.record.Stick2 <= 0)
        SnapTile();
}

bool TileDesk::SnapTile() {
    SnapIndex = -1;
    if (snapped_ || !CurrentTile)
        return false;
    auto& entries = tiles_.Entries();
    const std::vector<tiles::EntryView> views = tiles_.Views();
    auto self = tiles_.IndexOf(*CurrentTile);
    if (!self)
        return false;
    tiles::SnapInput input{views, *self, MainBounds(), session_.settings.snapix};
    const tiles::SnapResult snap = tiles::SnapTile(input);
    if (snap.kind == tiles::SnapCase::None)
        return false;

    TAppBtn& entry = *CurrentTile;
    const RECT before = views[*self].rect;
    MoveEntry(entry, snap.position.x - before.left, snap.position.y - before.top);
    entry.record.Stick2 = snap.Stick2;
    entry.record.Stick2Dock = snap.Stick2Dock;
    SnapIndex = snap.target ? static_cast<int>(*snap.target) : -1;
    if (snap.moveToEnd && *self + 1 < entries.size()) {
        std::swap(entries[*self], entries.back());
        if (SnapIndex == static_cast<int>(entries.size() - 1))
            SnapIndex = static_cast<int>(*self);
    }
    MoveSubtree(entry.record.NumBtn, snap.position.x - before.left, snap.position.y - before.top);
    snapped_ = true;
    if (entry.record.Stick2Dock && OnTop() && entry.Window())
        desktop::SetWindowOrder(entry.Window(), 1);
    return true;
}

void TileDesk::TileMouseUp(ShiftState shift) {
    if (!CurrentTile)
        return;
    TAppBtn& entry = *CurrentTile;
    if (session_.ThemeDebugMode) {
        if (shift & ssCtrl)
            return;
        auto& entries = tiles_.Entries();
        auto clicked = tiles_.IndexOf(entry);
        if (clicked) {
            const tiles::ParentPick pick = tiles::PickParent(tiles_.Views(), debugSelection_, *clicked);
            if (pick.child)
                entries[*pick.child]->record.Stick2 = pick.parent;
            if (!pick.status.empty())
                StatusWindow::SetText(pick.status);
        }
    } else if (StatusWindow::IsOpen()) {
        StatusWindow::Close();
    }
    if (!dragging_)
        return;

    auto& entries = tiles_.Entries();
    std::vector<tiles::EntryView> views = tiles_.Views();
    auto self = tiles_.IndexOf(entry);
    if (self) {
        tiles::DragEnd drag;
        drag.dragged = *self;
        drag.snapped = snapped_;
        if (SnapIndex >= 0)
            drag.snapTarget = static_cast<std::size_t>(SnapIndex);
        const tiles::SettleResult settled = tiles::SettleAfterDrag(views, drag);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i]->record.Stick2 = views[i].Stick2;
            entries[i]->record.Stick2Dock = views[i].Stick2Dock;
        }
        // Both lists are the dragged tile's subtree; the windows follow its new dock state.
        if (!settled.docked.empty())
            DockChildren(entry.record.NumBtn);
        if (!settled.undocked.empty())
            UndockChildren(entry.record.NumBtn);
        if (!snapped_ && entry.Window())
            desktop::SetWindowOrder(entry.Window(), entry.record.ZOrder);
        if (settled.restack)
            RestackMainDock();
    }
    host_.SaveAppsReporting();
    SetGrp(false);
    dragging_ = false;
}

} // namespace tiles
