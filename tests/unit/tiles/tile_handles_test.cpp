// Tiles that are hovered all day and themes that are reloaded again and again must not eat the
// process's GDI and USER handles: both are capped per process, and a shell that runs for weeks
// hits the cap long before anyone notices a single leaked bitmap.
#include "Composants/LumeBtn.h"
#include "desktop/IconLoading.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"
#include "tiles/Tiles.h"

#include "support/Pump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::GdiObjects;
using testing_support::UserObjects;

// What a first paint or a first icon may leave behind for good (font and class caches).
constexpr unsigned Slack = 3;

std::wstring TestData(const wchar_t* name) {
    return testing_support::TestDataFolder() + L"\\" + name;
}

// Besides being the tiles' target, this serves as an icon source that is a program rather than an
// icon file, so the module loader gets exercised too.
std::wstring Notepad() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\system32\\notepad.exe";
}

void PumpMessages() {
    testing_support::PumpQueued();
}

// RDW_UPDATENOW has the paint handled before the call returns, and RDW_ALLCHILDREN takes in child
// windows of the form. With invalidation alone, repeated cycles could merge into one later paint
// and the drawing code would hardly run.
void PaintNow(const tiles::TAppBtn& entry) {
    RedrawWindow(entry.Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The parity of the number picks the variant: tile 1 is transparent with the shape bitmap and no
// outline, at 70,60; tile 2 is opaque and outlined with the face bitmap, at 100,80. A run of
// consecutive numbers therefore covers both kinds.
tiles::TileRecord TexturedTile(int number, const std::wstring& icon) {
    tiles::TileRecord record;
    record.NumBtn = number;
    record.Stick2 = 0;
    record.PosX = 40 + number * 30;
    record.PosY = 40 + number * 20;
    record.Caption = L"Tile " + std::to_wstring(number);
    record.ShowCap = true;
    record.Shadow = true;
    record.Outline = number % 2 == 0;
    record.Transp = number % 2 == 1; // shaped and rectangular host windows
    record.Size2Ico = false;
    record.Texture = TestData(number % 2 ? L"tile_shape.bmp" : L"tile_face.bmp");
    record.HoverBMP = TestData(L"tile_hover.bmp");
    record.IconPath = icon;
    record.IcoSize = 32;
    record.ExePath = Notepad();
    return record;
}

// The saved screen size equals the current one, since the group test expects the host window at
// exactly the record's position.
tiles::TileContext HoverContext() {
    tiles::TileContext context;
    context.hover = true;
    context.fit.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    context.fit.savedOn = context.fit.screen;
    context.programPath = Notepad();
    return context;
}

// The icon loaders are set outside any tile list, so they are installed before each test and
// cleared after it to keep them from reaching other tests.
class TileHandles : public testing::Test {
  protected:
    void SetUp() override {
        composants::SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
    }
    void TearDown() override { composants::SetIconLoaders({}); }
};

TEST_F(TileHandles, HoverEnterAndLeaveWithABitmapHoverTextureKeepHandleCountsFlat) {
    tiles::TileList list;
    const tiles::TileRecord record = TexturedTile(1, TestData(L"gradient.ico"));
    tiles::TAppBtn& entry = list.AddTile(record, HoverContext());
    composants::TLumeBtn& tile = *entry.Tile;
    const HWND window = tile.Handle();
    // Messages are sent rather than posted, so each has been handled when the next line looks at
    // the tile. The hovered state has to be read before the leave is sent, because the leave
    // undoes it.
    auto hoverCycle = [&] {
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        PaintNow(entry);
        const bool hovered = tile.MouseIn() && tile.CurrentTexture() == TestData(L"tile_hover.bmp");
        SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        PaintNow(entry);
        PumpMessages(); // a leave the system posts for the tracking must not change anything
        return hovered && !tile.MouseIn() && tile.CurrentTexture() == record.Texture;
    };
    // This first cycle runs before the counts are taken, so handles cached on first use belong to
    // the baseline.
    ASSERT_TRUE(hoverCycle()) << "the hover picture did not come and go";
    const unsigned gdi = GdiObjects(), user = UserObjects();
    int cyclesAsExpected = 0;
    for (int cycle = 0; cycle < 1000; ++cycle)
        cyclesAsExpected += hoverCycle();
    EXPECT_EQ(cyclesAsExpected, 1000);
    // A single handle leaked per cycle would add 1000 here, far above the slack.
    EXPECT_LE(GdiObjects(), gdi + Slack) << "from " << gdi;
    EXPECT_LE(UserObjects(), user + Slack) << "from " << user;
}

TEST_F(TileHandles, ReloadingAThemeOfTexturedTilesWithIconsKeepsHandleCountsFlat) {
    // Indexed by number % 2: even tiles load the icon file, odd ones take the program's icon.
    const std::wstring icons[] = {TestData(L"gradient.ico"), Notepad()};
    tiles::TileList list;
    const tiles::TileContext context = HoverContext();
    auto reload = [&] {
        for (int number = 1; number <= 6; ++number)
            list.AddTile(TexturedTile(number, icons[number % 2]), context);
        bool allShown = true;
        for (const auto& entry : list.Entries()) {
            // Painting comes before the check, so every tile is drawn even after an earlier one
            // has failed.
            PaintNow(*entry);
            allShown = allShown && entry->Tile->IconHandle() && entry->Tile->Hint() == entry->Tile->Caption();
        }
        // Each round must end with an empty list, or the next would add to the old tiles and the
        // counts would grow without a leak.
        list.RemoveAllTiles();
        PumpMessages();
        return allShown;
    };
    ASSERT_TRUE(reload()) << "the tiles did not get their icons or were not painted";
    const unsigned gdi = GdiObjects(), user = UserObjects();
    int reloadsAsExpected = 0;
    for (int round = 0; round < 100; ++round)
        reloadsAsExpected += reload();
    EXPECT_EQ(reloadsAsExpected, 100);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_LE(GdiObjects(), gdi + Slack) << "from " << gdi;
    EXPECT_LE(UserObjects(), user + Slack) << "from " << user;
}

TEST_F(TileHandles, AGroupOpenedAndClosedAgainAndAgainKeepsHandleCountsFlat) {
    tiles::TileList list;
    tiles::TileRecord record = TexturedTile(3, TestData(L"gradient.ico"));
    record.Visib = false; // comes up with its group closed
    tiles::TAppBtn& entry = list.AddTile(record, HoverContext());
    ASSERT_EQ(entry.Window(), nullptr);
    auto openAndClose = [&] {
        tiles::TileList::OpenHostWindow(entry, false);
        PaintNow(entry);
        // Kept in a local because the entry no longer has a window after closing, and the old
        // handle is needed to check that the host was destroyed.
        const HWND host = entry.Window();
        RECT at{};
        GetWindowRect(host, &at);
        // Tile 3 is expected at 130,100, and its Tag must hold the handle of the current host.
        const bool shown = host && IsWindowVisible(host) && at.left == record.PosX && at.top == record.PosY &&
                           at.right - at.left == entry.Tile->Width() &&
                           entry.Tile->Tag == reinterpret_cast<std::intptr_t>(host) &&
                           entry.Tile->Hint() == L"Tile 3";
        tiles::TileList::CloseHostWindow(entry);
        PumpMessages();
        // Only the host goes away; the tile's own window must survive, as the next round opens a
        // new host for the same tile.
        return shown && entry.Window() == nullptr && !IsWindow(host) && IsWindow(entry.Tile->Handle());
    };
    ASSERT_TRUE(openAndClose()) << "the tile did not come up on its own host window, or did not leave it";
    const unsigned gdi = GdiObjects(), user = UserObjects();
    int roundsAsExpected = 0;
    for (int round = 0; round < 200; ++round)
        roundsAsExpected += openAndClose();
    EXPECT_EQ(roundsAsExpected, 200);
    EXPECT_LE(GdiObjects(), gdi + Slack) << "from " << gdi;
    EXPECT_LE(UserObjects(), user + Slack) << "from " << user;
}

} // namespace
