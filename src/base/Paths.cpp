/*
 * Works out facts about paths in two ways: some functions only cut or compare the text, others ask
 * the system through its attribute, search and listing calls. The two existence tests share one
 * attribute lookup and differ in the directory bit they want. Nothing is cached, so an answer
 * about the disk holds only for the moment it was given.
 */
#include "base/Paths.h"

#include "base/Handles.h"
#include "base/Text.h"

#include <windows.h>

namespace base {

namespace {

DWORD Attributes(std::wstring_view path) {
    // The view need not end with a null character, so a terminated copy goes to the system.
    return GetFileAttributesW(std::wstring(path).c_str());
}

} // namespace

bool FolderExists(std::wstring_view path) {
    if (path.empty())
        return false;
    if (path.back() == L':')
        return true;
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(std::wstring_view path) {
    if (path.empty())
        return false;
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDriveRoot(std::wstring_view path) {
    std::wstring lower = ToLower(path);
    // "C:\" shrinks to "c:" and passes the size test; a second trailing backslash would leave
    // three characters and fail.
    if (!lower.empty() && lower.back() == L'\\')
        lower.pop_back();
    return lower.size() < 3 && lower.size() >= 2 && lower[0] >= L'a' && lower[0] <= L'z' && lower[1] == L':';
}

std::wstring GetWindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    // A buffer too small makes the call return the size it needs, so a length of MAX_PATH or more
    // counts as failure and gives an empty string.
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path fills the buffer and returns its full size, so the loop retries with
        // 520 characters after 260. A failed call returns 0 and ends the loop with an empty path.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFolder() {
    return FolderOf(ProgramPath()) + L"\\";
}

std::wstring FolderOf(std::wstring_view path) {
    size_t slash = path.find_last_of(L"\\/:");
    if (slash == std::wstring_view::npos)
        return {};
    // The colon stays, since "C:notes.txt" lies in the folder "C:" and not in "C".
    if (path[slash] == L':')
        return std::wstring(path.substr(0, slash + 1));
    return std::wstring(path.substr(0, slash));
}

std::wstring FileNameOf(std::wstring_view path) {
    size_t slash = path.find_last_of(L"\\/:");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring FindProgramFile(std::wstring_view path) {
    if (FileExists(path))
        return std::wstring(path);
    if (path.empty() || path.find_first_of(L"\\/:") != std::wstring_view::npos)
        return {};
    const std::wstring name(path);
    wchar_t found[MAX_PATH] = {};
    const DWORD length = SearchPathW(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr);
    // The search can also hit a folder of that name, which FileExists rules out.
    if (length == 0 || length >= MAX_PATH || !FileExists(found))
        return {};
    return found;
}

std::wstring LowerExtensionOf(std::wstring_view path) {
    const std::wstring name = FileNameOf(path);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : ToLower(name.substr(dot));
}

std::vector<std::wstring> ListFolder(const std::wstring& folder, EntryKind kind) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search)
        return names;
    // The opening call has already filled in the first entry, so the test for the next one comes
    // last.
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == (kind == EntryKind::Folders))
            names.emplace_back(name);
    } while (FindNextFileW(search.get(), &found));
    return names;
}

} // namespace base
