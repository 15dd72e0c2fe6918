/*
 * Decides where a dragged tile snaps and which parent and dock flag it gets, then settles its
 * subtree when the drag ends. SnapTile only reads the entries and returns a proposal.
 * SettleAfterDrag changes the list itself, and for a snapped tile it expects the entry to hold its
 * new rectangle, parent and dock flag already. Both use Subtree to find what hangs below the
 * dragged tile.
 */
#include "tiles/Snap.h"

#include "tiles/Groups.h"

#include <cstdlib>
#include <vector>

namespace tiles {

namespace {

bool Near(int a, int b, int s) {
    return std::abs(a - b) <= s;
}

// A case needs two edges close at once, so touching sides with shifted tops do not snap. The order
// of the tests decides when a small tile fits several cases.
SnapCase EdgeCase(const RECT& c, const RECT& o, int s) {
    if (Near(c.top, o.top, s) && Near(c.right, o.left, s))
        return SnapCase::LeftOf;
    if (Near(c.bottom, o.top, s) && Near(c.left, o.left, s))
        return SnapCase::Above;
    if (Near(c.top, o.top, s) && Near(c.left, o.right, s))
        return SnapCase::RightOf;
    if (Near(c.top, o.bottom, s) && Near(c.left, o.left, s))
        return SnapCase::Under;
    return SnapCase::None;
}

// With a target spanning 100,100 to 200,150 and a snapix of 10, a tile at 205,104 is RightOf and
// lands at 200,100.
POINT SnapPosition(SnapCase kind, const RECT& c, const RECT& o) {
    switch (kind) {
    case SnapCase::LeftOf:
        return {o.left - Width(c), o.top};
    case SnapCase::Above:
        return {o.left, o.top - Height(c)};
    case SnapCase::RightOf:
        return {o.right, o.top};
    case SnapCase::Under:
        return {o.left, o.bottom};
    default:
        return {c.left, c.top};
    }
}

const EntryView* FindNumber(std::span<const EntryView> entries, int number) {
    for (const EntryView& e : entries)
        if (e.NumBtn == number)
            return &e;
    return nullptr;
}

} // namespace

SnapResult SnapTile(const SnapInput& in) {
    SnapResult out;
    if (in.dragged >= in.entries.size())
        return out;
    const EntryView& self = in.entries[in.dragged];
    const RECT& c = self.rect;
    const RECT& m = in.mainWindow;
    const int s = in.snapix;
    // These defaults repeat the tile's present state, so a result of None changes nothing when
    // applied.
    out.position = {c.left, c.top};
    out.Stick2 = self.Stick2;
    out.Stick2Dock = self.Stick2Dock;

    const bool underMain = Near(c.top, m.bottom, s) && Near(c.left, m.left, s);
    const std::vector<std::size_t> below = Subtree(in.entries, self.NumBtn);
    // Flags by position keep the test in the loop cheap.
    std::vector<bool> passOver(in.entries.size(), false);
    for (std::size_t i : below)
        passOver[i] = true;

    for (std::size_t i = 0; i < in.entries.size(); ++i) {
        const EntryView& o = in.entries[i];
        if (i == in.dragged || passOver[i] || o.NumBtn == self.NumBtn || !o.hasWindow || !o.Visib ||
            o.decorative)
            continue;
        const SnapCase edge = EdgeCase(c, o.rect, s);
        if (edge == SnapCase::None) {
            if (underMain)
                break; // the nearest candidate is no neighbour: the main dock wins
            continue;
        }
        out.kind = edge;
        out.target = i;
        out.position = SnapPosition(edge, c, o.rect);
        out.Stick2Dock = o.Stick2Dock;
        // Compares the snapped position, not the dragged one, so a tile a few pixels off still
        // counts as in the column.
        if (out.position.x == m.left && o.Stick2 == 0) {
            out.Stick2 = 0; // C joins the main dock column
        } else if (o.Stick2 > 0) {
            out.Stick2 = o.NumBtn;
            // If tile 5 stands right of its parent 4 with equal tops, a tile snapped to the right
            // of 5 gets parent 4. Snapped under 5, it gets parent 5.
            if (const EntryView* p = FindNumber(in.entries, o.Stick2)) {
                const bool row = o.rect.top == p->rect.top && out.position.y == o.rect.top;
                const bool column = o.rect.left == p->rect.left && out.position.x == o.rect.left;
                if (row || column)
                    out.Stick2 = o.Stick2; // continue the parent's row or column
            }
        } else {
            out.Stick2 = o.NumBtn;
        }
        out.moveToEnd = out.Stick2 == 0;
        return out;
    }
    // Reached after the break above or when no candidate fitted; target stays empty because the
    // main tile is not snapped to as an entry.
    if (underMain) {
        out.kind = SnapCase::UnderMain;
        out.position = {m.left, m.bottom};
        out.Stick2 = 0;
        out.Stick2Dock = true;
    }
    return out;
}

SettleResult SettleAfterDrag(std::vector<EntryView>& entries, const DragEnd& drag) {
    SettleResult out;
    if (drag.dragged >= entries.size())
        return out;
    // Collected before any link changes, since the loops below rewrite parents and would alter the
    // walk.
    const std::vector<std::size_t> below = Subtree(entries, entries[drag.dragged].NumBtn);
    EntryView& self = entries[drag.dragged];
    if (drag.snapped) {
        if (self.Stick2Dock) {
            for (std::size_t i : below) {
                entries[i].Stick2Dock = true;
                out.docked.push_back(i);
            }
        }
        // Only a tile with a parent other than the main tile can hand its children on.
        if (drag.snapTarget && *drag.snapTarget < entries.size() && self.Stick2 > 0) {
            const RECT target = entries[*drag.snapTarget].rect;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EntryView& k = entries[i];
                if (i == drag.dragged || !IsChildOf(k, self.NumBtn))
                    continue;
                const bool row = target.top == self.rect.top && k.rect.top == self.rect.top;
                const bool column = target.left == self.rect.left && k.rect.left == self.rect.left;
                // With target 5, dragged tile 7 and its child 8 all at top 100, and 7 now below 4,
                // tile 8 moves to parent 4. The number test keeps an entry from becoming its own
                // parent.
                if ((row || column) && k.NumBtn != self.Stick2) {
                    k.Stick2 = self.Stick2;
                    out.reparented.push_back(i);
                }
            }
        }
        return out;
    }
    // The flag is tested before it is cleared below, because only a tile that was docked leaves a
    // gap to close.
    if (self.Stick2Dock) {
        for (std::size_t i : below) {
            entries[i].Stick2Dock = false;
            out.undocked.push_back(i);
        }
        out.restack = true;
    }
    // Only the dragged tile loses its parent; its descendants keep their links, so the group stays
    // together.
    self.Stick2 = -1;
    self.Stick2Dock = false;
    return out;
}

} // namespace tiles
