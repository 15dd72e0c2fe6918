// The one reader of the program's settings files. Every value of every settings file is read
// through ReadIniValue, with its exact matching rules: a section header must stand alone on its
// line, comments start in the first column, the key search does not stop at the next section and
// the first match wins.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// section: the whole header line with brackets ("[Options]"), or empty for anywhere in the file.
// expandPaths: a value naming an existing file relative to ThemeFolder comes back as a full path.
// The result is trimmed; empty when the file, the section or the key is missing.
std::wstring ReadIniValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                          bool expandPaths);

// Drops what the reader remembers of a file; the settings writer calls it after each save.
void ForgetIniFile(const std::wstring& path);

} // namespace shell
