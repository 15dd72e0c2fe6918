// Questions about the element list that only need each entry's number or host window, so they
// work on whatever entry type the main window keeps.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tiles {

// FreeTileNumber: the smallest number from 1 upward that no entry uses (0 is the main tile).
inline int FreeTileNumber(std::span<const int> usedNumbers) {
    // Only numbers up to the entry count can block the answer, so one pass over a bit list will do.
    std::vector<bool> used(usedNumbers.size() + 2, false);
    for (int number : usedNumbers)
        if (number >= 1 && static_cast<std::size_t>(number) < used.size())
            used[number] = true;
    int candidate = 1;
    while (used[candidate])
        ++candidate;
    return candidate;
}

template <class Entries, class NumberOf> int FreeTileNumber(const Entries& entries, NumberOf numberOf) {
    std::vector<int> numbers;
    for (const auto& entry : entries)
        numbers.push_back(numberOf(entry));
    return FreeTileNumber(std::span<const int>(numbers));
}

// SelectTileByWindow's search: the position of the first entry whose host window is `window`.
// Entries without a host window (hidden tiles, plug-ins) never match, not even a null handle.
template <class Entries, class HostWindowOf>
std::optional<std::size_t> FindEntryByWindow(const Entries& entries, HWND window, HostWindowOf hostWindowOf) {
    if (window == nullptr)
        return std::nullopt;
    std::size_t index = 0;
    for (const auto& entry : entries) {
        if (hostWindowOf(entry) == window)
            return index;
        ++index;
    }
    return std::nullopt;
}

} // namespace tiles
