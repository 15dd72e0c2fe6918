// Theme pictures cut short or with a header that claims an absurd size: the program starts, shows
// the tiles without those pictures, survives the hover that would show them, and installs and
// loads a theme archive that carries them.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";

std::wstring DamagedSource(const std::wstring& name) {
    return testing_support::TestDataFolder() + L"\\damaged-source\\" + name;
}

// Hovers the main tile and the tile, each long enough for its hover picture to be asked for.
void HoverBothTiles(ProgramUnderTest& program) {
    for (POINT at : {POINT{20, 20}, POINT{310, 310}, POINT{600, 600}}) {
        ASSERT_TRUE(MoveMouse(at.x, at.y));
        program.WaitForIdle();
        ASSERT_TRUE(program.Running());
    }
}

} // namespace

TEST(DamagedPictures, TexturesAndHoverTexturesThatLieAreMissingPictures) {
    ProgramUnderTest program(TestSettings);
    for (const wchar_t* name : {L"TQAPPS.INI", L"cut.bmp", L"huge.bmp"})
        ASSERT_TRUE(CopyFileW(DamagedSource(name).c_str(),
                              program.File(L"Themes\\Test\\" + std::wstring(name)).c_str(), FALSE));
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    HoverBothTiles(program);
    EXPECT_EQ(program.Quit(), 0);
}

TEST(DamagedPictures, AnArchiveCarryingThemInstallsAndLoads) {
    ProgramUnderTest program(TestSettings);
    const std::wstring archive = program.File(L"Damaged.tlx");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\Damaged.tlx").c_str(), archive.c_str(), FALSE));
    program.Start(L"\"" + archive + L"\"");
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Damaged\\cut.bmp")),
              testing_support::ReadBytes(DamagedSource(L"cut.bmp")));
    HoverBothTiles(program);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Damaged\r\n"), std::string::npos);
}
