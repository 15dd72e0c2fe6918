// The replacement taskbar while it runs: one tile per application window (task tiles on borderless
// windows of their own), kept in step with the desktop's windows by the 100 ms task tick, with the
// notification area lifted out of the Windows taskbar beside them. What only the program around it
// can do (its skinned menus, the desktop tiles, the tile list file) goes through TaskbarHost.
#pragma once

#include "taskbar/SystemTray.h"
#include "taskbar/TaskbarSettings.h"
#include "ui/Control.h"
#include "ui/ImageList.h"
#include "ui/PopupMenu.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace taskbar {

// A desktop tile made from a task tile (Shift and the left button on it): what the tile desk needs
// to add it. The rest of its look comes from the tile defaults; it is not a recipient, in normal
// order, visible, not docked, without parent (Stick2 -1), with a new tile number, caption offset
// OffsetXT -1.
struct DesktopTileFromTask {
    std::wstring caption;
    std::wstring icon;
    std::wstring path; // the tile's target; no parameters
    POINT position{};  // the task tile's place
    COLORREF color = 0;
    bool border = false;
    bool sizeToIcon = false;
    bool bold = false, italic = false; // the task tile's font style
};

// The program around the taskbar. The tray's needs (the status window, the shadow colour) come
// with it.
class TaskbarHost : public TrayHost {
  public:
    virtual HWND MainWindow() const = 0;
    // The current theme folder (TASKBAR.INI, TaskIco.ini).
    virtual std::wstring ThemeFolder() const = 0;

    // The skinned menus: whether a root menu is shown, and closing every menu window.
    virtual bool MenusVisible() const = 0;
    virtual void CloseAllMenus() = 0;
    // Opens a root menu listing initText ("TQ/TASK,<hwnd>,...") after InitPopupMenu, with folder
    // browsing (MenuBrowseFolders) as given, placed by TaskListMenuPosition (TaskLayout.h) against
    // the tile's window (screen); Tag 0, appended to the cascade, shown in front with the focus.
    virtual void OpenTaskList(const std::wstring& initText, bool browseFolders, const RECT& tileWindow) = 0;
    // MainCommand 10: every menu window is hidden.
    virtual void HideMenus() = 0;

    // A desktop tile is added from the task tile and becomes the tile being dragged: the status
    // window opens, the drag starts at the cursor, nothing is snapped yet. The task tile has the
    // mouse capture: its moves and its release go on to DragDesktopTile and EndDesktopTileDrag
    // (the tile desk's TileMouseMove and TileMouseUp).
    virtual void StartDesktopTileFromTask(const DesktopTileFromTask& tile) = 0;
    virtual void DragDesktopTile(ui::ShiftState shift) = 0;
    virtual void EndDesktopTileDrag(ui::ShiftState shift) = 0;

    // The hover option of the desktop tiles, which task tiles follow.
    virtual bool TileHover() const = 0;
    // The screen size recorded with the tile list (resolx, resoly); zero when none was recorded.
    virtual SIZE RecordedResolution() const = 0;
    // A dialog of the program (configuration, theme manager, menu editor) is open: icon drops on
    // task tiles are ignored meanwhile.
    virtual bool DialogOpen() const = 0;
    // Writes the tile list (SaveApps); failures are reported to the user.
    virtual void SaveAppsReporting() = 0;

    // The pictures and the look of the program's own menus (the task tiles' window menu).
    virtual const ui::ImageList* MenuImages() const = 0;
    virtual ui::MenuLook OwnMenuLook() const = 0;

    // The screen the task strip leaves to other windows (its edge kept, as the Windows taskbar
    // keeps its own), whenever that changes; none once the strip has no tile or stops.
    virtual void ReserveWorkArea(const std::optional<RECT>& area) = 0;

  protected:
    ~TaskbarHost() = default;
};

// One task tile as the program sees it from outside (tests, the task-list menu).
struct TaskView {
    HWND window = nullptr;     // the task's window; null for a group
    std::vector<HWND> members; // a group's windows, in the order they joined
    HWND form = nullptr;       // the tile's own window
    std::wstring caption;      // the tile's caption
    std::wstring hint;         // a group's name
    std::wstring exePath;
    POINT position{};    // X, Y
    bool active = false; // marked as the foreground window
    std::intptr_t tag = 0;
};

class Taskbar {
  public:
    // Makes the tray's windows (hidden); nothing runs until Start.
    explicit Taskbar(TaskbarHost& host);
    // Stops when running: every window parked away is brought back, the tray is given back.
    ~Taskbar();
    Taskbar(const Taskbar&) = delete;
    Taskbar& operator=(const Taskbar&) = delete;

    // The taskbar's settings (TASKBAR.INI). The tile set-up repairs the start point in them.
    TaskbarSettings& Settings() { return settings_; }
    const TaskbarSettings& Settings() const { return settings_; }
    // LitTaskbarConfig: the theme folder's TASKBAR.INI, or the defaults for this screen. A value that
    // cannot be read (a colour that is not three numbers) leaves the keys after it at their
    // defaults and gives the message for the user; the file is then not written over until
    // SettingsFileKept says that a copy of it as it was is kept.
    std::optional<std::wstring> LoadSettings(const std::wstring& themeFolder, SIZE screen);
    void SettingsFileKept() { settingsReadInPart_ = false; }
    // The defaults for this screen in place of a file that could not be read, which is then never
    // written over.
    void UseDefaultSettings(SIZE screen) {
        settings_ = DefaultTaskbarSettings(screen);
        settingsReadInPart_ = true;
    }
    // SavTaskbarConfig, with the tray window's current place; false when it could not be written or
    // was read only in part.
    bool SaveSettings(const std::wstring& themeFolder, int screenWidth) const;

    // StartTaskbar: takes the notification area, hides the Windows taskbar, starts the task tick.
    void Start();
    // StopTaskbar: stops the tick, gives the notification area back, shows the Windows taskbar
    // again (unless it was hidden when the program started), brings back every window parked
    // away and removes every task tile.
    void Stop();
    bool Running() const;

    // One task tick (TimeTask): the tray's position watch, the window scan, removals and
    // additions when something changed, captions and icons, the active mark, width fitting.
    void Tick();
    // Hot key 0: shows or hides the tray.
    void ToggleTray();
    // The tray's settings changed: its icons are placed again (SystemTray::PlaceIcons).
    void PlaceTrayIcons();
    // The registered message "TaskbarCreated" (Explorer started again).
    void OnTaskbarCreated();
    // TileNotify 0: an icon file was dropped on the task tile with this tag. Records it in
    // TaskIco.ini and saves the tile list through the host; ignored while a dialog is open.
    void OnTaskTileDrop(std::intptr_t tag);

    // GestionFen: a command of the task tiles' window menu (tag 1 to 6) for the task tile with
    // this tag.
    void WindowCommand(int tag, std::intptr_t tileTag);

    // The foreground window at the end of the last tick (the task-list menu marks its item).
    HWND LastForegroundWindow() const { return lastForeground_; }
    // The task tiles in bar order.
    std::vector<TaskView> Tasks() const;
    // The tray's outer window (TrayForm).
    HWND TrayForm() const;

  private:
    struct Impl;
    TaskbarHost& host_;
    TaskbarSettings settings_;
    bool settingsReadInPart_ = false;
    HWND lastForeground_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

// Brings every window the taskbar parked away (a minimized window moved three screens off) back
// to where it was. Uses no heap and no lock, so it may run from the crash path.
void ReturnParkedWindowsNow() noexcept;

} // namespace taskbar
