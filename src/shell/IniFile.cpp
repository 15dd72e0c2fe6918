// The reader scans a file from the top for each value. A theme is read with thousands of calls, so
// each file is parsed once into an index that answers exactly what the scan would answer, and the
// index is dropped as soon as the file's write time or size changes (or our writer saves it).
#include "shell/IniFile.h"

#include "shell/Text.h"
#include "shell/ThemePaths.h"
#include "ui/Handles.h"

#include <windows.h>

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace shell {

namespace {

struct ParsedIni {
    FILETIME writeTime{};
    ULONGLONG size = 0;
    std::vector<std::wstring> values; // per line: the trimmed text after the first "="
    // Lower-cased whole line -> first line with that text (where a section header is found).
    std::unordered_map<std::wstring, size_t> firstLine;
    // Lower-cased trimmed key -> the lines, ascending, that carry it (comments and empty lines
    // never carry a key).
    std::unordered_map<std::wstring, std::vector<size_t>> keyLines;
};

struct CacheEntry {
    std::wstring path;
    std::shared_ptr<const ParsedIni> parsed;
};

constexpr size_t MaxCachedFiles = 16;
std::list<CacheEntry> cache; // most recently used first

bool IsComment(const std::wstring& line) { return !line.empty() && (line[0] == L'#' || line[0] == L';'); }

std::shared_ptr<ParsedIni> Parse(const std::string& bytes) {
    auto parsed = std::make_shared<ParsedIni>();
    std::vector<std::wstring> lines = SplitLines(DecodeFileText(bytes));
    parsed->values.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (line.empty() || IsComment(line))
            continue;
        parsed->firstLine.emplace(ToLower(line), i);
        size_t equals = line.find(L'=');
        std::wstring key = equals == std::wstring::npos ? std::wstring() : Trim(line.substr(0, equals));
        parsed->values[i] = Trim(equals == std::wstring::npos ? line : line.substr(equals + 1));
        parsed->keyLines[ToLower(key)].push_back(i);
    }
    return parsed;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    ui::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 64 * 1024 * 1024)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() ||
           (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

std::shared_ptr<const ParsedIni> Load(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ForgetIniFile(path);
        return nullptr;
    }
    ULONGLONG size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (!EqualsIgnoreCase(it->path, path))
            continue;
        if (CompareFileTime(&it->parsed->writeTime, &info.ftLastWriteTime) == 0 && it->parsed->size == size) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().parsed;
        }
        cache.erase(it);
        break;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    std::shared_ptr<ParsedIni> parsed = Parse(bytes);
    parsed->writeTime = info.ftLastWriteTime;
    parsed->size = size;
    cache.push_front({path, parsed});
    if (cache.size() > MaxCachedFiles)
        cache.pop_back();
    return parsed;
}

bool IsExistingFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::wstring ReadIniValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                          bool expandPaths) {
    std::shared_ptr<const ParsedIni> parsed = Load(path);
    if (!parsed)
        return {};

    // The scan starts at the first line that equals the header exactly (but for letter case), or
    // at the top when no header is given; the first line from there on with the key wins, in
    // whatever section it stands.
    size_t start = 0;
    if (!section.empty()) {
        auto header = parsed->firstLine.find(ToLower(section));
        if (header == parsed->firstLine.end())
            return {};
        start = header->second;
    }
    auto lines = parsed->keyLines.find(ToLower(key));
    if (lines == parsed->keyLines.end())
        return {};
    auto line = std::lower_bound(lines->second.begin(), lines->second.end(), start);
    if (line == lines->second.end())
        return {};

    std::wstring value = parsed->values[*line];
    if (expandPaths && !ThemeFolder.empty()) {
        std::wstring full = ThemeFolder + L"\\" + value;
        if (IsExistingFile(full))
            return full;
    }
    return value;
}

void ForgetIniFile(const std::wstring& path) {
    cache.remove_if([&](const CacheEntry& entry) { return EqualsIgnoreCase(entry.path, path); });
}

} // namespace shell
