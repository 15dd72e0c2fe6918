// The plug-in list file (TQPLUG.INI): which plug-ins a theme has on the desktop and where, one
// "[Module N]" section each, and where a restored plug-in's element goes on the screen now.
#pragma once

#include "base/SettingsFile.h"
#include "tiles/TilePlacement.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tiles {

// One section: the element entry of a plug-in.
struct PlugInModule {
    std::wstring name; // the plug-in's menu caption, "Name (FileName)"
    int NumBtn = 0;
    int Stick2 = -1;
    bool Stick2Dock = false;
    bool Visib = true;
    POINT position{};
};

// The sections "[Module1]", "[Module2]", ... up to the first one without a name. A missing file
// gives no modules; a file that is there but cannot be read gives nullopt (and is then not to be
// written back). A position with a malformed number counts as 0, 0.
std::optional<std::vector<PlugInModule>> ReadPlugInModules(const std::wstring& path);

// The warning for plug-ins the list names that are not in the plug-ins folder: one box for all.
std::wstring MissingPlugInsMessage(const std::vector<std::wstring>& names);

// Gives every module read without a number of its own (0: the main tile's) the smallest number that
// neither `usedNumbers` (the tiles') nor another module holds.
void NumberUnnumberedModules(std::vector<PlugInModule>& modules, std::vector<int> usedNumbers);

// The whole file: its head, then one section per module, numbered from 1 in list order.
base::SettingsFile FormatPlugInList(const std::vector<PlugInModule>& modules);

// Where a restored element goes: a free one that lies past the screen's right (bottom) edge is
// brought back (to the edge when the screen is the one the theme was saved on, otherwise by the
// difference of the two); a docked one moves with the main tile, by the shift that fitting the
// main tile needed.
POINT PlacePlugIn(const PlugInModule& module, SIZE formSize, const ScreenFit& fit, SIZE mainTileShift);

} // namespace tiles
