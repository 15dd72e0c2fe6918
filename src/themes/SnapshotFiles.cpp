/*
 * Builds snapshot paths from a theme folder and a base name, and finds an existing snapshot by
 * trying the extensions in order of preference through a replaceable existence check.
 */
#include "themes/SnapshotFiles.h"

#include "base/Paths.h"

namespace themes {

namespace {

std::wstring BasePath(const std::wstring& themeFolder, std::wstring_view baseName) {
    std::wstring path = themeFolder;
    // Both "C:\Themes\Blue" and "C:\Themes\Blue\" lead to the same path. An empty folder gets no
    // backslash, so the result stays a relative name instead of pointing at the drive's root.
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + std::wstring(baseName);
}

} // namespace

std::wstring SnapshotFilePath(const std::wstring& themeFolder, std::wstring_view baseName) {
    return BasePath(themeFolder, baseName) + L".jpg";
}

std::optional<std::wstring> FindSnapshotFile(const std::wstring& themeFolder, std::wstring_view baseName,
                                             const FileExistsCheck& fileExists) {
    // From the most wanted down.
    for (const wchar_t* extension : {L".jpg", L".bmp", L".gif"}) {
        std::wstring path = BasePath(themeFolder, baseName) + extension;
        // The first hit ends the search, so the order of the list decides when several files
        // exist.
        if (fileExists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<std::wstring> FindSnapshotFile(const std::wstring& themeFolder, std::wstring_view baseName) {
    return FindSnapshotFile(themeFolder, baseName,
                            [](const std::wstring& path) { return base::FileExists(path); });
}

} // namespace themes
