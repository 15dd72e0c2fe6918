// The tiles on the desktop as the user handles them: the main tile and the element list with their
// windows, the mouse gestures on them (launching, opening and closing groups, dragging, snapping,
// docking, the theme debug mode's parent picking), loading and capturing the tile list, and the
// group and dock operations on the tree below a tile number. What only the program around it can
// do (its main menu, the predefined commands, saving) goes through DeskHost.
#pragma once

#include "Composants/LumeBtn.h"
#include "base/Session.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileListFile.h"
#include "tiles/TileMenu.h"
#include "tiles/Tiles.h"
#include "ui/Control.h"
#include "ui/ImageList.h"
#include "ui/PopupMenu.h"
#include "ui/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace tiles {

// The program around the tiles. The main tile sits on the host's main window.
class DeskHost {
  public:
    virtual HWND MainWindow() const = 0;
    virtual void ShowMainMenu(POINT at) = 0;
    // A predefined command (40..57) of a tile whose window is at `anchor` (screen).
    virtual void RunTileCommand(int code, const RECT& anchor) = 0;
    // Writes the tile list; failures are reported to the user.
    virtual void SaveAppsReporting() = 0;
    // The pictures and the look of the program's own menus.
    virtual const ui::ImageList* MenuImages() const = 0;
    virtual ui::MenuLook OwnMenuLook() const = 0;
    // A theme archive dropped on the main tile: installed, then loaded.
    virtual void InstallDroppedTheme(const std::wstring& archive) = 0;
    // The program's skinned popup menus, which popup-menu tiles open and close.
    virtual bool MenusVisible() const = 0;
    virtual void CloseAllMenus() = 0;
    // Opens a root menu of the content list beside the tile's window (screen); returns the list
    // it opened, which is the default list when contentList is empty.
    virtual std::wstring OpenTileMenu(const std::wstring& contentList, const RECT& tileWindow) = 0;
    // The menu editor on a popup-menu tile's content list, over `owner`: the list as the editor
    // leaves it, or the one given when it was cancelled.
    virtual std::wstring EditMenuContent(HWND owner, const std::wstring& contentList) = 0;

  protected:
    ~DeskHost() = default;
};

class TileDesk {
  public:
    TileDesk(DeskHost& host, const base::Session& session);
    ~TileDesk();
    TileDesk(const TileDesk&) = delete;
    TileDesk& operator=(const TileDesk&) = delete;

    composants::TLumeBtn& MainTile() { return *NBtn; }
    TileList& Tiles() { return tiles_; }
    const ThemeSettings& Theme() const { return theme_; }
    ThemeSettings& Theme() { return theme_; }
    TileDefaults& Defaults() { return defaults_; }

    // The tile list file's content: read into tiles (the main tile is given its look and the main
    // window its place), and captured from them for saving.
    void Load(const TileListFile& list);
    TileListFile Capture() const;
    void RemoveAllTiles();

    // Stacking after "On Top" changed: the main window and the docked tiles.
    void ApplyOnTop();
    // Another program's window came up: the main window and the topmost tiles go above it again
    // (with "On Top").
    void KeepOnTop();
    // The settings changed: every tile and the main tile take the hover effect and colour, the
    // hint display (the tiles shown) and, where their shadow is on, the defaults' shadow depth.
    void ApplyTileOptions();
    // The theme debug mode was switched on or off (the session says which).
    void DebugModeChanged();
    // Blinks the main tile (seven times) without holding up the program.
    void BlinkMainTile();

    // A TileNotify from a tile or the mouse hook; true when the tile list is to be saved.
    bool OnTileNotify(WPARAM wParam, LPARAM lParam);

    // Groups and docks of the element list.
    void SetGrp(bool force);
    void BringDockToFront();
    void RestackMainDock();
    int MainDockBottom();

    // DropOnMainTile: a file (or an Internet shortcut's title with its address) dropped on the
    // main tile changes its pictures, installs a theme or becomes a new tile in the main dock.
    // shift: Shift was held (a picture becomes the hover picture).
    void DropOnMainTile(const std::wstring& file, const std::wstring& url, bool shift);

