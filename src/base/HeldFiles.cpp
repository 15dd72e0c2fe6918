/*
 * Tells a file that is briefly held by another program from one that is missing or cannot be read
 * at all, by trying to read it until it succeeds or the wait runs out. The length of the wait is
 * one process-wide value, which the file replacement in FileBytes.cpp uses too.
 */
#include "base/HeldFiles.h"

#include "base/Handles.h"

#include <windows.h>

#include <atomic>

namespace base {

namespace {

// In milliseconds, so 10 seconds unless SetHeldFileWait changes it; atomic because threads may
// read and set it at once.
std::atomic<long long> heldFileWaitMs{10000};

// Opens the file and reads its first byte: a range locked by its holder fails only at the read.
DWORD TryToRead(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return GetLastError();
    char first = 0;
    DWORD read = 0;
    // An empty file passes: the read succeeds with zero bytes.
    if (!ReadFile(file.get(), &first, 1, &read, nullptr))
        return GetLastError();
    return ERROR_SUCCESS;
}

} // namespace

bool IsHeldFileError(unsigned long error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

FileReadability WaitUntilReadable(const std::wstring& path) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(HeldFileWait().count());
    for (;;) {
        const DWORD error = TryToRead(path);
        if (error == ERROR_SUCCESS)
            return FileReadability::Readable;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileReadability::Missing;
        // Tested after the attempt, so even a wait of 0 tries once. Errors other than a hold, such
        // as access denied, end the loop at once.
        if (!IsHeldFileError(error) || GetTickCount64() >= deadline)
            return FileReadability::Unreadable;
        Sleep(100);
    }
}

std::wstring UnreadableFileMessage(const std::wstring& path) {
    return path + L" cannot be read (another program may be holding it).\r\n"
                  L"The defaults are used for now, and the file is left as it is.";
}

// Returns the previous wait so that a caller can put it back; a loop already running keeps its
// deadline.
std::chrono::milliseconds SetHeldFileWait(std::chrono::milliseconds wait) {
    return std::chrono::milliseconds(heldFileWaitMs.exchange(wait.count()));
}

std::chrono::milliseconds HeldFileWait() {
    return std::chrono::milliseconds(heldFileWaitMs.load());
}

} // namespace base
