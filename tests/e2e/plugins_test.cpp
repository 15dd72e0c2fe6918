// Plug-ins as a user meets them: loaded from the Plugins submenu of the main menu, Shift-dragged
// and docked under the main tile like a tile, back in place after a restart; broken libraries are
// reported and the program runs on. The test plug-ins come from tests/plugins.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace e2e {
namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";
constexpr wchar_t SquareClass[] = L"TilescapeTestSquareForm";

std::wstring TestPlugIn(const std::wstring& file) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return (std::filesystem::path(exe).parent_path() / L"plugins" / file).wstring();
}

class PlugIns : public testing::Test {
  protected:
    PlugIns() : program(TestSettings) {}

    // Puts a test plug-in into the program's plugins folder.
    void Install(const std::wstring& file) {
        std::filesystem::create_directories(std::filesystem::path(program.File(L"plugins")));
        ASSERT_TRUE(CopyFileW(TestPlugIn(file).c_str(), program.File(L"plugins\\" + file).c_str(), FALSE));
    }
    std::string PlugInList() { return testing_support::ReadBytes(program.File(L"Themes\\Test\\TQPLUG.INI")); }

    // Chooses the first item of the main menu's Plugins submenu with the keyboard: from the
    // bottom, Quit, Theme Debug, Help, On Top, then Plugins.
    void ChooseFirstPlugIn(HWND main) {
        ASSERT_NE(OpenMainMenu(main), nullptr);
        for (int i = 0; i < 5; ++i)
            PressKey(VK_UP);
        PressKey(VK_RIGHT);
        PressKey(VK_RETURN);
    }

    HWND WaitForSquare() {
        HWND square = nullptr;
        WaitFor([&] {
            auto shown = ShownWindows(program.ProcessId(), SquareClass);
            square = shown.empty() ? nullptr : shown[0];
            return square != nullptr;
        });
        return square;
    }

    ProgramUnderTest program;
};

TEST_F(PlugIns, LoadedFromTheMenuDockedUnderTheMainTileAndBackAfterARestart) {
    Install(L"TestSquare.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    EXPECT_TRUE(ShownWindows(program.ProcessId(), SquareClass).empty());
    ChooseFirstPlugIn(main);
    HWND square = WaitForSquare();
    ASSERT_NE(square, nullptr) << "the plug-in's element shows";

    const RECT m = Rect(main), rs = Rect(square);
    const POINT grip = Centre(rs);
    Drag(grip, {grip.x + (m.left + 4 - rs.left), grip.y + (m.bottom + 5 - rs.top)}, true);
    EXPECT_TRUE(WaitFor([&] {
        const RECT now = Rect(square);
        return now.left == m.left && now.top == m.bottom;
    })) << "it snaps under the main tile";
    const std::string docked =
        "[Module1]\r\nname = TestSquare (TestSquare.dll)\r\nnumbtn = 1\r\nstick2 = 0\r\n"
        "stick2dock = 1\r\nvisib = 1\r\nposbtn = " +
        std::to_string(m.left) + "," + std::to_string(m.bottom) + "\r\n";
    EXPECT_TRUE(WaitFor([&] { return PlugInList().find(docked) != std::string::npos; }, 10s)) << PlugInList();

    EXPECT_EQ(program.Quit(), 0);
    const std::string saved = PlugInList();
    EXPECT_EQ(saved,
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n\r\n" + docked);
    // The plug-in wrote its settings as it was unloaded.
    EXPECT_NE(testing_support::ReadBytes(program.File(L"Themes\\Test\\MODULES.INI")).find("Frees = 1"),
              std::string::npos);

    program.Start();
    main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    square = WaitForSquare();
    ASSERT_NE(square, nullptr) << "the theme brings the plug-in back";
    EXPECT_EQ(Rect(square).left, m.left);
    EXPECT_EQ(Rect(square).top, m.bottom);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(PlugInList(), saved) << "byte for byte";
}

TEST_F(PlugIns, UnloadingFromTheMenuTakesTheElementAway) {
    Install(L"TestSquare.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChooseFirstPlugIn(main);
    ASSERT_NE(WaitForSquare(), nullptr);
    program.WaitForIdle();
    ChooseFirstPlugIn(main); // checked now: unloads
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(PlugInList(), "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");
}

TEST_F(PlugIns, BrokenLibrariesAreReportedAndTheProgramRunsOn) {
    Install(L"NoFreePlug.dll");
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"NoFreePlug.dll"), std::wstring::npos) << box.text;
    EXPECT_NE(box.text.find(L"FreePlug"), std::wstring::npos) << box.text;
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(program.Quit(), 0);

    // One that crashes as it starts is unloaded; the program goes on.
    DeleteFileW(program.File(L"plugins\\NoFreePlug.dll").c_str());
    Install(L"InitCrashes.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChooseFirstPlugIn(main);
    box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"InitCrashes.dll crashed in InitPlug"), std::wstring::npos) << box.text;
    box.Press(IDOK);
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Quit(), 0);
}

TEST_F(PlugIns, AModuleWhoseLibraryIsGoneIsReported) {
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"),
                                "[Module1]\r\nname = Gone (Gone.dll)\r\nnumbtn = 1\r\n");
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.title, L"Warning");
    EXPECT_EQ(box.text, L"Plugins Gone (Gone.dll) not found !\n\rCheck your DLL in the plugins folder");
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

} // namespace
} // namespace e2e
