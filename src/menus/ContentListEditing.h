// A content list as the menu editor shows and edits it: each item code by its caption, any other
// element (a folder, a file, a ">"-marked element) as it stands.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace menus {

// The menu editor's caption of each item code, by code.
extern const std::array<const wchar_t*, 30> ItemCodeCaptions;

// The list's elements, trimmed: an item code by its caption, anything else unchanged.
std::vector<std::wstring> EditorEntries(std::wstring_view contentList);

// The content list of the editor's entries: an entry that is exactly a caption becomes its code,
// any other stays as it is; joined with "," and no trailing comma.
std::wstring ContentListOf(const std::vector<std::wstring>& entries);

// The entries after entry `from` was dragged onto entry `to` (-1: below the last entry): taken out
// and put in at the place of `to`, or at the end.
std::vector<std::wstring> DroppedAt(std::vector<std::wstring> entries, int from, int to);

// The list's hint for the entry under the mouse: the entry itself when it is longer than 25
// characters (more than the list shows), otherwise none.
std::wstring LongEntryHint(std::wstring_view entry);

// Whether a path can be an element of a content list: a "," in it would split it in two.
bool FitsInContentList(std::wstring_view path);

} // namespace menus
