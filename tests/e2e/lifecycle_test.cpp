// The program's life as a user sees it: one copy at a time, the hand-over of a theme archive,
// a broken settings file, hotkeys, screen changes, and what quitting writes and restores.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

// Settings as a user might have edited them: other spacing, other letter case, values away from
// the defaults.
const char* const EditedSettings = "# TILESCAPE Config File\r\n"
                                   "# edited by hand\r\n"
                                   "# DO NOT EDIT !\r\n"
                                   "\r\n"
                                   "current_skin=Test\r\n"
                                   "\r\n"
                                   "[options]\r\n"
                                   "NOTONTOP = 1\r\n"
                                   "hover=1\r\n"
                                   "HoverCol= 300,20,30\r\n"
                                   "HotKey = Ctrl+T\r\n"
                                   "snapix=7\r\n"
                                   "autodet = no\r\n"
                                   "alphaval=80\r\n"
                                   "confirm = 1\r\n";

// What the program writes back for them (the work area is the virtual desktop's at start).
std::string WrittenBack(const RECT& area) {
    return "# TILESCAPE Config File\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n"
           "current_skin = Test\r\n\r\n[Options]\r\nnotontop =1\r\nHideDesk =0\r\nNoToolTips = 0\r\n"
           "showgrp = 0\r\nsize2text = 0\r\n1Click = 0\r\nHover = 1\r\nHoverCol= 44,20,30\r\n"
           "HotKey = Ctrl+T\r\nDeskHK = \r\nsnapix = 7\r\nautodet = 1\r\nusearea = 0\r\ndeskpopup = 0\r\n"
           "skinmenu = 0\r\nalphablend = 0\r\nalphaval = 80\r\nl_area = " +
           std::to_string(area.left) + "\r\nr_area = " + std::to_string(area.right) +
           "\r\nt_area = " + std::to_string(area.top) + "\r\nb_area = " + std::to_string(area.bottom) +
           "\r\n\r\ntaskbar = 0\r\nusewp = 0\r\nconfirm = 1\r\n";
}

std::string Settings(const std::string& skinLine, const std::string& options) {
    return "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n" + skinLine +
           "\r\n\r\n[Options]\r\n" + options;
}

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// A tile list with one tile.
const char* const OneTile = "[App0]\r\nnumbtn = 1\r\nposbtn = 100,300\r\ncaption = Tile\r\nshowcap = 1\r\n";

bool CanRegisterHotkey(UINT modifiers, UINT key) {
    if (!RegisterHotKey(nullptr, 0x7000, modifiers, key))
        return false;
    UnregisterHotKey(nullptr, 0x7000);
    return true;
}

} // namespace

TEST(Lifecycle, QuitWritesTheSettingsBackByteForByte) {
    RECT area = WorkArea();
    ProgramUnderTest program(EditedSettings);
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    LONG_PTR extended = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_TRUE(extended & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(extended & WS_EX_TOPMOST); // notontop = 1
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(program.Settings(), WrittenBack(area));
}

TEST(Lifecycle, OnTopUnlessSaidOtherwise) {
    ProgramUnderTest program(Settings("current_skin = Test", "notontop =0\r\n"));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\nnotontop =0\r\n"), std::string::npos);
}

// An install and a save killed half way in the run before: the next start clears what they left.
TEST(Lifecycle, StartRemovesWhatKilledInstallsAndSavesLeft) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    // No process has an odd id.
    const std::wstring staging = program.File(L"Themes\\Blue.installing-4294967293-0");
    ASSERT_TRUE(CreateDirectoryW(staging.c_str(), nullptr));
    testing_support::WriteBytes(staging + L"\\TQAPPS.INI", "# half an install\r\n");
    ASSERT_TRUE(CreateDirectoryW(program.File(L"Themes\\Blue").c_str(), nullptr));
    const std::wstring tiles = program.File(L"Themes\\Test\\TQAPPS.INI");
    testing_support::WriteBytes(tiles, "# TILESCAPE Apps List\r\n");
    const std::wstring unfinished = program.File(L"Themes\\Test\\TQAPPS.INI.tlxnew");
    testing_support::WriteBytes(unfinished, "# TILESCAPE Apps List\r\n# half a save");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Themes\\Blue")));
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    EXPECT_TRUE(std::filesystem::exists(tiles));
    EXPECT_EQ(program.Quit(), 0);
}

