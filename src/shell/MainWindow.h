// The main window TTILESCAPE: the hub that owns the main tile, the main menu, the global settings
// and the start-up observations, and runs the program's start, screen changes and shut-down.
#pragma once

#include "shell/GlobalSettings.h"
#include "Composants/LumeBtn.h"
#include "shell/desktop/Power.h"
#include "shell/desktop/Wallpaper.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileListFile.h"
#include "tiles/Tiles.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/PopupMenu.h"

#include <shellapi.h>

#include <memory>
#include <string>

namespace menus {
class TMenuSys;
}

namespace shell {

inline constexpr UINT MainCommand = 0x2160;
inline constexpr UINT TileNotify = 0x2161;

// Thrown out of the creation when the program must end at once (no rights to register the theme
// file type); nothing is saved.
struct StartAborted {};

class TTILESCAPE : public ui::Form {
  public:
    // The creation handler's work. commandLineArgument: the first argument, if any.
    explicit TTILESCAPE(std::wstring commandLineArgument);
    ~TTILESCAPE() override;

    // The show handler's work, run once after the window is first shown. False when the start
    // ended (the main window is then already closing).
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
    void LoadTheme(std::wstring name, bool closeMenus);
    void SaveBeforeQuit();
    void MnuOnTopClick();

    // Tile actions: the current tile's action, its predefined command, or its target's program.
    void RunTile();
    void RunTileCommand();
    void OpenTileTarget(int code, const std::wstring& target, const std::wstring& parameters);

    // Groups and docks of the element list.
    void SetGrp(bool force);
    void BringDockToFront();
    void RestackMainDock();
    int MainDockBottom();

    const GlobalSettings& Settings() const { return settings_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Mouse gestures on the main tile and on tiles.
    void NBtnMouseDown(ui::MouseButton button, ui::ShiftState shift);
    void NBtnMouseMove(ui::ShiftState shift);
    void TileMouseDown(composants::TLumeBtn& sender, ui::ShiftState shift);
    void TileMouseMove(ui::ShiftState shift);
    void TileMouseUp(ui::ShiftState shift);
    void AttachTileHandlers(composants::TLumeBtn& tile);
    bool SnapTile();
    tiles::TAppBtn* SelectTileByWindow(HWND window);

    // The tree below a tile number (0: the main tile).
    void CloseGroup(int n);
    void OpenTile(tiles::TAppBtn& entry);
    // A click on parent n: hidden children open; a shown one closes the group when closeAlways,
    // closegrp or that child's dock say so.
    void ToggleGroupOf(int n, bool closeAlways);
    void CloseOwnGroup();
    void CloseOtherGroups(const tiles::TAppBtn* except);
    void MoveChildren(int n, POINT point);
    void MoveSubtree(int n, int dx, int dy);
    void DockChildren(int n);
    void UndockChildren(int n);
    void PlayGroupSound(const std::wstring& path);
    bool OnTopChecked() const;

    // Predefined tile commands and ending the session from the program.
    void RunPredefinedCommand(int code);
    void OpenShellFolderMenu(int code);
    void EndSession(ExitAction action, bool forceAtOnce);
    void OnMainCommand(WPARAM command);
    LRESULT OnTileNotify(WPARAM wParam, LPARAM lParam);
    void SaveAppsReporting();

    void BuildMainMenu();
    void OnCopyData(const COPYDATASTRUCT& data);
    void OnDropFiles(HDROP drop);
    void OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void OnHotkey(int id);
    void OnDebugModeClick();
    void RestoreDesktop();
    void OnDestroy();
    void RegisterSettingHotkeys();
    void UnregisterSettingHotkeys();
    void Blink();
    tiles::TileContext MakeTileContext();
    void InstallAndLoad(const std::wstring& archive);

    std::wstring argument_;
    GlobalSettings settings_;
    bool settingsRead_ = false;

    // Start-up observations restored at exit.
    RECT StartWorkArea{};
    WallpaperSetting StartWallpaper;
    bool IconsHiddenAtStart = false;
    bool TaskbarHiddenAtStart = false;
    bool DisplayChangeBusy = false;
    bool LayeredWindows = false;

    std::unique_ptr<ui::ImageList> ImgLst;
    std::unique_ptr<ui::PopupMenu> MnuLM;
    std::unique_ptr<composants::TLumeBtn> NBtn;
    tiles::TileList Tiles;
    tiles::TileDefaults defaults_;
    tiles::ThemeSettings theme_;
    SIZE mainTileShift_{};

    // Tile interaction.
    tiles::TAppBtn* CurrentTile = nullptr;
    POINT DragOrigin{};     // last tile drag step, screen
    POINT MainDragOrigin{}; // last main tile drag step, screen
    bool dragging_ = false; // a Shift-drag moved the tile since the press
    bool snapped_ = false;  // the dragged tile snapped: it stays put until release
    int SnapIndex = -1;     // position in Tiles of the entry snapped to; -1 none or the main tile
    RECT MenuAnchor{};      // host window of the tile last clicked
    int debugSelection_ = -1; // theme debug mode: the child picked first
    std::unique_ptr<menus::TMenuSys> MnuSys;
};

// The program folder's "Themes\" folder.
std::wstring DefaultThemesFolder();

} // namespace shell
