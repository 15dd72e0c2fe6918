// The menu file: its lenient value encodings, the reader (every key missing, malformed, present;
// pictures that stay when a theme names none or a bad one), the writer byte for byte with its
// picture copies, and the bundled theme's file read back.
#include "menus/MenuSkin.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Paths.h"
#include "base/SettingsFile.h"
#include "base/Text.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using namespace menus;
using testing_support::TempFolder;

namespace {

std::string Section(const std::string& lines) {
    return "[TLXSTARTMENU]\r\n" + lines;
}

std::wstring TestPicture(const wchar_t* name) {
    return testing_support::TestDataFolder() + L"\\" + name;
}

std::string PictureBytes(const wchar_t* name) {
    return testing_support::ReadBytes(TestPicture(name));
}

std::vector<std::wstring> FileNames(const TempFolder& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder.Path() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

MenuSkin Read(const TempFolder& theme) {
    MenuSkin skin;
    MenuPictures pictures;
    ReadMenuSkin(theme.Path(), skin, pictures);
    return skin;
}

// Every field but the seven paths, compared through the text the writer makes of it.
std::string Fields(MenuSkin skin) {
    skin.StartMnuBMP = skin.NormalItemBMP = skin.SelectItemBMP = skin.EndMnuBMP = skin.DividerBMP =
        skin.DirBMP = skin.DirSelBMP = L"";
    return MenuFileBytes(skin, L"");
}

// Every key away from its default, with blanks around some values as people type them.
const char* const FullFile = "[TLXSTARTMENU]\r\n"
                             "DeskRootMenu = 1,5,>C:\\Tools\r\n"
                             "Title = My menu\r\n"
                             "MaxPixElmt = 90\r\n"
                             "MaxPixTitle = 140\r\n"
                             "OffsetXText = 25\r\n"
                             "OffsetXTitle = 6\r\n"
                             "OffsetYTitle = 7\r\n"
                             "OffsetXArrow = 150\r\n"
                             "OffsetXIcon = 2\r\n"
                             "OffsetYIcon = 3\r\n"
                             "ShowIcon = 0\r\n"
                             "SortFiles = 1\r\n"
                             "ShowExt = 1\r\n"
                             "Click2Open = 1\r\n"
                             "Transp = 1\r\n"
                             "overlap = 1\r\n"
                             "shadow = 1\r\n"
                             "OvlOffset = 9\r\n"
                             "HideSys = 1\r\n"
                             "TitleB = 1\r\n"
                             "FntSize = 11\r\n"
                             "ShVal = 3\r\n"
                             "FntColor = 1,2,3\r\n"
                             "FntHighCol = 4, 5 ,6\r\n"
                             "FntTitleCol = 7,8,9\r\n"
                             "FntName = Tahoma\r\n"
                             "OutColor = 10,11,12\r\n"
                             "FntBold = 1\r\n"
                             "FntItal = 1\r\n"
                             "Outline = 1\r\n";

TEST(MenuEncodings, SwitchFlagAndColourAreLenientInTheirOwnWays) {
    struct SwitchCase {
        const wchar_t* value;
        bool defaultValue;
        bool expected;
    };
    for (const SwitchCase& c : std::vector<SwitchCase>{{L"", true, true},
                                                       {L"", false, false},
                                                       {L"yes", true, true},
                                                       {L"yes", false, false},
                                                       {L"1x", false, false},
                                                       {L"0", true, false},
                                                       {L"1", false, true},
                                                       {L"01", false, true},
                                                       {L"+1", false, true},
                                                       {L"2", true, false},
                                                       {L"-1", true, false}})
        EXPECT_EQ(MenuSwitch(c.value, c.defaultValue), c.expected)
            << "\"" << testing::PrintToString(c.value) << "\" default " << c.defaultValue;

    for (const wchar_t* on : {L"1", L" 1 "})
        EXPECT_TRUE(MenuFlag(on)) << testing::PrintToString(on);
    for (const wchar_t* off : {L"", L"01", L"+1", L"true", L"0", L"2"})
        EXPECT_FALSE(MenuFlag(off)) << testing::PrintToString(off);

    const COLORREF fallback = RGB(9, 9, 9);
    struct ColourCase {
        const wchar_t* value;
        COLORREF expected;
    };
    for (const ColourCase& c : std::vector<ColourCase>{{L"", fallback},
                                                       {L"255", RGB(0, 0, 255)},
                                                       {L"300,x,20", RGB(44, 0, 20)},
                                                       {L" 10 , 20 , 30 ", RGB(10, 20, 30)},
                                                       {L"-1,256,257", RGB(255, 0, 1)},
                                                       {L"a,b,c", RGB(0, 0, 0)},
                                                       {L"1,2,3,4", RGB(1, 2, 0)},
                                                       {L"99999999999,1,1", RGB(0, 1, 1)}})
        EXPECT_EQ(MenuColour(c.value, fallback), c.expected) << testing::PrintToString(c.value);
}

TEST(ReadMenuSkin, MissingFileOrEmptySectionGivesEveryDefault) {
    TempFolder fullTheme;
    fullTheme.Write(MenuFileName, FullFile);
    TempFolder noFile;
    TempFolder emptySection;
    emptySection.Write(MenuFileName, Section(""));

    for (const TempFolder* theme : {&noFile, &emptySection}) {
        // Read over a skin that had every value set: nothing of the earlier theme may stay.
        MenuSkin skin;
        MenuPictures pictures;
        ReadMenuSkin(fullTheme.Path(), skin, pictures);
        ASSERT_EQ(skin.Title, L"My menu");
        ReadMenuSkin(theme->Path(), skin, pictures);
        EXPECT_EQ(Fields(skin), Fields(MenuSkin{}));
        for (const std::wstring* path : {&skin.StartMnuBMP, &skin.NormalItemBMP, &skin.SelectItemBMP,
                                         &skin.EndMnuBMP, &skin.DividerBMP, &skin.DirBMP, &skin.DirSelBMP})
            EXPECT_EQ(*path, L"");
        EXPECT_EQ(ReadDeskRootMenu(theme->Path()), DefaultContentList);
    }
}

TEST(ReadMenuSkin, EveryKeyPresent) {
    TempFolder theme;
    theme.Write(MenuFileName, FullFile);
    const MenuSkin skin = Read(theme);
    EXPECT_EQ(skin.Title, L"My menu");
    EXPECT_EQ(skin.MaxPixElmt, 90);
    EXPECT_EQ(skin.MaxPixTitle, 140);
    EXPECT_EQ(skin.OffsetXText, 25);
    EXPECT_EQ(skin.OffsetXTitle, 6);
    EXPECT_EQ(skin.OffsetYTitle, 7);
    EXPECT_EQ(skin.OffsetXArrow, 150);
    EXPECT_EQ(skin.OffsetXIcon, 2);
    EXPECT_EQ(skin.OffsetYIcon, 3);
    EXPECT_FALSE(skin.ShowIcon);
    EXPECT_TRUE(skin.SortFiles);
    EXPECT_TRUE(skin.ShowExt);
    EXPECT_TRUE(skin.Click2Open);
    EXPECT_TRUE(skin.Transp);
    EXPECT_TRUE(skin.Overlap); // written as "overlap"
    EXPECT_TRUE(skin.shadow);
    EXPECT_EQ(skin.OvlOffset, 9);
    EXPECT_TRUE(skin.HideSys);
    EXPECT_TRUE(skin.TitleB);
    EXPECT_EQ(skin.FntSize, 11);
    EXPECT_EQ(skin.ShVal, 3);
    EXPECT_EQ(skin.FntColor, RGB(1, 2, 3));
    EXPECT_EQ(skin.FntHighCol, RGB(4, 5, 6));
    EXPECT_EQ(skin.FntTitleCol, RGB(7, 8, 9));
    EXPECT_EQ(skin.FntName, L"Tahoma");
    EXPECT_EQ(skin.OutColor, RGB(10, 11, 12));
    EXPECT_TRUE(skin.FntBold);
    EXPECT_TRUE(skin.FntItal);
    EXPECT_TRUE(skin.Outline);
    // Stored as written: neither lower-cased nor looked up in the theme folder.
    EXPECT_EQ(ReadDeskRootMenu(theme.Path()), L"1,5,>C:\\Tools");
}

TEST(ReadMenuSkin, MalformedAndOddValues) {
    struct Case {
        const char* line;
        std::function<bool(const MenuSkin&)> holds;
    };
    const std::vector<Case> cases = {
        {"ShowIcon = yes", [](const MenuSkin& s) { return s.ShowIcon; }},
        {"ShowIcon = 0", [](const MenuSkin& s) { return !s.ShowIcon; }},
        {"ShowIcon = 01", [](const MenuSkin& s) { return s.ShowIcon; }},
        {"SortFiles = 01", [](const MenuSkin& s) { return s.SortFiles; }},
        {"Overlap = 2", [](const MenuSkin& s) { return !s.Overlap; }},
        {"FntBold = 01", [](const MenuSkin& s) { return !s.FntBold; }},
        {"Outline = yes", [](const MenuSkin& s) { return !s.Outline; }},
        {"FntHighCol = 255", [](const MenuSkin& s) { return s.FntHighCol == RGB(0, 0, 255); }},
        {"FntHighCol = 300,x,20", [](const MenuSkin& s) { return s.FntHighCol == RGB(44, 0, 20); }},
        {"FntHighCol =", [](const MenuSkin& s) { return s.FntHighCol == RGB(0, 0, 255); }},
        {"FntColor = red", [](const MenuSkin& s) { return s.FntColor == RGB(0, 0, 0); }},
        {"Title =", [](const MenuSkin& s) { return s.Title == L"Tilescape"; }},
        {"Title =  Start  ", [](const MenuSkin& s) { return s.Title == L"Start"; }},
        {"FntName =", [](const MenuSkin& s) { return s.FntName == L"Ms Sans Serif"; }},
        {"MaxPixElmt = 0", [](const MenuSkin& s) { return s.MaxPixElmt == 0; }},
        {"MaxPixElmt = 12px", [](const MenuSkin& s) { return s.MaxPixElmt == 100; }},
        {"OffsetXTitle = x", [](const MenuSkin& s) { return s.OffsetXTitle == -1; }},
        {"OvlOffset = -7", [](const MenuSkin& s) { return s.OvlOffset == -7; }},
        {"FntSize = 8.5", [](const MenuSkin& s) { return s.FntSize == 8; }},
        {"ShVal = 300", [](const MenuSkin& s) { return s.ShVal == 44; }},
        {"ShVal = -1", [](const MenuSkin& s) { return s.ShVal == 255; }},
        {"ShVal = two", [](const MenuSkin& s) { return s.ShVal == 1; }},
        // Pixel values stay where sums of a few of them cannot overflow in the drawing code.
        {"OffsetXArrow = -2147483648", [](const MenuSkin& s) { return s.OffsetXArrow == -32767; }},
        {"OffsetXIcon = 2147483647", [](const MenuSkin& s) { return s.OffsetXIcon == 32767; }},
        {"MaxPixTitle = 99999", [](const MenuSkin& s) { return s.MaxPixTitle == 32767; }},
        {"FntSize = -2147483648", [](const MenuSkin& s) { return s.FntSize == -32767; }},
    };
    for (const Case& c : cases) {
        TempFolder theme;
        theme.Write(MenuFileName, Section(std::string(c.line) + "\r\n"));
        EXPECT_TRUE(c.holds(Read(theme))) << c.line;
    }
}

TEST(ReadMenuSkin, EmptyDeskRootMenuGivesTheDefaultList) {
    TempFolder theme;
    theme.Write(MenuFileName, Section("DeskRootMenu =\r\n"));
    EXPECT_EQ(ReadDeskRootMenu(theme.Path()), DefaultContentList);
}

// The file system does not tell the two spellings of the file's name apart, and neither do we.
TEST(ReadMenuSkin, FileNameInAnyLetterCase) {
    TempFolder theme;
    theme.Write(L"TlXStart.Ini", Section("Title = Spelt otherwise\r\nDeskRootMenu = 28\r\n"));
    EXPECT_EQ(Read(theme).Title, L"Spelt otherwise");
    EXPECT_EQ(ReadDeskRootMenu(theme.Path()), L"28");

    // Writing replaces that file rather than adding a second one beside it.
    MenuSkin skin;
    skin.Title = L"Written";
    WriteMenuFile(theme.Path(), skin, L"28");
    EXPECT_EQ(Read(theme).Title, L"Written");
    EXPECT_EQ(FileNames(theme).size(), 1u) << testing::PrintToString(FileNames(theme));
}

TEST(ReadMenuSkin, PicturePathsAreLookedUpInTheThemeFolder) {
    TempFolder theme;
    TempFolder elsewhere;
    theme.Write(L"top.bmp", PictureBytes(L"logo.bmp"));
    const std::wstring outside = elsewhere.Write(L"end.bmp", PictureBytes(L"logo.bmp"));
    theme.Write(MenuFileName, Section("StartMnuBMP = top.bmp\r\nEndMnuBMP = " + base::EncodeUtf8(outside) +
                                      "\r\nDirBMP =\r\nDirSelBMP = gone.bmp\r\n"));
    const MenuSkin skin = Read(theme);
    EXPECT_EQ(skin.StartMnuBMP, theme.File(L"top.bmp"));
    EXPECT_EQ(skin.EndMnuBMP, outside);
    EXPECT_EQ(skin.DirBMP, L"");
    EXPECT_EQ(skin.NormalItemBMP, L"");
    // A name that is not in the folder stays as it was written.
    EXPECT_EQ(skin.DirSelBMP, L"gone.bmp");
}

// Pictures are kept from an earlier theme when the next one names none, names a file that is not
// there, or names one that is not a picture.
TEST(ReadMenuSkin, ItemPicturesStayWhenTheNextThemeHasNone) {
    TempFolder first;
    first.Write(L"item.bmp", PictureBytes(L"tile_task.bmp"));    // 120 x 24
    first.Write(L"select.bmp", PictureBytes(L"tile_hover.bmp")); // 90 x 70
    first.Write(L"divider.bmp", PictureBytes(L"tile_face.bmp")); // 80 x 80
    first.Write(
        MenuFileName,
        Section("NormalItemBMP = item.bmp\r\nSelectItemBMP = select.bmp\r\nDividerBMP = divider.bmp\r\n"));
    MenuSkin skin;
    MenuPictures pictures;
    ReadMenuSkin(first.Path(), skin, pictures);
    ASSERT_EQ(pictures.normalItem.Width(), 120);
    EXPECT_EQ(pictures.normalItem.Height(), 24);
    EXPECT_EQ(pictures.normalItem.BitsPerPixel(), 24);
    EXPECT_EQ(pictures.selectItem.Width(), 90);
    EXPECT_EQ(pictures.divider.Height(), 80);

    TempFolder second;
    std::string damaged = PictureBytes(L"logo.bmp");
    damaged.resize(damaged.size() / 3);
    second.Write(L"item.bmp", damaged);
    second.Write(MenuFileName, Section("NormalItemBMP = item.bmp\r\nSelectItemBMP = gone.bmp\r\n"));
    ReadMenuSkin(second.Path(), skin, pictures);
    EXPECT_EQ(pictures.normalItem.Width(), 120);
    EXPECT_EQ(pictures.selectItem.Width(), 90);
    EXPECT_EQ(pictures.divider.Width(), 80);
    EXPECT_EQ(skin.DividerBMP, L"");

    TempFolder third;
    third.Write(L"divider.bmp", PictureBytes(L"logo.bmp")); // 64 x 48
    third.Write(MenuFileName, Section("DividerBMP = divider.bmp\r\n"));
    ReadMenuSkin(third.Path(), skin, pictures);
    EXPECT_EQ(pictures.divider.Width(), 64);
    EXPECT_EQ(pictures.divider.Height(), 48);
    EXPECT_EQ(pictures.normalItem.Width(), 120);

    // A picture changed on disk shows at the next read.
    third.Write(L"divider.bmp", PictureBytes(L"tile_task.bmp"));
    ReadMenuSkin(third.Path(), skin, pictures);
    EXPECT_EQ(pictures.divider.Width(), 120);
}

// The skin is read each time a root menu opens: reading it again, or another theme's in turn,
// holds no further GDI object.
TEST(ReadMenuSkin, ReadingAgainHoldsNoMoreObjects) {
    TempFolder first;
    first.Write(L"item.bmp", PictureBytes(L"tile_task.bmp"));
    first.Write(L"divider.bmp", PictureBytes(L"logo.bmp"));
    first.Write(MenuFileName, Section("NormalItemBMP = item.bmp\r\nSelectItemBMP = item.bmp\r\n"
                                      "DividerBMP = divider.bmp\r\n"));
    TempFolder second;
    second.Write(L"item.bmp", PictureBytes(L"tile_face.bmp"));
    second.Write(MenuFileName, Section("NormalItemBMP = item.bmp\r\nSelectItemBMP = item.bmp\r\n"));
    MenuSkin skin;
    MenuPictures pictures;
    ReadMenuSkin(first.Path(), skin, pictures);
    ReadMenuSkin(second.Path(), skin, pictures);
    const unsigned objects = testing_support::GdiObjects();
    for (int i = 0; i < 10; ++i) {
        ReadMenuSkin(first.Path(), skin, pictures);
        ReadMenuSkin(first.Path(), skin, pictures);
        ReadMenuSkin(second.Path(), skin, pictures);
    }
    EXPECT_EQ(testing_support::GdiObjects(), objects);
    EXPECT_EQ(pictures.selectItem.Width(), 80);
    EXPECT_EQ(pictures.divider.Width(), 64);
}

// A skin with every value away from its default; the pictures are chosen in several places.
MenuSkin EditedSkin() {
    MenuSkin skin;
    skin.Title = L"Caf\u00E9";
    skin.OffsetXTitle = -1;
    skin.OffsetYTitle = 4;
    skin.MaxPixTitle = 150;
    skin.OffsetXText = 28;
    skin.MaxPixElmt = 0;
    skin.OffsetXArrow = 156;
    skin.OffsetXIcon = 4;
    skin.OffsetYIcon = 3;
    skin.OvlOffset = 7;
    skin.SortFiles = true;
    skin.ShowExt = false;
    skin.ShowIcon = true;
    skin.Click2Open = true;
    skin.shadow = false;
    skin.ShVal = 200;
    skin.Transp = true;
    skin.Overlap = true;
    skin.HideSys = false;
    skin.TitleB = true;
    skin.FntName = L"Tahoma";
    skin.FntSize = 9;
    skin.FntColor = RGB(220, 232, 248);
    skin.FntHighCol = RGB(255, 255, 255);
    skin.FntTitleCol = RGB(0, 0, 0);
    skin.OutColor = RGB(1, 2, 3);
    skin.FntBold = false;
    skin.FntItal = true;
    skin.Outline = true;
    return skin;
}

const char* const EditedFile = "# TILESCAPE Popup Menu\r\n"
                               "# Written by Tilescape\r\n"
                               "# DO NOT EDIT !\r\n"
                               "\r\n"
                               "[TLXSTARTMENU]\r\n"
                               "\r\n"
                               "DeskRootMenu =1,5,>c:\\tools\r\n"
                               "\r\n"
                               "StartMnuBMP =top.bmp\r\n"
                               "NormalItemBMP =item.bmp\r\n"
                               "SelectItemBMP =select.bmp\r\n"
                               "EndMnuBMP =gone.bmp\r\n"
                               "DividerBMP =\r\n"
                               "DirBMP =arrow.bmp\r\n"
                               "DirSelBMP =arrow.bmp\r\n"
                               "\r\n"
                               "Title =Caf\xC3\xA9\r\n"
                               "OffsetXTitle =-1\r\n"
                               "OffsetYTitle =4\r\n"
                               "MaxPixTitle =150\r\n"
                               "OffsetXText =28\r\n"
                               "MaxPixElmt =0\r\n"
                               "OffsetXArrow =156\r\n"
                               "OffsetXIcon =4\r\n"
                               "OffsetYIcon =3\r\n"
                               "OvlOffset =7\r\n"
                               "\r\n"
                               "SortFiles = 1\r\n"
                               "ShowExt = 0\r\n"
                               "ShowIcon = 1\r\n"
                               "Click2Open = 1\r\n"
                               "shadow = 0\r\n"
                               "ShVal =200\r\n"
                               "Transp = 1\r\n"
                               "overlap = 1\r\n"
                               "HideSys = 0\r\n"
                               "TitleB = 1\r\n"
                               "\r\n"
                               "FntName =Tahoma\r\n"
                               "FntSize =9\r\n"
                               "FntColor =220,232,248\r\n"
                               "FntHighCol =255,255,255\r\n"
                               "FntTitleCol =0,0,0\r\n"
                               "OutColor =1,2,3\r\n"
                               "FntBold =0\r\n"
                               "FntItal =1\r\n"
                               "Outline =1\r\n";

TEST(WriteMenuFile, WritesTheFileByteForByteAndCopiesPicturesWithoutOverwriting) {
    TempFolder theme;
    TempFolder elsewhere;
    theme.Write(MenuFileName, "old");
    theme.Write(L"item.bmp", "theme's own item");
    MenuSkin skin = EditedSkin();
    skin.StartMnuBMP = elsewhere.Write(L"top.bmp", "new top");       // copied in
    skin.NormalItemBMP = elsewhere.Write(L"item.bmp", "other item"); // a picture of that name is there
    skin.SelectItemBMP = theme.File(L"select.bmp");                  // named in the theme, not there
    skin.EndMnuBMP = elsewhere.File(L"gone.bmp");                    // not there: the name is written anyway
    skin.DividerBMP = L"";
    skin.DirBMP = skin.DirSelBMP = elsewhere.Write(L"arrow.bmp", "arrow"); // copied once

    WriteMenuFile(theme.Path(), skin, L"1,5,>c:\\tools");

    EXPECT_EQ(theme.Read(MenuFileName), EditedFile);
    EXPECT_EQ(MenuFileBytes(skin, L"1,5,>c:\\tools"), EditedFile);
    EXPECT_EQ(theme.Read(L"top.bmp"), "new top");
    EXPECT_EQ(theme.Read(L"item.bmp"), "theme's own item");
    EXPECT_EQ(theme.Read(L"arrow.bmp"), "arrow");
    EXPECT_FALSE(base::FileExists(theme.File(L"gone.bmp")));
    EXPECT_FALSE(base::FileExists(theme.File(L"select.bmp")));
    // Nothing is left over from the copies or the file's replacement.
    EXPECT_EQ(FileNames(theme).size(), 4u) << testing::PrintToString(FileNames(theme));
}

// What the program writes it reads back the same, "overlap" in lower case included.
TEST(WriteMenuFile, ReadsBackAsWritten) {
    TempFolder theme;
    const MenuSkin written = EditedSkin();
    WriteMenuFile(theme.Path(), written, L"28");
    const MenuSkin read = Read(theme);
    EXPECT_TRUE(read.Overlap);
    EXPECT_EQ(Fields(read), Fields(written));
    EXPECT_EQ(ReadDeskRootMenu(theme.Path()), L"28");

    // An empty list is written empty and read as the default list.
    WriteMenuFile(theme.Path(), written, L"");
    EXPECT_EQ(ReadDeskRootMenu(theme.Path()), DefaultContentList);
}

TEST(WriteMenuFile, ReadOnlyFileIsReportedAndLeftWhole) {
    TempFolder theme;
    const std::wstring path = theme.Write(MenuFileName, Section("Title = Old\r\n"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(WriteMenuFile(theme.Path(), EditedSkin(), L"1"), base::SettingsWriteError);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(theme.Read(MenuFileName), Section("Title = Old\r\n"));
    EXPECT_EQ(Read(theme).Title, L"Old");
    EXPECT_FALSE(base::FileExists(path + base::ReplacingSuffix));
}

// The bundled theme's menu file reads as drawn: its pictures load, the arrow and icon sit inside
// an item, captions end before the arrow, and written again the file comes out byte for byte.
TEST(ShippedMenuSkin, DefaultThemeReadsAsDrawnAndRoundTrips) {
    // The test programs sit in build/tests, the program folder in build/dist.
    const std::wstring folder = base::ProgramFolder() + L"..\\dist\\Themes\\Default";
    ASSERT_TRUE(base::FolderExists(folder));
    MenuSkin skin;
    MenuPictures pictures;
    ReadMenuSkin(folder, skin, pictures);

    for (const std::wstring* path : {&skin.StartMnuBMP, &skin.NormalItemBMP, &skin.SelectItemBMP,
                                     &skin.EndMnuBMP, &skin.DividerBMP, &skin.DirBMP, &skin.DirSelBMP})
        EXPECT_TRUE(base::FileExists(*path)) << testing::PrintToString(*path);
    ASSERT_FALSE(pictures.normalItem.Empty());
    ASSERT_FALSE(pictures.selectItem.Empty());
    ASSERT_FALSE(pictures.divider.Empty());
    const int itemWidth = pictures.normalItem.Width();
    const int itemHeight = pictures.normalItem.Height();
    EXPECT_EQ(pictures.selectItem.Width(), itemWidth);
    EXPECT_EQ(pictures.selectItem.Height(), itemHeight);
    EXPECT_EQ(pictures.divider.Width(), itemWidth);

    BITMAP arrow{};
    ui::UniqueBitmap arrowBitmap(
        static_cast<HBITMAP>(LoadImageW(nullptr, skin.DirBMP.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    ASSERT_TRUE(arrowBitmap);
    GetObjectW(arrowBitmap.get(), sizeof arrow, &arrow);
    EXPECT_LE(skin.OffsetXArrow + arrow.bmWidth, itemWidth);
    EXPECT_LE(skin.OffsetYIcon + arrow.bmHeight, itemHeight);
    EXPECT_LE(skin.OffsetYIcon + 16, itemHeight);
    EXPECT_LE(skin.OffsetXIcon + 16, skin.OffsetXText);
    EXPECT_LE(skin.OffsetXText + skin.MaxPixElmt, skin.OffsetXArrow);

    const std::string shipped = testing_support::ReadBytes(folder + L"\\" + MenuFileName);
    EXPECT_EQ(MenuFileBytes(skin, ReadDeskRootMenu(folder)), shipped);
}

} // namespace
