// The keyboard's way through a menu's entries: steps that pass dividers and wrap, the page that
// shows an entry, and type-ahead.
#include "menus/MenuContent.h"
#include "menus/MenuKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menus::DividerEntry;

const std::vector<std::wstring> Entries = {L"a", DividerEntry, L"b", L"c", DividerEntry};

TEST(MenuKeys, StepsPassDividersAndWrapRound) {
    struct Case {
        int current, step, expected;
    } cases[] = {
        {-1, 1, 0},  // nothing selected: Down takes the first
        {-1, -1, 3}, // and Up the last (the divider at the end passed over)
        {0, 1, 2},   // over the divider
        {2, -1, 0},  //
        {3, 1, 0},   // past the end, over the trailing divider, round to the start
        {0, -1, 3},  // and back
        {9, 1, 0},   // a selection no longer in the list counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::NextSelectableEntry(Entries, c.current, c.step), c.expected)
            << c.current << " step " << c.step;
    EXPECT_EQ(menus::FirstSelectableEntry(Entries), 0);
    EXPECT_EQ(menus::LastSelectableEntry(Entries), 3);
    const std::vector<std::wstring> onlyDividers = {DividerEntry, DividerEntry};
    EXPECT_EQ(menus::NextSelectableEntry(onlyDividers, -1, 1), -1);
    EXPECT_EQ(menus::NextSelectableEntry({}, -1, 1), -1);
}

TEST(MenuKeys, ThePageShowingAnEntryIsOneTheScrollArrowsReach) {
    // 81 entries, 35 a page: down from the first page the arrows show 35 then 46 (the last page is
    // full); up from 46 they show 11 then 0.
    struct Case {
        int entry, offset, expected;
    } cases[] = {
        {0, 0, 0},  {34, 0, 0},   {35, 0, 35}, {46, 0, 35},  {80, 0, 46},  {70, 35, 46},
        {0, 46, 0}, {40, 46, 11}, {10, 46, 0}, {50, 11, 46}, {-1, 35, 35}, {81, 35, 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::PageOffsetShowing(c.entry, c.offset, 35, 81), c.expected)
            << "entry " << c.entry << " from " << c.offset;
}

TEST(MenuKeys, TypeAheadFindsTheNextCaptionStartingWithWhatWasTyped) {
    const std::vector<std::wstring> entries = {L"Notes",   L"apple",   DividerEntry,
                                               L"Notepad", L"nothing", L"Zed"};
    auto caption = [&](int index) { return entries[static_cast<std::size_t>(index)]; };

    menus::TypeAhead typed;
    EXPECT_EQ(typed.Add(L'n', 1000), L"n");
    EXPECT_EQ(typed.Add(L'o', 1900), L"no");
    EXPECT_EQ(typed.Add(L't', 2800), L"not") << "each within a second of the last";
    EXPECT_EQ(typed.Add(L'e', 3801), L"e") << "a longer pause starts again";
    typed.Reset();
    EXPECT_EQ(typed.Add(L'x', 3802), L"x");

    struct Case {
        std::wstring prefix;
        int current, expected;
    } cases[] = {
        {L"n", -1, 0},     // nothing selected: the first match
        {L"n", 0, 3},      // a first letter moves on to the next
        {L"n", 4, 0},      // and wraps round
        {L"not", 3, 3},    // a longer prefix keeps a selection that still fits
        {L"noth", 3, 4},   // or moves to the next that does
        {L"NOTE", -1, 0},  // case aside
        {L"z", 5, 5},      // the only match, from itself round to itself
        {L"q", 0, -1},     // no match
        {L"TLXM", -1, -1}, // dividers never match
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::EntryStartingWith(entries, caption, c.prefix, c.current), c.expected)
            << std::string(c.prefix.begin(), c.prefix.end()) << " from " << c.current;
}

} // namespace
