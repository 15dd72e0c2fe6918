// The predefined tile commands, which reach into the other parts of the program (shell folder
// menus, window commands, system dialogs, the session's end), and the main window's commands.
#include "app/MainWindow.h"

#include "base/Messages.h"
#include "menus/MenuCascade.h"
#include "menus/MenuSys.h"
#include "desktop/ShellLaunch.h"
#include "desktop/SystemDialogs.h"
#include "desktop/SystemVersion.h"
#include "taskbar/TaskWindows.h"
#include "tiles/TileActions.h"

namespace app {

using tiles::TileCommand;

namespace {

// Opens the system's dial-up connection prompt when wininet offers it.
void DialDefaultConnection() {
    base::UniqueModule wininet(LoadLibraryW(L"wininet.dll"));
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

void TTILESCAPE::OpenShellFolderMenu(int code, POINT at) {
    if (!MnuSys)
        MnuSys = std::make_unique<menus::TMenuSys>();
    MnuSys->SetSkinMnu(session_.settings.SkinMenu);
    MnuSys->SetRoot(ShellFolderRoot(code));
    MnuSys->Popup(Handle(), at.x, at.y);
}

void TTILESCAPE::RunTileCommand(int code, const RECT& anchor) {
    switch (static_cast<TileCommand>(code)) {
    case TileCommand::MyComputer:
    case TileCommand::NetworkNeighborhood:
    case TileCommand::ControlPanel:
    case TileCommand::Desktop:
        // Under the tile, at its left edge.
        OpenShellFolderMenu(code, POINT{anchor.left, anchor.bottom});
        break;
    case TileCommand::FormatFloppy:
        desktop::ShowFormatDriveDialog();
        break;
    case TileCommand::Execute:
        desktop::ShowRunDialog();
        break;
    case TileCommand::FindFiles:
        desktop::ShellOpen(L"", L"", L"find");
        break;
    case TileCommand::FindComputers:
        desktop::ShowFindComputerDialog();
        break;
    case TileCommand::ExitDialog:
        desktop::ShowShutdownDialog();
        break;
    case TileCommand::DialUp:
        DialDefaultConnection();
        break;
    case TileCommand::MinimizeAll:
        taskbar::AllWindowsCommand(taskbar::AllWindows::Minimize);
        break;
    case TileCommand::RestoreAll:
        taskbar::AllWindowsCommand(taskbar::AllWindows::Restore);
        break;
    case TileCommand::CloseAll:
        // The task strip's tick pauses around this once the task strip exists.
        taskbar::AllWindowsCommand(taskbar::AllWindows::Close);
        break;
    case TileCommand::Logoff:
        session_.ExitInProgress = true;
        EndSession(desktop::ExitAction::LogOff, false);
        break;
    case TileCommand::Restart:
        session_.ExitInProgress = true;
        EndSession(desktop::ExitAction::Restart, true);
        break;
    case TileCommand::Shutdown:
        session_.ExitInProgress = true;
        PostMessageW(Handle(), base::MainCommandMessage, base::ToWParam(base::MainCommandCode::ShutDown), 0);
        break;
    case TileCommand::Standby:
        desktop::SuspendSystem();
        break;
    case TileCommand::LockWorkstation:
        desktop::LockUserSession();
        break;
    }
}

void TTILESCAPE::EndSession(desktop::ExitAction action, bool forceAtOnce) {
    // Everything is saved now, so the destruction that follows the session's end saves nothing.
    try {
        SaveBeforeQuit();
    } catch (...) {
    }
    // A shut-down or restart ends the program whatever Windows answers: the plug-ins go first (a
    // log-off that Windows refuses keeps them; one that happens unloads them at WM_ENDSESSION).
    if (action != desktop::ExitAction::LogOff)
        FreeAllPlug();
    session_.SkipSaveOnExit = true;
    if (action == desktop::ExitAction::LogOff) {
        // The program lives on until Windows ends the session; when Windows refuses, it must
        // still save when it is closed later.
        if (!desktop::ExitSession(action, false))
            session_.SkipSaveOnExit = false;
        return;
    }
    if (forceAtOnce || !desktop::ExitSession(action, false)) {
        if (desktop::IsWindowsNT())
            desktop::EnableShutdownPrivilege();
        desktop::ExitSession(action, true);
    }
    // The program ends at once, whatever Windows answered.
    Destroy();
}

void TTILESCAPE::OnMainCommand(WPARAM command) {
    using base::MainCommandCode;
    switch (static_cast<MainCommandCode>(command)) {
    case MainCommandCode::ShutDown:
        EndSession(desktop::ExitAction::ShutDown, false);
        break;
    case MainCommandCode::Restart:
        EndSession(desktop::ExitAction::Restart, false);
        break;
    case MainCommandCode::LogOff:
        EndSession(desktop::ExitAction::LogOff, false);
        break;
    case MainCommandCode::Quit:
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        break;
    case MainCommandCode::HideMenus:
        // Sent by a menu whose item ran: the windows stay until the next opening frees them.
        menus_->HideAll();
        break;
    case MainCommandCode::ThemeManager:
        OpenThemeManager();
        break;
    case MainCommandCode::MenuEditor:
        OpenMenuEditor();
        break;
    case MainCommandCode::Configuration:
        OpenConfiguration();
        break;
    default:
        break;
    }
}

} // namespace app
