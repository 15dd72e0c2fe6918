/*
 * Works out from plain numbers where the task tiles sit, how wide they are and what a press on one
 * does. For a new window the caller repairs the start point with RepairStartPoint before
 * PlaceNewTask picks the slot and list index; when a tile goes, CloseGap moves later ones up. The
 * tick uses FitWidths on a horizontal bar and StripWorkArea for the screen left over. No state is
 * kept between calls, and slots must come in list order, since index and place on the bar belong
 * together.
 */
#include "taskbar/TaskLayout.h"

#include "base/Text.h"

#include <algorithm>

namespace taskbar {

namespace {

// A vertical bar grows upwards from the lower half; placing and closing up both ask here, so they
// agree. The exact middle counts as upper: 384 on a 768 screen gives false.
bool Bottom(const BarFrame& frame) {
    return frame.OfY > frame.screen.cy / 2;
}

bool Contains(const std::wstring& text, std::wstring_view part, bool ignoreCase = false) {
    if (ignoreCase)
        return base::ToLower(text).find(base::ToLower(part)) != std::wstring::npos;
    return text.find(part) != std::wstring::npos;
}

// The text after the first `mark`, or all of it when there is none, trimmed.
std::wstring After(const std::wstring& text, wchar_t mark) {
    const std::size_t at = text.find(mark);
    return base::Trim(at == std::wstring::npos ? std::wstring_view(text)
                                               : std::wstring_view(text).substr(at + 1));
}

} // namespace

NewTaskPlace PlaceNewTask(const BarFrame& frame, const std::vector<TaskSlot>& tasks, int maxTaskW) {
    NewTaskPlace place;
    const std::size_t n = tasks.size();
    if (n == 0) {
        place.x = frame.OfX;
        place.y = frame.OfY;
        place.desiredWidth = maxTaskW;
        return place;
    }
    const int w0 = tasks[0].width, h0 = tasks[0].height;
    place.desiredWidth = w0;
    if (!frame.vertical) {
        // Holds while the tiles share the first one's width: three tiles of 100 with gap 2 and
        // start 10 put the next at 3 * 102 + 10 = 316.
        place.x = static_cast<int>(n) * (frame.space + w0) + frame.OfX;
        place.y = tasks.back().y;
        place.index = n;
        return place;
    }
    const bool bottom = Bottom(frame);
    const int step = h0 + frame.space;
    const int columnStep = frame.OfX < frame.screen.cx / 2 ? w0 : -w0;
    // Touching the bottom edge already counts as outside: on a 768 screen a 48 high tile fits at
    // row 719 but not at 720.
    auto outside = [&](int row) { return row + h0 >= frame.screen.cy || row < 0; };
    int column = frame.OfX;
    int row = bottom ? frame.OfY - step : frame.OfY + step;
    std::size_t index = 1;
    // Walks the slots an unbroken bar would fill and stops at the first tile not in its slot, so a
    // hole is filled before the bar grows. Without a hole, index ends at n and the tile is
    // appended.
    while (index < n) {
        if (outside(row)) {
            column += columnStep;
            row = frame.OfY;
        }
        if (tasks[index].x != column || tasks[index].y != row)
            break;
        row += bottom ? -step : step;
        ++index;
    }
    // Taken from the tile before, not from column and row: tile 0 was not compared with the start
    // point, and if it stands elsewhere the new tile still lands next to it.
    const TaskSlot& before = tasks[index - 1];
    place.x = before.x;
    place.y = bottom ? before.y - step : before.y + step;
    if (outside(place.y)) {
        place.x = before.x + columnStep;
        place.y = frame.OfY;
    }
    place.index = index;
    return place;
}

POINT RepairStartPoint(const BarFrame& frame, SIZE tile, SIZE recorded) {
    const SIZE screen = frame.screen;
    if (recorded.cx <= 0 || recorded.cy <= 0)
        recorded = screen;
    POINT of{frame.OfX, frame.OfY};
    const bool keepY = of.y >= 0 && of.y <= screen.cy && screen.cy - of.y >= tile.cy;
    if (!keepY) {
        // A horizontal bar keeps its distance from the bottom edge when the screen height changed:
        // 720 saved on 768 becomes 720 + 600 - 768 = 552 on 600. A negative start, such as the
        // automatic -1, puts the tile flush with the bottom.
        if (frame.vertical)
            of.y = 0;
        else if (of.y < 0 || screen.cy == recorded.cy)
            of.y = screen.cy - tile.cy;
        else
            of.y += screen.cy - recorded.cy;
    }
    if (frame.vertical && tile.cx + of.x > screen.cx)
        of.x = screen.cx - tile.cx;
    if (of.x < 0 || of.x > screen.cx) {
        if (!frame.vertical)
            of.x = 0;
        else
            of.x += screen.cx - recorded.cx;
    }
    return of;
}

WidthFit FitWidths(const std::vector<TaskSlot>& tasks, int avail, int space, int iconSize, int maxTaskW) {
    WidthFit fit;
    if (tasks.empty())
        return fit;
    std::vector<TaskSlot> tiles = tasks;
    const int n = static_cast<int>(tiles.size());
    bool changed = false;
    // With avail 800, gap 2 and eight tiles of 120, 122 * 8 = 976 is too long and w becomes 100 -
    // 2 = 98. Tiles that fill the length exactly get the width they already have, so changed stays
    // false.
    if ((tiles.back().width + space) * n >= avail) {
        const int w = avail / n - space;
        if (w > iconSize + 4) {
            for (int i = 0; i < n; ++i) {
                TaskSlot& tile = tiles[static_cast<std::size_t>(i)];
                const int left = tile.x - i * (tile.width - w);
                changed = changed || left != tile.x || w != tile.width;
                tile.x = left;
                tile.width = w;
            }
        } else {
            fit.groupingOn = true;
        }
    }
    // Asks for room for one tile more than there are: in the example above 100 * 9 = 900 exceeds
    // 800, so the tiles just narrowed are not widened again.
    if ((tiles.back().width + space) * (n + 1) <= avail) {
        const int w = std::min(avail / n - space, maxTaskW);
        for (int i = 0; i < n; ++i) {
            TaskSlot& tile = tiles[static_cast<std::size_t>(i)];
            const int left = tile.x + i * (w - tile.width);
            changed = changed || left != tile.x || w != tile.width;
            tile.x = left;
            tile.width = w;
        }
    }
    if (changed)
        fit.tiles = std::move(tiles);
    return fit;
}

std::wstring GroupName(const std::wstring& exePath, const std::wstring& caption) {
    // Program paths come in any case ("C:\WINDOWS\Explorer.EXE"): the program is known by its file
    // name whatever its case.
    if (Contains(exePath, L"\\EXPLORER.EXE", true))
        return L"Explorer";
    if (Contains(exePath, L"\\MSIMN.EXE", true))
        return L"Outlook";
    std::wstring name = Contains(exePath, L"\\IEXPLORE.EXE", true) ? caption : After(caption, L'-');
    const std::size_t microsoft = name.find(L"Microsoft");
    if (microsoft != std::wstring::npos)
        name = base::Trim(std::wstring_view(name).substr(microsoft + 9));
    return name;
}

GroupCaption MakeGroupCaption(std::size_t members, const std::wstring& current) {
    GroupCaption result;
    // Drops the old count first, so a caption can be fed back in: "2 : Word" with three members
    // becomes "3 : Word".
    result.hint = After(current, L':');
    result.caption = std::to_wstring(members) + L" : " + result.hint;
    return result;
}

std::vector<POINT> CloseGap(const std::vector<TaskSlot>& tasks, std::size_t removed, const BarFrame& frame) {
    std::vector<POINT> positions;
    if (removed >= tasks.size())
        return positions;
    const TaskSlot& gone = tasks[removed];
    const bool bottom = Bottom(frame);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i == removed)
            continue;
        POINT at{tasks[i].x, tasks[i].y};
        if (i > removed) {
            // Tiles in other columns stay put, which leaves the hole at the end of this column,
            // where PlaceNewTask finds it.
            if (frame.vertical && tasks[i].x == gone.x)
                at.y += bottom ? tasks[i].height + frame.space : -(tasks[i].height + frame.space);
            else if (!frame.vertical && tasks[i].y == gone.y)
                at.x -= tasks[i].width + frame.space;
        }
        positions.push_back(at);
    }
    return positions;
}

