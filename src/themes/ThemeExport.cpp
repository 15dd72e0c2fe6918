/*
 * Packs the files lying directly in a theme folder into a zip archive and works out the paths an
 * export uses. WriteThemeArchive lists the names, opens an archive at a temporary path beside the
 * target, adds the files one by one, closes the archive to complete it and then moves it over the
 * target. Two owning objects clean up on an early return: ZipArchive closes the zip handle and
 * TemporaryFile deletes the unfinished file. Errors travel as system error codes into the
 * ExportResult.
 */
#include "themes/ThemeExport.h"

#include "base/FileBytes.h"
#include "base/Handles.h"
#include "base/Text.h"

#include <windows.h>

// iowin32.h relies on the declarations zip.h brings in.
#include <zip.h>
#include <iowin32.h>

#include <algorithm>
#include <optional>

namespace themes {

namespace {

constexpr int CompressionLevel = 3;
// Bit 11 of a zip entry's general purpose flags, 0x800, which tells the reading tool that the name
// is UTF-8.
constexpr unsigned long Utf8NameFlag = 1u << 11;

// An archive being written; closed once, and closing reports whether the directory was written.
class ZipArchive {
  public:
    explicit ZipArchive(const std::wstring& path) {
        zlib_filefunc64_def files;
        // The wide-character file functions are needed because the path handed to zipOpen2_64 is
        // UTF-16.
        fill_win32_filefunc64W(&files);
        zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &files);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() {
        if (zip_)
            zipClose(zip_, nullptr);
    }
    zipFile get() const { return zip_; }
    bool Close() {
        // zipClose gives up the handle even when it reports an error, so the pointer is cleared
        // whatever the result; otherwise the destructor would close it a second time.
        const int result = zipClose(zip_, nullptr);
        zip_ = nullptr;
        return result == ZIP_OK;
    }

  private:
    zipFile zip_ = nullptr;
};

// The file an archive is written to before it replaces the target; removed unless kept.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_)
            DeleteFileW(path_.c_str());
    }
    const std::wstring& Path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    std::wstring path_;
    bool kept_ = false;
};

// The name as the archive stores it, UTF-8; none for a name that is not valid UTF-16.
std::optional<std::string> StoredName(const std::wstring& name) {
    // Asks for the byte count first. The length is passed explicitly, so no terminator is counted:
    // "é.ini" has 5 characters and gives 6. WC_ERR_INVALID_CHARS makes a lone surrogate fail with
    // 0 instead of being replaced, and an empty name gives 0 as well.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name.data(),
                                         static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::nullopt;
    std::string stored(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                        stored.data(), size, nullptr, nullptr);
    return stored;
}

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: the byte 0xC3 would compare as -61 and pass for
    // ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The entry's time: the file's last change in local time, as zip tools store it.
zip_fileinfo EntryInfo(HANDLE file) {
    zip_fileinfo info{};
    FILETIME written{}, local{};
    WORD date = 0, time = 0;
    // The date goes into the high word and the time into the low one: 0x5865 and 0x73C0 give
    // 0x586573C0. When a step fails, dosDate stays 0 and the file is still added.
    if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local) &&
        FileTimeToDosDateTime(&local, &date, &time))
        info.dosDate = (static_cast<uLong>(date) << 16) | time;
    return info;
}

// Adds one file as a deflated entry; 0 or the system error (ERROR_INVALID_DATA for the archive's
// own failures).
unsigned long AddFile(zipFile archive, const std::wstring& path, const std::string& storedName) {
    base::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return GetLastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return GetLastError();
    const zip_fileinfo info = EntryInfo(file.get());
    // Has to be decided before the data is written. 0xFFFFFFFF in a 32-bit size field means that
    // the size is stored elsewhere, so a file of exactly 4,294,967,295 bytes already needs zip64.
    const int zip64 = size.QuadPart >= 0xFFFFFFFFLL ? 1 : 0;
    const unsigned long flags = IsAscii(storedName) ? 0 : Utf8NameFlag;
    // Negative window bits select raw deflate without a zlib header, which is the form zip entries
    // hold.
    if (zipOpenNewFileInZip4_64(archive, storedName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, CompressionLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, zip64) != ZIP_OK)
        return ERROR_INVALID_DATA;
    std::vector<char> buffer(64 * 1024);
    unsigned long error = 0;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            error = GetLastError();
            break;
        }
        if (read == 0)
            break;
        if (zipWriteInFileInZip(archive, buffer.data(), read) != ZIP_OK) {
            error = ERROR_INVALID_DATA;
            break;
        }
    }
    // The entry is closed even after a failed read or write, and the earlier error is kept because
    // it names the cause.
    if (zipCloseFileInZip(archive) != ZIP_OK && error == 0)
        error = ERROR_INVALID_DATA;
    return error;
}

} // namespace

std::vector<std::wstring> ThemeFilesToExport(const std::wstring& themeFolder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    base::UniqueFind search(FindFirstFileW((themeFolder + L"\\*").c_str(), &found));
    if (!search)
        return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        names.emplace_back(name);
    } while (FindNextFileW(search.get(), &found));
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return base::ToLower(a) < base::ToLower(b);
    });
    return names;
}

ExportResult WriteThemeArchive(const std::wstring& themeFolder, const std::wstring& archivePath) {
    ExportResult result;
    try {
        const std::vector<std::wstring> names = ThemeFilesToExport(themeFolder);
        if (names.empty())
            return result;
        // Declared before the archive so that it is destroyed after it: the zip handle must be
        // closed before the file can be deleted.
        TemporaryFile temporary(archivePath + base::ReplacingSuffix);
        ZipArchive archive(temporary.Path());
        if (!archive.get()) {
            result.status = ExportStatus::ArchiveNotWritten;
            result.error = GetLastError();
            return result;
        }
        for (const std::wstring& name : names) {
            const std::optional<std::string> stored = StoredName(name);
            const unsigned long error =
                stored ? AddFile(archive.get(), themeFolder + L"\\" + name, *stored) : ERROR_INVALID_NAME;
            if (error != 0) {
                result.status = ExportStatus::FileNotAdded;
                result.failedFile = name;
                result.error = error;
                return result;
            }
        }
        // Closing writes the zip directory and releases the file, so it has to come before the
        // move.
        if (!archive.Close()) {
            result.status = ExportStatus::ArchiveNotWritten;
            result.error = ERROR_WRITE_FAULT;
            return result;
        }
        if (!MoveFileExW(temporary.Path().c_str(), archivePath.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            result.status = ExportStatus::ArchiveNotWritten;
            result.error = GetLastError();
            return result;
        }
        temporary.Keep();
        result.status = ExportStatus::Written;
        result.filesWritten = static_cast<int>(names.size());
        return result;
    } catch (const std::exception&) {
        // Only allocation can throw here; the temporary file is gone with its owner.
        return ExportResult{ExportStatus::ArchiveNotWritten, {}, ERROR_NOT_ENOUGH_MEMORY, 0};
    }
}

// "C:\Out" and "Blue" give C:\Out\Blue.TlX and C:\Out\Blue_TlX.jpg; an empty folder gives bare
// file names.
ExportFiles ExportFilesFor(const std::wstring& exportFolder, std::wstring_view theme) {
    std::wstring folder = exportFolder;
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    const std::wstring name(theme);
    return {folder + name + L".TlX", folder + name + L"_TlX.jpg"};
}

} // namespace themes
