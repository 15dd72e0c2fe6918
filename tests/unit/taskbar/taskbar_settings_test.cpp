// The taskbar's theme files: TASKBAR.INI read with its defaults and repairs and written byte for
// byte, and the icon assignments of TaskIco.ini.
#include "taskbar/TaskbarSettings.h"

#include "base/IniValues.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace taskbar;
using testing_support::ReadBytes;
using testing_support::TempFolder;

namespace {

constexpr SIZE Screen{1024, 768};

// The test programs sit in build/tests, the program folder in build/dist.
std::wstring ShippedFolder(const wchar_t* sub) {
    return base::ProgramFolder() + L"..\\dist\\" + sub;
}

// A theme folder holding one TASKBAR.INI made of these lines (CR LF ends).
std::wstring ThemeWith(const TempFolder& theme, std::string_view lines) {
    std::string text;
    for (char c : lines)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    theme.Write(L"TASKBAR.INI", text);
    return theme.Path();
}

TaskbarSettings ReadLines(std::string_view lines) {
    TempFolder theme;
    return LitTaskbarConfig(ThemeWith(theme, lines), Screen);
}

// The height of a .bmp file as its header gives it.
int BitmapHeight(const std::wstring& path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 26)
        return 0;
    int height = 0;
    memcpy(&height, bytes.data() + 22, 4);
    return std::abs(height);
}

POINT TrayWindowOf(const TaskbarSettings& s) {
    return POINT{-s.trayx, s.trayy};
}

TEST(TaskbarConfig, ShippedFilesRoundTripByteForByte) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* file;
        bool textures;
    } cases[] = {
        {L"Themes\\Default", L"TASKBAR.INI", true},
        {L"Template", L"Taskbar.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder);
        const std::wstring folder = ShippedFolder(c.folder);
        const std::string shipped = ReadBytes(folder + L"\\" + c.file);
        ASSERT_FALSE(shipped.empty());
        const TaskbarSettings s = LitTaskbarConfig(folder, Screen);
        EXPECT_EQ(FormatTaskbarConfig(s, TrayWindowOf(s)).Bytes(), shipped);
        if (c.textures) {
            // Every texture the theme names is in it, so the tiles and the tray are drawn with them.
            for (const std::wstring* texture : {&s.Texture, &s.HoverText, &s.ActiveText, &s.SysText})
                EXPECT_TRUE(base::FileExists(*texture)) << *texture;
            // The notification area of a 30-pixel taskbar (16-pixel icons and the clock) sits whole
            // on the tray texture, its middle at the texture's middle.
            const int trayHeight = 30;
            const int textureHeight = BitmapHeight(s.SysText);
            EXPECT_GE(textureHeight, s.tray_iconY + trayHeight);
            EXPECT_LE(std::abs(s.tray_iconY + trayHeight / 2 - textureHeight / 2), 1);
        }
    }
}

