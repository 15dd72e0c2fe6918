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
    if (code == PopupMenuTile)
        return; // the skinned popup menu of a menu tile comes with the menu engine
    if (code != 0 && (code < 100 || code > 253))
        return;
    const std::wstring extension = TargetExtension(code, target);
    if (extension.empty())
        return;
    const std::wstring program = desktop::FindAssociatedProgram(L"h" + extension);
    if (!program.empty())
        desktop::ShellOpen(program, parameters, L"");
}

} // namespace tiles