    // Plug-in elements: entries without a tile whose window is a plug-in's form (the plug-in owns
    // it). AddPlugIn appends one with the record's numbers and dock; with `place` the form moves to
    // PosX, PosY (otherwise it stays where the plug-in put it). It shows when Visib, topmost when
    // docked to a parent with "On Top".
    TAppBtn& AddPlugIn(HWND form, const std::wstring& caption, const TileRecord& record, bool place);
    // The plug-in entry whose string is `caption` (letter case aside), or null.
    TAppBtn* FindPlugIn(std::wstring_view caption);
    // Takes a plug-in's entry out of the list; its form is left to the plug-in.
    void RemovePlugIn(const TAppBtn& entry);
    // Every entry stuck to number n is freed: a hidden one opens again, none stays docked.
    void ReleaseStuckTo(int n);
    // Where a new element of that size comes up: beside the main dock, on the work area, over no
    // shown tile (PlaceBesideMainDock).
    POINT PlaceBesideMainDock(SIZE size) const;
    // FreeTileNumber over the whole list.
    int FreeNumber() const;
    std::vector<int> Numbers() const;
    // The screen now and the one the theme was saved on; how far the main tile had to move.
    ScreenFit Fit() const { return MakeTileContext().fit; }
    SIZE MainTileShift() const { return mainTileShift_; }
    // The left button and the pointer on a plug-in's control: the gestures of a tile.
    void PlugInMouseDown(HWND form, ui::ShiftState shift) { TileMouseDown(form, shift); }
    void PlugInMouseMove(ui::ShiftState shift) { TileMouseMove(shift); }
    void PlugInMouseUp(ui::ShiftState shift) { TileMouseUp(shift); }
    // Shift and the left button on a task tile: a desktop tile is made from it and becomes the
    // current tile, which the task tile's mouse moves then drag (TaskDragMove) until the button is
    // released (TaskDragEnd), as a Shift-drag of a tile does.
    void StartTileFromTask(const TaskTileSeed& seed);
    void TaskDragMove(ui::ShiftState shift) { TileMouseMove(shift); }
    void TaskDragEnd(ui::ShiftState shift) { TileMouseUp(shift); }

    // Tile actions: the current tile's action, or its target's program.
    void RunTile();
    void OpenTileTarget(int code, const std::wstring& target, const std::wstring& parameters);

  private:
    // The current tile as a popup-menu tile: opens its menu, or closes the menus that are open.
    void OpenPopupMenuTile();
    // Mouse gestures on the main tile and on tiles.
    void NBtnMouseDown(ui::MouseButton button, ui::ShiftState shift);
    void NBtnMouseMove(ui::ShiftState shift);
    // window: the element's window (a tile's host window, or a plug-in's form).
    void TileMouseDown(HWND window, ui::ShiftState shift);
    void TileMouseMove(ui::ShiftState shift);
    void TileMouseUp(ui::ShiftState shift);
    void AttachTileHandlers(composants::TLumeBtn& tile);
    // The tile menu (BtMnu) on a tile or the main tile; its items act on the tile they were
    // opened on, found again by its host window when chosen.
    void OpenBtMnu(composants::TLumeBtn& sender, POINT at);
    void MnuClick(int tag, bool onMainTile, HWND tileWindow);
    void MnuAssocClick(HWND tileWindow);
    void MnuDetachClick(HWND tileWindow);
    void MnuDupClick(HWND tileWindow);
    // The properties dialog (TilePropertiesDesk.cpp) on a tile, found again by its host window
    // whenever the dialog applies, or on the main tile.
    void OpenProperties(bool onMainTile, HWND tileWindow);
    void ApplyTileProperties(HWND tileWindow, const TileRecord& record);
    void ApplyMainTileProperties(const TileRecord& record);
    void DeleteTile(HWND tileWindow);
    bool SnapTile();
    TAppBtn* SelectTileByWindow(HWND window);
    // Runs the entry (the current tile); true when it is still there afterwards, and current again.
    bool RunTileKeeping(TAppBtn& entry);
    TileContext MakeTileContext() const;
    RECT MainBounds() const;
    bool OnTop() const { return !session_.settings.notontop; }
    // Blinks a tile `times` times, each half of a blink lasting halfMs, painting as it goes.
    void StartBlink(composants::TLumeBtn& tile, int times, unsigned halfMs);

    // The tree below a tile number (0: the main tile).
    void CloseGroup(int n);
    void OpenTile(TAppBtn& entry);
    // A click on parent n: hidden children open; a shown one closes the group when closeAlways,
    // closegrp or that child's dock say so.
    void ToggleGroupOf(int n, bool closeAlways);
    void CloseOwnGroup();
    void CloseOtherGroups(const TAppBtn* except);
    void MoveChildren(int n, POINT point);
    void MoveSubtree(int n, int dx, int dy);
    void DockChildren(int n);
    void UndockChildren(int n);
    void PlayGroupSound(const std::wstring& path);

    DeskHost& host_;
    const base::Session& session_;
    std::unique_ptr<composants::TLumeBtn> NBtn;
    TileList tiles_;
    TileDefaults defaults_;
    ThemeSettings theme_;
    SIZE mainTileShift_{}; // how far the main tile moved to fit onto the screen at the last load

    // Tile interaction.
    TAppBtn* CurrentTile = nullptr;
    POINT DragOrigin{};       // last tile drag step, screen
    POINT MainDragOrigin{};   // last main tile drag step, screen
    bool dragging_ = false;   // a Shift-drag moved the tile since the press
    bool snapped_ = false;    // the dragged tile snapped: it stays put until release
    int SnapIndex = -1;       // position in Tiles of the entry snapped to; -1 none or the main tile
    RECT MenuAnchor{};        // host window of the tile last clicked
    int debugSelection_ = -1; // theme debug mode: the child picked first

    // The left button went down on the main tile and is still down.
    bool mainPressed_ = false;

    // A blink in progress: the tile, the halves still to show, the timer that shows them.
    composants::TLumeBtn* blinking_ = nullptr;
    int blinkHalves_ = 0;
    ui::Timer blinkTimer_;
};

} // namespace tiles
