// The main window's operations on the tree of tiles below a tile number: opening and closing
// groups, moving and docking subtrees, group marks and the main dock column. The decisions come
// from the plain functions of Groups, Snap and DockLayout; this file moves the windows.
#include "shell/MainWindow.h"

#include "shell/desktop/DesktopWindows.h"
#include "shell/desktop/Sound.h"
#include "tiles/DockLayout.h"
#include "tiles/Groups.h"

namespace shell {

using tiles::TAppBtn;

bool TTILESCAPE::OnTopChecked() const {
    return MnuLM->Find(L"MnuOnTop")->checked;
}

void TTILESCAPE::PlayGroupSound(const std::wstring& path) {
    if (!path.empty())
        PlaySoundFile(path);
}

void TTILESCAPE::CloseGroup(int n) {
    auto& entries = Tiles.Entries();
    for (std::size_t i : tiles::Subtree(Tiles.Views(), n)) {
        TAppBtn& entry = *entries[i];
        entry.record.Visib = false;
        if (entry.Tile)
            tiles::TileList::CloseHostWindow(entry);
        else if (entry.Form)
            entry.Form->Hide();
    }
}

void TTILESCAPE::OpenTile(TAppBtn& entry) {
    entry.record.Visib = true;
    if (entry.Tile)
        tiles::TileList::OpenHostWindow(entry, OnTopChecked() && entry.record.Stick2Dock);
    else if (entry.Form)
        entry.Form->Show(false);
}

void TTILESCAPE::ToggleGroupOf(int n, bool closeAlways) {
    const tiles::GroupToggle toggle = tiles::ToggleGroup(Tiles.Views(), n);
    auto& entries = Tiles.Entries();
    for (std::size_t i : toggle.open)
        OpenTile(*entries[i]);
    if (toggle.foundShown && (closeAlways || theme_.closegrp || entries[toggle.shown]->record.Stick2Dock)) {
        CloseGroup(n);
        PlayGroupSound(theme_.sndclose);
    }
    if (!toggle.open.empty())
        PlayGroupSound(theme_.sndopen);
}

void TTILESCAPE::CloseOwnGroup() {
    if (!CurrentTile)
        return;
    for (auto& entry : Tiles.Entries()) {
        if (entry->record.NumBtn != CurrentTile->record.Stick2 || entry->Decorative() || !entry->record.Visib)
            continue;
        if (theme_.closegrp || entry->record.Stick2Dock)
            CloseGroup(entry->record.NumBtn);
        return;
    }
}

void TTILESCAPE::CloseOtherGroups(const TAppBtn* except) {
    // Numbers first: closing one group changes what the others show.
    std::vector<int> groups;
    for (const auto& entry : Tiles.Entries())
        if (entry.get() != except && entry->IsGroup && entry->record.Visib &&
            (entry->record.Stick2Dock || theme_.closegrp))
            groups.push_back(entry->record.NumBtn);
    for (int n : groups)
        CloseGroup(n);
}

void TTILESCAPE::MoveChildren(int n, POINT point) {
    MoveSubtree(n, point.x - DragOrigin.x, point.y - DragOrigin.y);
}

void TTILESCAPE::MoveSubtree(int n, int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    const int ownParent = CurrentTile ? CurrentTile->record.Stick2 : -1;
    auto& entries = Tiles.Entries();
    const std::vector<std::size_t> below = tiles::Subtree(Tiles.Views(), n);
    // One step for all windows, so a group follows its parent without tearing.
    ui::WindowMoves moves(static_cast<int>(below.size()));
    for (std::size_t i : below)
        if (ownParent <= 0 || entries[i]->record.NumBtn != ownParent)
            tiles::ShiftEntry(*entries[i], dx, dy, moves);
}

void TTILESCAPE::DockChildren(int n) {
    auto& entries = Tiles.Entries();
    const bool onTop = OnTopChecked();
    for (std::size_t i : tiles::Subtree(Tiles.Views(), n)) {
        entries[i]->record.Stick2Dock = true;
        if (onTop && entries[i]->Window())
            SetWindowOrder(entries[i]->Window(), 1);
    }
}

void TTILESCAPE::UndockChildren(int n) {
    auto& entries = Tiles.Entries();
    for (std::size_t i : tiles::Subtree(Tiles.Views(), n)) {
        entries[i]->record.Stick2Dock = false;
        entries[i]->record.ZOrder = 0;
        if (entries[i]->Window())
            SetWindowOrder(entries[i]->Window(), 0);
    }
}

void TTILESCAPE::SetGrp(bool force) {
    auto& entries = Tiles.Entries();
    const std::vector<bool> hasChildren = tiles::HasChildren(Tiles.Views());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TAppBtn& entry = *entries[i];
        const tiles::GroupState state =
            tiles::RecountGroup(entry.IsGroup, hasChildren[i], force, settings_.showgrp);
        entry.IsGroup = state.isGroup;
        if (!entry.Tile || state.mark == tiles::GroupMark::Keep)
            continue;
        entry.Tile->SetGroupe(state.mark == tiles::GroupMark::Group ? composants::gGroup : composants::gNone);
    }
}

void TTILESCAPE::RestackMainDock() {
    auto& entries = Tiles.Entries();
    std::vector<tiles::EntryView> views = Tiles.Views();
    const std::vector<std::size_t> order = tiles::RestackMainDock(views, Bounds());
    std::vector<std::unique_ptr<TAppBtn>> before = std::move(entries);
    entries.clear();
    for (std::size_t from : order)
        entries.push_back(std::move(before[from]));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TAppBtn& entry = *entries[i];
        const RECT& to = views[i].rect;
        entry.record.PosX = to.left;
        entry.record.PosY = to.top;
        if (HWND window = entry.Window()) {
            RECT at{};
            GetWindowRect(window, &at);
            if (at.left != to.left || at.top != to.top)
                SetWindowPos(window, nullptr, to.left, to.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

int TTILESCAPE::MainDockBottom() {
    return tiles::MainDockBottom(Tiles.Views(), Bounds());
}

void TTILESCAPE::BringDockToFront() {
    SetForegroundWindow(Handle());
    for (const auto& entry : Tiles.Entries())
        if (entry->record.Visib && entry->record.Stick2Dock && entry->Window())
            SetForegroundWindow(entry->Window());
}

} // namespace shell
