// The theme manager as a user meets it: opened from the main menu, its themes listed, one chosen
// with the keyboard, a new one made from the template, a backup taken, another theme deleted to
// the recycle bin, and its side panel on the screen.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <windows.h>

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
