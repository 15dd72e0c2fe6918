// The theme manager as a user meets it: opened from the main menu, its themes listed, one chosen
// with the keyboard, a new one made from the template, a backup taken, another theme deleted to
// the recycle bin, and its side panel on the screen.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;
using testing_support::ReadBytes;

namespace {

// Control ids of the manager's template.
constexpr int kCreate = 1002, kBackup = 1004, kReload = 1005, kDelete = 1006, kName = 1020, kList = 1031;

std::string Settings() {
    return "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = "
           "Test\r\n\r\n[Options]\r\n";
}

const char* const OneTile = "[App0]\r\nnumbtn = 1\r\nposbtn = 100,300\r\ncaption = Tile\r\nshowcap = 1\r\n";

std::string Press(const std::string& key) {
    return test_input::XKey(key, true) + test_input::XKey(key, false);
}

// The Linux path of a Windows path, as Wine names it.
std::string UnixPath(const std::wstring& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName ? unixFileName(path.c_str()) : nullptr;
    if (!name)
        return {};
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

std::vector<std::wstring> ListedThemes(HWND dialog) {
    HWND list = GetDlgItem(dialog, kList);
    std::vector<std::wstring> names;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t name[MAX_PATH] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        names.emplace_back(name);
    }
    return names;
}

// A control's text as the program holds it (an edit's text is not its window caption).
std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = {};
    SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

class ThemeManager : public ::testing::Test {
  protected:
    ThemeManager() : program(Settings()) {
        Theme(L"Test", OneTile);
        for (const wchar_t* name : {L"c", L"b", L"A"})
            Theme(name, OneTile);
        std::filesystem::create_directories(program.File(L"Themes\\No tile list"));
        // Deleted themes go to the recycle bin, which Wine keeps in the desktop's trash folder:
        // this test's own, so that nothing lands in the machine's.
        trash = program.File(L"xdg");
        std::filesystem::create_directories(trash);
        const std::string unixTrash = UnixPath(trash);
        SetEnvironmentVariableW(L"XDG_DATA_HOME", std::wstring(unixTrash.begin(), unixTrash.end()).c_str());
    }
    ~ThemeManager() override {
        SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
        if (program.Running())
            program.Quit();
    }

    void Theme(const std::wstring& name, const std::string& tiles) {
        std::filesystem::create_directories(program.File(L"Themes\\" + name));
        testing_support::WriteBytes(program.File(L"Themes\\" + name + L"\\TQAPPS.INI"), tiles);
    }

    // Starts the program and opens the manager from the main menu, as a user does: from the
    // bottom of the menu Quit, Theme Debug, Help, On Top, Plugins, then Theme Manager.
    HWND Open() {
        if (!program.Running()) {
            program.Start();
            main = program.WaitForMainWindow();
            program.WaitForIdle();
        }
        if (!main || !OpenMainMenu(main))
            return nullptr;
        for (int i = 0; i < 6; ++i)
            test_input::PressKey(VK_UP);
        test_input::PressKey(VK_RETURN);
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindWindowW(L"TAbout", L"Tilescape");
            return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
        });
        return dialog;
    }

    void Click(HWND dialog, int id) { LeftClick(Centre(Rect(GetDlgItem(dialog, id)))); }

    bool Closed(HWND dialog) {
        return WaitFor([&] { return !IsWindow(dialog); });
    }

    ProgramUnderTest program;
    HWND main = nullptr;
    std::wstring trash;
};

} // namespace

TEST_F(ThemeManager, ListsTheThemesAndLoadsTheOneChosenWithTheKeyboard) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The program folder's own Default theme is listed among them; the folder without a tile list is not.
    EXPECT_EQ(ListedThemes(dialog), (std::vector<std::wstring>{L"A", L"b", L"c", L"Default", L"Test"}));
    // The current theme is selected and cannot be deleted; it can be backed up.
    EXPECT_FALSE(Enabled(dialog, kDelete));
    EXPECT_TRUE(Enabled(dialog, kBackup));
    EXPECT_FALSE(Enabled(dialog, kReload)) << "no backup yet";

    // The side panel as it shows: its face, the line under the title and the comment box.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const int panelWidth = Rect(GetDlgItem(dialog, 1000)).right - Rect(GetDlgItem(dialog, 1000)).left;
    auto pixel = [&](int x, int y) {
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, origin.x + x, origin.y + y);
        ReleaseDC(nullptr, screen);
        return colour;
    };
    EXPECT_TRUE(WaitFor([&] {
        return pixel(60, 60) == RGB(240, 240, 240) && pixel(60, 90) == RGB(0, 0, 0) &&
               pixel(panelWidth - 8, 108) == RGB(255, 255, 225) &&
               pixel(panelWidth - 8, 100) == RGB(211, 211, 211);
    })) << std::hex
        << pixel(60, 60) << " " << pixel(60, 90) << " " << pixel(panelWidth - 8, 108) << " "
        << pixel(panelWidth - 8, 100);

    // Up from "Test" past "Default" to "c": another theme, which can be deleted and not backed up.
    XInput(Press("Up") + Press("Up"));
    ASSERT_TRUE(WaitFor([&] { return Enabled(dialog, kDelete); }));
    EXPECT_FALSE(Enabled(dialog, kBackup));
    XInput(Press("Return"));
    ASSERT_TRUE(Closed(dialog));
    // The main window loads the chosen theme and keeps it.
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("current_skin = c"), std::string::npos) << program.Settings();
}