TEST(Lifecycle, SecondCopyWithoutArgumentEndsSilently) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(program.RunSecondCopy(L""), 0);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(FindMainWindow(program.ProcessId()), main);
    EXPECT_EQ(FindMessageBox(0).window, nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

TEST(Lifecycle, SecondCopyHandsItsArchiveToTheFirst) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), OneTile);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return VisibleTiles(program.ProcessId()) == 1; }));

    // A browser's cache name: the running copy renames it to Blue.zip while it works on it, and
    // gives it its name back. The folder's change log shows both renames.
    std::wstring downloads = program.File(L"Downloads");
    CreateDirectoryW(downloads.c_str(), nullptr);
    std::wstring archive = downloads + L"\\Blue[2].tlx";
    testing_support::WriteBytes(archive, "PK\x05\x06" + std::string(18, '\0'));

    HANDLE folder = CreateFileW(downloads.c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> renames;
    alignas(DWORD) char buffer[8192];
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto watch = [&] {
        ResetEvent(overlapped.hEvent);
        return ReadDirectoryChangesW(folder, buffer, sizeof(buffer), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME,
                                     nullptr, &overlapped, nullptr);
    };
    ASSERT_TRUE(watch());

    EXPECT_EQ(program.RunSecondCopy(L"\"" + archive + L"\""), 0);

    WaitFor(
        [&] {
            DWORD bytes = 0;
            while (GetOverlappedResult(folder, &overlapped, &bytes, FALSE) && bytes > 0) {
                for (auto* entry = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer);;
                     entry = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(reinterpret_cast<char*>(entry) +
                                                                        entry->NextEntryOffset)) {
                    if (entry->Action == FILE_ACTION_RENAMED_NEW_NAME)
                        renames.emplace_back(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
                    if (!entry->NextEntryOffset)
                        break;
                }
                bytes = 0;
                watch();
            }
            return renames.size() >= 2;
        },
        10s);
    CancelIo(folder);
    CloseHandle(overlapped.hEvent);
    CloseHandle(folder);

    ASSERT_EQ(renames.size(), 2u);
    EXPECT_EQ(renames[0], L"Blue.zip");
    EXPECT_EQ(renames[1], L"Blue[2].tlx");
    EXPECT_TRUE(std::filesystem::exists(archive));
    EXPECT_TRUE(program.Running());
    // The archive holds nothing to install, so the theme in use stays with its tile.
    program.WaitForIdle();
    EXPECT_EQ(VisibleTiles(program.ProcessId()), 1);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Test\r\n"), std::string::npos);
}

TEST(Lifecycle, InvalidThemeNameEndsTheStartAndWritesNothing) {
    struct Case {
        std::string skinLine;
        std::wstring message;
    } cases[] = {
        {"current_skin = Nope", L"Invalid Path in Tilescape.ini \n\rLine : current_skin = Nope"},
        {"; no theme named", L"Invalid Path in Tilescape.ini \n\rLine : current_skin = "},
        // Folders that exist, but are not a theme folder directly below Themes.
        {"current_skin = ..\\Themes\\Test",
         L"Invalid Path in Tilescape.ini \n\rLine : current_skin = ..\\Themes\\Test"},
        {"current_skin = ..", L"Invalid Path in Tilescape.ini \n\rLine : current_skin = .."},
    };
    for (const Case& c : cases) {
        std::string settings = Settings(c.skinLine, "hover = 1\r\n");
        ProgramUnderTest program(settings);
        program.Start();
        MessageDialog box = WaitForMessageBox(program.ProcessId());
        ASSERT_NE(box.window, nullptr) << c.skinLine;
        EXPECT_EQ(box.text, c.message);
        box.Press(IDOK);
        EXPECT_EQ(program.WaitForExit(), 0) << c.skinLine;
        EXPECT_EQ(program.Settings(), settings);
        EXPECT_FALSE(std::filesystem::exists(program.File(L"Tilescape.ini.tlxnew")));
    }
}

