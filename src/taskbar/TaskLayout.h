// The decisions of the task tiles, in plain values: where a new tile goes, how the start point is
// repaired, how the tiles of a horizontal bar share its length, how groups are named and captioned,
// how the tiles close a gap, and what a press on a tile does.
#pragma once

#include "ui/Control.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace taskbar {

// A task tile's window as laid out: X, Y and the window's size.
struct TaskSlot {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// The bar's frame: its start point, direction, gap and the screen.
struct BarFrame {
    int OfX = 0, OfY = 0;
    int space = 0;
    bool vertical = false;
    SIZE screen{1024, 768};
};

// Where a new task tile goes (its X, Y and width) and at which place of the task list.
struct NewTaskPlace {
    int x = 0, y = 0;
    int desiredWidth = 0;
    std::size_t index = 0;
};
// tasks: the tiles there are, in list order; the first tile takes maxTaskW, the others the first's
// width.
// A vertical column that is full (the next slot would leave the screen) goes on in a new column
// beside it, from the start row, as the scan of the tiles already there expects.
NewTaskPlace PlaceNewTask(const BarFrame& frame, const std::vector<TaskSlot>& tasks, int maxTaskW);

// The start point repaired for a first tile of this size (TASKBAR.INI keeps the result).
// recorded: the screen size the tiles were saved on; zero when not recorded, which counts as the
// current screen.
POINT RepairStartPoint(const BarFrame& frame, SIZE tile, SIZE recorded);

// Width fitting of a horizontal bar, on the tiles' windows in list order (at least one).
struct WidthFit {
    // The new left edge and width of every tile; empty when nothing changes.
    std::vector<TaskSlot> tiles;
    bool groupingOn = false; // the tiles would be too narrow: grouping switches on instead
};
// avail: TaskStop - OfX; iconSize: the last tile's icon size.
WidthFit FitWidths(const std::vector<TaskSlot>& tasks, int avail, int space, int iconSize, int maxTaskW);

// The name of a group made from a program's windows: "Explorer", "Outlook", an Internet Explorer
// window's caption, or the caption after its first "-"; a name with "Microsoft" keeps what follows.
std::wstring GroupName(const std::wstring& exePath, const std::wstring& caption);
// A group's caption and hint from its member count and its caption so far: the text after the first
// ":" (all of it when there is none), trimmed, is the hint; the caption is "n : hint".
struct GroupCaption {
    std::wstring caption, hint;
};
GroupCaption MakeGroupCaption(std::size_t members, const std::wstring& current);

// A tile went from the list at `removed` (its slot given): how the later tiles move to close the
// gap. Returns the new positions of every remaining tile, in list order (removed taken out).
std::vector<POINT> CloseGap(const std::vector<TaskSlot>& tasks, std::size_t removed, const BarFrame& frame);

// What a press on a task tile does.
enum class TaskPress {
    Nothing,
    ShowList,        // a group's member list opens
    CloseMenus,      // the open menus close
    Restore,         // the minimized window comes back to the front
    Minimize,        // the active window is minimized
    Activate,        // the window comes to the front
    Close,           // the window is closed (through its top-most parent)
    DesktopTile,     // a desktop tile is made from the task and dragged
    RestoreMembers,  // every member of the group comes back, then the menus hide
    MinimizeMembers, // every member of the group is minimized, then the menus hide
    HideMenus,       // a double click on a single task: only the menus hide
};
struct TaskPressState {
    bool group = false;           // the tile is a group (and grouping is on)
    bool minimized = false;       // single task: its window is minimized
    bool active = false;          // single task: marked active
    bool menusVisible = false;    // a root menu is shown
    bool memberMinimized = false; // group: at least one member is minimized
};
TaskPress DecideTaskPress(ui::ShiftState shift, const TaskPressState& state);

// The window menu of the task tiles (AppMnu): items in order; tag 0 is a separator.
// The screen left to other windows while the task strip shows, as the Windows taskbar leaves it:
// the screen without the band from the strip's screen edge (the bottom for a horizontal bar in the
// lower half, the right for a vertical bar in the right half) to its farthest tile. None without
// tiles.
std::optional<RECT> StripWorkArea(const BarFrame& frame, const std::vector<RECT>& tiles);

struct AppMenuItem {
    const wchar_t* name;
    const wchar_t* caption;
    int tag;
};
const std::vector<AppMenuItem>& AppMenuItems();

// Where the member list of a group opens: above the tile, or below it when there is no room above;
// at the tile's left, kept inside the screen's width.
POINT TaskListMenuPosition(const RECT& tile, SIZE menu, int screenWidth);

} // namespace taskbar
