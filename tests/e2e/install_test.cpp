// Theme archives reaching the program as a user sends them: opened while it runs (a second copy
// hands the file over) and given on the command line of the first copy.
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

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
