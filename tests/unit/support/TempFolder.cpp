/*
 * Gives a test a folder of its own and reads or writes whole files by path. The constructor makes
 * the folder empty under the system's temporary path, and the destructor deletes it with its
 * contents. Write and Read turn a name into a path and hand it to the free functions. Failing to
 * create or write throws, while a failed open for reading yields an empty string.
 */
#include "support/TempFolder.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id separates programs running at once, the counter the folders within one:
    // process 812's second folder ends in "812-1".
    path_ = std::wstring(base) + L"tilescape-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
    // Process ids are reused, so a killed run may have left this name behind, and CreateDirectoryW
    // fails on an existing folder.
    std::filesystem::remove_all(path_);
    if (!CreateDirectoryW(path_.c_str(), nullptr))
        throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Files a test left read-only must not keep the folder alive.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::wstring TempFolder::Write(std::wstring_view name, std::string_view bytes) const {
    std::wstring path = File(name);
    WriteBytes(path, bytes);
    return path;
}

std::string TempFolder::Read(std::wstring_view name) const {
    return ReadBytes(File(name));
}

std::string ReadBytes(const std::wstring& path) {
    // Shared for deletion too: a test that reads a file while the program saves it must not make
    // the program's replacing of it fail.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    // Writing to a stream that did not open marks it failed, so the check below covers both.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write a test file");
}

std::wstring TestProgramFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring TestDataFolder() {
    return TestProgramFolder() + L"\\testdata";
}

} // namespace testing_support
