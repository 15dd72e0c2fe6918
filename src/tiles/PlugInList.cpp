#include "tiles/PlugInList.h"

#include "base/FileBytes.h"
#include "base/Paths.h"
#include "base/Text.h"

namespace tiles {

namespace {

constexpr uint64_t MaxListBytes = 16u * 1024 * 1024;

bool IsHeadLine(const std::wstring& line) {
    std::wstring trimmed = base::Trim(line);
    return trimmed.empty() || line.front() == L'#' || line.front() == L';';
}

} // namespace

std::optional<std::vector<std::wstring>> ReadPlugInSections(const std::wstring& path) {
    if (!base::FileExists(path))
        return std::vector<std::wstring>{};
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(path, MaxListBytes);
    if (!bytes)
        return std::nullopt;
    std::vector<std::wstring> lines = base::SplitLines(
        base::DecodeFileText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    size_t first = 0;
    while (first < lines.size() && IsHeadLine(lines[first]))
        ++first;
    return std::vector<std::wstring>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
}

base::SettingsFile FormatPlugInList(const std::vector<std::wstring>& sections) {
    base::SettingsFile file(L" TILESCAPE Modules List");
    file.Line();
    for (const std::wstring& line : sections)
        file.Line(line);
    return file;
}

} // namespace tiles
