/*
 * Unpacks a theme archive into a staging folder beside the target and moves the files into place
 * once the whole archive has been read and checked. A target that does not exist yet is made by
 * renaming the staging folder; an existing one receives the files one by one. The staging name
 * carries the process id, which lets the later cleanup tell an abandoned install from one still
 * running. Small owner classes close the archive, the open entry and the staging folder on every
 * way out, including exceptions.
 */
#include "themes/ThemeArchive.h"

#include "base/FileBytes.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "themes/ArchiveNames.h"
#include "ui/Handles.h"
#include "ui/StatusWindow.h"

#include <windows.h>

// iowin32.h relies on the declarations unzip.h brings in.
#include <unzip.h>
#include <iowin32.h>

#include <vector>

namespace themes {

namespace {

class UnzipArchive {
  public:
    explicit UnzipArchive(std::wstring_view path) {
        zlib_filefunc64_def files;
        fill_win32_filefunc64W(&files);
        // A string_view need not end in a null character, which the open call requires, so the
        // path is copied first.
        const std::wstring text(path);
        archive_ = unzOpen2_64(text.c_str(), &files);
    }
    UnzipArchive(const UnzipArchive&) = delete;
    UnzipArchive& operator=(const UnzipArchive&) = delete;
    ~UnzipArchive() {
        if (archive_)
            unzClose(archive_);
    }
    unzFile get() const { return archive_; }

  private:
    unzFile archive_ = nullptr;
};

// The entry opened for reading; closed once, and the close reports a CRC mismatch.
class OpenEntry {
  public:
    explicit OpenEntry(unzFile archive) : archive_(archive), open_(unzOpenCurrentFile(archive) == UNZ_OK) {}
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    ~OpenEntry() {
        if (open_)
            unzCloseCurrentFile(archive_);
    }
    bool IsOpen() const { return open_; }
    bool Close() {
        // Cleared before closing, so the destructor does not close the entry a second time even
        // when this close reports an error.
        open_ = false;
        return unzCloseCurrentFile(archive_) == UNZ_OK;
    }

  private:
    unzFile archive_;
    bool open_;
};

// A fresh folder beside the target that receives the entries first; it goes away with whatever
// is left in it, so an interrupted install leaves neither half a theme nor a stray folder.
class StagingFolder {
  public:
    explicit StagingFolder(const std::wstring& target) {
        const std::wstring parent = base::FolderOf(target);
        // Creates at most the last level of the parent path. The result is ignored because the
        // folder usually exists already; a real failure shows up when the staging folder is
        // created below.
        if (!parent.empty())
            CreateDirectoryW(parent.c_str(), nullptr);
        const std::wstring themeName = base::FileNameOf(target);
        // Creating the folder is itself the test for a free name, so two installs cannot both take
        // one. A name already in use moves on to the next number, 0 to 99; another error would
        // only repeat and ends the search with path_ empty.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring candidate =
                parent + L"\\" + StagingFolderName(themeName, GetCurrentProcessId(), attempt);
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = std::move(candidate);
                return;
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                return;
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder() {
        if (path_.empty())
            return;
        for (const std::wstring& name : Files()) {
            const std::wstring file = path_ + L"\\" + name;
            // A read-only file cannot be deleted, so the attribute is cleared first.
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        }
        RemoveDirectoryW(path_.c_str());
    }

    bool Exists() const { return !path_.empty(); }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

    // Renames the whole folder into a target that does not exist yet: the new theme appears in
    // one step, whole, or not at all.
    bool BecomeFolder(const std::wstring& target) {
        // Without flags the move fails when the target exists, so an existing theme is not
        // replaced by this route.
        if (!MoveFileExW(path_.c_str(), target.c_str(), 0))
            return false;
        // The folder now belongs to the target; with path_ empty the destructor leaves it alone.
        path_.clear();
        return true;
    }

    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        base::UniqueFind search(FindFirstFileW((path_ + L"\\*").c_str(), &found));
        if (!search)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.emplace_back(found.cFileName);
        } while (FindNextFileW(search.get(), &found));
        return names;
    }

