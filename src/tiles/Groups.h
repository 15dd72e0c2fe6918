// Which entries a group holds. Parent links come from a file people edit by hand, so every walk
// here survives links that loop back (a tile naming itself, or two tiles naming each other).
#pragma once

#include "tiles/EntryView.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tiles {

// True when the entry hangs directly below parent number n. A tile naming itself as its own
// parent is no child of anything: the link would make it open and close itself.
bool IsChildOf(const EntryView& entry, int n);

// Positions of every entry below parent number n, in the order closing a group visits them:
// each child in list order, followed at once by its own subtree. An entry numbered n is never
// part of its own subtree, and each entry is listed once even when the links form a loop.
std::vector<std::size_t> Subtree(std::span<const EntryView> entries, int n);

// Whether entries[index] lies below parent number n.
bool InSubtree(std::span<const EntryView> entries, int n, std::size_t index);

// For each entry: does any other entry name it as parent.
std::vector<bool> HasChildren(std::span<const EntryView> entries);

enum class GroupMark { Keep, Group, None };

struct GroupState {
    bool isGroup = false;
    GroupMark mark = GroupMark::Keep; // for a tile; plug-in elements carry no mark
};

// The group flag and mark of one entry after a recount. force redraws marks that may be stale
// (at start, after a delete or a settings change); without it only entries that changed are
// touched.
GroupState RecountGroup(bool wasGroup, bool hasChildren, bool force, bool showGroupMarks);

// A click that toggles the group of parent n: hidden children met in list order before the
// first shown one open one by one; the first shown child means the group is open and ends the
// walk. Only direct children take part: their own groups stay as they were.
struct GroupToggle {
    std::vector<std::size_t> open;
    bool foundShown = false; // the group is to be closed (when the settings allow)
    std::size_t shown = 0;   // that first shown child, when foundShown
};
GroupToggle ToggleGroup(std::span<const EntryView> entries, int n);

// Theme debug mode sets parents by clicks: the first click picks a child, the next one its parent.
// `selection` is the number picked first, -1 while none is.
struct ParentPick {
    std::wstring status;               // what the status window says now
    std::optional<std::size_t> child;  // the entry whose parent becomes `parent`
    int parent = -1;
};
ParentPick PickParent(std::span<const EntryView> entries, int& selection, std::size_t clicked);

} // namespace tiles
