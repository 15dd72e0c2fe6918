// The settings writer and the global settings file written through it.
#include "base/GlobalSettings.h"
#include "base/HeldFiles.h"
#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/SettingsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace base;
using testing_support::TempFolder;

namespace {

const RECT StartArea{0, 0, 1024, 740};

// Every key away from its default.
const char* const FullFile = "# TILESCAPE Config File\r\n"
                             "# Written by Tilescape\r\n"
                             "# DO NOT EDIT !\r\n"
                             "\r\n"
                             "current_skin = Blue Glass\r\n"
                             "\r\n"
                             "[Options]\r\n"
                             "notontop =1\r\n"
                             "HideDesk =1\r\n"
                             "NoToolTips = 1\r\n"
                             "showgrp = 1\r\n"
                             "size2text = 1\r\n"
                             "1Click = 1\r\n"
                             "Hover = 1\r\n"
                             "HoverCol= 10,20,30\r\n"
                             "HotKey = Ctrl+T\r\n"
                             "DeskHK = Ctrl+D\r\n"
                             "snapix = 7\r\n"
                             "autodet = 0\r\n"
                             "usearea = 1\r\n"
                             "deskpopup = 1\r\n"
                             "skinmenu = 1\r\n"
                             "alphablend = 1\r\n"
                             "alphaval = 80\r\n"
                             "l_area = -4\r\n"
                             "r_area = 1600\r\n"
                             "t_area = 30\r\n"
                             "b_area = 1170\r\n"
                             "\r\n"
                             "taskbar = 1\r\n"
                             "usewp = 1\r\n"
                             "confirm = 1\r\n";

} // namespace

TEST(SettingsFile, WritesHeadAndLinesWithCrLf) {
    SettingsFile file(L"TILESCAPE Apps List");
    file.Key(L"Name", L"Caf\u00E9");
    file.Line(L"[A]");
    file.Line();
    EXPECT_EQ(file.Bytes(), "# TILESCAPE Apps List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n"
                            "Name = Caf\xC3\xA9\r\n[A]\r\n\r\n");
}

