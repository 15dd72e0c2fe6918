// What a folder holds, for the tests that check what installing and cleaning up leave behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Every file and folder below `folder`, as sorted relative paths with backslashes.
inline std::vector<std::wstring> Tree(const std::wstring& folder) {
    std::vector<std::wstring> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(std::filesystem::relative(entry.path(), folder).wstring());
    for (std::wstring& path : paths)
        std::replace(path.begin(), path.end(), L'/', L'\\');
    std::sort(paths.begin(), paths.end());
    return paths;
}
