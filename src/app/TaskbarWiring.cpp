// The main window's part in the replacement taskbar: its settings file read and written with the
// theme, the taskbar started and stopped around theme loads, screen changes and the end, and what
// the taskbar asks of the program (its skinned menus, the desktop tiles, the status window).
#include "app/MainWindow.h"

#include "base/HeldFiles.h"
#include "base/KeptCopy.h"
#include "base/Messages.h"
#include "desktop/MessageBoxes.h"
#include "menus/MenuCascade.h"
#include "tiles/TileMenu.h"
#include "ui/StatusWindow.h"

namespace app {

namespace {

SIZE ScreenSize() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

} // namespace

void TTILESCAPE::LitTaskbarConfig() {
    const std::wstring path = taskbar::TaskbarFile(session_.ThemeFolder);
    if (base::WaitUntilReadable(path) == base::FileReadability::Unreadable) {
        // Held by another program: the defaults for this run, and the file is never saved over.
        taskbar_->UseDefaultSettings(ScreenSize());
        desktop::ShowError(base::UnreadableFileMessage(path));
        return;
    }
    if (const std::optional<std::wstring> bad = taskbar_->LoadSettings(session_.ThemeFolder, ScreenSize())) {
        // The keys before the bad value are used; the file as it was is kept before a save
        // writes the rest with their defaults.
        const base::PartlyReadFile kept = base::KeepPartlyReadFile(path);
        if (kept.kept)
            taskbar_->SettingsFileKept();
        desktop::ShowError(*bad + kept.note);
    }
    TaskbarSettingsRead = true;
}

void TTILESCAPE::SavTaskbarConfig() {
    // Only what was read from this theme goes back into it.
    if (!TaskbarSettingsRead)
        return;
    taskbar_->SaveSettings(session_.ThemeFolder, GetSystemMetrics(SM_CXSCREEN));
}

void TTILESCAPE::StartTaskbar() {
    if (!taskbar_->Running())
        taskbar_->Start();
}

void TTILESCAPE::StopTaskbar() {
    if (taskbar_->Running())
        taskbar_->Stop();
}

void TTILESCAPE::OnTaskbarCreated() {
    if (session_.settings.taskbar && taskbar_->Running())
        taskbar_->OnTaskbarCreated();
}

void TTILESCAPE::OpenTaskList(const std::wstring& initText, bool browseFolders, const RECT& tileWindow) {
    menus_->SetEnvironment(MenuEnvironmentNow());
    const SIZE screen = ScreenSize();
    menus_->OpenRootMenu(session_.ThemeFolder, initText, browseFolders, menus::RootPlacement::AboveTile,
                         tileWindow, RECT{0, 0, screen.cx, screen.cy});
}

void TTILESCAPE::HideMenus() {
    OnMainCommand(static_cast<WPARAM>(base::MainCommandCode::HideMenus));
}

void TTILESCAPE::StartDesktopTileFromTask(const taskbar::DesktopTileFromTask& tile) {
    tiles::TaskTileSeed seed;
    seed.caption = tile.caption;
    seed.iconPath = tile.icon;
    seed.exePath = tile.path;
    seed.at = tile.position;
    seed.color = tile.color;
    seed.border = tile.border;
    seed.sizeToIcon = tile.sizeToIcon;
    seed.bold = tile.bold;
    seed.italic = tile.italic;
    desk_->StartTileFromTask(seed);
}

void TTILESCAPE::DragDesktopTile(ui::ShiftState shift) {
    desk_->TaskDragMove(shift);
}

void TTILESCAPE::EndDesktopTileDrag(ui::ShiftState shift) {
    desk_->TaskDragEnd(shift);
}

void TTILESCAPE::ReserveWorkArea(const std::optional<RECT>& area) {
    // A work area the user set stays; otherwise maximized windows stop at the task strip, as at
    // the Windows taskbar, and get the screen back when the strip goes.
    if (session_.settings.usearea)
        return;
    desktop::SetWorkArea(area ? *area : StartWorkArea);
}

SIZE TTILESCAPE::RecordedResolution() const {
    return SIZE{desk_->Theme().resolx, desk_->Theme().resoly};
}

bool TTILESCAPE::StatusWindowOpen() const {
    return ui::StatusWindow::IsOpen();
}

void TTILESCAPE::OpenStatusWindow() {
    ui::StatusWindow::Show(L"");
}

void TTILESCAPE::SetStatusText(const std::wstring& text) {
    ui::StatusWindow::SetText(text);
}

void TTILESCAPE::CloseStatusWindow() {
    ui::StatusWindow::Close();
}

COLORREF TTILESCAPE::ShadowColour() const {
    return desk_->Defaults().ShadowCol;
}

} // namespace app
