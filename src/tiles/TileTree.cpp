// The tile desk's operations on the tree of tiles below a tile number: opening and closing
// groups, moving and docking subtrees, group marks and the main dock column. The decisions come
// from the plain functions of Groups, Snap and DockLayout; this file moves the windows.
#include "tiles/TileDesk.h"

#include "desktop/DesktopWindows.h"
#include "desktop/Sound.h"
#include "plugins/TilescapePlugin.h"
#include "tiles/DockLayout.h"
#include "tiles/Groups.h"

namespace tiles {

void TileDesk::PlayGroupSound(const std::wstring& path) {
    if (!path.empty())
        desktop::PlaySoundFile(path);
}

// The subtree is worked out once, before anything is hidden, so clearing Visib on a parent cannot
// cut its children out of the loop. An entry that is skipped keeps Visib true, yet the tiles below
// it are still closed.
void TileDesk::CloseGroup(int n) {
    auto& entries = tiles_.Entries();
    for (std::size_t i : tiles::Subtree(tiles_.Views(), n)) {
        TAppBtn& entry = *entries[i];
        // A plug-in that holds other programs' windows hidden stays where the user can reach it.
        if (entry.PlugInForm && GetPropW(entry.PlugInForm, TSPLUGIN_HOLDS_WINDOWS_PROPERTY))
            continue;
        entry.record.Visib = false;
        if (entry.Tile)
            tiles::TileList::CloseHostWindow(entry);
        else if (entry.Form)
            entry.Form->Hide();
        else if (entry.PlugInForm)
            ShowWindow(entry.PlugInForm, SW_HIDE);
    }
}

// An entry is a tile, a form or a plug-in window, tested in that order. A tile is opened on top
// only when the desk is on top and the tile is docked.
void TileDesk::OpenTile(TAppBtn& entry) {
    entry.record.Visib = true;
    if (entry.Tile)
        tiles::TileList::OpenHostWindow(entry, OnTop() && entry.record.Stick2Dock);
    else if (entry.Form)
        entry.Form->Show(false);
    else if (entry.PlugInForm)
        ShowWindow(entry.PlugInForm, SW_SHOWNOACTIVATE);
}

void TileDesk::ToggleGroupOf(int n, bool closeAlways) {
    const tiles::GroupToggle toggle = tiles::ToggleGroup(tiles_.Views(), n);
    auto& entries = tiles_.Entries();
    for (std::size_t i : toggle.open)
        OpenTile(*entries[i]);
    // The shown index is used only when foundShown is set. An undocked group stays open unless the
    // caller or the theme insists on closing, and the dock flag of that single entry decides for
    // the whole group.
    if (toggle.foundShown && (closeAlways || theme_.closegrp || entries[toggle.shown]->record.Stick2Dock)) {
        CloseGroup(n);
        PlayGroupSound(theme_.sndclose);
    }
    if (!toggle.open.empty())
        PlayGroupSound(theme_.sndopen);
}

// Closes the group CurrentTile belongs to, by way of its parent: with Stick2 at 5, the visible,
// non-decorative entry numbered 5 is looked up and everything below it is closed. The search ends
// at that first match even when the undocked parent keeps its group open.
void TileDesk::CloseOwnGroup() {
    if (!CurrentTile)
        return;
    for (auto& entry : tiles_.Entries()) {
        if (entry->record.NumBtn != CurrentTile->record.Stick2 || entry->Decorative() || !entry->record.Visib)
            continue;
        if (theme_.closegrp || entry->record.Stick2Dock)
            CloseGroup(entry->record.NumBtn);
        return;
    }
}

// Passing null for the exception leaves no group out.
void TileDesk::CloseOtherGroups(const TAppBtn* except) {
    // Numbers first: closing one group changes what the others show.
    std::vector<int> groups;
    for (const auto& entry : tiles_.Entries())
        if (entry.get() != except && entry->IsGroup && entry->record.Visib &&
            (entry->record.Stick2Dock || theme_.closegrp))
            groups.push_back(entry->record.NumBtn);
    for (int n : groups)
        CloseGroup(n);
}

// The offset is taken from DragOrigin, which is not moved on here: an origin of (10, 10) and a
// point of (14, 9) shift the subtree by (4, -1). A caller that moves in steps has to update the
// origin between calls, or the distance is added again.
void TileDesk::MoveChildren(int n, POINT point) {
    MoveSubtree(n, point.x - DragOrigin.x, point.y - DragOrigin.y);
}

void TileDesk::MoveSubtree(int n, int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    // The tile that CurrentTile sticks to is left in place even if it turns up in the subtree.
    // Values of 0 and below name no such tile, so nothing is left out then.
    const int ownParent = CurrentTile ? CurrentTile->record.Stick2 : -1;
    auto& entries = tiles_.Entries();
    const std::vector<std::size_t> below = tiles::Subtree(tiles_.Views(), n);
    // One step for all windows, so a group follows its parent without tearing.
    ui::WindowMoves moves(static_cast<int>(below.size()));
    for (std::size_t i : below)
        if (ownParent <= 0 || entries[i]->record.NumBtn != ownParent)
            tiles::ShiftEntry(*entries[i], dx, dy, moves);
}

void TileDesk::DockChildren(int n) {
    auto& entries = tiles_.Entries();
    const bool onTop = OnTop();
    for (std::size_t i : tiles::Subtree(tiles_.Views(), n)) {
        entries[i]->record.Stick2Dock = true;
        if (onTop && entries[i]->Window())
            desktop::SetWindowOrder(entries[i]->Window(), 1);
    }
}

// Clears the stored stacking as well as the window's, for the whole subtree. DockChildren is not
// its exact reverse: it leaves the stored ZOrder alone and touches windows only while the desk is
// on top.
void TileDesk::UndockChildren(int n) {
    auto& entries = tiles_.Entries();
    for (std::size_t i : tiles::Subtree(tiles_.Views(), n)) {
        entries[i]->record.Stick2Dock = false;
        entries[i]->record.ZOrder = 0;
        if (entries[i]->Window())
            desktop::SetWindowOrder(entries[i]->Window(), 0);
    }
}

void TileDesk::SetGrp(bool force) {
    auto& entries = tiles_.Entries();
    // The flags run parallel to the entries, so the list must not change between this call and the
    // loop.
    const std::vector<bool> hasChildren = tiles::HasChildren(tiles_.Views());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TAppBtn& entry = *entries[i];
        const tiles::GroupState state =
            tiles::RecountGroup(entry.IsGroup, hasChildren[i], force, session_.settings.showgrp);
        // The group flag is stored for entries without a tile control too; only the mark needs
        // one.
        entry.IsGroup = state.isGroup;
        if (!entry.Tile || state.mark == tiles::GroupMark::Keep)
            continue;
        entry.Tile->SetGroupe(state.mark == tiles::GroupMark::Group ? composants::gGroup : composants::gNone);
    }
}

