// The keyboard's way through a menu's entries: which entry Up, Down, Home and End select (dividers
// are passed over), which page shows an entry, and the type-ahead prefix with the entry it finds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace menus {

// The entry that one step (+1 down, -1 up) from `current` selects, passing over dividers and
// wrapping round at either end. From no selection (-1), down selects the first entry and up the
// last. -1 when the menu has no entry but dividers.
int NextSelectableEntry(const std::vector<std::wstring>& entries, int current, int step);

// The first (Home) and the last (End) entry that is not a divider, or -1.
int FirstSelectableEntry(const std::vector<std::wstring>& entries);
int LastSelectableEntry(const std::vector<std::wstring>& entries);

// The page offset that shows `entry`, starting from the page at `offset` and stepping a page at a
// time as the scroll item's arrows do (so the pages are the same the mouse shows).
int PageOffsetShowing(int entry, int offset, int pageSize, int entryCount);

// Letters typed within a second of each other make one prefix; a longer pause starts a new one.
// Times are the messages' own (milliseconds), so a program busy for a moment does not split it.
class TypeAhead {
  public:
    // The prefix after this character typed at `time`.
    const std::wstring& Add(wchar_t character, unsigned long time);
    void Reset() { prefix_.clear(); }

  private:
    std::wstring prefix_;
    unsigned long last_ = 0;
};

// The entry whose caption starts with `prefix` (case aside), searching from the one after `current`
// for a new prefix (a first letter moves on to the next match) or from `current` itself for a
// longer one, wrapping round; dividers never match. -1 when none does.
int EntryStartingWith(const std::vector<std::wstring>& entries,
                      const std::function<std::wstring(int)>& caption, const std::wstring& prefix,
                      int current);

} // namespace menus
