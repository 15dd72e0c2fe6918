// The main window TTILESCAPE: the hub that owns the main tile, the main menu, the global settings
// and the start-up observations, and runs the program's start, screen changes and shut-down.
#pragma once

#include "shell/GlobalSettings.h"
#include "Composants/LumeBtn.h"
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

    const GlobalSettings& Settings() const { return settings_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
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
    tiles::TileContext MakeTileContext() const;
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
};

// The program folder's "Themes\" folder.
std::wstring DefaultThemesFolder();

} // namespace shell
