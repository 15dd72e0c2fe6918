// The plug-ins' settings file, MODULES.INI in the theme folder, as text: sections of "key = value"
// lines. Section and key names match without regard to letter case, and a key is looked up only
// inside its own section, so two plug-ins may use the same key names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plugins {

// The title of the file's first comment line.
inline constexpr wchar_t ModulesIniTitle[] = L"TILESCAPE Plug-in Settings";

// section: with its brackets ("[TQVWM]"). The trimmed value, or empty when the file has none.
std::wstring ReadModulesValue(std::wstring_view fileText, std::wstring_view section, std::wstring_view key);

// The file's lines after setting one value, without the comment lines the settings writer puts on
// top (the head of an earlier save is dropped, so it is not repeated). An existing key keeps
// its line and place; a new key goes at the end of its section; a new section at the end of the
// file. Line breaks in the value become blanks, so a value never makes a line of its own.
std::vector<std::wstring> LinesWithModulesValue(std::wstring_view fileText, std::wstring_view section,
                                                std::wstring_view key, std::wstring_view value);

} // namespace plugins
