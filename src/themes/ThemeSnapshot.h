// A theme's snapshots taken from the screen: the whole screen as tlxss-large.jpg and the screen
// reduced to the theme manager's preview box as tlxss-small.jpg.
#pragma once

#include <windows.h>

#include <string>

namespace themes {

struct SnapshotRequest {
    bool resample = true; // the small one filtered for best quality, not scaled by the system
    bool fullScreen = false;
    bool small = true;
};

struct SnapshotOutcome {
    bool saved = false;   // every file asked for was written
    std::wstring problem; // what went wrong, for the user, when not
};

// Copies the screen as it shows now and writes the snapshots asked for into themeFolder. A file
// that cannot be written, or a small snapshot that cannot be made, is named in the problem; no
// earlier picture is written in its place.
SnapshotOutcome WriteSnapshots(const std::wstring& themeFolder, const SnapshotRequest& request);

} // namespace themes