TEST_F(ThemeManager, EscapeChangesNothing) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    XInput(Press("Up") + Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("current_skin = Test"), std::string::npos) << program.Settings();
}

TEST_F(ThemeManager, ANewThemeIsMadeFromTheTemplateAndABadNameIsRefused) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, kCreate);
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kCreate) == L"Create !"; }));
    EXPECT_EQ(Text(dialog, kName), L"Enter your theme name");
    EXPECT_FALSE(Enabled(dialog, kList)) << "no other theme is chosen while one is made";

    // The name box has the keyboard with its prompt selected: typing replaces it.
    XInput(Press("period") + Press("period"));
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kName) == L".."; }));
    Click(dialog, kCreate);
    MessageDialog refusal = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(refusal.window, nullptr);
    EXPECT_NE(refusal.text.find(L"cannot be the name of a theme folder"), std::wstring::npos) << refusal.text;
    refusal.Press(IDOK);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(program.ProcessId()).window == nullptr; }));
    EXPECT_TRUE(IsWindow(dialog)) << "the manager stays open to take another name";

    XInput(Press("BackSpace") + Press("BackSpace") + Press("r") + Press("e") + Press("d"));
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kName) == L"red"; }));
    Click(dialog, kCreate);
    ASSERT_TRUE(Closed(dialog));
    for (const wchar_t* file : {L"TQApps.ini", L"TQPlug.ini", L"Taskbar.ini"})
        EXPECT_EQ(ReadBytes(program.File(L"Themes\\red\\") + file),
                  ReadBytes(program.File(L"Template\\") + file))
            << file;
    EXPECT_NE(ReadBytes(program.File(L"Themes\\red\\Theme.ini")).find("name = red\r\n"), std::string::npos);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("current_skin = red"), std::string::npos) << program.Settings();
}

TEST_F(ThemeManager, BacksUpTheCurrentThemeAndDeletesAnotherToTheRecycleBin) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, kBackup);
    MessageDialog done = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(done.window, nullptr);
    EXPECT_EQ(done.text, L"Theme backup successfull !");
    done.Press(IDOK);
    ASSERT_TRUE(WaitFor([&] { return Enabled(dialog, kReload); }));
    EXPECT_EQ(ReadBytes(program.File(L"Themes\\Test\\TQAPPS.BAK")), OneTile);

    // A click on the first row: theme "A", which is deleted after the question.
    const RECT list = Rect(GetDlgItem(dialog, kList));
    const int rowHeight = static_cast<int>(SendMessageW(GetDlgItem(dialog, kList), LB_GETITEMHEIGHT, 0, 0));
    LeftClick({list.left + 20, list.top + 2 + rowHeight / 2});
    ASSERT_TRUE(WaitFor([&] { return Enabled(dialog, kDelete); }));
    Click(dialog, kDelete);
    MessageDialog question = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(question.window, nullptr);
    EXPECT_EQ(question.text, L"Delete Theme : A ?");
    question.Press(IDYES);
    ASSERT_TRUE(WaitFor([&] {
        return ListedThemes(dialog) == std::vector<std::wstring>{L"b", L"c", L"Default", L"Test"};
    }));
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Themes\\A")));
    EXPECT_TRUE(std::filesystem::exists(trash + L"\\Trash\\files\\A\\TQAPPS.INI")) << "in the recycle bin";
    // Nothing is selected now, so nothing more can be deleted.
    EXPECT_FALSE(Enabled(dialog, kDelete));
    EXPECT_TRUE(std::filesystem::exists(program.File(L"Themes\\Test\\TQAPPS.INI")));
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
}

