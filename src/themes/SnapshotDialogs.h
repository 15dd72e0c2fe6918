// The theme manager's two small dialogs about snapshots: the snapshot options (what to take) and
// the zoom window that shows a theme's full-screen snapshot.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace themes {

struct SnapshotChoice {
    bool small = true;
    bool fullScreen = false;
    bool includeManager = false;
    bool render = true;
};

// OK is offered only when the choice makes at least one picture.
inline bool SnapshotChoiceMakesAPicture(const SnapshotChoice& choice) {
    return choice.small || choice.fullScreen;
}

// Asks what to take, with the defaults above; none when the user cancelled.
std::optional<SnapshotChoice> AskSnapshotChoice(HWND owner);

// Shows the picture file fitted into the zoom window until the user closes it. False, and nothing
// shown, when the file cannot be read.
bool ShowZoom(HWND owner, const std::wstring& picturePath);

} // namespace themes
