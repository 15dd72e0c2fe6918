// The menu windows' decisions on plain values: paging, the scroll item's zones, titles, shortening
// and where submenus and root menus go.
#include "menus/MenuLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace menus;

namespace {

// Ten pixels per character.
int TenPerCharacter(const std::wstring& text) {
    return static_cast<int>(text.size()) * 10;
}

TEST(MenuPaging, PagesOnlyWhatDoesNotFitTheWorkArea) {
    struct Case {
        int entries, workHeight, top, bottom, item;
        bool paged;
        int pageSize;
    } cases[] = {
        {60, 600, 20, 20, 20, true, 27},  // (600 - 40) / 20 - 1
        {10, 600, 20, 20, 20, false, 10}, //
        {28, 600, 20, 20, 20, false, 28}, // exactly fits
        {29, 600, 20, 20, 20, true, 27},  //
        {60, 600, 0, 0, 22, true, 26},    // no top or bottom picture
        {500, 30, 20, 20, 20, true, 1},   // a screen too small still shows one entry a page
        {0, 600, 20, 20, 20, false, 0},   // an empty menu
    };
    for (const Case& c : cases) {
        const Paging paging = PageFor(c.entries, c.workHeight, c.top, c.bottom, c.item);
        EXPECT_EQ(paging.paged, c.paged) << c.entries << " in " << c.workHeight;
        EXPECT_EQ(paging.pageSize, c.pageSize) << c.entries << " in " << c.workHeight;
    }
}

TEST(MenuPaging, TheLastPageIsAlwaysFull) {
    // 60 entries, 27 a page: 0, 27, then 33 (a full page ending at the last entry), then no further.
    EXPECT_EQ(NextPageOffset(0, 27, 60), 27);
    EXPECT_EQ(NextPageOffset(27, 27, 60), 33);
    EXPECT_EQ(NextPageOffset(33, 27, 60), 33);
    EXPECT_EQ(NextPageOffset(0, 30, 60), 30);
    EXPECT_EQ(NextPageOffset(30, 30, 60), 30);
    EXPECT_EQ(PreviousPageOffset(33, 27), 6);
    EXPECT_EQ(PreviousPageOffset(6, 27), 0);
    EXPECT_EQ(PreviousPageOffset(0, 27), 0);
}

TEST(MenuPaging, ScrollItemZones) {
    // Text at 30: the down arrow from 28 to 41, the up arrow from 43 to 59.
    const std::pair<int, ScrollZone> cases[] = {
        {27, ScrollZone::None}, {28, ScrollZone::Down}, {41, ScrollZone::Down}, {42, ScrollZone::None},
        {43, ScrollZone::Up},   {59, ScrollZone::Up},   {60, ScrollZone::None}, {0, ScrollZone::None},
    };
    for (auto [x, zone] : cases)
        EXPECT_EQ(ScrollZoneAt(x, 30), zone) << x;
}

TEST(MenuTitle, ByInitText) {
    auto driveName = [](const std::wstring& root) { return L"Disk (" + root + L")"; };
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"TQ/DRV", L"Drives"},
        {L"TQ/OPT", L"Options"},
        {L"TQ/QUIT", L"Exit"},
        {L"TQ/TOOL", L"Tools"},
        {L"TQ/TSK", L"Tasks"},
        {L"tq/menu,1,5,10", L"My Title"},
        {L"TQ/TASK,123,456", L"Tasks"},
        {L"C:\\Work\\Docs\\", L"Docs"},
        {L"c:\\users\\me\\start menu\\", L"start menu"},
        {L"c:\\", L"Disk (c:\\)"},
        {L"D:\\", L"Disk (D:\\)"},
    };
    for (const auto& [initText, title] : cases)
        EXPECT_EQ(TitleOfInitText(initText, L"My Title", driveName), title) << initText;
}

