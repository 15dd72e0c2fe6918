// Listing a large folder for a menu: 2,000 files and 50 folders, created in no particular order,
// put in the menu's order (folders first and sorted, files sorted or as found, hidden files left
// out) against walking the folder with FindFirstFile alone. Opening a folder submenu waits for
// this, so it must cost little more than the search itself.
#include "Bench.h"

#include "menus/MenuContent.h"

#include <string>
#include <vector>

namespace {

// The folder, made once per run; ends with "\".
std::wstring LargeFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tilescape-bench-menu-folder\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 100000;
    };
    for (int i = 0; i < 2000; ++i) {
        const std::wstring path = folder + L"Document " + std::to_wstring(next()) + L" of " +
                                  std::to_wstring(i) + (i % 3 ? L".txt" : L".lnk");
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  i % 100 == 0 ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    for (int i = 0; i < 50; ++i)
        CreateDirectoryW((folder + L"Folder " + std::to_wstring(next())).c_str(), nullptr);
    return folder;
}

} // namespace

BENCH_CASE("menu content: listing a folder of 2,000 files against FindFirstFile alone") {
    const std::wstring folder = LargeFolder();
    std::size_t found = 0, listed = 0;
    const double search = bench::SecondsPerCall(
        [&] {
            WIN32_FIND_DATAW data;
            HANDLE handle = FindFirstFileW((folder + L"*.*").c_str(), &data);
            found = 0;
            if (handle == INVALID_HANDLE_VALUE)
                return;
            do
                ++found;
            while (FindNextFileW(handle, &data));
            FindClose(handle);
        },
        5);
    const double sorted = bench::SecondsPerCall(
        [&] {
            std::vector<std::wstring> entries;
            menus::ListFolderInto(entries, folder, true, true);
            listed = entries.size();
        },
        5);
    const double asFound = bench::SecondsPerCall(
        [&] {
            std::vector<std::wstring> entries;
            menus::ListFolderInto(entries, folder, false, false);
        },
        5);
    std::printf("  %zu names found, %zu listed with hidden files left out\n", found, listed);
    bench::Report("FindFirstFile and FindNextFile over the folder", search);
    bench::Report("ListFolderInto, files sorted, hidden files left out", sorted);
    bench::Report("ListFolderInto, files as found", asFound);
    bench::ReportRatio("sorted listing / search alone (goal: well under 2)", sorted, search);
    bench::ReportRatio("listing as found / search alone (goal: well under 2)", asFound, search);
}
