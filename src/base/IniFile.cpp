// The reader scans a file from the top for each value. A theme is read with thousands of calls, so
// each file is parsed once into an index that answers exactly what the scan would answer, and the
// index is dropped as soon as the file's write time or size changes (or our writer saves it). The
// check of write time and size costs a trip to the file system; inside an IniReadBatch it is made
// once per file.
#include "base/IniFile.h"

#include "base/FileBytes.h"
#include "base/Paths.h"

#include "base/Text.h"
#include "base/Handles.h"

#include <windows.h>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace base {

namespace {

// Lower-cases short ASCII text into a buffer; anything else goes through ToLower.
class LowerText {
  public:
    explicit LowerText(std::wstring_view text) {
        if (text.size() <= std::size(buffer_)) {
            size_t i = 0;
            for (; i < text.size() && text[i] < 0x80; ++i)
                buffer_[i] =
                    (text[i] >= L'A' && text[i] <= L'Z') ? wchar_t(text[i] + (L'a' - L'A')) : text[i];
            if (i == text.size()) {
                view_ = std::wstring_view(buffer_, text.size());
                return;
            }
        }
        other_ = ToLower(text);
        view_ = other_;
    }
    std::wstring_view View() const { return view_; }

  private:
    wchar_t buffer_[64];
    std::wstring other_;
    std::wstring_view view_;
};

// The parsed file keeps its text as read, and the lower-cased keys and section headers in a second
// buffer; everything else is positions in those two, so that indexing a file of thousands of lines
// costs a handful of allocations.
struct ParsedIni {
    FILETIME writeTime{};
    ULONGLONG size = 0;
    std::wstring text;
    std::wstring lower; // the keys and headers, lower-cased, one after the other
    struct Line {
        std::wstring_view line;  // the whole line as read
        std::wstring_view value; // the trimmed text after the first "=" (whole line without one)
        bool carriesKey = false; // not empty and not a comment
    };
    std::vector<Line> lines;
    // Header line ("[...]", lower-cased) -> the first line with that text.
    std::unordered_map<std::wstring_view, size_t> headers;
    // Lower-cased trimmed key -> the lines, ascending, that carry it.
    std::unordered_map<std::wstring_view, std::vector<size_t>> keyLines;
};

struct CacheEntry {
    std::wstring path;
    std::shared_ptr<const ParsedIni> parsed;
    unsigned checkedInBatch = 0; // the batch in which the file was last found unchanged
};

constexpr size_t MaxCachedFiles = 16;
std::list<CacheEntry> cache; // most recently used first

int batchDepth = 0;
unsigned batchNumber = 0; // 0: no batch open

std::wstring_view TrimView(std::wstring_view text) {
    while (!text.empty() && text.front() <= L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= L' ')
        text.remove_suffix(1);
    return text;
}

// Appends the text lower-cased to a buffer whose room was reserved beforehand (so the views into it
// stay valid) and returns the view of what was appended.
std::wstring_view AppendLower(std::wstring& buffer, std::wstring_view text) {
    const size_t at = buffer.size();
    bool ascii = true;
    for (wchar_t c : text) {
        ascii = ascii && c < 0x80;
        buffer.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c);
    }
    if (!ascii) {
        // Lower-casing outside ASCII never changes the length of UTF-16 text.
        const std::wstring other = ToLower(text);
        buffer.replace(at, text.size(), other);
    }
    return std::wstring_view(buffer).substr(at, text.size());
}

std::shared_ptr<ParsedIni> Parse(std::string_view bytes) {
    auto parsed = std::make_shared<ParsedIni>();
    parsed->text = DecodeFileText(bytes);
    const std::wstring_view text = parsed->text;
    // A line gives at most its key and, as a header, itself: never more than twice the text.
    parsed->lower.reserve(2 * text.size());
    // Room for every line at once: a settings line is rarely shorter than ten characters.
    parsed->lines.reserve(text.size() / 10 + 1);
    size_t begin = 0;
    while (begin < text.size()) {
        // A plain loop: find_first_of calls into the C library once per character.
        size_t end = begin;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        const std::wstring_view line = text.substr(begin, end - begin);
        ParsedIni::Line info;
        info.line = line;
        const size_t index = parsed->lines.size();
        info.carriesKey = !line.empty() && line[0] != L'#' && line[0] != L';';
        if (info.carriesKey) {
            const size_t equals = line.find(L'=');
            std::wstring_view key;
            if (equals == std::wstring_view::npos) {
                info.value = TrimView(line);
            } else {
                key = AppendLower(parsed->lower, TrimView(line.substr(0, equals)));
                info.value = TrimView(line.substr(equals + 1));
            }
            parsed->keyLines[key].push_back(index);
            if (line[0] == L'[')
                parsed->headers.emplace(AppendLower(parsed->lower, line), index);
        }
        parsed->lines.push_back(info);
        // One line ending: LF, CR LF or a lone CR.
        begin = end + 1;
        if (end < text.size() && text[end] == L'\r' && begin < text.size() && text[begin] == L'\n')
            ++begin;
    }
    return parsed;
}

// The line where a section's scan starts: the first line equal to the header but for letter case.
std::optional<size_t> FindHeader(const ParsedIni& parsed, std::wstring_view lowerHeader) {
    if (!lowerHeader.empty() && lowerHeader[0] == L'[') {
        auto header = parsed.headers.find(lowerHeader);
        if (header == parsed.headers.end())
            return std::nullopt;
        return header->second;
    }
    for (size_t i = 0; i < parsed.lines.size(); ++i)
        if (parsed.lines[i].carriesKey && LowerText(parsed.lines[i].line).View() == lowerHeader)
            return i;
    return std::nullopt;
}

