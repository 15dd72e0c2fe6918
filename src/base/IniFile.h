// The one reader of the program's settings files. Every value of every settings file is read
// through ReadIniValue, with its exact matching rules: a section header must stand alone on its
// line, comments start in the first column, the key search does not stop at the next section and
// the first match wins.
#pragma once

#include <string>
#include <string_view>

namespace base {

// section: the whole header line with brackets ("[Options]"), or empty for anywhere in the file.
// expandIn: a theme folder; a value naming an existing file relative to it comes back as a full
// path. Empty: values come back as they stand.
// The result is trimmed; empty when the file, the section or the key is missing.
std::wstring ReadIniValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                          std::wstring_view expandIn = {});

// Drops what the reader remembers of a file; the settings writer calls it after each save.
void ForgetIniFile(const std::wstring& path);

// While one of these lives, a file the reader has already looked at is taken as unchanged, so a
// loader that reads hundreds of values from one file asks the file system about it once. Only
// our own writer changes settings files in the middle of a load, and it tells the reader. Nests.
class IniReadBatch {
  public:
    IniReadBatch();
    ~IniReadBatch();
    IniReadBatch(const IniReadBatch&) = delete;
    IniReadBatch& operator=(const IniReadBatch&) = delete;
};

} // namespace base
