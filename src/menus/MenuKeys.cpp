/*
 * Finds menu entries by index arithmetic alone: a bounded walk round the list serves arrow, Home
 * and End selection, and a second one matches a typed prefix against captions. Both ask one
 * divider test, so an entry the arrows pass over cannot be found by typing either. The typed
 * prefix is the one state kept between calls; the caller passes it, with the current selection, to
 * the search.
 */
#include "menus/MenuKeys.h"

#include "menus/MenuContent.h"

#include <windows.h>

#include <algorithm>

namespace menus {

namespace {

constexpr unsigned long TypeAheadPauseMs = 1000;

bool Selectable(const std::vector<std::wstring>& entries, int index) {
    return entries[static_cast<std::size_t>(index)] != DividerEntry;
}

} // namespace

int NextSelectableEntry(const std::vector<std::wstring>& entries, int current, int step) {
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return -1;
    int index = current;
    if (index < 0 || index >= count)
        index = step > 0 ? -1 : count;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count before the second % keeps a step up from going negative: with 5 entries, 0
        // - 1 gives -1, then 4. After count steps the walk is back at its start, so a lone
        // selectable entry returns itself.
        index = ((index + step) % count + count) % count;
        if (Selectable(entries, index))
            return index;
    }
    return -1;
}

int FirstSelectableEntry(const std::vector<std::wstring>& entries) {
    return NextSelectableEntry(entries, -1, 1);
}

int LastSelectableEntry(const std::vector<std::wstring>& entries) {
    return NextSelectableEntry(entries, -1, -1);
}

int PageOffsetShowing(int entry, int offset, int pageSize, int entryCount) {
    if (pageSize <= 0 || entry < 0 || entry >= entryCount)
        return offset;
    while (entry < offset && offset > 0)
        offset = std::max(0, offset - pageSize);
    while (entry >= offset + pageSize) {
        // With 10 entries, 4 to a page and entry 9 wanted, the offset goes 0, 4, 6; the last step
        // is shortened to keep the page full.
        int next = offset + pageSize;
        if (next + pageSize > entryCount)
            next = entryCount - pageSize;
        if (next <= offset)
            break;
        offset = next;
    }
    return offset;
}

const std::wstring& TypeAhead::Add(wchar_t character, unsigned long time) {
    // Unsigned subtraction keeps the pause right when the millisecond counter wraps to 0.
    if (!prefix_.empty() && time - last_ > TypeAheadPauseMs)
        prefix_.clear();
    prefix_ += character;
    last_ = time;
    return prefix_;
}

int EntryStartingWith(const std::vector<std::wstring>& entries,
                      const std::function<std::wstring(int)>& caption, const std::wstring& prefix,
                      int current) {
    const int count = static_cast<int>(entries.size());
    if (count == 0 || prefix.empty())
        return -1;
    const int length = static_cast<int>(prefix.size());
    // The loop steps before it tests, so the start lies one before the first candidate. With 5
    // entries and 2 selected, one letter tries 3, 4, 0, 1, 2 and a longer prefix 2, 3, 4, 0, 1.
    int index = current < 0 || current >= count ? (prefix.size() > 1 ? 0 : count - 1) : current;
    // A first letter moves on from the selection; a longer prefix may still fit it.
    if (prefix.size() > 1)
        index = (index - 1 + count) % count;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + 1) % count;
        if (!Selectable(entries, index))
            continue;
        const std::wstring text = caption(index);
        // The comparison reads length characters of both strings, so a shorter caption must be
        // ruled out first.
        if (static_cast<int>(text.size()) >= length &&
            CompareStringOrdinal(text.c_str(), length, prefix.c_str(), length, TRUE) == CSTR_EQUAL)
            return index;
    }
    return -1;
}

} // namespace menus
