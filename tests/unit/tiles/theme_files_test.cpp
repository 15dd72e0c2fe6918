// Pictures chosen elsewhere move into the theme when it is saved; saved files get their
// per-width copies.
#include "base/IniFile.h"
#include "tiles/ThemeFiles.h"
#include "tiles/TileListFile.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

using namespace tiles;
using testing_support::TempFolder;

namespace {

TEST(CopyIntoThemeFolder, CopiesOnlyWhatIsNotThereYet) {
    TempFolder theme;
    TempFolder elsewhere;
    EXPECT_TRUE(CopyIntoThemeFolder(elsewhere.Write(L"new.bmp", "new"), theme.Path()));
    EXPECT_EQ(theme.Read(L"new.bmp"), "new");

    // A picture of the same name in the theme is the theme's own: never overwritten.
    theme.Write(L"same.bmp", "theme's");
    EXPECT_FALSE(CopyIntoThemeFolder(elsewhere.Write(L"same.bmp", "other"), theme.Path()));
    EXPECT_EQ(theme.Read(L"same.bmp"), "theme's");

    EXPECT_FALSE(CopyIntoThemeFolder(theme.File(L"same.bmp"), theme.Path()));
    EXPECT_FALSE(CopyIntoThemeFolder(elsewhere.File(L"gone.bmp"), theme.Path()));
    EXPECT_FALSE(CopyIntoThemeFolder(L"", theme.Path()));
}

TEST(SaveTileList, CopiesPicturesAndIconFilesAndWritesTheWidthCopy) {
    TempFolder theme;
    TempFolder elsewhere;
    TileListFile list;
    list.theme.sndopen = elsewhere.Write(L"open.wav", "wav");
    list.main.IconPath = elsewhere.Write(L"main.ico", "ico");
    TileRecord tile;
    tile.NumBtn = 1;
    tile.Texture = elsewhere.Write(L"t.bmp", "bmp");
    tile.IconPath = elsewhere.Write(L"prog.exe", "exe"); // program icons stay where they are
    list.tiles.push_back(tile);

    SaveTileList(theme.Path(), list, 1280, 1024, 1);

    EXPECT_EQ(theme.Read(L"open.wav"), "wav");
    EXPECT_EQ(theme.Read(L"main.ico"), "ico");
    EXPECT_EQ(theme.Read(L"t.bmp"), "bmp");
    EXPECT_EQ(theme.Read(L"prog.exe"), "");
    const std::string saved = theme.Read(L"TQAPPS.INI");
    EXPECT_EQ(saved, FormatTileList(list, 1280, 1024, 1).Bytes());
    EXPECT_EQ(theme.Read(L"TQAPPS.1280"), saved);

    // A second save replaces the older width copy, and the reader sees the new file.
    list.tiles[0].NumBtn = 9;
    SaveTileList(theme.Path(), list, 1280, 1024, 1);
    EXPECT_EQ(theme.Read(L"TQAPPS.1280"), theme.Read(L"TQAPPS.INI"));
    EXPECT_EQ(base::ReadIniValue(theme.File(L"TQAPPS.INI"), L"[App0]", L"numbtn"), L"9");
}

} // namespace
