// The main dock column: docked entries whose left edge is the main window's left edge, kept
// stacked without gaps directly under the main tile.
#pragma once

#include "tiles/EntryView.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tiles {

// The entries that move with the main tile: its docked children and, below them, each docked
// child of an entry already in the dock. A docked tile under a free parent stays with that
// parent, however its dock flag reads.
std::vector<std::size_t> MainDock(std::span<const EntryView> entries);

// Puts the main tile's children in ascending order of their top within the list (by exchanging
// their positions; equal tops keep their order), then stacks the column under the main window,
// moving each moved entry's subtree by the same amount. Works in place; returns for each new
// position the position the entry had before, so the caller can match windows.
std::vector<std::size_t> RestackMainDock(std::vector<EntryView>& entries, const RECT& mainWindow);

// Where the next tile of the main dock goes: under the main tile and all of its children.
int MainDockBottom(const std::vector<EntryView>& entries, const RECT& mainWindow);

} // namespace tiles
