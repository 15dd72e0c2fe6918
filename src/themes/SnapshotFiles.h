// The snapshot files of a theme folder: the small one shown in the theme manager's preview and the
// full-screen one shown when zooming and published beside an exported archive.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace themes {

inline constexpr wchar_t SmallSnapshotName[] = L"tlxss-small";
inline constexpr wchar_t LargeSnapshotName[] = L"tlxss-large";
// The size of the preview box the small snapshot is made for.
inline constexpr int SmallSnapshotWidth = 174;
inline constexpr int SmallSnapshotHeight = 131;

// The file the program writes a snapshot to: "<themeFolder>\<baseName>.jpg".
std::wstring SnapshotFilePath(const std::wstring& themeFolder, std::wstring_view baseName);

// The snapshot to show: of "<themeFolder>\<baseName>" with ".gif", ".bmp" or ".jpg" (a theme's author
// may supply the first two), the existing one that wins, ".jpg" over ".bmp" over ".gif"; none when
// there is none. `fileExists` answers for a full path (base::FileExists on disk).
using FileExistsCheck = std::function<bool(const std::wstring& path)>;
std::optional<std::wstring> FindSnapshotFile(const std::wstring& themeFolder, std::wstring_view baseName,
                                             const FileExistsCheck& fileExists);
std::optional<std::wstring> FindSnapshotFile(const std::wstring& themeFolder, std::wstring_view baseName);

} // namespace themes