TEST(SettingsFile, SaveReplacesTheFileAndTheReaderSeesIt) {
    TempFolder folder;
    std::wstring path = folder.Write(L"x.ini", "[A]\r\nkey = old\r\n");
    ASSERT_EQ(ReadIniValue(path, L"[A]", L"key"), L"old");
    SettingsFile file(L"T");
    file.Line(L"[A]");
    file.Key(L"key", L"new");
    file.Save(path);
    EXPECT_EQ(ReadIniValue(path, L"[A]", L"key"), L"new");
    EXPECT_EQ(folder.Read(L"x.ini"), file.Bytes());
    EXPECT_EQ(GetFileAttributesW((path + L".tlxnew").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(SettingsFile, FailedSaveLeavesTheOldFileWhole) {
    TempFolder folder;
    std::wstring path = folder.Write(L"locked.ini", "[A]\r\nkey = old\r\n");
    SettingsFile file(L"T");
    file.Key(L"key", L"new");
    {
        // Another program holds the file open and will not let it be replaced (for longer than
        // the save waits, here none).
        const std::chrono::milliseconds wait = base::SetHeldFileWait(std::chrono::milliseconds(0));
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_THROW(file.Save(path), SettingsWriteError);
        CloseHandle(held);
        base::SetHeldFileWait(wait);
    }
    EXPECT_EQ(folder.Read(L"locked.ini"), "[A]\r\nkey = old\r\n");
    EXPECT_EQ(GetFileAttributesW((path + L".tlxnew").c_str()), INVALID_FILE_ATTRIBUTES);

    // A read-only file stays as it is (Windows refuses to replace it; Wine would).
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(file.Save(path), SettingsWriteError);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(folder.Read(L"locked.ini"), "[A]\r\nkey = old\r\n");
    EXPECT_EQ(GetFileAttributesW((path + L".tlxnew").c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_THROW(file.Save(folder.File(L"no folder\\x.ini")), SettingsWriteError);
}

TEST(GlobalSettings, MissingFileGivesEveryDefault) {
    TempFolder folder;
    std::wstring path = folder.File(L"Tilescape.ini");
    EXPECT_EQ(ReadCurrentSkin(path), L"");
    GlobalSettings s;
    s.autodet = false; // the reader must set every field, not rely on the struct's defaults
    s.snapix = 1;
    ReadGlobalOptions(path, s, StartArea, true);
    EXPECT_TRUE(s.autodet);
    EXPECT_EQ(s.alphaval, 50);
    EXPECT_EQ(s.snapix, 15);
    EXPECT_EQ(s.HoverCol, RGB(192, 192, 192));
    EXPECT_EQ(s.l_area, 0);
    EXPECT_EQ(s.r_area, 1024);
    EXPECT_EQ(s.b_area, 740);
    EXPECT_FALSE(s.notontop);
    EXPECT_EQ(s.hotkey, L"");
}

TEST(GlobalSettings, ReadsAndWritesEveryKeyByteForByte) {
    TempFolder folder;
    std::wstring path = folder.Write(L"Tilescape.ini", FullFile);
    GlobalSettings s;
    s.current_skin = ReadCurrentSkin(path);
    ReadGlobalOptions(path, s, StartArea, true);
    EXPECT_EQ(s.current_skin, L"Blue Glass");
    EXPECT_TRUE(s.notontop && s.hidedesk && s.NoToolTips && s.hover && s.SkinMenu && s.usearea &&
                s.deskpopup);
    EXPECT_FALSE(s.autodet);
    EXPECT_TRUE(s.alphablend && s.OneClick && s.showgrp && s.size2text && s.taskbar && s.usewp && s.confirm);
    EXPECT_EQ(s.alphaval, 80);
    EXPECT_EQ(s.snapix, 7);
    EXPECT_EQ(s.l_area, -4);
    EXPECT_EQ(s.t_area, 30);
    EXPECT_EQ(s.hotkey, L"Ctrl+T");
    EXPECT_EQ(s.deskhk, L"Ctrl+D");
    EXPECT_EQ(s.HoverCol, RGB(10, 20, 30));

    std::wstring out = folder.File(L"written.ini");
    ASSERT_TRUE(SaveGlobalSettings(out, s, folder.Path()));
    EXPECT_EQ(folder.Read(L"written.ini"), FullFile);
}

TEST(GlobalSettings, DefaultsAreWrittenTheWayTheyReadBack) {
    TempFolder folder;
    GlobalSettings s;
    s.current_skin = L"Default";
    ReadGlobalOptions(folder.File(L"none.ini"), s, StartArea, true);
    std::string expected =
        "# TILESCAPE Config File\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n"
        "current_skin = Default\r\n\r\n[Options]\r\nnotontop =0\r\nHideDesk =0\r\n"
        "NoToolTips = 0\r\nshowgrp = 0\r\nsize2text = 0\r\n1Click = 0\r\nHover = 0\r\n"
        "HoverCol= 192,192,192\r\nHotKey = \r\nDeskHK = \r\nsnapix = 15\r\nautodet = 1\r\n"
        "usearea = 0\r\ndeskpopup = 0\r\nskinmenu = 0\r\nalphablend = 0\r\nalphaval = 50\r\n"
        "l_area = 0\r\nr_area = 1024\r\nt_area = 0\r\nb_area = 740\r\n\r\ntaskbar = 0\r\n"
        "usewp = 0\r\nconfirm = 0\r\n";
    EXPECT_EQ(FormatGlobalSettings(s).Bytes(), expected);

    // And what is written reads back to the same record, "HotKey = " included.
    std::wstring path = folder.Write(L"again.ini", expected);
    GlobalSettings again;
    ReadGlobalOptions(path, again, RECT{1, 1, 1, 1}, true);
    again.current_skin = ReadCurrentSkin(path);
    EXPECT_EQ(FormatGlobalSettings(again).Bytes(), expected);
}

TEST(GlobalSettings, OddValues) {
    TempFolder folder;
    struct Case {
        const char* options;
        bool autodet;
        bool alphablend;
        COLORREF hover;
    } cases[] = {
        {"autodet = no\r\n", true, false, RGB(192, 192, 192)},
        {"autodet = 0\r\nalphablend = 1\r\n", false, true, RGB(192, 192, 192)},
        {"alphablend = yes\r\nHoverCol= 300,1,2\r\n", true, false, RGB(44, 1, 2)},
    };
    for (const Case& c : cases) {
        std::wstring path = folder.Write(L"odd.ini", std::string("[Options]\r\n") + c.options);
        GlobalSettings s;
        ReadGlobalOptions(path, s, StartArea, true);
        EXPECT_EQ(s.autodet, c.autodet) << c.options;
        EXPECT_EQ(s.alphablend, c.alphablend) << c.options;
        EXPECT_EQ(s.HoverCol, c.hover) << c.options;
    }

    // Translucent menus need layered windows.
    std::wstring path = folder.Write(L"alpha.ini", "[Options]\r\nalphablend = 1\r\n");
    GlobalSettings s;
    ReadGlobalOptions(path, s, StartArea, false);
    EXPECT_FALSE(s.alphablend);
}

TEST(GlobalSettings, HeaderWithTrailingBlankHidesTheWholeSection) {
    TempFolder folder;
    std::wstring path =
        folder.Write(L"t.ini", "current_skin = X\r\n[Options] \r\nnotontop =1\r\nsnapix = 3\r\n");
    GlobalSettings s;
    ReadGlobalOptions(path, s, StartArea, true);
    EXPECT_FALSE(s.notontop);
    EXPECT_EQ(s.snapix, 15);
    EXPECT_EQ(ReadCurrentSkin(path), L"X");
}

TEST(GlobalSettings, MalformedHoverColourStopsAfterTheOtherKeys) {
    TempFolder folder;
    std::wstring path = folder.Write(L"bad.ini", "[Options]\r\nconfirm = 1\r\nHoverCol= red,0,0\r\n");
    GlobalSettings s;
    EXPECT_THROW(ReadGlobalOptions(path, s, StartArea, true), ConversionError);
    EXPECT_TRUE(s.confirm); // read before the colour, as the program applies them
}

TEST(GlobalSettings, NothingIsWrittenWithoutAThemeFolder) {
    TempFolder folder;
    GlobalSettings s;
    EXPECT_FALSE(SaveGlobalSettings(folder.File(L"Tilescape.ini"), s, folder.File(L"Themes\\Gone")));
    EXPECT_EQ(GetFileAttributesW(folder.File(L"Tilescape.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(SaveGlobalSettings(folder.File(L"Tilescape.ini"), s, L""));
}
