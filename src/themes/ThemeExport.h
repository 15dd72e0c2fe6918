// Exporting a theme: the archive that carries a theme folder to other users (a zip file of every
// file directly in the folder, under bare file names) and where an export puts it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace themes {

enum class ExportStatus {
    Written,           // the archive is in place
    NoFiles,           // the folder is missing or holds no file: no archive
    FileNotAdded,      // a theme file could not be read (or its name not stored): see failedFile
    ArchiveNotWritten, // the archive itself could not be written or moved into place
};

struct ExportResult {
    ExportStatus status = ExportStatus::NoFiles;
    std::wstring failedFile; // the theme file's name for FileNotAdded
    unsigned long error = 0; // the system error of the failing step, when there was one
    int filesWritten = 0;    // entries in the archive when it was written
    bool Succeeded() const { return status == ExportStatus::Written; }
};

// The names of the files directly in the folder (no sub-folders, no "." or ".."), sorted without
// regard to case, so that archives come out the same from one export to the next.
std::vector<std::wstring> ThemeFilesToExport(const std::wstring& themeFolder);

// Writes the archive of every file directly in themeFolder to archivePath: entries stored under
// their bare names (UTF-8 with the zip's UTF-8 flag when a name is not plain ASCII), with their
// modification times, deflated at level 3. The archive is written beside the target (name +
// base::ReplacingSuffix) and moves over it only when complete; on any failure the temporary file
// is removed and the target is left as it was. The target's folder must exist.
ExportResult WriteThemeArchive(const std::wstring& themeFolder, const std::wstring& archivePath);

// What an export of `theme` leaves in the export folder: "<theme>.TlX" and "<theme>_TlX.jpg".
struct ExportFiles {
    std::wstring archive;
    std::wstring screenshot;
};
ExportFiles ExportFilesFor(const std::wstring& exportFolder, std::wstring_view theme);

} // namespace themes