TEST(MenuTitle, ShortenedToItsLimitWithAnEllipsis) {
    struct Case {
        std::wstring title;
        int limit;
        std::wstring shortened;
    } cases[] = {
        {L"Programs", 100, L"Programs"}, {L"Programs", 80, L"Programs"},
        {L"Programs", 50, L"Pr..."}, // "Progr" fits, three more go
        {L"Programs", 30, L"..."},       {L"Programs", 0, L"..."},
        {L"Programs", -20, L"..."},      {L"", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenTitle(c.title, c.limit, TenPerCharacter), c.shortened) << c.title << " " << c.limit;
}

TEST(MenuCaption, ShortenedOnceToItsLimitNeverBelowTheEllipsis) {
    struct Case {
        std::wstring caption;
        int limit;
        std::optional<std::wstring> shortened;
    } cases[] = {
        {L"Hello World", 110, std::nullopt},
        {L"Hello World", 100, L"Hello W..."},
        {L"Hello World", 35, L"..."},
        {L"Hello World", 0, L"..."},
        {L"Hello World", -5, L"..."},
        {L"ab", 0, L"..."},
        {L"", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenCaption(c.caption, c.limit, TenPerCharacter), c.shortened)
            << c.caption << " " << c.limit;
}

// A skin's 60,000-character title or item text is cut in a few measures, not one per character.
TEST(MenuTitle, AVeryLongTextIsCutInAFewMeasures) {
    const std::wstring text(60000, L'x');
    int measures = 0;
    auto counted = [&](const std::wstring& t) {
        ++measures;
        return TenPerCharacter(t);
    };
    EXPECT_EQ(ShortenTitle(text, 95, counted), L"xxxxxx...");
    EXPECT_LE(measures, 40);
    measures = 0;
    EXPECT_EQ(ShortenCaption(text, 95, counted), std::optional<std::wstring>(L"xxxxxx..."));
    EXPECT_LE(measures, 40);
}

TEST(MenuCaption, TaskItemsMeasureTheirBackground) {
    // A row plain up to x 150 and different from there.
    std::vector<std::uint32_t> row(200, 0x112233);
    for (std::size_t x = 150; x < row.size(); ++x)
        row[x] = 0x445566;
    auto pixel = [&row](int x) { return row[x]; };
    EXPECT_EQ(TaskCaptionLimit(pixel, 200, 30, false, 100), 116); // 150 - 30 - 4
    EXPECT_EQ(TaskCaptionLimit(pixel, 200, 30, true, 100), 134);  // from 16: 150 - 30 + 14
    // A run shorter than 50 pixels gives the skin's limit.
    EXPECT_EQ(TaskCaptionLimit(pixel, 200, 120, false, 100), 100);
    // A background plain to its end.
    std::vector<std::uint32_t> plain(170, 0x112233);
    EXPECT_EQ(TaskCaptionLimit([&plain](int x) { return plain[x]; }, 170, 28, false, 100), 138);
}

TEST(MenuPlacement, SubmenusBesideTheirParentInsideTheWorkArea) {
    const RECT work{0, 0, 1024, 768};
    const SIZE child{170, 300};
    struct Case {
        RECT parent;
        int itemTop;
        bool overlap;
        POINT at;
    } cases[] = {
        {{100, 100, 270, 400},
         50,
         false,
         {270, 120}},                                 // right of the parent, first item level with the opener
        {{100, 100, 270, 400}, 50, true, {265, 120}}, // overlapping by 5
        {{900, 100, 1070, 400}, 50, false, {730, 120}}, // would leave on the right: on the left instead
        {{900, 100, 1070, 400}, 50, true, {735, 120}},  //
        {{100, 500, 270, 800}, 200, false, {270, 468}}, // would leave at the bottom: moved up
        {{900, 500, 1070, 800}, 200, true, {735, 468}}, // both
    };
    for (const Case& c : cases) {
        const POINT at = SubmenuPosition(c.parent, 170, c.itemTop, 30, child, work, c.overlap, 5);
        EXPECT_EQ(at.x, c.at.x) << c.parent.left << "," << c.parent.top << " overlap " << c.overlap;
        EXPECT_EQ(at.y, c.at.y) << c.parent.left << "," << c.parent.top << " overlap " << c.overlap;
    }
    // Never left of the screen.
    EXPECT_EQ(SubmenuPosition({100, 0, 270, 300}, 170, 30, 30, child, RECT{0, 0, 300, 768}, false, 5).x, 0);
}

TEST(MenuPlacement, RootMenusAtThePointOrBesideTheTile) {
    const RECT work{0, 0, 1024, 768};
    const SIZE menu{170, 400};
    struct Case {
        RootPlacement placement;
        RECT anchor;
        POINT at;
    } cases[] = {
        {RootPlacement::AtPoint, {500, 300, 500, 300}, {500, 300}},
        {RootPlacement::AtPoint, {950, 700, 950, 700}, {854, 368}}, // above and left of the cursor
        {RootPlacement::AtPoint, {10, -10, 10, -10}, {10, 0}},
        {RootPlacement::BesideTile, {100, 100, 164, 164}, {164, 100}},
        {RootPlacement::BesideTile, {950, 100, 1014, 164}, {780, 100}}, // at the right edge: left of it
        {RootPlacement::BesideTile, {100, 600, 164, 664}, {164, 368}},
        {RootPlacement::BesideTile, {100, -20, 164, 44}, {164, 0}},
        // A task tile's member list: above the tile, below it when there is no room above, and
        // never past the right edge.
        {RootPlacement::AboveTile, {200, 740, 360, 768}, {200, 340}},
        {RootPlacement::AboveTile, {200, 0, 360, 28}, {200, 28}},
        {RootPlacement::AboveTile, {900, 740, 1024, 768}, {854, 340}},
        {RootPlacement::AboveTile, {200, 400, 360, 428}, {200, 0}},
    };
    for (const Case& c : cases) {
        const POINT at = RootPosition(c.placement, c.anchor, menu, work);
        EXPECT_EQ(at.x, c.at.x) << c.anchor.left << "," << c.anchor.top;
        EXPECT_EQ(at.y, c.at.y) << c.anchor.left << "," << c.anchor.top;
    }
    // Opening on the left of a tile whose bottom and the menu pass the work area's bottom.
    const POINT left = RootPosition(RootPlacement::BesideTile, {950, 300, 1014, 364}, SIZE{170, 420}, work);
    EXPECT_EQ(left.x, 780);
    EXPECT_EQ(left.y, 348);
}

} // namespace
