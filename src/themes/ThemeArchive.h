// Installing a theme archive (a zip file, usually ".tlx") into the themes folder. The archive is
// outside input: every entry is written under its bare file name inside the theme's folder, sizes
// are bounded while inflating, and a damaged archive changes nothing on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace themes {

// Bounds on what one archive may write. A theme holds pictures, sounds and fonts: a large
// wallpaper bitmap is a few tens of megabytes, so these leave room and still stop a zip bomb.
struct ArchiveLimits {
    uint64_t maxEntryBytes = 64ull << 20;  // one file, once inflated
    uint64_t maxTotalBytes = 256ull << 20; // all files together, once inflated
    uint32_t maxEntries = 4096;
};

struct ExtractResult {
    // Every entry was read, checked and written; only then are the files moved into place.
    bool complete = false;
    int filesInstalled = 0;
    // Entries whose names cannot be a file in the theme folder ("CON", "a:b", folder entries).
    int entriesSkipped = 0;
    // Files that could not replace the ones in place (locked or read-only).
    int filesNotReplaced = 0;
};

// Extracts every entry of the archive into `targetFolder` (created when missing), dropping the
// folders stored in entry names and replacing files without asking. The entries are first written
// into a fresh folder beside the target, which is removed again afterwards; when the archive
// cannot be opened, is damaged, is encrypted or exceeds the limits, nothing reaches the target.
ExtractResult ExtractThemeArchive(std::wstring_view archivePath, std::wstring_view targetFolder,
                                  const ArchiveLimits& limits = {});

// Installs the archive as the theme named after its file name below themesFolder (ending in a backslash),
// with the status window telling the user meanwhile. Returns the theme name once the whole archive
// was read and at least one of its files is in place. None when the file name gives no usable
// theme name, or the archive is missing, damaged, encrypted, too large or holds no file: the
// theme folder then holds what it held before, and there is no new theme to load.
std::optional<std::wstring> InstallThemeArchive(std::wstring_view archivePath,
                                                const std::wstring& themesFolder);

// The folder an install writes its entries to before moving them into <theme>:
// "<theme>.installing-<process id>-<number>".
std::wstring StagingFolderName(std::wstring_view theme, unsigned long processId, int number);

// A staging folder's name taken apart; none for any other name.
struct StagingName {
    std::wstring theme;
    unsigned long processId = 0;
};
std::optional<StagingName> ParseStagingFolderName(std::wstring_view name);

// Removes what an install or a save that was killed half way left in the themes folder: staging
// folders of processes no longer running with the files in them, the theme folder such an install
// had just made when it is still empty (unless it is currentTheme), and the files that saves write
// before replacing a file (name + base::ReplacingSuffix) in every theme folder and its subfolders.
// Nothing else is touched; links are not followed.
void RemoveLeftovers(const std::wstring& themesFolder, std::wstring_view currentTheme);

} // namespace themes