void TileDesk::RestackMainDock() {
    auto& entries = tiles_.Entries();
    std::vector<tiles::EntryView> views = tiles_.Views();
    const std::vector<std::size_t> order = tiles::RestackMainDock(views, MainBounds());
    // The order holds old indexes in their new sequence: {2, 0, 1} puts the third entry first. It
    // has to name each entry exactly once, since one left out is destroyed with this vector and
    // one named twice gives a null entry. The entries themselves stay at their addresses, so
    // pointers such as CurrentTile remain valid.
    std::vector<std::unique_ptr<TAppBtn>> before = std::move(entries);
    entries.clear();
    for (std::size_t from : order)
        entries.push_back(std::move(before[from]));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TAppBtn& entry = *entries[i];
        // The views were rearranged along with the order, so view i now belongs to entry i of the
        // rebuilt list.
        const RECT& to = views[i].rect;
        entry.record.PosX = to.left;
        entry.record.PosY = to.top;
        if (HWND window = entry.Window()) {
            RECT at{};
            GetWindowRect(window, &at);
            // Windows already in place are not touched; the stored position is updated either way,
            // also for entries without a window.
            if (at.left != to.left || at.top != to.top)
                SetWindowPos(window, nullptr, to.left, to.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

POINT TileDesk::PlaceBesideMainDock(SIZE size) const {
    RECT dock = MainBounds();
    // The list takes a copy of the main bounds before the dock rectangle grows. Every visible
    // window is then added as occupied space, but only tiles stuck directly to the main tile
    // (Stick2 0) widen the dock: bounds ending at 64 with such a tile reaching 128 give a dock
    // ending at 128.
    std::vector<RECT> taken{dock};
    for (const auto& entry : tiles_.Entries()) {
        const HWND window = entry->Window();
        if (!window || !IsWindowVisible(window))
            continue;
        RECT at{};
        GetWindowRect(window, &at);
        taken.push_back(at);
        if (entry->record.Stick2 == 0)
            UnionRect(&dock, &dock, &at);
    }
    RECT work{};
    // This is the primary monitor's work area, which leaves out the taskbar.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return tiles::PlaceBesideMainDock(dock, size, taken, work);
}

int TileDesk::MainDockBottom() {
    return tiles::MainDockBottom(tiles_.Views(), MainBounds());
}

// The main window comes first and the docked, visible tiles follow in list order, so the last one
// is the last to ask for the foreground.
void TileDesk::BringDockToFront() {
    SetForegroundWindow(host_.MainWindow());
    for (const auto& entry : tiles_.Entries())
        if (entry->record.Visib && entry->record.Stick2Dock && entry->Window())
            SetForegroundWindow(entry->Window());
}

} // namespace tiles
