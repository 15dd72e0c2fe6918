// What running a tile does: the desk carries out the choice of PlanTileRun for the current tile;
// the predefined commands are the program's (DeskHost).
#include "tiles/TileDesk.h"

#include "desktop/ShellLaunch.h"
#include "tiles/TileActions.h"

namespace tiles {

void TileDesk::RunTile() {
    if (!CurrentTile || !CurrentTile->Tile)
        return;
    const composants::TLumeBtn& tile = *CurrentTile->Tile;
    switch (PlanTileRun(CurrentTile->record.TypeApp, tile.Path)) {
    case TileRun::ShellOpen:
        desktop::ShellOpen(tile.Path, tile.Param, L"");
        return;
    case TileRun::Command:
    case TileRun::Target:
        break;
    case TileRun::Nothing:
        return;
    }
    if (CurrentTile->Decorative())
        return;
    const int code = CurrentTile->record.TypeApp;
    if (code >= FirstCommand && code <= LastCommand) {
        const RECT anchor{CurrentTile->record.PosX, CurrentTile->record.PosY,
                          CurrentTile->record.PosX + CurrentTile->Tile->Width(),
                          CurrentTile->record.PosY + CurrentTile->Tile->Height()};
        host_.RunTileCommand(code, anchor);
    } else if (code == 0 || code >= 100) {
        OpenTileTarget(code, CurrentTile->Tile->Path, CurrentTile->Tile->Param);
    }
}

void TileDesk::OpenTileTarget(int code, const std::wstring& target, const std::wstring& parameters) {
    if (code == PopupMenuTile) {
        OpenPopupMenuTile();
        return;
    }
    if (code != 0 && (code < 100 || code > 253))
        return;
    const std::wstring extension = TargetExtension(code, target);
    if (extension.empty())
        return;
    const std::wstring program = desktop::FindAssociatedProgram(L"h" + extension);
    if (!program.empty())
        desktop::ShellOpen(program, parameters, L"");
}

void TileDesk::OpenPopupMenuTile() {
    // A second click on the tile while its menu (or any other) shows closes it.
    if (host_.MenusVisible()) {
        host_.CloseAllMenus();
        return;
    }
    if (!CurrentTile || !CurrentTile->Tile || !CurrentTile->Window())
        return;
    TAppBtn& entry = *CurrentTile;
    RECT window{};
    GetWindowRect(entry.Window(), &window);
    const unsigned generation = tiles_.Generation();
    const std::wstring opened = host_.OpenTileMenu(entry.Tile->Path, window);
    // A tile without a list keeps the default one it opened, so the theme says what it shows. A
    // message box about a menu that could not be built may have let a theme load free the tile.
    if (tiles_.Generation() != generation || !entry.Tile || !entry.Tile->Path.empty() || opened.empty())
        return;
    entry.Tile->Path = opened;
    host_.SaveAppsReporting();
}

} // namespace tiles
