// The plug-in list file (TQPLUG.INI) as the program keeps it while it loads no plug-ins itself:
// whatever the theme brought after the file's head is carried over as text, so that saving the
// tiles never drops a theme's plug-in entries.
#pragma once

#include "base/SettingsFile.h"

#include <optional>
#include <string>
#include <vector>

namespace tiles {

// The file's lines after its head (the leading comment and empty lines), as they stand. A missing
// file gives no lines; a file that is there but cannot be read gives none at all (nullopt), and
// is then not to be written back.
std::optional<std::vector<std::wstring>> ReadPlugInSections(const std::wstring& path);

// The whole file: its head, an empty line, then the kept lines.
base::SettingsFile FormatPlugInList(const std::vector<std::wstring>& sections);

} // namespace tiles
