// Keeping a file as it was before the program writes over it: a copy beside it, under a name no
// earlier, different copy holds, so that nothing the user had is lost to a save.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Copies `path` to path + suffix, or to path + suffix + "2", "3" ... when an earlier copy with
// other bytes holds the name (an earlier copy with the same bytes is taken as it is). The copy
// is written through a temporary file. Returns the copy's path; empty when the file cannot be
// read or no copy could be written.
std::wstring KeepCopyBeside(const std::wstring& path, std::wstring_view suffix);

} // namespace base
