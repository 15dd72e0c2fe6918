/*
 * Converts a menu's comma-separated content list into the entries an editor shows and back, and
 * moves entries within it. EditorEntries replaces item codes with captions and ContentListOf
 * reverses this by comparing text, both through the one caption table. Other elements pass through
 * unchanged.
 */
#include "menus/ContentListEditing.h"

#include "menus/MenuContent.h"

#include "base/Text.h"

namespace menus {

// A caption's position is its item code, from 0 for the divider to 29 for UpTime. Reordering or
// inserting captions would change what existing lists mean.
const std::array<const wchar_t*, 30> ItemCodeCaptions = {
    L"------ Divider ------",
    L"Start Menu",
    L"Common Start Menu (NT)",
    L"Programs Menu",
    L"Common Programs Menu (NT)",
    L"Favorites",
    L"My Documents",
    L"My Images",
    L"Recents",
    L"Quick Launch",
    L"Drives",
    L"Tilescape Options",
    L"Exit Options",
    L"Tools Options",
    L"Tilescape Configuration",
    L"Tilescape Menu Editor",
    L"Tilescape Themes",
    L"Quit Tilescape",
    L"Tasks List",
    L"Logoff",
    L"Shutdown",
    L"Restart",
    L"Exit Dialog",
    L"Find",
    L"Run",
    L"Format Floppy",
    L"Date & Time",
    L"Date",
    L"Time",
    L"UpTime",
};

std::vector<std::wstring> EditorEntries(std::wstring_view contentList) {
    std::vector<std::wstring> entries;
    const std::wstring list = base::Trim(contentList);
    if (list.empty())
        return entries;
    for (const std::wstring& element : SplitAtCommas(list)) {
        const std::optional<int> code = ItemCode(element);
        entries.push_back(code ? ItemCodeCaptions[static_cast<size_t>(*code)] : element);
    }
    return entries;
}

std::wstring ContentListOf(const std::vector<std::wstring>& entries) {
    std::wstring list;
    for (const std::wstring& entry : entries) {
        if (!list.empty())
            list += L',';
        std::wstring element = entry;
        // Only an exact match, case included, becomes a code: "Run" is written as 24, while "run"
        // stays text.
        for (size_t code = 0; code < ItemCodeCaptions.size(); ++code)
            if (entry == ItemCodeCaptions[code]) {
                element = std::to_wstring(code);
                break;
            }
        list += element;
    }
    return list;
}

bool FitsInContentList(std::wstring_view path) {
    // The list has no escape for its separator, so a path with a comma would be read back as two
    // elements.
    return path.find(L',') == std::wstring_view::npos;
}

std::vector<std::wstring> DroppedAt(std::vector<std::wstring> entries, int from, int to) {
    const int count = static_cast<int>(entries.size());
    if (from < 0 || from >= count || from == to)
        return entries;
    std::wstring moved = std::move(entries[static_cast<size_t>(from)]);
    entries.erase(entries.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    // A target outside the list means the end, which is count - 1 now that one entry is out.
    const int at = to < 0 || to >= count ? count - 1 : to;
    entries.insert(entries.begin() + at, std::move(moved));
    return entries;
}

std::wstring LongEntryHint(std::wstring_view entry) {
    return entry.size() > 25 ? std::wstring(entry) : std::wstring();
}

} // namespace menus
