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

// A settings file whose reading stopped at a bad value: saving would write only what was read, so
// the file as it was is kept beside it (".bad"). `note` is the line that tells the user where, or
// that no copy could be made; without a copy the file must not be written back.
struct PartlyReadFile {
    bool kept = false;
    std::wstring note;
};
PartlyReadFile KeepPartlyReadFile(const std::wstring& path);

} // namespace base
