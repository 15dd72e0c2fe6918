// Where a tile's icon comes from when the tile section's icon is an extension, a file that is not
// there, or nothing at all: each fallback takes what the one before left, so that a tile is never
// left without anything to show.
#include "Composants/LumeBtn.h"
#include "desktop/IconLoading.h"
#include "support/TempFolder.h"
#include "tiles/Tiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\system32\\" + name;
}

struct IconCase {
    const char* what;
    std::wstring icon;
    std::wstring associated; // the program the extension's lookup answers, empty for none
    bool transparent;
    std::wstring caption;
    // What the tile ends up with.
    std::wstring expectedIcon;
    std::wstring expectedExtension;
    bool expectedTransparent;
};

TEST(TileIcons, FallbacksApplyOneAfterTheOther) {
    testing_support::TempFolder folder;
    const std::wstring program = SystemProgram(L"notepad.exe");
    const std::wstring viewer = folder.Write(L"viewer.exe", "stands in for a program");
    const std::wstring gone = folder.File(L"gone.exe");
    const IconCase cases[] = {
        {"an extension without a program, on a transparent tile with nothing else to show", L".xyz", L"",
         true, L"", program, L".xyz", false},
        {"an extension whose program is no longer there", L".htm", gone, true, L"Web", program, L".htm",
         true},
        {"an extension with its program", L".html", viewer, true, L"", viewer, L".htm", true},
        {"an extension without a program on a tile with a caption", L".xyz", L"", true, L"Caption", L"",
         L".xyz", true},
        {"a missing icon file", gone, L"", true, L"", program, L"", true},
        // "Default Icon" on a tile whose target is a program named without its folder.
        {"a program the system finds by its name", L"notepad.exe", L"", true, L"", L"notepad.exe", L"", true},
    };
    composants::SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        tiles::TileContext context;
        context.fit.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        context.fit.savedOn = context.fit.screen;
        context.programPath = program;
        std::wstring asked;
        context.associatedProgram = [&](std::wstring_view file) {
            asked = file;
            return c.associated;
        };
        tiles::TileRecord record;
        record.NumBtn = 1;
        record.PosX = record.PosY = 40;
        record.IconPath = c.icon;
        record.IcoSize = 32;
        record.Transp = c.transparent;
        record.Size2Ico = false;
        record.Caption = c.caption;
        record.ShowCap = !c.caption.empty();
        record.Texture = folder.File(L"missing.bmp");

        tiles::TileList list;
        const tiles::TAppBtn& entry = list.AddTile(record, context);
        EXPECT_EQ(entry.Tile->IconPath(), c.expectedIcon);
        EXPECT_EQ(tiles::TileList::CurrentRecord(entry).IconPath, c.expectedIcon) << "as saved";
        if (c.expectedIcon == L"notepad.exe") {
            EXPECT_NE(entry.Tile->IconHandle(), nullptr) << "notepad's icon shows";
        }
        EXPECT_EQ(entry.record.ExtIcon, c.expectedExtension);
        EXPECT_EQ(entry.Tile->TransForm(), c.expectedTransparent);
        if (!c.expectedExtension.empty()) {
            EXPECT_EQ(asked, L"h" + c.icon);
        }
    }
    composants::SetIconLoaders({});
}

} // namespace
