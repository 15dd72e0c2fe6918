// What running a tile does: the main window carries out the choice of PlanTileRun for the
// current tile, including the predefined commands and the program's own requests to end the
// session.
#include "shell/MainWindow.h"

#include "menus/MenuSys.h"
#include "shell/ProgramState.h"
#include "shell/desktop/ShellLaunch.h"
#include "shell/desktop/SystemDialogs.h"
#include "shell/desktop/SystemVersion.h"
#include "shell/taskbar/TaskWindows.h"
#include "tiles/TileActions.h"

namespace shell {

using tiles::TileCommand;

namespace {

// Opens the system's dial-up connection prompt when wininet offers it.
void DialDefaultConnection() {
    ui::UniqueModule wininet(LoadLibraryW(L"wininet.dll"));
    if (!wininet)
        return;
    using InternetDialFunction = DWORD(WINAPI*)(HWND, LPSTR, DWORD, DWORD_PTR*, DWORD);
    auto dial = reinterpret_cast<InternetDialFunction>(
        reinterpret_cast<void*>(GetProcAddress(wininet.get(), "InternetDial")));
    if (!dial)
        return;
    char name[] = "";
    DWORD_PTR connection = 0;
    dial(nullptr, name, 1, &connection, 0);
}

menus::TCSIDL ShellFolderRoot(int code) {
    switch (static_cast<TileCommand>(code)) {
    case TileCommand::MyComputer:
        return menus::TCSIDL::CSID_DRIVES;
    case TileCommand::NetworkNeighborhood:
        return menus::TCSIDL::CSID_NETWORK;
    case TileCommand::ControlPanel:
        return menus::TCSIDL::CSID_CONTROLS;
    default:
        return menus::TCSIDL::CSID_DESKTOPDIRECTORY;
    }
}

} // namespace

void TTILESCAPE::RunTile() {
    if (!CurrentTile || !CurrentTile->Tile)
        return;
    const composants::TLumeBtn& tile = *CurrentTile->Tile;
    switch (tiles::PlanTileRun(CurrentTile->record.TypeApp, tile.Path)) {
    case tiles::TileRun::ShellOpen:
        ShellOpen(tile.Path, tile.Param, L"");
        break;
    case tiles::TileRun::Command:
    case tiles::TileRun::Target:
        RunTileCommand();
        break;
    case tiles::TileRun::Nothing:
        break;
    }
}

void TTILESCAPE::RunTileCommand() {
    if (!CurrentTile || !CurrentTile->Tile || CurrentTile->Decorative())
        return;
    const int code = CurrentTile->record.TypeApp;
    if (code >= tiles::FirstCommand && code <= tiles::LastCommand)
        RunPredefinedCommand(code);
    else if (code == 0 || code >= 100)
        OpenTileTarget(code, CurrentTile->Tile->Path, CurrentTile->Tile->Param);
}

void TTILESCAPE::OpenTileTarget(int code, const std::wstring& target, const std::wstring& parameters) {
    if (code == tiles::PopupMenuTile)
        return; // the skinned popup menu of a menu tile comes with the menu engine
    if (code != 0 && (code < 100 || code > 253))
        return;
    const std::wstring extension = tiles::TargetExtension(code, target);
    if (extension.empty())
        return;
    const std::wstring program = FindAssociatedProgram(L"h" + extension);
    if (!program.empty())
        ShellOpen(program, parameters, L"");
}

void TTILESCAPE::OpenShellFolderMenu(int code) {
    if (!MnuSys)
        MnuSys = std::make_unique<menus::TMenuSys>();
    MnuSys->SetSkinMnu(settings_.SkinMenu);
    MnuSys->SetRoot(ShellFolderRoot(code));
    const int height = CurrentTile->Tile ? CurrentTile->Tile->Height() : 0;
    MnuSys->Popup(Handle(), CurrentTile->record.PosX, CurrentTile->record.PosY + height);
}

void TTILESCAPE::RunPredefinedCommand(int code) {
    switch (static_cast<TileCommand>(code)) {
    case TileCommand::MyComputer:
    case TileCommand::NetworkNeighborhood:
    case TileCommand::ControlPanel:
    case TileCommand::Desktop:
        OpenShellFolderMenu(code);
        break;
    case TileCommand::FormatFloppy:
        ShowFormatDriveDialog();
        break;
    case TileCommand::Execute:
        ShowRunDialog();
        break;
    case TileCommand::FindFiles:
        ShellOpen(L"", L"", L"find");
        break;
    case TileCommand::FindComputers:
        ShowFindComputerDialog();
        break;
    case TileCommand::ExitDialog:
        ShowShutdownDialog();
        break;
    case TileCommand::DialUp:
        DialDefaultConnection();
        break;
    case TileCommand::MinimizeAll:
        AllWindowsCommand(AllWindows::Minimize);
        break;
    case TileCommand::RestoreAll:
        AllWindowsCommand(AllWindows::Restore);
        break;
    case TileCommand::CloseAll:
        // The task strip's tick pauses around this once the task strip exists.
        AllWindowsCommand(AllWindows::Close);
        break;
    case TileCommand::Logoff:
        ExitInProgress = true;
        EndSession(ExitAction::LogOff, false);
        break;
    case TileCommand::Restart:
        ExitInProgress = true;
        EndSession(ExitAction::Restart, true);
        break;
    case TileCommand::Shutdown:
        ExitInProgress = true;
        PostMessageW(Handle(), MainCommand, 0, 0);
        break;
    case TileCommand::Standby:
        SuspendSystem();
        break;
    case TileCommand::LockWorkstation:
        LockUserSession();
        break;
    }
}

void TTILESCAPE::EndSession(ExitAction action, bool forceAtOnce) {
    // Everything is saved now, so the destruction that follows the session's end saves nothing.
    try {
        SaveBeforeQuit();
    } catch (...) {
    }
    SkipSaveOnExit = true;
    if (action == ExitAction::LogOff) {
        // The program lives on until Windows ends the session; when Windows refuses, it must
        // still save when it is closed later.
        if (!ExitSession(action, false))
            SkipSaveOnExit = false;
        return;
    }
    if (forceAtOnce || !ExitSession(action, false)) {
        if (IsWindowsNT())
            EnableShutdownPrivilege();
        ExitSession(action, true);
    }
    // The program ends at once, whatever Windows answered.
    Destroy();
}

void TTILESCAPE::OnMainCommand(WPARAM command) {
    switch (command) {
    case 0:
        EndSession(ExitAction::ShutDown, false);
        break;
    case 1:
        EndSession(ExitAction::Restart, false);
        break;
    case 2:
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        break;
    default:
        // 3 to 5 open dialogs and 10 hides the skinned menus: they come with those parts.
        break;
    }
}

} // namespace shell
