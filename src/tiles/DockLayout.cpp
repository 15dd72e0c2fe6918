/*
 * Works out which tiles form the main dock and where they stand. Parent links are followed through
 * Subtree, and nothing is kept between calls: the caller's entries are read or rewritten, and real
 * windows are left to the caller. RestackMainDock permutes the list before it lays out rectangles,
 * because list order decides the stacking order.
 */
#include "tiles/DockLayout.h"

#include "tiles/Groups.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace tiles {

std::vector<std::size_t> MainDock(std::span<const EntryView> entries) {
    std::vector<std::size_t> dock;
    std::set<int> inDock{0};
    // A parent comes before its children in a subtree walk.
    for (std::size_t i : Subtree(entries, 0)) {
        if (entries[i].Stick2Dock && inDock.contains(entries[i].Stick2)) {
            dock.push_back(i);
            inDock.insert(entries[i].NumBtn);
        }
    }
    return dock;
}

std::vector<std::size_t> RestackMainDock(std::vector<EntryView>& entries, const RECT& mainWindow) {
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);

    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Stick2 == 0)
            slots.push_back(i);
    std::vector<std::size_t> sorted = slots;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].rect.top < entries[b].rect.top; });
    // The exchange reads from this copy, since writing in place would overwrite entries still
    // needed for a later slot.
    std::vector<EntryView> before = entries;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        entries[slots[k]] = before[sorted[k]];
        order[slots[k]] = sorted[k];
    }

    // With the main bottom at 100 and two column tiles 40 high, the tops become 100 and 140.
    int y = mainWindow.bottom;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EntryView& e = entries[i];
        if (e.Stick2 < 0 || !e.Stick2Dock || e.rect.left != mainWindow.left)
            continue;
        const int dy = y - e.rect.top;
        if (dy != 0) {
            // Subtree leaves out the entry itself, so the entry is moved separately after its
            // descendants.
            for (std::size_t k : Subtree(entries, e.NumBtn))
                MoveTo(entries[k].rect, entries[k].rect.left, entries[k].rect.top + dy);
            MoveTo(e.rect, e.rect.left, y);
        }
        y += Height(e.rect);
    }
    return order;
}

int MainDockBottom(const std::vector<EntryView>& entries, const RECT& mainWindow) {
    int y = mainWindow.bottom;
    for (const EntryView& e : entries)
        if (e.Stick2 == 0)
            y += Height(e.rect);
    return y;
}

} // namespace tiles
