// The geometry and text decisions of the menu windows, as plain functions: paging, the scroll
// item's zones, titles and their shortening, caption shortening, the width a task item may use,
// and where submenus and root menus go on the screen.
#pragma once

#include "menus/MenuCascade.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace menus {

// How many entries a menu shows. Dividers count as full items in the test.
struct Paging {
    bool paged = false;
    int pageSize = 0;
};
Paging PageFor(int entryCount, int workAreaHeight, int topHeight, int bottomHeight, int itemHeight);

// The first entry of the next page: one page further, but the last page is always a full one (it
// may repeat entries of the page before). Unchanged when the page shown is the last.
int NextPageOffset(int offset, int pageSize, int entryCount);
// One page back, not below the first entry.
int PreviousPageOffset(int offset, int pageSize);

// The two arrows of the scroll item, by the pointer's x in the item.
enum class ScrollZone { None, Down, Up };
ScrollZone ScrollZoneAt(int x, int offsetXText);

// The title of a menu built from initText (the folder actually listed for folders). The display
// name of a drive root ("c:") is asked of displayNameOfDrive with the root ("c:\").
std::wstring TitleOfInitText(std::wstring_view initText, const std::wstring& contentTitle,
                             const std::function<std::wstring(const std::wstring&)>& displayNameOfDrive);

using MeasureText = std::function<int(const std::wstring&)>;

// The title cut to maxWidth: characters taken off the end while it is too wide, then three more
// replaced by "...". Unchanged when it fits. Ends for any limit, 0 and negative ones included.
std::wstring ShortenTitle(const std::wstring& title, int maxWidth, const MeasureText& width);

// The caption cut to maxWidth with "..." (one character less at a time, never below "..."), or
// nothing when it fits. Ends for any limit, 0 and negative ones included.
std::optional<std::wstring> ShortenCaption(const std::wstring& caption, int maxWidth,
                                           const MeasureText& width);

// The caption width a task item may use: the run of pixels equal to the first one along the row
// of its background picture where the text sits, from the caption's left edge (14 pixels further
// left when the item asked for an icon). Below 50 pixels the skin's limit applies.
int TaskCaptionLimit(const std::function<std::uint32_t(int x)>& pixelAt, int rowWidth, int offsetX,
                     bool iconRequested, int maxPixElmt);

// Where a submenu goes: beside its parent's menu picture at the height of the item that opened it,
// moved up to stay above the work area's bottom, to the parent's left when it would leave the work
// area on the right, never left of 0.
POINT SubmenuPosition(const RECT& parentForm, int parentPictureWidth, int itemTop, int topHeight, SIZE child,
                      const RECT& workArea, bool overlap, int overlapOffset);

// Where a root menu goes: AtPoint puts its top-left at the anchor's top-left, BesideTile at the
// right edge of the anchor (the tile's window) or, when that would leave the work area, at its
// left; both then keep it inside the work area. AboveTile puts its bottom on the anchor's top, or
// its top on the anchor's bottom when it would pass the top, and its left at the anchor's left
// unless it would pass the right edge.
POINT RootPosition(RootPlacement placement, const RECT& anchor, SIZE menu, const RECT& workArea);

} // namespace menus