TEST(Lifecycle, HotkeysAreHeldWhileRunning) {
    ProgramUnderTest program(Settings("current_skin = Test", "HotKey = Ctrl+T\r\nDeskHK = \r\n"));
    ASSERT_TRUE(CanRegisterHotkey(MOD_CONTROL, 'T'));
    ASSERT_TRUE(CanRegisterHotkey(MOD_WIN, 'H'));
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    // The window shows before the settings are applied: wait for the hotkeys to be taken.
    EXPECT_TRUE(WaitFor([] { return !CanRegisterHotkey(MOD_CONTROL, 'T'); }));
    EXPECT_FALSE(CanRegisterHotkey(MOD_WIN, 'H'));
    EXPECT_TRUE(CanRegisterHotkey(MOD_CONTROL, 'D')); // the empty desktop hotkey registers nothing
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_TRUE(CanRegisterHotkey(MOD_CONTROL, 'T'));
    EXPECT_TRUE(CanRegisterHotkey(MOD_WIN, 'H'));
    std::string written = program.Settings();
    EXPECT_NE(written.find("\r\nHotKey = Ctrl+T\r\nDeskHK = \r\n"), std::string::npos);
}

// Wine keeps the work area per process, so only the wallpaper can be watched from outside here;
// the work area's own round trip is covered where it is set.
TEST(Lifecycle, OnlyAWallpaperTheProgramSetIsUndoneAtQuitAndTheUsersComesBackAsItWas) {
    HKEY desktop = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    auto setWallpaper = [&](const std::wstring& path) {
        RegSetValueExW(desktop, L"Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    };
    auto wallpaper = [&] {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value);
        RegQueryValueExW(desktop, L"Wallpaper", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        return std::wstring(value);
    };
    const std::wstring before = wallpaper();

    {
        // The theme shows its picture; at quit the user's JPEG is the wallpaper again, as the
        // same file rather than a converted copy.
        const std::wstring original = testing_support::TestDataFolder() + L"\\rose.jpg";
        setWallpaper(original);
        ProgramUnderTest program(
            Settings("current_skin = Test", "usewp = 1\r\nusearea = 1\r\nl_area = 10\r\nt_area = 20\r\n"));
        testing_support::WriteBytes(program.File(L"Themes\\Test\\theme.ini"),
                                    "[wallpaper]\r\nwpbmp = logo.bmp\r\n");
        CopyFileW((testing_support::TestDataFolder() + L"\\logo.bmp").c_str(),
                  program.File(L"Themes\\Test\\logo.bmp").c_str(), FALSE);
        program.Start();
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        EXPECT_TRUE(WaitFor([&] { return wallpaper() == program.File(L"Themes\\Test\\logo.bmp"); }));
        EXPECT_EQ(program.Quit(), 0);
        EXPECT_EQ(wallpaper(), original);
        EXPECT_NE(program.Settings().find("\r\nusearea = 1\r\ndeskpopup"), std::string::npos);
    }
    {
        // Without the theme's wallpaper the program never touched it: the user's own change
        // while it ran stays.
        setWallpaper(testing_support::TestDataFolder() + L"\\logo.bmp");
        ProgramUnderTest program(Settings("current_skin = Test", "usewp = 0\r\n"));
        program.Start();
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        setWallpaper(L"C:\\windows\\chosen meanwhile.bmp");
        EXPECT_EQ(program.Quit(), 0);
        EXPECT_EQ(wallpaper(), L"C:\\windows\\chosen meanwhile.bmp");
    }
    setWallpaper(before);
    RegCloseKey(desktop);
}

TEST(Lifecycle, ScreenChangeAsksAndNoKeepsEverything) {
    DEVMODEW original{};
    original.dmSize = sizeof(original);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &original));

    {
        ProgramUnderTest program(Settings("current_skin = Test", ""));
        program.Start();
        HWND main = program.WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        // The change message is sent: the screen change waits while the question is open.
        std::thread change([&] { ChangeScreenTo(800, 600); });
        MessageDialog box = WaitForMessageBox(program.ProcessId());
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.title, L"Warning");
        EXPECT_EQ(box.text,
                  L"Tilescape has detected a screen change !\rDo you want to load the matching theme ?");
        box.Press(IDNO);
        change.join();
        EXPECT_TRUE(program.Running());
        std::thread back([&] { ChangeScreenTo(original.dmPelsWidth, original.dmPelsHeight); });
        MessageDialog again = WaitForMessageBox(program.ProcessId());
        ASSERT_NE(again.window, nullptr);
        again.Press(IDNO);
        back.join();
        EXPECT_EQ(FindMainWindow(program.ProcessId()), main);
        EXPECT_EQ(program.Quit(), 0);
    }
    {
        ProgramUnderTest program(Settings("current_skin = Test", "autodet = 0\r\n"));
        program.Start();
        HWND main = program.WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        ChangeScreenTo(800, 600);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &ignored);
        EXPECT_EQ(FindMessageBox(program.ProcessId()).window, nullptr);
        ChangeScreenTo(original.dmPelsWidth, original.dmPelsHeight);
        EXPECT_EQ(program.Quit(), 0);
    }
    EXPECT_TRUE(PutScreenBack());
}

