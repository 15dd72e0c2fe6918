// The help file: built from docs/help into the program folder as a compiled help file with every
// page in its contents, opened by the main menu's "Help ..." in the help viewer, and missed aloud.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;
using testing_support::ReadBytes;

namespace {

const char* const Settings =
    "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = Test\r\n\r\n[Options]\r\n";

std::filesystem::path HelpSources() {
    return std::filesystem::path(TILESCAPE_SCRIPTS_W).parent_path() / L"docs" / L"help";
}

std::wstring BuiltHelp() {
    return (std::filesystem::path(testing_support::TestProgramFolder()).parent_path() / L"dist" /
            L"tlxhelp.chm")
        .wstring();
}

// "Help ..." is the main menu's third item from the bottom.
void ChooseHelp(HWND main) {
    ASSERT_NE(OpenMainMenu(main), nullptr);
    for (int i = 0; i < 3; ++i)
        test_input::PressKey(VK_UP);
    test_input::PressKey(VK_RETURN);
}

} // namespace

TEST(Help, TheBuiltHelpIsACompiledHelpFileWithEveryPageInItsContents) {
    std::vector<std::wstring> pages;
    for (const auto& entry : std::filesystem::directory_iterator(HelpSources()))
        if (entry.path().extension() == L".html")
            pages.push_back(entry.path().filename().wstring());
    ASSERT_GE(pages.size(), 10u);
    const std::string contents = ReadBytes((HelpSources() / L"toc.hhc").wstring());
    const std::string built = ReadBytes(BuiltHelp());
    ASSERT_GT(built.size(), 4u);
    EXPECT_EQ(built.substr(0, 4), "ITSF"); // the compiled help file's signature
    // The file's directory names every page and the contents file uncompressed.
    EXPECT_NE(built.find("/toc.hhc"), std::string::npos);
    for (const std::wstring& page : pages) {
        const std::string name(page.begin(), page.end());
        EXPECT_NE(contents.find("value=\"" + name + "\""), std::string::npos)
            << name << " is not in the contents";
        EXPECT_NE(built.find("/" + name), std::string::npos) << name << " is not in the help file";
    }
}

// The shell opens the help file in the system's help viewer, which shows our help's title.
TEST(Help, TheMainMenusHelpOpensTheHelpFileInTheHelpViewer) {
    ProgramUnderTest program(Settings);
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChooseHelp(main);
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        viewer = FindWindowW(L"HH Parent", L"Tilescape Help");
        return viewer && IsWindowVisible(viewer);
    }));
    DWORD viewerProcess = 0;
    GetWindowThreadProcessId(viewer, &viewerProcess);
    EXPECT_NE(viewerProcess, program.ProcessId());
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(viewer); }));
    EXPECT_EQ(program.Quit(), 0);
}

TEST(Help, AMissingHelpFileIsSaidSo) {
    ProgramUnderTest program(Settings);
    ASSERT_TRUE(DeleteFileW(program.File(L"tlxhelp.chm").c_str()));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChooseHelp(main);
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"tlxhelp.chm is missing"), std::wstring::npos)
        << std::string(box.text.begin(), box.text.end());
    box.Press(IDOK);
    EXPECT_EQ(program.Quit(), 0);
}
