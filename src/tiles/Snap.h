// Where a Shift-dragged tile snaps and whom it then hangs below.
#pragma once

#include "tiles/EntryView.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tiles {

enum class SnapCase {
    None,
    LeftOf,    // the dragged tile ends where the target starts
    Above,     // the dragged tile sits on top of the target
    RightOf,   // the dragged tile starts where the target ends
    Under,     // the dragged tile hangs under the target
    UnderMain, // the dragged tile joins the main dock
};

struct SnapInput {
    std::span<const EntryView> entries; // the whole list, the dragged entry included
    std::size_t dragged = 0;            // its position in entries
    RECT mainWindow{};
    int snapix = 0;
};

struct SnapResult {
    SnapCase kind = SnapCase::None;
    std::optional<std::size_t> target; // the entry snapped to; none for the main dock
    POINT position{};                  // new top-left of the dragged window
    int Stick2 = -1;
    bool Stick2Dock = false;
    // The dragged entry joined the main dock next to a tile: it goes to the end of the list so
    // that it stacks above the column it joined.
    bool moveToEnd = false;
};

// Entries are tried in list order; the first that lies within snapix of one of the dragged
// tile's edges, or any candidate at all while the tile is near the main tile's bottom, decides.
// Hidden, windowless and decorative entries are passed over, as are the dragged entry and
// everything below it (snapping to its own subtree would make the tile its own ancestor).
SnapResult SnapTile(const SnapInput& in);

// How a Shift-drag of entries[dragged] ended.
struct DragEnd {
    std::size_t dragged = 0;
    bool snapped = false;
    std::optional<std::size_t> snapTarget; // none also for a snap under the main tile
};

struct SettleResult {
    std::vector<std::size_t> docked;   // now docked: made topmost when "On Top" is checked
    std::vector<std::size_t> undocked; // left the dock: ZOrder 0, no longer topmost
    // The dragged tile itself, when not snapped, is free afterwards and keeps its own ZOrder.
    std::vector<std::size_t> reparented; // children that now hang below the tile's parent
    // A docked tile left: RestackMainDock closes the gap. The tile is already free by then, so
    // a tile dropped straight below the column is not pulled back into it.
    bool restack = false;
};

// Settles parent and dock relations when the button comes up after a drag, in place. A snapped
// and docked tile takes its subtree into the dock; children lying in one line with the tile and
// its target move up to the tile's parent, so the row or column stays one group. A tile dropped
// anywhere else becomes free and leaves the dock with its subtree.
SettleResult SettleAfterDrag(std::vector<EntryView>& entries, const DragEnd& drag);

} // namespace tiles
