// The tile defaults file: every key read and written back the same, the built-in values for a
// missing file, and saving only into a theme folder that exists.
#include "base/Paths.h"
#include "tiles/TileDefaults.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

using namespace tiles;
using testing_support::TempFolder;
using tiles_test::WithCrLf;

namespace {

constexpr char EveryKeyChanged[] = R"(# TILESCAPE Defaults Config File
# Written by Tilescape
# DO NOT EDIT !

Deftrans =1
DefBord =1
DefCap =1
adjtext =1
shadow =1
ShadowCol= 1,2,3
outline =1
OutColor = 4,5,6
ShVal = 4
DefCol= 7,8,9
DefSize = 4
Texture = t.bmp
HTexture = th.bmp
txtplace = 2
FntName =Lucida Console
FntSize =12
FntCol= 10,11,12
FntColH= 13,14,15
FntBold = 1
FntItal = 1
)";

TEST(TileDefaults, EveryKeyReadsAndWritesBackByteForByte) {
    TempFolder folder;
    folder.Write(L"t.bmp", "x");
    folder.Write(L"th.bmp", "x");
    const std::wstring path = folder.Write(L"TQDEF.INI", WithCrLf(EveryKeyChanged));

    const TileDefaults d = ReadTileDefaults(path);
    EXPECT_TRUE(d.deftrans && d.defbord && d.defcap && d.adjtext && d.shadow && d.outline);
    EXPECT_EQ(d.ShadowCol, RGB(1, 2, 3));
    EXPECT_EQ(d.outcolor, RGB(4, 5, 6));
    EXPECT_EQ(d.shval, 4);
    EXPECT_EQ(d.DefCol, RGB(7, 8, 9));
    EXPECT_EQ(d.defsize, 4);
    EXPECT_EQ(d.NewTileIconSize(), 80);
    EXPECT_EQ(d.Texture, folder.File(L"t.bmp"));
    EXPECT_EQ(d.HTexture, folder.File(L"th.bmp"));
    EXPECT_EQ(d.txtplace, 2);
    EXPECT_EQ(d.Font.name, L"Lucida Console");
    EXPECT_EQ(d.Font.size, 12);
    EXPECT_EQ(d.Font.colour, RGB(10, 11, 12));
    EXPECT_EQ(d.Font.hoverColour, RGB(13, 14, 15));
    EXPECT_TRUE(d.Font.bold && d.Font.italic);

    EXPECT_EQ(FormatTileDefaults(d).Bytes(), WithCrLf(EveryKeyChanged));
}

TEST(TileDefaults, MissingFileAndMissingPicturesGiveTheBuiltInValues) {
    TempFolder folder;
    const TileDefaults missing = ReadTileDefaults(folder.File(L"TQDEF.INI"));
    EXPECT_FALSE(missing.deftrans || missing.defbord || missing.defcap || missing.adjtext || missing.shadow);
    EXPECT_EQ(missing.ShadowCol, RGB(100, 100, 100));
    EXPECT_EQ(missing.shval, 1);
    EXPECT_EQ(missing.DefCol, RGB(192, 192, 192));
    EXPECT_EQ(missing.defsize, 1);
    EXPECT_EQ(missing.NewTileIconSize(), 32);
    EXPECT_EQ(missing.txtplace, 1);
    EXPECT_EQ(missing.Font.name, L"Arial");
    EXPECT_EQ(missing.Font.size, 8);

    const TileDefaults noPictures = ReadTileDefaults(
        folder.Write(L"TQDEF.INI", "Texture = gone.bmp\r\nHTexture = gone.bmp\r\nShVal = x\r\n"));
    EXPECT_EQ(noPictures.Texture, L"");
    EXPECT_EQ(noPictures.HTexture, L"");
    EXPECT_EQ(noPictures.shval, 1);
}

TEST(TileDefaults, MalformedColourStopsTheReadingKeepingWhatCameBefore) {
    TempFolder folder;
    const std::wstring path =
        folder.Write(L"TQDEF.INI", "DefBord =1\r\nShVal = 5\r\nDefCol= 1,2\r\nDefSize = 3\r\n");
    EXPECT_THROW(ReadTileDefaults(path), base::ConversionError);

    // Whatever the defaults held before (another theme's), the reading starts from the built-in
    // values.
    TileDefaults d;
    d.defcap = true;
    d.defsize = 2;
    EXPECT_THROW(ReadTileDefaults(path, d), base::ConversionError);
    EXPECT_TRUE(d.defbord);
    EXPECT_EQ(d.shval, 5);
    EXPECT_FALSE(d.defcap);
    EXPECT_EQ(d.DefCol, RGB(192, 192, 192));
    EXPECT_EQ(d.defsize, 1);
}

TEST(TileDefaults, SaveCopiesPicturesInAndReadsBackBold) {
    TempFolder theme;
    TempFolder elsewhere;
    TileDefaults d;
    d.Font.bold = true;
    d.Texture = elsewhere.Write(L"wood.bmp", "wood");
    ASSERT_TRUE(SaveTileDefaults(theme.Path(), d));
    EXPECT_EQ(theme.Read(L"wood.bmp"), "wood");

    const TileDefaults back = ReadTileDefaults(theme.File(L"TQDEF.INI"));
    EXPECT_TRUE(back.Font.bold);
    EXPECT_EQ(back.Texture, theme.File(L"wood.bmp"));
}

TEST(TileDefaults, SaveWritesNothingWithoutThemeFolder) {
    TempFolder folder;
    const std::wstring gone = folder.File(L"NoSuchTheme");
    EXPECT_FALSE(SaveTileDefaults(gone, TileDefaults{}));
    EXPECT_FALSE(base::FolderExists(gone));
}

} // namespace
