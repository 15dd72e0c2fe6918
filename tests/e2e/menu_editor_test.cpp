// The menu editor as a user meets it: opened from the main menu or by the skinned menus' command,
// the desktop menu's content edited on its page, and OK writing the theme's menu file.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace e2e;
using testing_support::ReadBytes;

namespace {

// Ids of the editor's template.
constexpr int kTabOptions = 3002, kTabContent = 3003, kOk = 3004, kCancel = 3005;
constexpr int kPageOptions = 3011, kPageContent = 3012;
constexpr int kShowExtensions = 3306, kCurrentItems = 3404, kClearAll = 3408;

const char* const Settings =
    "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = Test\r\n\r\n[Options]\r\n";

std::vector<std::wstring> CurrentItems(HWND dialog) {
    HWND list = GetDlgItem(GetDlgItem(dialog, kPageContent), kCurrentItems);
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

class MenuEditor : public ::testing::Test {
  protected:
    MenuEditor() : program(Settings) {}
    ~MenuEditor() override {
        if (program.Running())
            program.Quit();
    }

    std::wstring MenuFile() const { return program.File(L"Themes\\Test\\TLXStart.ini"); }

    void Start() {
        program.Start();
        main = program.WaitForMainWindow();
        program.WaitForIdle();
    }

    HWND WaitForEditor() {
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindWindowW(L"TMnuEditor", L"Tilescape");
            return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
        });
        return dialog;
    }

    // From the bottom of the main menu: Quit, Theme Debug, Help, On Top, Plugins, Theme Manager,
    // then Menu Editor.
    HWND OpenFromTheMainMenu() {
        Start();
        if (!main || !OpenMainMenu(main))
            return nullptr;
        for (int i = 0; i < 7; ++i)
            test_input::PressKey(VK_UP);
        test_input::PressKey(VK_RETURN);
        return WaitForEditor();
    }

    void Click(HWND window) { LeftClick(Centre(Rect(window))); }
    bool Closed(HWND dialog) {
        return WaitFor([&] { return !IsWindow(dialog); });
    }

    ProgramUnderTest program;
    HWND main = nullptr;
};

} // namespace

TEST_F(MenuEditor, ShowsTheDefaultContentAndClearingItWritesAnEmptyList) {
    HWND dialog = OpenFromTheMainMenu();
    ASSERT_NE(dialog, nullptr);
    // The appearance page shows first; the content link shows the content page.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kPageContent)));
    Click(GetDlgItem(dialog, kTabContent));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, kPageContent)); }));
    EXPECT_EQ(
        CurrentItems(dialog),
        (std::vector<std::wstring>{L"Start Menu", L"Favorites", L"Drives", L"------ Divider ------",
                                   L"Tilescape Options", L"Tools Options", L"------ Divider ------",
                                   L"Exit Options", L"Quit Tilescape", L"------ Divider ------", L"Time"}));
    Click(GetDlgItem(GetDlgItem(dialog, kPageContent), kClearAll));
    ASSERT_TRUE(WaitFor([&] { return CurrentItems(dialog).empty(); }));
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    const std::string written = ReadBytes(MenuFile());
    EXPECT_NE(written.find("\r\nDeskRootMenu =\r\n"), std::string::npos) << written;
}

TEST_F(MenuEditor, ElementsThatAreNoItemCodesAreWrittenBackUnchangedAndOptionsAreKept) {
    testing_support::WriteBytes(MenuFile(), "[TLXSTARTMENU]\r\nDeskRootMenu = 30,-1,5\r\nShowExt = 0\r\n");
    Start();
    ASSERT_NE(main, nullptr);
    // What the skinned menus' "Menu Editor" item sends.
    PostMessageW(main, 0x2160, 5, 0);
    HWND dialog = WaitForEditor();
    ASSERT_NE(dialog, nullptr);
    Click(GetDlgItem(dialog, kTabContent));
    ASSERT_TRUE(WaitFor([&] {
        return CurrentItems(dialog) == std::vector<std::wstring>{L"30", L"-1", L"Favorites"};
    })) << CurrentItems(dialog).size();
    Click(GetDlgItem(dialog, kTabOptions));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, kPageOptions)); }));
    Click(GetDlgItem(GetDlgItem(dialog, kPageOptions), kShowExtensions));
    ASSERT_TRUE(WaitFor([&] {
        return SendMessageW(GetDlgItem(GetDlgItem(dialog, kPageOptions), kShowExtensions), BM_GETCHECK, 0,
                            0) == BST_CHECKED;
    }));
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    const std::string written = ReadBytes(MenuFile());
    EXPECT_NE(written.find("\r\nDeskRootMenu =30,-1,5\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nShowExt = 1\r\n"), std::string::npos) << written;
}

TEST_F(MenuEditor, CancelWritesNothing) {
    const std::string before = "[TLXSTARTMENU]\r\nDeskRootMenu = 5\r\n";
    testing_support::WriteBytes(MenuFile(), before);
    HWND dialog = OpenFromTheMainMenu();
    ASSERT_NE(dialog, nullptr);
    Click(GetDlgItem(dialog, kTabContent));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, kPageContent)); }));
    Click(GetDlgItem(GetDlgItem(dialog, kPageContent), kClearAll));
    ASSERT_TRUE(WaitFor([&] { return CurrentItems(dialog).empty(); }));
    Click(GetDlgItem(dialog, kCancel));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(ReadBytes(MenuFile()), before);
}

// An entry of the current items dragged onto another takes its place; OK writes the new order.
TEST_F(MenuEditor, AnEntryDraggedInTheListMovesThere) {
    testing_support::WriteBytes(MenuFile(), "[TLXSTARTMENU]\r\nDeskRootMenu = 1,5,10\r\n");
    HWND dialog = OpenFromTheMainMenu();
    ASSERT_NE(dialog, nullptr);
    Click(GetDlgItem(dialog, kTabContent));
    ASSERT_TRUE(WaitFor([&] { return CurrentItems(dialog).size() == 3; }));
    HWND list = GetDlgItem(GetDlgItem(dialog, kPageContent), kCurrentItems);
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 0);
    auto entry = [&](int index) {
        POINT at{20, index * height + height / 2};
        ClientToScreen(list, &at);
        return at;
    };
    PaceClick();
    PressAndMove(entry(0), entry(2), false);
    XInput(" button 1 up");
    WaitUntilReleased();
    ASSERT_TRUE(WaitFor([&] {
        return CurrentItems(dialog) == std::vector<std::wstring>{L"Favorites", L"Drives", L"Start Menu"};
    })) << CurrentItems(dialog).size();
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    const std::string written = ReadBytes(MenuFile());
    EXPECT_NE(written.find("\r\nDeskRootMenu =5,10,1\r\n"), std::string::npos) << written;
}
