#include "plugins/ModulesIni.h"

#include "base/SettingsFile.h"
#include "base/Text.h"

#include <optional>

namespace plugins {

namespace {

bool IsComment(std::wstring_view line) {
    return !line.empty() && (line[0] == L'#' || line[0] == L';');
}

bool IsSectionHead(std::wstring_view trimmed) {
    return trimmed.size() >= 2 && trimmed.front() == L'[' && trimmed.back() == L']';
}

// The key of a "key = value" line, trimmed; none for comments, heads and lines without "=".
std::optional<std::wstring> KeyOf(std::wstring_view line) {
    if (IsComment(line))
        return std::nullopt;
    size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos)
        return std::nullopt;
    return base::Trim(line.substr(0, equals));
}

struct Place {
    std::optional<size_t> head;    // the section's head line
    std::optional<size_t> keyLine; // the key's line inside the section
    size_t sectionEnd = 0;         // one past the section's last line that is not empty
};

Place Find(const std::vector<std::wstring>& lines, std::wstring_view section, std::wstring_view key) {
    Place place;
    const std::wstring wantedSection = base::Trim(section);
    const std::wstring wantedKey = base::Trim(key);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring trimmed = base::Trim(lines[i]);
        if (!IsComment(lines[i]) && IsSectionHead(trimmed)) {
            if (place.head)
                break; // the next section
            if (base::EqualsIgnoreCase(trimmed, wantedSection)) {
                place.head = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (!place.head)
            continue;
        if (!trimmed.empty())
            place.sectionEnd = i + 1;
        if (!place.keyLine) {
            std::optional<std::wstring> lineKey = KeyOf(lines[i]);
            if (lineKey && base::EqualsIgnoreCase(*lineKey, wantedKey))
                place.keyLine = i;
        }
    }
    return place;
}

std::vector<std::wstring> BodyLines(std::wstring_view fileText) {
    std::vector<std::wstring> lines = base::SplitLines(fileText);
    // The head of an earlier save, by this library or the program's settings writer: "# title",
    // the writer's line, "# DO NOT EDIT !".
    if (lines.size() >= 3 && IsComment(lines[0]) && lines[1] == base::SettingsSecondComment &&
        IsComment(lines[2]))
        lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
}

} // namespace

std::wstring ReadModulesValue(std::wstring_view fileText, std::wstring_view section, std::wstring_view key) {
    const std::vector<std::wstring> lines = base::SplitLines(fileText);
    Place place = Find(lines, section, key);
    if (!place.keyLine)
        return {};
    const std::wstring& line = lines[*place.keyLine];
    return base::Trim(std::wstring_view(line).substr(line.find(L'=') + 1));
}

std::vector<std::wstring> LinesWithModulesValue(std::wstring_view fileText, std::wstring_view section,
                                                std::wstring_view key, std::wstring_view value) {
    std::wstring oneLine(value);
    for (wchar_t& c : oneLine)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    std::vector<std::wstring> lines = BodyLines(fileText);
    Place place = Find(lines, section, key);
    if (place.keyLine) {
        const std::wstring& old = lines[*place.keyLine];
        lines[*place.keyLine] =
            base::Trim(std::wstring_view(old).substr(0, old.find(L'='))) + L" = " + oneLine;
    } else if (place.head) {
        lines.insert(lines.begin() + place.sectionEnd, base::Trim(key) + L" = " + oneLine);
    } else {
        lines.push_back(L"");
        lines.push_back(base::Trim(section));
        lines.push_back(base::Trim(key) + L" = " + oneLine);
    }
    return lines;
}

} // namespace plugins
