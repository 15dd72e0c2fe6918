// Paging, titles, shortening and placement of the menu windows.
#include "menus/MenuLayout.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>

namespace menus {

// Compares the height of all entries plus the top and bottom pictures with the work area. With 40
// entries of 20 pixels, a top of 20, a bottom of 10 and 600 available, 830 does not fit, so a page
// holds 570 / 20 - 1 = 27. An item height of 0 or less would break the division and means no
// paging.
Paging PageFor(int entryCount, int workAreaHeight, int topHeight, int bottomHeight, int itemHeight) {
    Paging paging{false, entryCount};
    if (itemHeight <= 0)
        return paging;
    if (workAreaHeight < entryCount * itemHeight + bottomHeight + topHeight) {
        paging.paged = true;
        // One item's room goes to the scroll item. At least one entry per page, however small the
        // screen, so that paging always moves.
        paging.pageSize = std::max(1, (workAreaHeight - bottomHeight - topHeight) / itemHeight - 1);
        // Matters for an empty menu, where the minimum of 1 would exceed the 0 entries there are.
        paging.pageSize = std::min(paging.pageSize, entryCount);
    }
    return paging;
}

// With 10 entries and pages of 4 the offsets run 0, 4, 6 and then stay at 6. PageOffsetShowing
// repeats this arithmetic, so a change here must be made there too.
int NextPageOffset(int offset, int pageSize, int entryCount) {
    if (offset + pageSize < entryCount) {
        offset += pageSize;
        if (offset + pageSize > entryCount)
            offset = entryCount - pageSize;
    }
    return std::max(0, offset);
}

// Steps back from wherever the page stands, so after a shortened last page the offsets differ from
// those on the way down: 6, 2, 0 rather than 6, 4, 0.
int PreviousPageOffset(int offset, int pageSize) {
    return std::max(0, offset - pageSize);
}

// With offsetXText at 50, Down covers 48 to 61 and Up 63 to 79; the single column 62 between them
// belongs to neither.
ScrollZone ScrollZoneAt(int x, int offsetXText) {
    if (x >= offsetXText - 2 && x < offsetXText + 12)
        return ScrollZone::Down;
    if (x > offsetXText + 12 && x < offsetXText + 30)
        return ScrollZone::Up;
    return ScrollZone::None;
}

// Tries the fixed names first, then the list marks, and takes what is left as a folder path. The
// folder branch drops the last character without looking at it, so a path must arrive with its
// closing backslash.
std::wstring TitleOfInitText(std::wstring_view initText, const std::wstring& contentTitle,
                             const std::function<std::wstring(const std::wstring&)>& displayNameOfDrive) {
    static const std::pair<std::wstring_view, const wchar_t*> named[] = {
        {L"TQ/DRV", L"Drives"}, {L"TQ/OPT", L"Options"}, {L"TQ/QUIT", L"Exit"},
        {L"TQ/TOOL", L"Tools"}, {L"TQ/TSK", L"Tasks"},
    };
    for (const auto& [text, title] : named)
        if (initText == text)
            return title;
    if (initText.find(ContentListMark) != std::wstring_view::npos)
        return contentTitle;
    if (initText.find(TaskListMark) != std::wstring_view::npos)
        return L"Tasks";
    // The last component of a folder path that ends with "\".
    std::wstring_view folder = initText.substr(0, initText.empty() ? 0 : initText.size() - 1);
    // "c:\Games\" has become "c:\Games" here and yields "Games"; "c:\" has become "c:", which has
    // no backslash and is kept whole for the drive test.
    const std::size_t slash = folder.rfind(L'\\');
    std::wstring name(slash == std::wstring_view::npos ? folder : folder.substr(slash + 1));
    if (base::IsDriveRoot(name) && displayNameOfDrive)
        return displayNameOfDrive(name + L"\\");
    return name;
}

std::wstring ShortenTitle(const std::wstring& title, int maxWidth, const MeasureText& width) {
    if (title.empty() || width(title) <= maxWidth)
        return title;
    std::wstring text = title.substr(0, base::LongestFitting(title.size(), [&](std::size_t n) {
                                         return width(title.substr(0, n)) <= maxWidth;
                                     }));
    // The dots are not measured: they take the place of the last three characters that fitted, so
    // 12 fitting characters become 9 and "...". The min lets a title with fewer than three left
    // shrink to the dots alone.
    text.erase(text.size() - std::min<std::size_t>(3, text.size()));
    return text + L"...";
}

std::optional<std::wstring> ShortenCaption(const std::wstring& caption, int maxWidth,
                                           const MeasureText& width) {
    if (width(caption) <= maxWidth)
        return std::nullopt;
    // Unlike ShortenTitle, this measures each candidate together with its dots.
    const std::size_t kept = base::LongestFitting(
        caption.size(), [&](std::size_t n) { return width(caption.substr(0, n) + L"...") <= maxWidth; });
    return caption.substr(0, kept) + L"...";
}

int TaskCaptionLimit(const std::function<std::uint32_t(int x)>& pixelAt, int rowWidth, int offsetX,
                     bool iconRequested, int maxPixElmt) {
    const int start = iconRequested ? offsetX - 14 : offsetX;
    // Keeps pixelAt from being asked for a column outside the row.
    if (start < 0 || start >= rowWidth)
        return maxPixElmt;
    const std::uint32_t first = pixelAt(start);
    int x = start;
    while (x < rowWidth && pixelAt(x) == first)
        ++x;
    // With offsetX at 30 and the run ending at 200, an item with an icon gets the whole run from
    // 16, which is 184; one without starts at 30 and gives up 4 pixels at the end, leaving 166.
    const int limit = iconRequested ? x - offsetX + 14 : x - offsetX - 4;
    return limit < 50 ? maxPixElmt : limit;
}

POINT SubmenuPosition(const RECT& parentForm, int parentPictureWidth, int itemTop, int topHeight, SIZE child,
                      const RECT& workArea, bool overlap, int overlapOffset) {
    const int overlapBy = overlap ? overlapOffset : 0;
    POINT at{parentForm.left + parentPictureWidth - overlapBy, parentForm.top + itemTop - topHeight};
    if (at.y + child.cy > workArea.bottom)
        at.y = workArea.bottom - child.cy;
    // The overlap changes sign on the left side so the child still covers the parent's edge by the
    // same amount: a parent at 800, a child 180 wide and an overlap of 10 give 630, with the
    // child's right edge at 810.
    if (at.x + child.cx > workArea.right)
        at.x = parentForm.left - child.cx + overlapBy;
    // Comes last because the flip to the left is what can push x below 0.
    if (at.x < 0)
        at.x = 0;
    return at;
}

POINT RootPosition(RootPlacement placement, const RECT& anchor, SIZE menu, const RECT& workArea) {
    POINT at{};
    if (placement == RootPlacement::AtPoint) {
        at = {anchor.left, anchor.top};
        if (at.y < 0)
            at.y = 0;
        if (at.y + menu.cy > workArea.bottom)
            at.y = workArea.bottom - menu.cy;
        if (at.x + menu.cx > workArea.right)
            at.x = workArea.right - menu.cx;
        return at;
    }
    if (placement == RootPlacement::AboveTile) {
        at = {anchor.left, anchor.top - menu.cy};
        if (at.y < workArea.top)
            at.y = anchor.bottom;
        if (at.x + menu.cx > workArea.right)
            at.x = workArea.right - menu.cx;
        return at;
    }
    at = {anchor.right, anchor.top};
    if (at.y < 0)
        at.y = 0;
    if (at.y + menu.cy > workArea.bottom)
        at.y = workArea.bottom - menu.cy;
    if (at.x + menu.cx > workArea.right) {
        at.x = anchor.left - menu.cx;
        // A menu moved to the left side is measured from the tile's bottom, not its top. With the
        // work area ending at 1000, a tile from 500 to 600 and a menu 450 high, 600 + 450 passes
        // the end, so y becomes 550.
        if (anchor.bottom + menu.cy > workArea.bottom)
            at.y = workArea.bottom - menu.cy;
    }
    return at;
}

} // namespace menus