TEST(Lifecycle, MainMenuQuitsTheProgram) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(OpenMainMenu(main), nullptr);
    // The last item, reached from the bottom.
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_NE(program.Settings().find("# Written by Tilescape"), std::string::npos);
}

TEST(Lifecycle, ThemeDebugModeAsksFirstAndShowsTheStatusWindow) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    auto chooseThemeDebug = [&] {
        ASSERT_NE(OpenMainMenu(main), nullptr);
        // From the bottom: Quit, then (past a separator) Theme Debug.
        PressKey(VK_UP);
        PressKey(VK_UP);
        PressKey(VK_RETURN);
    };
    auto statusWindow = [&] {
        HWND status = FindWindowW(L"TSplash", nullptr);
        return status && IsWindowVisible(status) ? status : nullptr;
    };

    chooseThemeDebug();
    MessageDialog question = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(question.window, nullptr);
    EXPECT_EQ(question.title, L"Warning");
    EXPECT_EQ(question.text, L"Enter in Debug Mode ?");
    question.Press(IDNO);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(program.ProcessId()).window == nullptr; }));
    EXPECT_EQ(statusWindow(), nullptr);

    chooseThemeDebug();
    question = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(question.window, nullptr);
    question.Press(IDYES);
    ASSERT_TRUE(WaitFor([&] { return statusWindow() != nullptr; }));
    EXPECT_TRUE(GetWindowLongPtrW(statusWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Leaving asks nothing and closes the status window.
    chooseThemeDebug();
    EXPECT_TRUE(WaitFor([&] { return statusWindow() == nullptr; }));
    EXPECT_EQ(FindMessageBox(program.ProcessId()).window, nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

TEST(Lifecycle, QuitKeepsThePlugInSettingsAndCopiesThemForTheScreenWidth) {
    ProgramUnderTest program(Settings("current_skin = Test", ""));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\MODULES.INI"), "[TQCPURES]\r\nfast = 1\r\n");
    // A list in another hand, with no module in it: written back in the program's own form.
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"),
                                "#  TILESCAPE Modules List\r\n# theirs\r\n\r\n[Module0]\r\nname = CPU\r\n");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(program.Quit(), 0);
    const std::wstring width = std::to_wstring(GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Test\\MODULES." + width)),
              "[TQCPURES]\r\nfast = 1\r\n");
    const std::string plugIns = testing_support::ReadBytes(program.File(L"Themes\\Test\\TQPLUG.INI"));
    EXPECT_EQ(plugIns, "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQPLUG." + width)), plugIns);
}

TEST(Lifecycle, TileDefaultsThatWereNotReadToTheEndAreNotWrittenBack) {
    const std::string goodDefaults = "ShVal = 4\r\nDefCol= 1,2,3\r\nDefSize = 3\r\n";
    struct Case {
        const char* what;
        std::string options;
        std::string defaults;
        std::wstring message;
    } cases[] = {
        {"a malformed colour in the defaults", "", "ShVal = 4\r\nDefCol= 1,2\r\nDefSize = 3\r\n",
         L"'' is not a valid integer value"},
        {"a malformed setting before the defaults are read", "HoverCol = 1,x,3\r\n", goodDefaults,
         L"'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramUnderTest program(Settings("current_skin = Test", c.options));
        const std::wstring defaults = program.File(L"Themes\\Test\\TQDEF.INI");
        testing_support::WriteBytes(defaults, c.defaults);
        program.Start();
        MessageDialog box = WaitForMessageBox(program.ProcessId());
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, c.message);
        box.Press(IDOK);
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        EXPECT_EQ(program.Quit(), 0);
        EXPECT_EQ(testing_support::ReadBytes(defaults), c.defaults);
    }
}