  private:
    std::wstring path_;
};

bool ProcessRunning(unsigned long processId) {
    base::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // A process handle becomes signalled when the process ends, so a wait of zero that times out
    // means it is still running.
    return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Files named "<name>" + base::ReplacingSuffix in the folder and below it.
void RemoveUnfinishedWrites(const std::wstring& folder, int depth) {
    const std::wstring suffix = base::ReplacingSuffix;
    for (const std::wstring& name : base::ListFolder(folder, base::EntryKind::Files)) {
        // The size test spares a file whose whole name is the suffix, since there is no file name
        // in front of it. Lowering the name makes the match ignore case.
        if (name.size() > suffix.size() && base::ToLower(name).ends_with(suffix)) {
            const std::wstring file = folder + L"\\" + name;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        }
    }
    // The depth counts down to 0, which bounds the recursion: a call with 8 looks at the folder
    // itself and at eight levels below it.
    if (depth > 0)
        for (const std::wstring& name : base::ListFolder(folder, base::EntryKind::Folders))
            RemoveUnfinishedWrites(folder + L"\\" + name, depth - 1);
}

// One budget is shared by all entries of an archive, so many small files are bounded as well as
// one large one.
struct Budget {
    const ArchiveLimits& limits;
    uint64_t totalBytes = 0;
};

// Inflates the current entry into `file`, counting the bytes as they come: the sizes in the
// headers are the archive's word and are checked only as a first, cheap filter.
bool ExtractEntry(unzFile archive, const unz_file_info64& info, const std::wstring& file, Budget& budget) {
    if (info.flag & 1) // encrypted: there is no password to give
        return false;
    // The subtraction cannot wrap, because extraction stops as soon as totalBytes passes its
    // limit. With a total limit of 256 MB and 200 MB written, an entry declaring 60 MB is refused
    // here, as just 56 MB remain.
    if (info.uncompressed_size > budget.limits.maxEntryBytes ||
        info.uncompressed_size > budget.limits.maxTotalBytes - budget.totalBytes)
        return false;
    OpenEntry entry(archive);
    if (!entry.IsOpen())
        return false;
    // CREATE_ALWAYS lets a later entry overwrite an earlier one with the same bare name, so the
    // last of them in the archive wins.
    base::UniqueFile output(
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output)
        return false;

    std::vector<char> buffer(64 * 1024);
    uint64_t entryBytes = 0;
    for (;;) {
        int read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read < 0)
            return false;
        if (read == 0)
            break;
        entryBytes += static_cast<uint64_t>(read);
        budget.totalBytes += static_cast<uint64_t>(read);
        // Tested before the write, so bytes beyond a limit do not reach the disk even when the
        // header declared a smaller size.
        if (entryBytes > budget.limits.maxEntryBytes || budget.totalBytes > budget.limits.maxTotalBytes)
            return false;
        DWORD written = 0;
        if (!WriteFile(output.get(), buffer.data(), static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read))
            return false;
    }
    // A stream that ends before its declared size is never checked against its CRC by the
    // library, so the size is compared here.
    return entry.Close() && entryBytes == info.uncompressed_size;
}

bool IsFolderEntry(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Reads every entry into the staging folder; false as soon as one of them fails.
bool ExtractAll(unzFile archive, const StagingFolder& staging, const ArchiveLimits& limits,
                ExtractResult& result) {
    // The entry count stored in the archive gives an early refusal; the loop below counts for
    // itself and does not rely on it.
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > limits.maxEntries)
        return false;
    Budget budget{limits};
    uint32_t entries = 0;
    int step = unzGoToFirstFile(archive);
    for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
        if (++entries > limits.maxEntries)
            return false;
        unz_file_info64 info;
        // The first call supplies the length of the name, the second fills a buffer of exactly
        // that length.
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::string stored(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(archive, &info, stored.data(), static_cast<uLong>(stored.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK)
            return false;
        if (IsFolderEntry(stored))
            continue;
        // Bit 11 of the flags marks a name stored as UTF-8. An empty result means the name is not
        // usable as a file here: the entry is skipped and counted, and the rest of the archive
        // still installs.
        const std::wstring name = EntryFileName(stored, (info.flag & (1u << 11)) != 0);
        if (name.empty()) {
            ++result.entriesSkipped;
            continue;
        }
        if (!ExtractEntry(archive, info, staging.File(name), budget))
            return false;
    }
    // The loop also ends on a read error, so only the regular end of the list counts as success.
    return step == UNZ_END_OF_LIST_OF_FILE;
}

} // namespace

ExtractResult ExtractThemeArchive(std::wstring_view archivePath, std::wstring_view targetFolder,
                                  const ArchiveLimits& limits) {
    ExtractResult result;
    std::wstring target(targetFolder);
    // The staging folder's parent and name are taken from the target, so a trailing separator
    // would leave no theme name to split off.
    while (!target.empty() && (target.back() == L'\\' || target.back() == L'/'))
        target.pop_back();
    if (target.empty())
        return result;

    UnzipArchive archive(archivePath);
    if (!archive.get())
        return result;
    // Declared after the archive and so destroyed before it. On each return below, files still in
    // the staging folder are deleted with it.
    StagingFolder staging(target);
    if (!staging.Exists() || !ExtractAll(archive.get(), staging, limits, result))
        return result;

    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Counted before the rename, because the staging object forgets its path once the rename
        // succeeds.
        const std::size_t files = staging.Files().size();
        if (staging.BecomeFolder(target)) {
            result.complete = true;
            result.filesInstalled = static_cast<int>(files);
            return result;
        }
    }
    // Reached when the target exists or the rename failed. Creation fails harmlessly for an
    // existing folder, so the check that follows decides.
    CreateDirectoryW(target.c_str(), nullptr);
    if (!base::FolderExists(target))
        return result;
    // From here on the archive is known to be good. A file that cannot be replaced is counted and
    // the others still move, so complete can be true with some old files left in place.
    result.complete = true;
    for (const std::wstring& name : staging.Files()) {
        const std::wstring destination = target + L"\\" + name;
        if (MoveFileExW(staging.File(name).c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING))
            ++result.filesInstalled;
        else
            ++result.filesNotReplaced;
    }
    return result;
}

