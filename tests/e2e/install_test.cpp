// Theme archives reaching the program as a user sends them: opened while it runs (a second copy
// hands the file over) and given on the command line of the first copy.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";

std::wstring TestData(const std::wstring& name) {
    return testing_support::TestDataFolder() + L"\\" + name;
}

// The archive copied into a downloads folder of the program's copy, under the given name.
std::wstring Download(const ProgramUnderTest& program, const std::wstring& testData, const std::wstring& as) {
    std::wstring downloads = program.File(L"Downloads");
    CreateDirectoryW(downloads.c_str(), nullptr);
    std::wstring path = downloads + L"\\" + as;
    EXPECT_TRUE(CopyFileW(TestData(testData).c_str(), path.c_str(), FALSE));
    return path;
}

void ExpectBlueInstalled(const ProgramUnderTest& program) {
    using testing_support::ReadBytes;
    const std::wstring blue = program.File(L"Themes\\Blue\\");
    EXPECT_EQ(ReadBytes(blue + L"TQAPPS.INI"), ReadBytes(TestData(L"blue-source\\TQAPPS.INI")));
    EXPECT_EQ(ReadBytes(blue + L"theme.ini"), ReadBytes(TestData(L"blue-source\\theme.ini")));
    EXPECT_EQ(ReadBytes(blue + L"logo.bmp"), ReadBytes(TestData(L"logo.bmp")));
    EXPECT_EQ(ReadBytes(blue + L"rose.jpg"), ReadBytes(TestData(L"rose.jpg")));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(blue))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4u);
}

const char* const OneTile =
    "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\n"
    "resolY= 768\r\n\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n\r\n[App0]\r\n"
    "numbtn = 1\r\nposbtn = 100,200\r\ncaption = Tile\r\nshowcap = 1\r\n";

} // namespace

TEST(Install, SecondCopyHandsOverAnArchiveTheRunningCopyInstalls) {
    ProgramUnderTest program(TestSettings);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    // A browser's cache name; the theme is named after the name before "[".
    std::wstring archive = Download(program, L"Blue.tlx", L"Blue[1].tlx");

    // The hand-over waits for the running copy, so the theme is there once the second copy ends.
    EXPECT_EQ(program.RunSecondCopy(L"\"" + archive + L"\""), 0);

    ExpectBlueInstalled(program);
    EXPECT_TRUE(std::filesystem::exists(archive));
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Downloads\\Blue.zip")));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Quit(), 0);
    // The installed theme is the one in use.
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
}

TEST(Install, FirstCopyInstallsTheArchiveOnItsCommandLine) {
    ProgramUnderTest program(TestSettings);
    std::wstring archive = Download(program, L"Blue.dark.tlx", L"Blue.dark.tlx");

    program.Start(L"\"" + archive + L"\"");
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    // The files are moved into place once the whole archive has been read.
    EXPECT_TRUE(WaitFor([&] {
        return std::filesystem::exists(program.File(L"Themes\\Blue\\rose.jpg")) &&
               std::filesystem::exists(program.File(L"Themes\\Blue\\TQAPPS.INI"));
    }));
    ExpectBlueInstalled(program);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
}

TEST(Install, AnArchiveHandedOverWhileAMessageBoxIsOpenIsInstalledOnceTheBoxCloses) {
    ProgramUnderTest program(TestSettings);
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    std::wstring archive = Download(program, L"Blue.tlx", L"Blue.tlx");

    // The theme debug question: from the bottom of the main menu, Quit, then Theme Debug.
    ASSERT_NE(OpenMainMenu(main), nullptr);
    PressKey(VK_UP);
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    MessageDialog question = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(question.window, nullptr);
    EXPECT_EQ(question.text, L"Enter in Debug Mode ?");

    // The second copy is not held up by the question, and nothing is installed under it.
    EXPECT_EQ(program.RunSecondCopy(L"\"" + archive + L"\""), 0);
    EXPECT_EQ(FindMessageBox(program.ProcessId()).window, question.window);
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Themes\\Blue")));

    question.Press(IDNO);
    EXPECT_TRUE(WaitFor([&] {
        return std::filesystem::exists(program.File(L"Themes\\Blue\\rose.jpg")) &&
               std::filesystem::exists(program.File(L"Themes\\Blue\\TQAPPS.INI"));
    }));
    ExpectBlueInstalled(program);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
}

TEST(Install, TheThemeInUseStaysWhenItCannotBeSavedFirst) {
    ProgramUnderTest program(TestSettings);
    const std::wstring list = program.File(L"Themes\\Test\\TQAPPS.INI");
    testing_support::WriteBytes(list, OneTile);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return VisibleTiles(program.ProcessId()) == 1; }));
    std::wstring archive = Download(program, L"Blue.tlx", L"Blue.tlx");

    // Another program holds the tile list open: it can be read but not replaced.
    HANDLE held =
        CreateFileW(list.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    long secondCopy = -1;
    std::thread hand([&] { secondCopy = program.RunSecondCopy(L"\"" + archive + L"\""); });
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    EXPECT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"cannot write"), std::wstring::npos);
    box.Press(IDOK);
    hand.join();
    CloseHandle(held);
    EXPECT_EQ(secondCopy, 0);

    // Blue is installed, but the theme with its unsaved tile is still the one shown.
    program.WaitForIdle();
    EXPECT_EQ(FindMessageBox(program.ProcessId()).window, nullptr);
    EXPECT_EQ(VisibleTiles(program.ProcessId()), 1);
    EXPECT_TRUE(std::filesystem::exists(program.File(L"Themes\\Blue\\TQAPPS.INI")));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Test\r\n"), std::string::npos);
    EXPECT_NE(testing_support::ReadBytes(list).find("[App0]"), std::string::npos);
}