TaskPress DecideTaskPress(ui::ShiftState shift, const TaskPressState& state) {
    using namespace ui;
    switch (shift) {
    case ssLeft:
        if (state.group)
            return state.menusVisible ? TaskPress::CloseMenus : TaskPress::ShowList;
        // Asked before active, since a window just minimized can keep its active mark until the
        // next tick.
        if (state.minimized)
            return TaskPress::Restore;
        return state.active ? TaskPress::Minimize : TaskPress::Activate;
    case ssCtrl | ssLeft:
        return state.group ? TaskPress::ShowList : TaskPress::Close;
    case ssShift | ssLeft:
        return TaskPress::DesktopTile;
    case ssLeft | ssDouble:
        if (!state.group)
            return TaskPress::HideMenus;
        return state.memberMinimized ? TaskPress::RestoreMembers : TaskPress::MinimizeMembers;
    default:
        return TaskPress::Nothing;
    }
}

std::optional<RECT> StripWorkArea(const BarFrame& frame, const std::vector<RECT>& tiles) {
    if (tiles.empty())
        return std::nullopt;
    RECT strip = tiles.front();
    for (const RECT& tile : tiles)
        UnionRect(&strip, &strip, &tile);
    // A horizontal strip whose top is at 720 on a 1024 by 768 screen leaves rows 0 to 720;
    // clamping keeps that edge on the screen.
    RECT area{0, 0, frame.screen.cx, frame.screen.cy};
    if (frame.vertical) {
        if (frame.OfX >= frame.screen.cx / 2)
            area.right = std::clamp<LONG>(strip.left, 0, frame.screen.cx);
        else
            area.left = std::clamp<LONG>(strip.right, 0, frame.screen.cx);
    } else {
        if (frame.OfY > frame.screen.cy / 2)
            area.bottom = std::clamp<LONG>(strip.top, 0, frame.screen.cy);
        else
            area.top = std::clamp<LONG>(strip.bottom, 0, frame.screen.cy);
    }
    return area;
}

// GestionFen switches on these tags, so a number changed here must change there too.
const std::vector<AppMenuItem>& AppMenuItems() {
    static const std::vector<AppMenuItem> items{
        {L"Minimiserfentres1", L"&Minimize windows", 1},
        {L"Restaurerfentres1", L"&Restore windows", 2},
        {L"Fermerfentres1", L"Close &windows", 3},
        {L"MenuItem1", L"-", 0},
        {L"Mosachorizontale1", L"Mosa\u00efc &horizontal", 4},
        {L"Mosaqueverticale1", L"Mosa\u00efc &vertical", 5},
        {L"MenuItem2", L"-", 0},
        {L"FermerMnu", L"&Close Window", 6},
    };
    return items;
}

POINT TaskListMenuPosition(const RECT& tile, SIZE menu, int screenWidth) {
    POINT at{tile.left, tile.top - menu.cy};
    if (at.y < 0)
        at.y = tile.bottom;
    if (at.x + menu.cx > screenWidth)
        at.x = screenWidth - menu.cx;
    return at;
}

} // namespace taskbar