std::list<CacheEntry>::iterator Find(const std::wstring& path) {
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->path == path)
            return it;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (EqualsIgnoreCase(it->path, path))
            return it;
    return cache.end();
}

// The result stays valid until the next call into the cache.
const std::shared_ptr<const ParsedIni>& Load(const std::wstring& path) {
    static const std::shared_ptr<const ParsedIni> none;
    if (batchNumber != 0) {
        auto known = Find(path);
        if (known != cache.end() && known->checkedInBatch == batchNumber) {
            if (known != cache.begin())
                cache.splice(cache.begin(), cache, known);
            return cache.front().parsed;
        }
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ForgetIniFile(path);
        return none;
    }
    ULONGLONG size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    auto it = Find(path);
    if (it != cache.end()) {
        if (CompareFileTime(&it->parsed->writeTime, &info.ftLastWriteTime) == 0 && it->parsed->size == size) {
            it->checkedInBatch = batchNumber;
            cache.splice(cache.begin(), cache, it);
            return cache.front().parsed;
        }
        cache.erase(it);
    }
    constexpr uint64_t MaxSettingsBytes = 64 * 1024 * 1024;
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, MaxSettingsBytes);
    if (!bytes)
        return none;
    std::shared_ptr<ParsedIni> parsed =
        Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    parsed->writeTime = info.ftLastWriteTime;
    parsed->size = size;
    cache.push_front({path, parsed, batchNumber});
    if (cache.size() > MaxCachedFiles)
        cache.pop_back();
    return cache.front().parsed;
}

// A value that is empty or carries a drive or a colon can never name a file inside the theme
// folder, so those need no trip to the file system.
bool MayNameThemeFile(const std::wstring& value) {
    return !value.empty() && value.find(L':') == std::wstring::npos;
}

// A bare file name that the file system takes literally: no folder part, no wildcard, and no
// trailing dot or blank (which Windows would strip before looking).
bool IsPlainFileName(const std::wstring& value) {
    return value.find_first_of(L"\\/*?\"<>|") == std::wstring::npos && value.back() != L'.' &&
           value.back() != L' ';
}

// Inside a batch the theme folder is listed once, and bare names are looked up in that list
// (long and short names, lower-cased: the file system ignores letter case).
struct FolderListing {
    std::wstring folder;
    unsigned batch = 0;
    std::unordered_set<std::wstring_view> files;
    std::vector<std::wstring> names; // what the views in files point into
};
FolderListing listing;

const FolderListing& ListThemeFolder(std::wstring_view themeFolder) {
    if (listing.batch == batchNumber && listing.folder == themeFolder)
        return listing;
    listing.folder = themeFolder;
    listing.batch = batchNumber;
    listing.files.clear();
    listing.names.clear();
    WIN32_FIND_DATAW found{};
    base::UniqueFind search(FindFirstFileW((listing.folder + L"\\*").c_str(), &found));
    if (!search)
        return listing;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        listing.names.push_back(ToLower(found.cFileName));
        if (found.cAlternateFileName[0])
            listing.names.push_back(ToLower(found.cAlternateFileName));
    } while (FindNextFileW(search.get(), &found));
    // Views are taken once the names stop moving.
    listing.files.insert(listing.names.begin(), listing.names.end());
    return listing;
}

} // namespace

std::wstring ReadIniValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                          std::wstring_view expandIn) {
    const std::shared_ptr<const ParsedIni>& parsed = Load(path);
    if (!parsed)
        return {};

    // The scan starts at the first line that equals the header exactly (but for letter case), or
    // at the top when no header is given; the first line from there on with the key wins, in
    // whatever section it stands.
    size_t start = 0;
    if (!section.empty()) {
        std::optional<size_t> header = FindHeader(*parsed, LowerText(section).View());
        if (!header)
            return {};
        start = *header;
    }
    auto lines = parsed->keyLines.find(LowerText(key).View());
    if (lines == parsed->keyLines.end())
        return {};
    auto line = std::lower_bound(lines->second.begin(), lines->second.end(), start);
    if (line == lines->second.end())
        return {};

    std::wstring value(parsed->lines[*line].value);
    if (!expandIn.empty() && MayNameThemeFile(value)) {
        std::wstring full = std::wstring(expandIn) + L"\\" + value;
        if (batchNumber != 0 && IsPlainFileName(value))
            return ListThemeFolder(expandIn).files.contains(LowerText(value).View()) ? full : value;
        if (FileExists(full))
            return full;
    }
    return value;
}

void ForgetIniFile(const std::wstring& path) {
    cache.remove_if([&](const CacheEntry& entry) { return EqualsIgnoreCase(entry.path, path); });
    listing = FolderListing(); // the file may be new in the theme folder
}

IniReadBatch::IniReadBatch() {
    if (batchDepth++ == 0) {
        static unsigned lastBatch = 0;
        if (++lastBatch == 0)
            ++lastBatch;
        batchNumber = lastBatch;
    }
}

IniReadBatch::~IniReadBatch() {
    if (--batchDepth == 0) {
        batchNumber = 0;
        listing = FolderListing();
    }
}

} // namespace base