std::wstring StagingFolderName(std::wstring_view theme, unsigned long processId, int number) {
    // Theme "Blue", process 1234 and number 0 give "Blue.installing-1234-0".
    // ParseStagingFolderName takes this form apart, so the two must change together.
    return std::wstring(theme) + L".installing-" + std::to_wstring(processId) + L"-" +
           std::to_wstring(number);
}

std::optional<StagingName> ParseStagingFolderName(std::wstring_view name) {
    constexpr std::wstring_view marker = L".installing-";
    // The last marker is used, since a theme name may contain the marker itself:
    // "A.installing-B.installing-12-0" belongs to theme "A.installing-B". A marker at position 0
    // leaves no theme name and is refused.
    const size_t at = name.rfind(marker);
    if (at == std::wstring_view::npos || at == 0)
        return std::nullopt;
    std::wstring_view rest = name.substr(at + marker.size());
    const size_t dash = rest.find(L'-');
    // Each number: 1 to 10 decimal digits.
    auto digits = [](std::wstring_view text) {
        // Ten digits stay far below the 64-bit limit, so the stoull call below cannot throw.
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    if (dash == std::wstring_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return std::nullopt;
    const unsigned long long processId = std::stoull(std::wstring(rest.substr(0, dash)));
    StagingName parsed{std::wstring(name.substr(0, at)), static_cast<unsigned long>(processId)};
    // The range test uses the full value, as unsigned long has 32 bits on Windows: 4294967296
    // would otherwise pass as process 0. The theme part is checked because RemoveLeftovers builds
    // a path from it.
    if (processId > 0xFFFFFFFFull || !IsPlainFileName(parsed.theme))
        return std::nullopt;
    return parsed;
}

void RemoveLeftovers(const std::wstring& themesFolder, std::wstring_view currentTheme) {
    std::wstring folder = themesFolder;
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (folder.empty())
        return;
    // Theme folders hold a few levels of subfolders at most.
    constexpr int MaxDepth = 8;
    for (const std::wstring& name : base::ListFolder(folder, base::EntryKind::Folders)) {
        const std::wstring path = folder + L"\\" + name;
        const std::optional<StagingName> staging = ParseStagingFolderName(name);
        // An ordinary theme folder keeps its contents apart from unfinished writes; the removal of
        // whole folders below is for staging names alone.
        if (!staging) {
            RemoveUnfinishedWrites(path, MaxDepth);
            continue;
        }
        // Another copy of the program may be installing right now.
        if (staging->processId == GetCurrentProcessId() || ProcessRunning(staging->processId))
            continue;
        // An install writes only files into its staging folder; anything else there is not ours,
        // and the folder then stays.
        for (const std::wstring& file : base::ListFolder(path, base::EntryKind::Files)) {
            const std::wstring full = path + L"\\" + file;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(full.c_str());
        }
        // RemoveDirectoryW succeeds only on an empty folder, so a staging folder holding a
        // subfolder or a locked file stays, and its theme folder is then not considered either.
        if (RemoveDirectoryW(path.c_str()) && !base::EqualsIgnoreCase(staging->theme, currentTheme)) {
            // Removes the theme folder only when it is empty.
            const std::wstring theme = folder + L"\\" + staging->theme;
            const DWORD attributes = GetFileAttributesW(theme.c_str());
            // A link is skipped because removing it would delete the link itself, whatever its
            // target holds.
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveDirectoryW(theme.c_str());
        }
    }
}

std::optional<std::wstring> InstallThemeArchive(std::wstring_view archivePath,
                                                const std::wstring& themesFolder) {
    // Tied to the scope, so the status window closes on every return and also when an exception is
    // caught below.
    struct StatusShown {
        StatusShown() { ui::StatusWindow::Show(L"Installing Theme ..."); }
        ~StatusShown() { ui::StatusWindow::Close(); }
    } status;

    std::wstring theme = ThemeNameForArchive(archivePath);
    if (theme.empty() || themesFolder.empty())
        return std::nullopt;
    try {
        // The two strings are joined without a separator, so themesFolder must end in a backslash.
        ExtractResult result = ExtractThemeArchive(archivePath, themesFolder + theme);
        // A complete read is not enough: when every existing file refused to be replaced,
        // filesInstalled is 0 and there is nothing new to load.
        if (result.complete && result.filesInstalled > 0)
            return theme;
    } catch (...) {
        // Nothing may escape into the window procedure that called us.
    }
    return std::nullopt;
}

} // namespace themes