namespace {

constexpr int kPreviewLabel = 1013, kZoom = 1014, kSnapshot = 1015, kExport = 1007;
constexpr int kCaptureSmall = 1101, kCaptureLarge = 1102, kCaptureManager = 1103, kCaptureOk = 1105;

HWND WaitForDialog(const wchar_t* className) {
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = FindWindowW(className, L"Tilescape");
        return dialog && IsWindowVisible(dialog);
    });
    return dialog;
}

// Colours a JPEG keeps within a few steps.
bool NearColour(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 16 && std::abs(GetGValue(a) - GetGValue(b)) <= 16 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 16;
}

} // namespace

TEST_F(ThemeManager, SnapshotsShowInThePreviewAndTheZoomWithOrWithoutTheManager) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kPreviewLabel))) << "Screenshot N/A";
    EXPECT_FALSE(Enabled(dialog, kZoom));
    const RECT manager = Rect(dialog);
    const std::wstring small = program.File(L"Themes\\Test\\tlxss-small.jpg");
    const std::wstring large = program.File(L"Themes\\Test\\tlxss-large.jpg");

    for (bool withManager : {false, true}) {
        DeleteFileW(large.c_str());
        Click(dialog, kSnapshot);
        HWND capture = WaitForDialog(L"TCapture");
        ASSERT_NE(capture, nullptr);
        // Neither size: nothing to take.
        Click(capture, kCaptureSmall);
        ASSERT_TRUE(WaitFor([&] { return !Enabled(capture, kCaptureOk); }));
        Click(capture, kCaptureLarge);
        Click(capture, kCaptureSmall);
        ASSERT_TRUE(WaitFor([&] { return Enabled(capture, kCaptureOk); }));
        if (withManager)
            Click(capture, kCaptureManager);
        Click(capture, kCaptureOk);
        ASSERT_TRUE(WaitFor([&] {
            return std::filesystem::exists(large) && std::filesystem::exists(small) &&
                   IsWindowVisible(dialog) && !IsWindowVisible(GetDlgItem(dialog, kPreviewLabel));
        })) << withManager;

        // The full-screen picture, as the zoom window shows it: the manager's side panel is in it
        // only when it was asked for.
        {
            Click(dialog, kZoom);
            HWND zoom = WaitForDialog(L"TPreview");
            ASSERT_NE(zoom, nullptr);
            EXPECT_EQ(Rect(zoom).right - Rect(zoom).left, 780);
            EXPECT_EQ(Rect(zoom).bottom - Rect(zoom).top, 580);
            // The picture fills the zoom's width: a point of the manager's side panel lands at
            // that point scaled by the zoom's width over the screen's.
            HWND image = GetDlgItem(zoom, 1200);
            const RECT area = Rect(image);
            const double scale = double(area.right - area.left) / GetSystemMetrics(SM_CXSCREEN);
            const int top =
                area.top + ((area.bottom - area.top) - int(GetSystemMetrics(SM_CYSCREEN) * scale)) / 2;
            const POINT panel{area.left + int((manager.left + 60) * scale),
                              top + int((manager.top + 150) * scale)};
            COLORREF seen = 0;
            WaitFor([&] {
                HDC screen = GetDC(nullptr);
                seen = GetPixel(screen, panel.x, panel.y);
                ReleaseDC(nullptr, screen);
                return NearColour(seen, RGB(240, 240, 240)) == withManager;
            });
            EXPECT_EQ(NearColour(seen, RGB(240, 240, 240)), withManager) << std::hex << seen;
            XInput(Press("Escape"));
            ASSERT_TRUE(Closed(zoom));
        }
    }
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
}

TEST_F(ThemeManager, ExportLeavesTheArchiveAndTheScreenshotInTheExportFolder) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, kExport);
    MessageDialog done = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(done.window, nullptr);
    const std::wstring archive = program.File(L"Export\\Test.TlX"),
                       shot = program.File(L"Export\\Test_TlX.jpg");
    EXPECT_EQ(done.text,
              L"Theme successfully exported !\n\r\n\rTheme file : " + archive + L"\n\rScreenshot : " + shot);
    done.Press(IDOK);
    const std::string zip = ReadBytes(archive);
    EXPECT_EQ(zip.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_NE(zip.find("TQAPPS.INI"), std::string::npos);
    EXPECT_NE(zip.find("tlxss-small.jpg"), std::string::npos)
        << "the snapshot taken for the export travels with it";
    EXPECT_EQ(ReadBytes(shot).substr(0, 2), "\xFF\xD8");
    // The full-screen snapshot was taken only for the export: it does not stay in the theme.
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Themes\\Test\\tlxss-large.jpg")));
    EXPECT_TRUE(std::filesystem::exists(program.File(L"Themes\\Test\\tlxss-small.jpg")));
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
}

