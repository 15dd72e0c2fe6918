/*
 * Reading goes through FileRangeReader, which opens the file once, records its size and checks
 * each requested range against it before ReadExactly fills the buffer; ReadFileBytes asks it for
 * one range covering the whole file. WriteFileReplacing keeps a fixed order: refuse a read-only
 * target, write and flush the temporary file, close it, then move it over the target. Both report
 * failure through their return value, as an empty optional or a system error code.
 */
#include "base/FileBytes.h"

#include "base/Handles.h"
#include "base/HeldFiles.h"

#include <string>

namespace base {

namespace {

// Deletion is not shared, so a reader left open on a path holds up WriteFileReplacing on that same
// path.
HANDLE OpenForReading(std::wstring_view path) {
    return CreateFileW(std::wstring(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool ReadExactly(HANDLE file, uint8_t* buffer, uint64_t count) {
    while (count > 0) {
        DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
        DWORD read = 0;
        // A short read is continued by the loop, but a successful read of zero bytes means the
        // file ended early; without that test the loop would never finish.
        if (!ReadFile(file, buffer, chunk, &read, nullptr) || read == 0)
            return false;
        buffer += read;
        count -= read;
    }
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(std::wstring_view path, uint64_t maxBytes) {
    FileRangeReader reader(path);
    if (!reader.IsOpen() || reader.Size() > maxBytes)
        return std::nullopt;
    return reader.Read(0, reader.Size());
}

unsigned long WriteFileReplacing(std::wstring_view path, std::span<const uint8_t> bytes) {
    std::wstring target(path);
    std::wstring temporary = target + ReplacingSuffix;
    // Windows refuses to replace a read-only file; Wine replaces it. A read-only file is one the
    // user has said must not change, on both.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a target that does not
    // exist yet would look read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    {
        // Opened without sharing, so the handle has to close at the end of this block or the move
        // below would fail.
        base::UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return GetLastError();
        const uint8_t* data = bytes.data();
        size_t left = bytes.size();
        DWORD error = 0;
        while (left > 0 && error == 0) {
            DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
            DWORD done = 0;
            if (!WriteFile(file.get(), data, chunk, &done, nullptr) || done != chunk)
                error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            data += chunk;
            left -= chunk;
        }
        if (error == 0 && !FlushFileBuffers(file.get()))
            error = GetLastError();
        if (error != 0) {
            // Closed first, because the unshared handle would block the deletion; the error code
            // is already saved.
            file.reset();
            DeleteFileW(temporary.c_str());
            return error;
        }
    }
    // A target another program holds for a moment (a scanner, a backup tool, a reader that does
    // not share deletion) is tried again for a while.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(HeldFileWait().count());
    while (
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // A target held open can also show up as access denied, so that code is retried until the
        // deadline as well.
        if ((error == ERROR_ACCESS_DENIED || IsHeldFileError(error)) && GetTickCount64() < deadline) {
            Sleep(100);
            continue;
        }
        DeleteFileW(temporary.c_str());
        return error ? error : ERROR_WRITE_FAULT;
    }
    return 0;
}

FileRangeReader::FileRangeReader(std::wstring_view path) : file_(OpenForReading(path)) {
    LARGE_INTEGER size{};
    if (IsOpen() && GetFileSizeEx(file_.get(), &size))
        size_ = static_cast<uint64_t>(size.QuadPart);
}

bool FileRangeReader::IsOpen() const {
    return static_cast<bool>(file_);
}

std::optional<std::vector<uint8_t>> FileRangeReader::Read(uint64_t offset, uint64_t count) const {
    // Testing the offset first keeps the subtraction from wrapping: with size 100, offset 90 and
    // count 20, 20 exceeds the remaining 10 and is refused.
    if (!IsOpen() || offset > size_ || count > size_ - offset)
        return std::nullopt;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    // The position belongs to the shared handle, so one reader serves one thread at a time.
    if (!SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN))
        return std::nullopt;
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        if (!ReadExactly(file_.get(), bytes.data(), count))
            return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace base
