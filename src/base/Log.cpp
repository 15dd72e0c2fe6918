/*
 * Appends time-stamped UTF-8 lines to a log file, opening and closing it for each line, and trims
 * the file once it has grown past its limit. One mutex guards both the chosen path and the whole
 * write-and-trim sequence, so threads cannot mix lines or lose one to a trim.
 */
#include "base/Log.h"

#include "base/FileBytes.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace base {

namespace {

constexpr std::uint64_t MaxLogBytes = 1024 * 1024;

std::mutex logLock;
std::wstring logPath; // empty: beside the program

// Call with logLock held, since it reads logPath.
std::wstring LogPath() {
    return logPath.empty() ? ProgramFolder() + L"Tilescape.log" : logPath;
}

// Keeps the newer half of the file, from the start of a line.
void DropOlderHalf(const std::wstring& path) {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, 4 * MaxLogBytes);
    // A log that cannot be read back is deleted rather than left to grow.
    if (!bytes) {
        DeleteFileW(path.c_str());
        return;
    }
    std::size_t from = bytes->size() / 2;
    // Moves on until the byte before is a line feed, which also avoids starting inside a
    // multi-byte character.
    while (from < bytes->size() && (*bytes)[from - 1] != '\n')
        ++from;
    WriteFileReplacing(path, std::span<const uint8_t>(bytes->data() + from, bytes->size() - from));
}

} // namespace

std::wstring SetLogPath(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(logLock);
    std::wstring previous = logPath;
    logPath = path;
    return previous;
}

void Log(std::wstring_view line) {
    try {
        // The mutex is not recursive: nothing called while it is held may call Log.
        std::lock_guard<std::mutex> hold(logLock);
        const std::wstring path = LogPath();
        SYSTEMTIME now{};
        GetLocalTime(&now);
        wchar_t stamp[32] = {};
        swprintf(stamp, 32, L"%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                 now.wMinute, now.wSecond);
        const std::string text = EncodeUtf8(std::wstring(stamp) + std::wstring(line) + L"\r\n");
        {
            // The inner scope closes the handle before trimming; it does not share delete access,
            // so DeleteFileW would fail while it is open.
            UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file)
                return;
            DWORD written = 0;
            WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            LARGE_INTEGER size{};
            if (!GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) <= MaxLogBytes)
                return;
        }
        DropOlderHalf(path);
    } catch (...) {
        // The log is never why the program stops.
    }
}

} // namespace base