TEST(TaskbarConfig, SavedSettingsReadBackAlthoughKeysDifferInCase) {
    TempFolder theme;
    TaskbarSettings s = DefaultTaskbarSettings(Screen);
    s.grouptask = s.transp = s.border = s.caption = s.shadow = s.outline = true;
    s.shval = 3;
    s.vertical = true;
    s.Texture = theme.Write(L"t.bmp", "t");
    s.size2text = true;
    s.HoverText = theme.Write(L"h.bmp", "h");
    s.ActiveText = theme.Write(L"a.bmp", "a");
    s.SysText = theme.Write(L"s.bmp", "s");
    s.task_x1 = 4, s.task_x2 = 50, s.tray_x1 = 6, s.tray_x2 = 70;
    s.shtray = true;
    s.tray_iconY = 7;
    s.OutColor = RGB(1, 2, 3);
    s.Color = RGB(4, 5, 6);
    s.icosize = 1;
    s.FntName = L"Verdana";
    s.FntSize = 11;
    s.FntCol = RGB(7, 8, 9);
    s.FntColH = RGB(10, 11, 12);
    s.FntBold = s.FntItal = true;
    s.OfX = 13, s.taskstop = 900, s.MaxTaskW = 140, s.MaxTextW = 90, s.OfY = 600;
    s.ico_ofx = 2, s.ico_ofy = 3, s.cap_ofy = 4;
    s.tray = s.traytrans = true;
    s.trayx = 30, s.trayy = 500;
    s.XPSel = 55, s.XPOff = 2;
    s.blend = false;
    s.space = 9;

    ASSERT_TRUE(SavTaskbarConfig(theme.Path(), s, POINT{-30, 500}, 1024));
    const std::string saved = theme.Read(L"TASKBAR.INI");
    // Written under other letter cases than the names they are read by.
    for (const char* line : {"\r\nBorder =1\r\n", "\r\nico_OfX = 2\r\n", "\r\noutcolor = 1,2,3\r\n",
                             "\r\nTrayTrans =1\r\n", "\r\nblend = 1\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_EQ(LitTaskbarConfig(theme.Path(), Screen), s);
    EXPECT_EQ(theme.Read(L"TASKBAR.1024"), saved);
}

TEST(TaskbarConfig, AMissingFileGivesTheDefaults) {
    TempFolder theme;
    const TaskbarSettings s = LitTaskbarConfig(theme.Path(), SIZE{800, 600});
    EXPECT_EQ(s, DefaultTaskbarSettings(SIZE{800, 600}));
    EXPECT_EQ(s.taskstop, 800);
    EXPECT_EQ(s.OfY, 600 - 2 * 16 - 46);
    EXPECT_EQ(s.MaxTaskW, 120);
    EXPECT_EQ(s.FntName, L"Ms Sans Serif");
    EXPECT_TRUE(s.blend);
    EXPECT_EQ(s.Color, RGB(192, 192, 192));
    EXPECT_EQ(s.FntColH, RGB(255, 255, 255));
}

TEST(TaskbarConfig, ValuesMissingOrMalformedTakeTheirDefaults) {
    const TaskbarSettings s =
        ReadLines("icosize = 0\nshVal = deep\ngrouptask = yes\nFntName =\nspace = 300\n");
    EXPECT_EQ(s.OfY, 768 - 46); // follows the icon size read
    EXPECT_EQ(s.shval, 1);
    EXPECT_FALSE(s.grouptask); // only "1" is on
    EXPECT_EQ(s.FntName, L"Ms Sans Serif");
    EXPECT_EQ(s.space, 300 % 256);
    EXPECT_EQ(s.taskstop, 1024);
}

TEST(TaskbarConfig, BlendIsOnForZeroAndWhenMissing) {
    struct Case {
        const char* lines;
        bool blend;
    } cases[] = {
        {"blend = 0\n", true}, {"grouptask =1\n", true}, {"blend = 1\n", false},
        {"BLEND=2\n", false},  {"blend = none\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLines(c.lines).blend, c.blend) << c.lines;
}

TEST(TaskbarConfig, RepairsOnReading) {
    struct Case {
        int x1, x2;
        int readX1, readX2;
    } sections[] = {
        {40, 10, 40, 41}, {-1, -1, -1, 0},  {0, 0, 0, 0},   {5, 5, 5, 6},
        {-3, -5, -3, -2}, {-1, 20, -1, 20}, {10, 0, 10, 0},
    };
    for (const Case& c : sections) {
        const TaskbarSettings s =
            ReadLines("task_x1 =" + std::to_string(c.x1) + "\ntask_x2 =" + std::to_string(c.x2) +
                      "\ntray_x1 =" + std::to_string(c.x1) + "\ntray_x2 =" + std::to_string(c.x2) + "\n");
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.x2);
        EXPECT_EQ(s.task_x1, c.readX1);
        EXPECT_EQ(s.task_x2, c.readX2);
        EXPECT_EQ(s.tray_x1, c.readX1);
        EXPECT_EQ(s.tray_x2, c.readX2);
    }

    struct Widths {
        const char* lines;
        int MaxTaskW, taskstop;
    } widths[] = {
        {"MaxTaskW =10\nTaskStop = 30\n", 20, 40},
        {"MaxTaskW =600\n", 600, 1200}, // the screen width when missing, then repaired
        {"MaxTaskW =150\nTaskStop = 500\n", 150, 500},
        {"TaskStop = -5\n", 120, 240},
    };
    for (const Widths& c : widths) {
        const TaskbarSettings s = ReadLines(c.lines);
        EXPECT_EQ(s.MaxTaskW, c.MaxTaskW) << c.lines;
        EXPECT_EQ(s.taskstop, c.taskstop) << c.lines;
    }
}

TEST(TaskbarConfig, TexturesAreThemeFilesAndMissingOnesAreDropped) {
    TempFolder theme;
    theme.Write(L"task.bmp", "t");
    TempFolder elsewhere;
    const std::wstring outside = elsewhere.Write(L"tray.bmp", "s");
    ThemeWith(theme,
              "size2text = 1\nTexture = task.bmp\nHoverText = gone.bmp\nActiveText = task.bmp\nSysText = " +
                  base::EncodeUtf8(outside) + "\n");
    const TaskbarSettings s = LitTaskbarConfig(theme.Path(), Screen);
    EXPECT_EQ(s.Texture, theme.File(L"task.bmp"));
    EXPECT_EQ(s.HoverText, L"");
    EXPECT_EQ(s.ActiveText, theme.File(L"task.bmp"));
    EXPECT_EQ(s.SysText, outside);
    EXPECT_TRUE(s.size2text);
    // The kept flag needs a texture.
    EXPECT_FALSE(ReadLines("size2text = 1\n").size2text);
}

TEST(TaskbarConfig, ATextureFromOutsideIsCopiedInAndNamedByItsFileName) {
    TempFolder theme;
    TempFolder elsewhere;
    TaskbarSettings s = DefaultTaskbarSettings(Screen);
    s.Texture = elsewhere.Write(L"chosen.bmp", "chosen");
    theme.Write(L"mine.bmp", "theme's own");
    s.SysText = elsewhere.Write(L"mine.bmp", "other"); // a file of that name is there already
    ASSERT_TRUE(SavTaskbarConfig(theme.Path(), s, POINT{0, 700}, 800));
    EXPECT_EQ(theme.Read(L"chosen.bmp"), "chosen");
    EXPECT_EQ(theme.Read(L"mine.bmp"), "theme's own");
    const std::string saved = theme.Read(L"TASKBAR.INI");
    EXPECT_NE(saved.find("\r\nTexture = chosen.bmp\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nSysText = mine.bmp\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nHoverText = \r\n"), std::string::npos);
    EXPECT_EQ(theme.Read(L"TASKBAR.800"), saved);
    EXPECT_EQ(LitTaskbarConfig(theme.Path(), Screen).Texture, theme.File(L"chosen.bmp"));
}

TEST(TaskbarConfig, NothingIsWrittenWithoutTheThemeFolder) {
    TempFolder parent;
    const std::wstring gone = parent.File(L"Gone");
    EXPECT_FALSE(SavTaskbarConfig(gone, DefaultTaskbarSettings(Screen), POINT{0, 0}, 1024));
    EXPECT_FALSE(base::FolderExists(gone));
    EXPECT_FALSE(SavTaskbarConfig(L"", DefaultTaskbarSettings(Screen), POINT{0, 0}, 1024));
}

// Saved again from Notepad as "Unicode", the bundled file reads the same.
TEST(TaskbarConfig, AUtf16FileReadsTheSame) {
    const std::wstring shipped = ShippedFolder(L"Themes\\Default");
    auto read = [&](const std::wstring& source) {
        TempFolder theme;
        for (const wchar_t* texture : {L"task.bmp", L"task-hover.bmp", L"task-active.bmp", L"tray.bmp"})
            theme.Write(texture, ReadBytes(shipped + L"\\" + texture));
        theme.Write(L"TASKBAR.INI", ReadBytes(source));
        TaskbarSettings s = LitTaskbarConfig(theme.Path(), Screen);
        return FormatTaskbarConfig(s, TrayWindowOf(s)).Bytes();
    };
    const std::string utf16 = ReadBytes(testing_support::TestDataFolder() + L"\\taskbar-utf16le.ini");
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(read(testing_support::TestDataFolder() + L"\\taskbar-utf16le.ini"),
              ReadBytes(shipped + L"\\TASKBAR.INI"));
}

// A hostile file's extreme numbers are kept within range: the stretchable section is repaired
// without an overflow.
TEST(TaskbarConfig, ExtremeNumbersStayWithinRange) {
    const TaskbarSettings s =
        ReadLines("task_x1 =2147483647\ntask_x2 =5\nOfX = -2147483648\nMaxTaskW =99999\n");
    EXPECT_EQ(s.task_x1, 32767);
    EXPECT_EQ(s.task_x2, 32768);
    EXPECT_EQ(s.OfX, -32767);
    EXPECT_EQ(s.MaxTaskW, 32767);
}

// The tray window comes back where it was left, on either side of the screen's top left corner.
TEST(TaskbarConfig, TheTrayPositionKeepsItsSign) {
    for (const POINT at : {POINT{-40, -10}, POINT{30, 700}, POINT{0, 0}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        TempFolder theme;
        theme.Write(L"TASKBAR.INI", FormatTaskbarConfig(DefaultTaskbarSettings(Screen), at).Bytes());
        const TaskbarSettings read = LitTaskbarConfig(theme.Path(), Screen);
        EXPECT_EQ(TrayWindowOf(read).x, at.x);
        EXPECT_EQ(TrayWindowOf(read).y, at.y);
    }
}

TEST(TaskbarConfig, AMalformedColourStopsReadingThere) {
    TempFolder theme;
    ThemeWith(theme, "grouptask =1\ncolor = 1,x,3\nicosize = 3\nFntName =Tahoma\n");
    TaskbarSettings s;
    EXPECT_THROW(LitTaskbarConfig(theme.Path(), Screen, s), base::ConversionError);
    EXPECT_TRUE(s.grouptask);
    EXPECT_EQ(s.icosize, 2);
    EXPECT_EQ(s.FntName, L"Ms Sans Serif");
}

// --- TaskIco.ini -------------------------------------------------------------------------------

constexpr char IconFileHeader[] =
    "# TILESCAPE Taskbar Icon Assignment\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n";

TEST(TaskIcons, LookupByTheProgramsLowerCaseFileName) {
    TempFolder theme;
    theme.Write(L"TaskIco.ini", "# icons\r\n\r\n"
                                "no arrow here\r\n"
                                "  notepad.exe  >  pad.ico \r\n"
                                "notepad.exe > second.ico\r\n"
                                "Winefile.exe > upper.ico\r\n"
                                "winefile.exe > C:\\icons\\files.ico\r\n"
                                "#regedit.exe > commented.ico\r\n");
    struct Case {
        const wchar_t* program;
        std::optional<std::wstring> icon;
    } cases[] = {
        {L"C:\\windows\\NOTEPAD.EXE", theme.File(L"pad.ico")}, // the first line of the program
        {L"C:\\windows\\winefile.exe", L"C:\\icons\\files.ico"},
        {L"C:\\windows\\regedit.exe", std::nullopt},
        {L"C:\\other\\calc.exe", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssignedTaskIcon(theme.Path(), c.program), c.icon) << c.program;

    TempFolder empty;
    EXPECT_EQ(AssignedTaskIcon(empty.Path(), L"C:\\windows\\notepad.exe"), std::nullopt);
}

TEST(TaskIcons, AnAssignmentReplacesItsLineInPlace) {
    TempFolder theme;
    theme.Write(L"pad.ico", "icon");
    TempFolder elsewhere;
    const std::wstring outsideIcon = elsewhere.Write(L"files.ico", "icon");
    theme.Write(L"TaskIco.ini", "# mine\r\n"
                                "calc.exe > calc.ico\r\n"
                                "\r\n"
                                "a stray line\r\n"
                                "notepad.exe > old.ico\r\n"
                                "# the end\r\n"
                                "regedit.exe > reg.ico\r\n");
    ASSERT_TRUE(
        AssignTaskIcon(theme.Path(), elsewhere.File(L"pad.ico"), L"Notepad", L"C:\\windows\\notepad.exe"));
    EXPECT_EQ(theme.Read(L"TaskIco.ini"), "# mine\r\n"
                                          "calc.exe > calc.ico\r\n"
                                          "\r\n"
                                          "notepad.exe > pad.ico\r\n"
                                          "# the end\r\n"
                                          "regedit.exe > reg.ico\r\n");
    // A new program goes at the end; an icon the theme does not hold keeps its full path.
    ASSERT_TRUE(AssignTaskIcon(theme.Path(), outsideIcon, L"WFS_Frame", L"C:\\windows\\WineFile.exe"));
    EXPECT_EQ(theme.Read(L"TaskIco.ini"), "# mine\r\n"
                                          "calc.exe > calc.ico\r\n"
                                          "\r\n"
                                          "notepad.exe > pad.ico\r\n"
                                          "# the end\r\n"
                                          "regedit.exe > reg.ico\r\n"
                                          "winefile.exe > " +
                                              base::EncodeUtf8(outsideIcon) + "\r\n");
    EXPECT_EQ(AssignedTaskIcon(theme.Path(), L"C:\\windows\\winefile.exe"), outsideIcon);
    EXPECT_EQ(AssignedTaskIcon(theme.Path(), L"C:\\windows\\notepad.exe"), theme.File(L"pad.ico"));
}

TEST(TaskIcons, DialogBoxesAndExplorerFolders) {
    const std::string existing = std::string(IconFileHeader) + "explorer.exe > old.ico\r\n";
    struct Case {
        const char* name;
        bool fileBefore;
        const wchar_t* windowClass;
        const wchar_t* program;
        std::string after;
    } cases[] = {
        // A new file for a dialog box stays empty.
        {"dialog, new file", false, L"#32770", L"C:\\apps\\setup.exe", ""},
        {"window, new file", false, L"Setup", L"C:\\apps\\setup.exe",
         std::string(IconFileHeader) + "setup.exe > x.ico\r\n"},
        {"folder, new file", false, L"CabinetWClass", L"C:\\windows\\explorer.exe", ""},
        // Never recorded for a dialog box, not even over its program's line.
        {"dialog, its line", true, L"#32770", L"C:\\windows\\explorer.exe", existing},
        {"dialog, no line", true, L"#32770", L"C:\\apps\\setup.exe", existing},
        // An Explorer folder window replaces the line but never adds one.
        {"folder, its line", true, L"CabinetWClass", L"C:\\windows\\explorer.exe",
         std::string(IconFileHeader) + "explorer.exe > x.ico\r\n"},
        {"folder of another program", true, L"CabinetWClass", L"C:\\apps\\shell.exe",
         existing + "shell.exe > x.ico\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder theme;
        theme.Write(L"x.ico", "icon");
        if (c.fileBefore)
            theme.Write(L"TaskIco.ini", existing);
        EXPECT_TRUE(AssignTaskIcon(theme.Path(), theme.File(L"x.ico"), c.windowClass, c.program));
        EXPECT_EQ(theme.Read(L"TaskIco.ini"), c.after);
        EXPECT_TRUE(base::FileExists(theme.File(L"TaskIco.ini")));
    }
    TempFolder theme;
    theme.Write(L"x.ico", "icon");
    ASSERT_TRUE(AssignTaskIcon(theme.Path(), theme.File(L"x.ico"), L"#32770", L"C:\\apps\\setup.exe"));
    ASSERT_TRUE(AssignTaskIcon(theme.Path(), theme.File(L"x.ico"), L"Setup", L"C:\\apps\\setup.exe"));
    // The empty file a dialog box left gets no header.
    EXPECT_EQ(theme.Read(L"TaskIco.ini"), "setup.exe > x.ico\r\n");
}

// What a task tile shows without an icon file of its own is never recorded as its program's icon.
TEST(TaskIcons, OnlyAnIconFileIsRecorded) {
    TempFolder theme;
    theme.Write(L"TaskIco.ini", "notepad.exe > pad.ico\r\n");
    for (const wchar_t* source : {L"icobyhandle", L"C:\\docs\\notes.txt", L"C:\\icons.ico\\x.bmp", L""}) {
        EXPECT_FALSE(AssignTaskIcon(theme.Path(), source, L"Notepad", L"C:\\windows\\notepad.exe")) << source;
        EXPECT_FALSE(AssignTaskIcon(theme.Path(), source, L"Calc", L"C:\\windows\\calc.exe")) << source;
    }
    EXPECT_EQ(theme.Read(L"TaskIco.ini"), "notepad.exe > pad.ico\r\n");
    TempFolder empty;
    EXPECT_FALSE(AssignTaskIcon(empty.Path(), L"icobyhandle", L"Calc", L"C:\\windows\\calc.exe"));
    EXPECT_FALSE(base::FileExists(empty.File(L"TaskIco.ini")));
}

TEST(TaskIcons, AUtf16FileIsRewrittenAsUtf8) {
    TempFolder theme;
    const std::wstring text = L"# mine\r\nnotepad.exe > old.ico\r\ncalc.exe > r\u00E9gle.ico\r\n";
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    theme.Write(L"TaskIco.ini", utf16);
    EXPECT_EQ(AssignedTaskIcon(theme.Path(), L"C:\\a\\calc.exe"), theme.File(L"r\u00E9gle.ico"));
    ASSERT_TRUE(AssignTaskIcon(theme.Path(), L"C:\\icons\\pad.ico", L"Notepad", L"C:\\windows\\notepad.exe"));
    EXPECT_EQ(theme.Read(L"TaskIco.ini"),
              "# mine\r\nnotepad.exe > C:\\icons\\pad.ico\r\ncalc.exe > r\xC3\xA9gle.ico\r\n");
}

} // namespace
