#include "base/KeptCopy.h"

#include "base/FileBytes.h"

#include <windows.h>

namespace base {

namespace {

// Settings files are small; a larger file is not one the program would write over.
constexpr uint64_t MaxKeptBytes = 64u * 1024 * 1024;
constexpr int MaxCopies = 99;

} // namespace

std::wstring KeepCopyBeside(const std::wstring& path, std::wstring_view suffix) {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, MaxKeptBytes);
    if (!bytes)
        return {};
    for (int number = 1; number <= MaxCopies; ++number) {
        std::wstring copy = path + std::wstring(suffix) + (number > 1 ? std::to_wstring(number) : L"");
        const DWORD attributes = GetFileAttributesW(copy.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return WriteFileReplacing(copy, *bytes) == 0 ? copy : std::wstring();
        // A name already taken is never written over: by the same bytes, that is the copy.
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && ReadFileBytes(copy, MaxKeptBytes) == bytes)
            return copy;
    }
    return {};
}

PartlyReadFile KeepPartlyReadFile(const std::wstring& path) {
    const std::wstring kept = KeepCopyBeside(path, L".bad");
    if (kept.empty())
        return {false, L"\r\nNo copy of " + path + L" could be kept, so it is not written back."};
    return {true, L"\r\nThe file as it was is kept as " + kept};
}

} // namespace base
