/*
 * Answers questions about parent links between entries and decides what clicks and recounts do to
 * groups. Links are numbers (Stick2 names a NumBtn), while results are mostly positions in the
 * caller's list, valid only until that list is reordered. Subtree does the walking for InSubtree
 * and for the docking and snapping code. The functions change no entry; PickParent alone keeps
 * state between calls, in the caller's selection.
 */
#include "tiles/Groups.h"

#include <map>
#include <set>

namespace tiles {

bool IsChildOf(const EntryView& entry, int n) {
    return n >= 0 && entry.Stick2 == n && entry.NumBtn != n;
}

std::vector<std::size_t> Subtree(std::span<const EntryView> entries, int n) {
    std::vector<std::size_t> out;
    if (n < 0)
        return out;
    // Grouping by parent first saves a scan of the list for each parent. Passing an entry's own
    // Stick2 to IsChildOf drops negative parents and self-links.
    std::map<int, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (IsChildOf(entries[i], entries[i].Stick2))
            children[entries[i].Stick2].push_back(i);
    // Numbers already walked; starting with n keeps the root out of a loop back to it.
    std::set<int> walked{n};
    std::vector<bool> listed(entries.size(), false);
    // An explicit stack, so that a long chain in a bad file cannot exhaust the call stack.
    struct Frame {
        // Points into the children map, which must not change during the walk.
        const std::vector<std::size_t>* list;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto descend = [&](int parent) {
        if (auto it = children.find(parent); it != children.end())
            stack.push_back({&it->second, 0});
    };
    descend(n);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.list->size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before descend, whose push_back may reallocate the stack and leave
        // top dangling.
        const std::size_t i = (*top.list)[top.next++];
        if (listed[i] || entries[i].NumBtn == n)
            continue;
        listed[i] = true;
        out.push_back(i);
        // If tiles 1 and 2 name each other, Subtree(1) lists 2, descends, meets 1 and skips it.
        // Entries sharing a number are each listed, but their children are walked once.
        if (walked.insert(entries[i].NumBtn).second)
            descend(entries[i].NumBtn);
    }
    return out;
}

bool InSubtree(std::span<const EntryView> entries, int n, std::size_t index) {
    for (std::size_t i : Subtree(entries, n))
        if (i == index)
            return true;
    return false;
}

std::vector<bool> HasChildren(std::span<const EntryView> entries) {
    std::set<int> parents;
    for (const EntryView& e : entries)
        if (e.Stick2 >= 0 && e.Stick2 != e.NumBtn)
            parents.insert(e.Stick2);
    std::vector<bool> out;
    out.reserve(entries.size());
    for (const EntryView& e : entries)
        out.push_back(parents.contains(e.NumBtn));
    return out;
}

GroupState RecountGroup(bool wasGroup, bool hasChildren, bool force, bool showGroupMarks) {
    if (hasChildren) {
        if (wasGroup && !force)
            return {true, GroupMark::Keep};
        if (showGroupMarks)
            return {true, GroupMark::Group};
        // With marks switched off, only a forced recount removes one that may still be drawn.
        return {true, force ? GroupMark::None : GroupMark::Keep};
    }
    if (wasGroup || force)
        return {false, showGroupMarks ? GroupMark::None : GroupMark::Keep};
    return {false, GroupMark::Keep};
}

GroupToggle ToggleGroup(std::span<const EntryView> entries, int n) {
    GroupToggle out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!IsChildOf(entries[i], n))
            continue;
        if (entries[i].Visib) {
            out.foundShown = true;
            out.shown = i;
            break;
        }
        // For children hidden, hidden, shown, hidden, the first two land here and the last is
        // never reached.
        out.open.push_back(i);
    }
    return out;
}

ParentPick PickParent(std::span<const EntryView> entries, int& selection, std::size_t clicked) {
    ParentPick pick;
    if (clicked >= entries.size())
        return pick;
    // The number is stored, not the position, so the pick survives a reordering between clicks.
    if (selection == -1) {
        selection = entries[clicked].NumBtn;
        pick.status = L"Click on parent tile";
        return pick;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].NumBtn != selection)
            continue;
        if (i == clicked) {
            pick.status = L"Click to select child";
        } else {
            pick.status = L"Parent Changed !";
            pick.child = i;
            pick.parent = entries[clicked].NumBtn;
        }
        break;
    }
    // The second click ends the pick even when the selected number is no longer in the list; the
    // status is then empty.
    selection = -1;
    return pick;
}

} // namespace tiles
