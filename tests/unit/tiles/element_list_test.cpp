// Numbering new tiles and finding the entry behind a window.
#include "tiles/ElementList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiles;

namespace {

// The numbers may come unsorted, repeated or out of range. {2, 2, 2} still gives 1, and {-1, 0, 1,
// 1000000} gives 2 because the gap is filled instead of counting on from the largest.
TEST(FreeTileNumber, SmallestUnusedNumberFromOne) {
    struct Case {
        std::vector<int> used;
        int expected;
    };
    const Case cases[] = {
        {{}, 1},     {{0}, 1},       {{1, 2, 3}, 4},           {{3, 1, 2}, 4},
        {{1, 3}, 2}, {{2, 2, 2}, 1}, {{-1, 0, 1, 1000000}, 2}, {{5, 4, 3, 2, 1}, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeTileNumber(std::span<const int>(c.used)), c.expected);
}

struct Entry {
    int number;
    HWND host;
};

// This form takes a function that reads the number out of each entry; 1, 2 and 4 are used, so the
// gap at 3 is returned.
TEST(FreeTileNumber, WorksOnEntries) {
    const std::vector<Entry> entries{{1, nullptr}, {2, nullptr}, {4, nullptr}};
    EXPECT_EQ(FreeTileNumber(entries, [](const Entry& e) { return e.number; }), 3);
}

TEST(FindEntryByWindow, FirstEntryWithThatHostWindow) {
    // No windows stand behind these handle values; the test needs them only to differ from each
    // other and from null.
    HWND a = reinterpret_cast<HWND>(0x100);
    HWND b = reinterpret_cast<HWND>(0x200);
    const std::vector<Entry> entries{{1, nullptr}, {2, a}, {3, b}, {4, a}};
    auto host = [](const Entry& e) { return e.host; };
    // The result is a position, not a tile number: positions 1 and 3 both hold this handle, and
    // the earlier one wins.
    EXPECT_EQ(FindEntryByWindow(entries, a, host), std::optional<std::size_t>(1));
    EXPECT_EQ(FindEntryByWindow(entries, b, host), std::optional<std::size_t>(2));
    EXPECT_EQ(FindEntryByWindow(entries, reinterpret_cast<HWND>(0x300), host), std::nullopt);
    // A hidden tile has no host window; a null handle must not select it.
    EXPECT_EQ(FindEntryByWindow(entries, nullptr, host), std::nullopt);
}

} // namespace
