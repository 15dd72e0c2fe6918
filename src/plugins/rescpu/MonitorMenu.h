// The monitor's own popup menu as a table: captions, command numbers, submenus and check marks
// taken from the settings and the running state.
#pragma once

#include "plugins/rescpu/MonitorSettings.h"

#include <string>
#include <vector>

namespace rescpu {

enum Command : int {
    StartStop = 1,
    ShowPercent = 2,
    ClearTexture = 3,
    Transparent = 4,
    ViewCpu = 10,
    ViewMemory = 11,
    ViewSwap = 12,
    ViewGraphCommand = 13,
    UnfilledGraph = 14,
    DefragMemory = 15,
    FastSpeed = 20,
    VerticalCpu = 30,
    VerticalMemory = 31,
    VerticalSwap = 32,
    ReloadSettings = 999,
};

struct MenuEntry {
    std::wstring caption; // "-" for a separator
    int command = 0;      // 0 for a separator or a submenu
    bool checked = false;
    std::vector<MenuEntry> submenu;
};

std::vector<MenuEntry> MonitorMenu(const MonitorSettings& settings, bool running);

// Applies a command that only changes a setting; false for the others (start and stop, clearing
// the texture, transparency, defragmenting, reloading), which the monitor carries out itself.
bool ToggleSetting(int command, MonitorSettings& settings);

} // namespace rescpu
