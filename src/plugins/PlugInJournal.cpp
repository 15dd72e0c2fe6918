/*
 * Keeps one plug-in file name on disk while that plug-in's code runs, and reads it back at the
 * next start. Each JournalEntry puts its name into `current` and restores the outer one when it
 * ends, with Write bringing the file into line both times. NoteCrashAt bypasses `current`: it
 * finds the library around an address in the `libraries` table and writes that name over the note.
 * TakeJournalNote belongs after SetJournalPath and before the first JournalEntry, which would
 * overwrite the old note.
 */
#include "plugins/PlugInJournal.h"

#include "base/FileBytes.h"
#include "base/Text.h"

#include <cwchar>

namespace plugins {

namespace {

// Fixed storage, so that the crash handler needs neither the heap nor a lock.
wchar_t journalPath[MAX_PATH] = {};
struct Library {
    HMODULE module = nullptr;
    wchar_t fileName[MAX_PATH] = {};
};
constexpr int MaxLibraries = 64;
Library libraries[MaxLibraries];
std::wstring current; // the name the journal holds now, on the program's thread

// Writes the name as UTF-16 text; an empty name clears the journal.
void Write(const wchar_t* name) noexcept {
    if (!journalPath[0])
        return;
    if (!name || !name[0]) {
        DeleteFileW(journalPath);
        return;
    }
    HANDLE file =
        CreateFileW(journalPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    // No terminator is stored, as the reader takes the length from the file size: "abc.dll" is 7
    // characters, 14 bytes.
    WriteFile(file, name, static_cast<DWORD>(wcslen(name) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

} // namespace

void SetJournalPath(const std::wstring& path) {
    wcsncpy(journalPath, path.c_str(), MAX_PATH - 1);
    journalPath[MAX_PATH - 1] = 0;
}

std::optional<std::wstring> TakeJournalNote() {
    if (!journalPath[0])
        return std::nullopt;
    const std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(journalPath, 4 * MAX_PATH);
    if (!bytes)
        return std::nullopt;
    // Deleted before the name is checked, so that an unusable note is not met again at the next
    // start.
    DeleteFileW(journalPath);
    std::wstring name(bytes->size() / sizeof(wchar_t), L'\0');
    if (!name.empty())
        memcpy(name.data(), bytes->data(), name.size() * sizeof(wchar_t));
    name = base::Trim(name);
    // Only a bare file name can name a library of the plugins folder.
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
        return std::nullopt;
    return name;
}

JournalEntry::JournalEntry(const std::wstring& fileName) : outer_(current) {
    current = fileName;
    Write(current.c_str());
}

JournalEntry::~JournalEntry() {
    current = outer_;
    Write(current.c_str());
}

void RememberPlugInLibrary(HMODULE module, const std::wstring& fileName) {
    for (Library& library : libraries)
        if (!library.module || library.module == module) {
            wcsncpy(library.fileName, fileName.c_str(), MAX_PATH - 1);
            library.fileName[MAX_PATH - 1] = 0;
            library.module = module;
            return;
        }
}

// Goes through the whole table: RememberPlugInLibrary stops at the first free slot, which may lie
// before one already holding the module, so a module can be in two.
void ForgetPlugInLibrary(HMODULE module) {
    for (Library& library : libraries)
        if (library.module == module) {
            library.module = nullptr;
            library.fileName[0] = 0;
        }
}

void NoteCrashAt(const void* address) noexcept {
    HMODULE module = nullptr;
    // The reference count stays as it is, since an added reference would keep the library loaded
    // after its FreeLibrary.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return;
    for (const Library& library : libraries)
        if (library.module && library.module == module) {
            Write(library.fileName);
            return;
        }
}

} // namespace plugins
