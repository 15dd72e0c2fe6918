// The main window TTILESCAPE, the composition root: it owns the session state and the parts of the
// program (the tile desk, the main menu, the shell folder menu), runs the start, theme loads,
// screen changes and the shut-down, and keeps the program's published operations as the places
// where those parts are called in order.
#pragma once

#include "app/DesktopHook.h"
#include "app/MainMenu.h"
#include "base/Session.h"
#include "desktop/DesktopWindows.h"
#include "desktop/Power.h"
#include "desktop/Wallpaper.h"
#include "plugins/PlugInHost.h"
#include "dialogs/ConfigDialog.h"
#include "taskbar/Taskbar.h"
#include "tiles/PlugInList.h"
#include "tiles/TileDesk.h"
#include "ui/Dialog.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/PopupMenu.h"

#include <shellapi.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace menus {
class MenuCascade;
struct MenuEnvironment;
class TMenuSys;
class TDragFromShell;
} // namespace menus

namespace app {

// Thrown out of the creation when the program must end at once (no rights to register the theme
// file type); nothing is saved.
struct StartAborted {};

class TTILESCAPE : public ui::Form,
                   private tiles::DeskHost,
                   private plugins::PlugInSite,
                   private taskbar::TaskbarHost,
                   private dialogs::ConfigSite {
  public:
    // The creation handler's work. commandLineArgument: the first argument, if any; hook: the
    // desktop mouse hook library, bound before.
    TTILESCAPE(std::wstring commandLineArgument, DesktopHook hook);
    ~TTILESCAPE() override;

    // The show handler's work, run once at start: reads the settings and the theme, then shows
    // the window with the main tile's look and shape already applied (a window reshaped after it
    // shows flashes its old size and can lose its picture to the desktop behind). False when the
    // start ended (the main window is then already closing, never shown).
    bool FirstShow();

    // Published operations.
    bool LitConfig();
    void SavConfig();
    void LitDefault();
    void SavDefault();
    void LitApps();
    void SaveApps();
    void RemoveAllTiles();
    void GetIniResolution();
    // Saves the current theme and loads `name` (empty: the current one again; ">name": after
    // restoring its backups).
    // saveFirst: false when the theme in use was saved already (and its folder has since been
    // replaced by an install, whose files a save would overwrite).
    void LoadTheme(std::wstring name, bool closeMenus, bool saveFirst = true);
    void SaveBeforeQuit();
    // What a quit saves and gives back (the settings, the tiles, the plug-ins' files per width),
    // once, whether the window is destroyed or the session ends.
    void SaveAtTheEnd(bool mayShowBox);
    void MnuOnTopClick();
    void SetGrp(bool force) { desk_->SetGrp(force); }
    // The taskbar (TaskbarWiring.cpp): its settings file read and written, started and stopped.
    void LitTaskbarConfig();
    void SavTaskbarConfig();
    void StartTaskbar();
    void StopTaskbar();
    // The configuration dialog (ConfigWiring.cpp): the settings put into its record and taken
    // back with their checks; the configuration command shows it and applies what OK changed.
    dialogs::ConfigRecord FillConfig() const;
    void GetConfig(const dialogs::ConfigRecord& record);
    void OpenConfiguration();
    // The flat look of the program's own popup menus (the SkinMenu setting), and the plain one.
    void ApplyMenuSkin();
    void RemoveMenuSkin();
    // The skinned popup menus: the cascade reset and the menu skin read again before a root menu
    // opens; every menu window closed.
    void InitPopupMenu();
    void CloseAllMenus() override;
    // The desktop menu at the cursor (a right click on the bare desktop).
    void OpenDesktopMenu();
    // Plug-ins: the scan of the plugins folder (every loaded one is unloaded first), a plug-in
    // menu item chosen (loads an unloaded plug-in, unloads a loaded one), and unloading them all.
    void FillPlugMnu();
    void MnuLoadPlug(const std::wstring& caption);
    // A plug-in left out because the last run ended in it, chosen in the Plugins submenu: scanned
    // and loaded again.
    void MnuTryPlugAgain(const std::wstring& fileName);
    void FreeAllPlug();

    const base::Session& Session() const { return session_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // DeskHost
    HWND MainWindow() const override { return Handle(); }
    void ShowMainMenu(POINT at) override;
    void RunTileCommand(int code, const RECT& anchor) override;
    void SaveAppsReporting() override;
    const ui::ImageList* MenuImages() const override { return ImgLst.get(); }
    ui::MenuLook OwnMenuLook() const override { return MenuLook; }
    void InstallDroppedTheme(const std::wstring& archive) override;
    // PlugInSite
    HWND ApplicationWindow() const override { return Handle(); }
    void ReportPlugInFailure(const std::wstring& text) override;
    void PlugInMouseDown(HWND form, ui::ShiftState shift) override { desk_->PlugInMouseDown(form, shift); }
    void PlugInMouseMove(HWND, ui::ShiftState shift) override { desk_->PlugInMouseMove(shift); }
    void PlugInMouseUp(HWND, ui::ShiftState shift) override { desk_->PlugInMouseUp(shift); }
    // The module part of LitApps: the theme's plug-ins loaded and placed as TQPLUG.INI says.
    void RestorePlugIns();
    // ShellDnD's drop: taken up from the message loop once the drag has ended.
    void ShellDnDShellDragDrop(const std::wstring& Filename, const std::wstring& URL);
    void TakeUpShellDrops();
    bool MenusVisible() const override;
    std::wstring OpenTileMenu(const std::wstring& contentList, const RECT& tileWindow) override;
    std::wstring EditMenuContent(HWND owner, const std::wstring& contentList) override;

    // TaskbarHost (TaskbarWiring.cpp); MainWindow, the menus, the menu pictures and saving the tile
    // list are the DeskHost ones.
    std::wstring ThemeFolder() const override { return session_.ThemeFolder; }
    void OpenTaskList(const std::wstring& initText, bool browseFolders, const RECT& tileWindow) override;
    void HideMenus() override;
    void StartDesktopTileFromTask(const taskbar::DesktopTileFromTask& tile) override;
    void DragDesktopTile(ui::ShiftState shift) override;
    void EndDesktopTileDrag(ui::ShiftState shift) override;
    bool TileHover() const override { return session_.settings.hover; }
    SIZE RecordedResolution() const override;
    void ReserveWorkArea(const std::optional<RECT>& area) override;
    bool DialogOpen() const override { return ui::ModalDialog::OpenCount() > 0; }
    // TrayHost
    bool StatusWindowOpen() const override;
    void OpenStatusWindow() override;
    void SetStatusText(const std::wstring& text) override;
    void CloseStatusWindow() override;
    COLORREF ShadowColour() const override;
    // ConfigSite (ConfigWiring.cpp)
    void KeepTileFont(const desktop::FontChoice& font) override;
    void KeepTaskFont(const desktop::FontChoice& font) override;
    void KeepTaskMaxWidth(int width) override;
    void EditDesktopMenu(HWND owner) override;
    dialogs::SystemInformation Information() override;
    // The registered message "TaskbarCreated": Explorer made a new taskbar.
    void OnTaskbarCreated();

    void OnMainMenuCommand(MainMenuCommand command);
    void OpenShellFolderMenu(int code, POINT at);
    void EndSession(desktop::ExitAction action, bool forceAtOnce);
    void OnMainCommand(WPARAM command);
    // What the menus need from the program and its theme, as they are now.
    menus::MenuEnvironment MenuEnvironmentNow() const;
    LRESULT OnTileNotify(WPARAM wParam, LPARAM lParam);

    void OnCopyData(const COPYDATASTRUCT& data);
    void OnDropFiles(HDROP drop);
    void OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void OnHotkey(int id);
    void OnDebugModeClick();
    void RestoreDesktop();
    void OnDestroy();
    void RegisterSettingHotkeys();
    void UnregisterSettingHotkeys();
    void InstallAndLoad(const std::wstring& archive);
    // Before an archive replaces an installed theme: asks, and keeps the theme's files in a folder
    // of their own. False when nothing may be installed. savedCurrent: the theme in use was the
    // one replaced and has been saved into the kept folder.
    bool MakeRoomForTheme(const std::wstring& theme, const std::wstring& archive, std::wstring& keptFolder,
                          bool& savedCurrent);
    // Archives a second copy handed over are installed once nothing holds the main window: not
    // while a message box is open (the box would have dropped them) nor in the middle of a theme
    // load. Waiting ones are taken up when the box closes or the load ends.
    void InstallHandOvers();
    void InstallHandedOver(const std::wstring& received);
    void BeginThemeWork() { ++ThemeWork; }
    void EndThemeWork();
    void StackOnTop();
    // "Help ...": the help file beside the program, or a word that it is missing.
    void OpenHelp();
    // Shows the theme manager and loads what it chose.
    void OpenThemeManager();
    // Shows the menu editor for the current theme.
    void OpenMenuEditor();

    std::wstring argument_;
    base::Session session_;
    DesktopHook hook_; // installed while deskpopup is on

    // Start-up observations restored at exit.
    RECT StartWorkArea{};
    desktop::WallpaperSetting StartWallpaper;
    bool IconsHiddenAtStart = false;
    bool DisplayChangeBusy = false;
    bool LayeredWindows = false;
    bool WallpaperChanged = false; // a theme set the wallpaper since the start

    // What the current theme's files gave when they were read, which decides what may be
    // written back over them.
    bool DefaultsRead = false;      // TQDEF.INI was read to its end
    bool TileListWritable = true;   // TQAPPS.INI was read whole, or is kept as it was
    bool PlugInListWritable = true; // TQPLUG.INI was read, or is not there
    // TQPLUG.INI's entries of plug-ins left out this run, saved back as they were read.
    std::vector<tiles::PlugInModule> LeftOutModules;

    std::deque<std::wstring> PendingHandOvers;
    struct ShellDrop {
        std::wstring Filename, URL;
        bool shift = false;
    };
    std::deque<ShellDrop> PendingShellDrops;
    int ThemeWork = 0; // theme loads and installs under way

    std::unique_ptr<ui::ImageList> ImgLst;
    ui::MenuLook MenuLook = ui::MenuLook::Plain; // set by ApplyMenuSkin and RemoveMenuSkin
    std::unique_ptr<ui::PopupMenu> MnuLM;        // built anew each time it opens
    std::unique_ptr<tiles::TileDesk> desk_;
    // Keeps "On Top" on top, and ends the program when the desktop goes.
    std::unique_ptr<desktop::DesktopWatch> desktopWatch_;
    std::unique_ptr<menus::TMenuSys> MnuSys;
    // Files and Internet shortcuts dropped on the main window (the main tile).
    std::unique_ptr<menus::TDragFromShell> ShellDnD;
    // The open skinned menus (MenuCascade), the root menu first.
    std::unique_ptr<menus::MenuCascade> menus_;
    // The plug-ins of the program's plugins folder; their elements live among the tiles.
    std::unique_ptr<plugins::PlugInHost> plugIns_;
    // The replacement taskbar; it runs while the taskbar option is on.
    std::unique_ptr<taskbar::Taskbar> taskbar_;
    bool TaskbarSettingsRead = false; // TASKBAR.INI of the current theme was read
    UINT TaskbarCreatedMessage = 0;
};

// The program folder's "Themes\" folder.
std::wstring DefaultThemesFolder();

} // namespace app