TEST_F(ThemeManager, TheSkinnedMenusItemOpensItAndTheKeyboardReachesTheLinks) {
    program.Start();
    main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    // What the skinned menus' "Theme Manager" item sends.
    PostMessageW(main, 0x2160, 4, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = FindWindowW(L"TAbout", L"Tilescape");
        return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
    }));
    // From the list, Tab reaches the "New Theme" link, and Space presses it.
    XInput(Press("Tab") + Press("space"));
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kCreate) == L"Create !"; }));
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("current_skin = Test"), std::string::npos) << program.Settings();
}

TEST_F(ThemeManager, RestoreBringsTheBackupBack) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return VisibleTiles(program.ProcessId()) == 1; }));
    Click(dialog, 1004);
    MessageDialog done = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(done.window, nullptr);
    done.Press(IDOK);
    ASSERT_TRUE(WaitFor([&] { return Enabled(dialog, kReload); }));
    // The backup as another day left it: two tiles.
    testing_support::WriteBytes(
        program.File(L"Themes\\Test\\TQAPPS.BAK"),
        std::string(OneTile) +
            "[App1]\r\nnumbtn = 2\r\nposbtn = 300,300\r\ncaption = Two\r\nshowcap = 1\r\n");
    Click(dialog, kReload);
    MessageDialog question = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(question.window, nullptr);
    EXPECT_EQ(question.text, L"Restore backup theme ?");
    question.Press(IDYES);
    ASSERT_TRUE(Closed(dialog));
    EXPECT_TRUE(WaitFor([&] { return VisibleTiles(program.ProcessId()) == 2; }));
}

TEST_F(ThemeManager, ApplyChangesWritesTheInformationAndSetsTheWallpaperAtOnce) {
    HKEY desktop = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    auto wallpaper = [&] {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value);
        RegQueryValueExW(desktop, L"Wallpaper", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        return std::wstring(value);
    };
    const std::wstring before = wallpaper();
    const std::wstring picture = program.File(L"Pictures\\sky.jpg");
    std::filesystem::create_directories(program.File(L"Pictures"));
    std::filesystem::copy_file(testing_support::TestDataFolder() + L"\\rose.jpg", picture);

    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The wallpaper is chosen with the picture dialog, as a user types its name there.
    Click(dialog, 1042);
    HWND open = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        open = FindWindowW(L"#32770", nullptr);
        return open && IsWindowVisible(open) && GetDlgItem(open, 0x47C);
    }));
    SendMessageW(GetDlgItem(open, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str()));
    PostMessageW(open, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, 1041) == picture; })) << Text(dialog, 1041);
    Click(dialog, 1003);
    // A JPEG is shown through its converted copy; the theme keeps the picture by its name.
    EXPECT_TRUE(WaitFor([&] { return _wcsicmp(wallpaper().c_str(), L"C:\\windows\\TLXWALL.BMP") == 0; }))
        << wallpaper();
    const std::string info = ReadBytes(program.File(L"Themes\\Test\\Theme.ini"));
    EXPECT_NE(info.find("\r\nwpbmp = sky.jpg\r\nTiled = 0\r\n"), std::string::npos) << info;
    EXPECT_EQ(ReadBytes(program.File(L"Themes\\Test\\sky.jpg")), ReadBytes(picture));
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
    program.Quit();
    RegSetValueExW(desktop, L"Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(before.c_str()),
                   static_cast<DWORD>((before.size() + 1) * sizeof(wchar_t)));
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(before.c_str()), 0);
    RegCloseKey(desktop);
}

TEST_F(ThemeManager, ALinkShowsItsHintWhileThePointerRestsOnIt) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const RECT backup = Rect(GetDlgItem(dialog, 1004));
    XInput(test_input::XMoveOnto({backup.left + 20, (backup.top + backup.bottom) / 2}));
    HWND tip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND shown : ShownWindows(program.ProcessId(), L"tooltips_class32"))
            tip = shown;
        return tip != nullptr;
    }));
    wchar_t text[128] = {};
    SendMessageW(tip, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Backup all Ini files");
    // Below the pointer, as tool tips show.
    EXPECT_GE(Rect(tip).top, backup.top);
    XInput(Press("Escape"));
    ASSERT_TRUE(Closed(dialog));
}