TEST(Install, TheNewThemesDefaultsAreNotOverwrittenWhenTheyCannotBeRead) {
    ProgramUnderTest program(TestSettings);
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQDEF.INI"), "ShVal = 4\r\nDefSize = 3\r\n");
    // This Blue archive brings defaults that cannot be read.
    const std::string damaged = testing_support::ReadBytes(TestData(L"bad-defaults-source\\TQDEF.INI"));
    ASSERT_EQ(damaged, "DefBord =1\r\nDefCol= 1,x,3\r\n");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    std::wstring archive = Download(program, L"BadDefaults.tlx", L"Blue.tlx");

    long secondCopy = -1;
    std::thread hand([&] { secondCopy = program.RunSecondCopy(L"\"" + archive + L"\""); });
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    EXPECT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"'x' is not a valid integer value");
    box.Press(IDOK);
    hand.join();
    EXPECT_EQ(secondCopy, 0);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Blue\\TQDEF.INI")), damaged);
    // The theme left behind got its own defaults back.
    EXPECT_NE(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQDEF.INI")).find("ShVal = 4\r\n"),
              std::string::npos);
}

// The folders below Themes whose names start with the theme's and say what replaced them.
std::vector<std::wstring> KeptFolders(const ProgramUnderTest& program, const std::wstring& theme) {
    std::vector<std::wstring> kept;
    for (const auto& entry : std::filesystem::directory_iterator(program.File(L"Themes")))
        if (entry.path().filename().wstring().starts_with(theme + L" (replaced "))
            kept.push_back(entry.path().wstring());
    return kept;
}

TEST(Install, AnArchiveOfAnInstalledThemeAsksFirstAndKeepsTheThemesFiles) {
    ProgramUnderTest program(TestSettings);
    const std::wstring blue = program.File(L"Themes\\Blue");
    std::filesystem::create_directories(blue);
    testing_support::WriteBytes(blue + L"\\TQAPPS.INI", "old list");
    // A copy for this screen's width, which would win over the archive's list were it kept.
    testing_support::WriteBytes(blue + L"\\TQAPPS." + std::to_wstring(GetSystemMetrics(SM_CXSCREEN)),
                                "old width");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    const std::wstring archive = Download(program, L"Blue.tlx", L"Blue.tlx");

    for (int answer : {IDNO, IDYES}) {
        long secondCopy = -1;
        std::thread hand([&] { secondCopy = program.RunSecondCopy(L"\"" + archive + L"\""); });
        MessageDialog question = WaitForMessageBox(program.ProcessId());
        EXPECT_NE(question.window, nullptr);
        EXPECT_TRUE(question.text.starts_with(L"The theme \"Blue\" is installed already.")) << question.text;
        question.Press(answer);
        hand.join();
        EXPECT_EQ(secondCopy, 0);
        if (answer == IDNO) {
            EXPECT_EQ(testing_support::ReadBytes(blue + L"\\TQAPPS.INI"), "old list");
            EXPECT_TRUE(KeptFolders(program, L"Blue").empty());
        }
    }
    // The archive's list is the one loaded; the old files wait in a folder of their own.
    EXPECT_EQ(testing_support::ReadBytes(blue + L"\\TQAPPS.INI"),
              testing_support::ReadBytes(TestData(L"blue-source\\TQAPPS.INI")));
    const std::vector<std::wstring> kept = KeptFolders(program, L"Blue");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing_support::ReadBytes(kept[0] + L"\\TQAPPS.INI"), "old list");
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
}

TEST(Install, AnArchiveOfTheThemeInUseIsNotUndoneByItsSave) {
    ProgramUnderTest program(TestSettings);
    const std::wstring list = program.File(L"Themes\\Test\\TQAPPS.INI");
    testing_support::WriteBytes(list, OneTile);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return VisibleTiles(program.ProcessId()) == 1; }));
    const std::wstring archive = Download(program, L"Blue.tlx", L"Test.tlx");

    long secondCopy = -1;
    std::thread hand([&] { secondCopy = program.RunSecondCopy(L"\"" + archive + L"\""); });
    MessageDialog question = WaitForMessageBox(program.ProcessId());
    EXPECT_NE(question.window, nullptr);
    question.Press(IDYES);
    hand.join();
    EXPECT_EQ(secondCopy, 0);
    // The theme in use was saved into the kept folder, and the archive's files are the ones in place.
    EXPECT_EQ(testing_support::ReadBytes(list),
              testing_support::ReadBytes(TestData(L"blue-source\\TQAPPS.INI")));
    const std::vector<std::wstring> kept = KeptFolders(program, L"Test");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(testing_support::ReadBytes(kept[0] + L"\\TQAPPS.INI").find("caption = Tile"),
              std::string::npos);
    EXPECT_EQ(program.Quit(), 0);
}
