// The monitor's menu table and the commands that only flip a setting.
#include "plugins/rescpu/MonitorMenu.h"

namespace rescpu {

namespace {

MenuEntry Separator() {
    return {L"-", 0, false, {}};
}

} // namespace

// The flags are copied from the settings at the call, so after a change the table must be built
// again to show it. `running` alters only the first caption; the command is StartStop either way.
std::vector<MenuEntry> MonitorMenu(const MonitorSettings& settings, bool running) {
    // The comparison turns the masked bit into a plain bool: for bit 4, a view of 6 gives 4, hence
    // true, and a view of 3 gives 0, hence false.
    auto viewed = [&](int bit) { return (settings.view & bit) != 0; };
    std::vector<MenuEntry> more = {
        {L"Vertical CPU", VerticalCpu, settings.verticalCpu, {}},
        {L"Vertical MEM", VerticalMemory, settings.verticalMemory, {}},
        {L"Vertical SWP", VerticalSwap, settings.verticalSwap, {}},
        {L"Unfilled GRAF", UnfilledGraph, settings.emptyGraph, {}},
    };
    // Built from the inside out, because each submenu must be complete before it is moved into its
    // parent entry. The parents have command 0, like the separators.
    std::vector<MenuEntry> view = {
        {L"CPU", ViewCpu, viewed(ViewCpuBar), {}},
        {L"MEM", ViewMemory, viewed(ViewMemoryBar), {}},
        {L"SWAP", ViewSwap, viewed(ViewSwapBar), {}},
        {L"GRAPH", ViewGraphCommand, viewed(ViewGraph), {}},
        Separator(),
        {L"More ...", 0, false, std::move(more)},
    };
    return {
        {running ? L"Stop Monitor" : L"Start Monitor", StartStop, false, {}},
        {L"Fast Speed", FastSpeed, settings.fast, {}},
        Separator(),
        {L"Defrag Memory", DefragMemory, false, {}},
        Separator(),
        {L"View", 0, false, std::move(view)},
        {L"Show Percent", ShowPercent, settings.percent, {}},
        {L"Transparent", Transparent, settings.transparent, {}},
        Separator(),
        {L"Clear Texture", ClearTexture, false, {}},
        Separator(),
        {L"Reload Settings", ReloadSettings, false, {}},
    };
}

// Changes only the settings object passed in. True tells the caller that a setting was flipped;
// saving or redrawing is not done here.
bool ToggleSetting(int command, MonitorSettings& settings) {
    switch (command) {
    case ShowPercent:
        settings.percent = !settings.percent;
        return true;
    case ViewCpu:
        // Exclusive or flips this one bit and keeps the others: for bit 4, a view of 5 becomes 1,
        // and the same command again makes it 5.
        settings.view ^= ViewCpuBar;
        return true;
    case ViewMemory:
        settings.view ^= ViewMemoryBar;
        return true;
    case ViewSwap:
        settings.view ^= ViewSwapBar;
        return true;
    case ViewGraphCommand:
        settings.view ^= ViewGraph;
        return true;
    case UnfilledGraph:
        settings.emptyGraph = !settings.emptyGraph;
        return true;
    case VerticalCpu:
        settings.verticalCpu = !settings.verticalCpu;
        return true;
    case VerticalMemory:
        settings.verticalMemory = !settings.verticalMemory;
        return true;
    case VerticalSwap:
        settings.verticalSwap = !settings.verticalSwap;
        return true;
    // FastSpeed and Transparent end here too, although the menu shows their state, so the caller
    // has to carry them out along with StartStop and the other actions.
    default:
        return false;
    }
}

} // namespace rescpu
