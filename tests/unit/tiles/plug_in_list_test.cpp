// The plug-in list file: reading a theme's modules, writing them in full, and where a restored
// plug-in's element goes on the screen.
#include "tiles/PlugInList.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace tiles;
using testing_support::TempFolder;
using tiles_test::WithCrLf;

namespace {

TEST(PlugInList, ModulesAreReadInOrderUpToTheFirstMissingOne) {
    TempFolder theme;
    // As a user may have left it: its own head, LF line ends, letter case and spacing of its own;
    // no [Module2], so [Module3] is not read.
    const std::wstring path = theme.Write(
        L"TQPLUG.INI", "#  TILESCAPE Modules List\n# by hand\n\n"
                       "[Module1]\nName=TileCPURes (TQResCPU.dll)\nNUMBTN = 3\nstick2=0\nstick2dock = 1\n"
                       "visib = 1\nposbtn = 10,-20\n\n[MODULE3]\nname = TileVWM (TQVWM.DLL)\n");
    std::optional<std::vector<PlugInModule>> modules = ReadPlugInModules(path);
    ASSERT_TRUE(modules);
    ASSERT_EQ(modules->size(), 1u);
    const PlugInModule& cpu = (*modules)[0];
    EXPECT_EQ(cpu.name, L"TileCPURes (TQResCPU.dll)");
    EXPECT_EQ(cpu.NumBtn, 3);
    EXPECT_EQ(cpu.Stick2, 0);
    EXPECT_TRUE(cpu.Stick2Dock);
    EXPECT_TRUE(cpu.Visib);
    EXPECT_EQ(cpu.position.x, 10);
    EXPECT_EQ(cpu.position.y, -20);
}

TEST(PlugInList, MissingValuesTakeTheirDefaults) {
    TempFolder theme;
    const std::wstring path =
        theme.Write(L"TQPLUG.INI", "[Module1]\r\nname = A (a.dll)\r\nvisib = yes\r\nposbtn = 1,x\r\n");
    std::optional<std::vector<PlugInModule>> modules = ReadPlugInModules(path);
    ASSERT_TRUE(modules);
    ASSERT_EQ(modules->size(), 1u);
    EXPECT_EQ((*modules)[0].NumBtn, 0);
    EXPECT_EQ((*modules)[0].Stick2, -1);
    EXPECT_FALSE((*modules)[0].Stick2Dock);
    EXPECT_FALSE((*modules)[0].Visib); // only "1" is visible
    EXPECT_EQ((*modules)[0].position.x, 0);
    EXPECT_EQ((*modules)[0].position.y, 0);
}

// A module without a number of its own never takes the main tile's 0, nor a number a tile or
// another module holds.
TEST(PlugInList, AModuleWithoutANumberGetsAFreeOne) {
    TempFolder theme;
    const std::wstring path = theme.Write(L"TQPLUG.INI", "[Module1]\r\nname = A (a.dll)\r\n"
                                                         "[Module2]\r\nname = B (b.dll)\r\nnumbtn = x\r\n"
                                                         "[Module3]\r\nname = C (c.dll)\r\nnumbtn = 2\r\n"
                                                         "[Module4]\r\nname = D (d.dll)\r\nnumbtn = -7\r\n");
    std::optional<std::vector<PlugInModule>> modules = ReadPlugInModules(path);
    ASSERT_TRUE(modules);
    ASSERT_EQ(modules->size(), 4u);
    NumberUnnumberedModules(*modules, {0, 1, 3});
    std::vector<int> numbers;
    for (const PlugInModule& module : *modules)
        numbers.push_back(module.NumBtn);
    EXPECT_EQ(numbers, (std::vector<int>{4, 5, 2, 6}));
}

TEST(PlugInList, TheFileIsWrittenInFullAndReadsBackTheSame) {
    TempFolder theme;
    std::vector<PlugInModule> modules{{L"TileCPURes (TQResCPU.dll)", 2, 0, true, true, {12, 300}},
                                      {L"TileVWM (TQVWM.DLL)", 5, -1, false, false, {-4, 7}}};
    const std::string written = FormatPlugInList(modules).Bytes();
    EXPECT_EQ(written, WithCrLf("#  TILESCAPE Modules List\n# Written by Tilescape\n# DO NOT EDIT !\n\n"
                                "\n[Module1]\nname = TileCPURes (TQResCPU.dll)\nnumbtn = 2\nstick2 = 0\n"
                                "stick2dock = 1\nvisib = 1\nposbtn = 12,300\n"
                                "\n[Module2]\nname = TileVWM (TQVWM.DLL)\nnumbtn = 5\nstick2 = -1\n"
                                "stick2dock = 0\nvisib = 0\nposbtn = -4,7\n"));
    const std::wstring path = theme.File(L"TQPLUG.INI");
    FormatPlugInList(modules).Save(path);
    std::optional<std::vector<PlugInModule>> again = ReadPlugInModules(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(FormatPlugInList(*again).Bytes(), written);
    EXPECT_EQ(FormatPlugInList({}).Bytes(),
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");
}

TEST(PlugInList, MissingFileHasNoModulesAndAnUnreadableOneIsNotToBeWritten) {
    TempFolder theme;
    std::optional<std::vector<PlugInModule>> missing = ReadPlugInModules(theme.File(L"TQPLUG.INI"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());

    const std::wstring path = theme.Write(L"TQPLUG.INI", "[Module1]\r\nname = CPU\r\n");
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadPlugInModules(path));
    CloseHandle(held);
}

TEST(PlugInList, ARestoredElementIsBroughtOntoTheScreen) {
    const SIZE form{60, 40};
    struct Case {
        const char* what;
        POINT stored;
        bool docked;
        ScreenFit fit;
        SIZE mainShift;
        POINT expected;
    } cases[] = {
        {"on the screen", {100, 100}, false, {{800, 600}, {1024, 768}}, {}, {100, 100}},
        {"past the edge of the same screen", {900, 700}, false, {{800, 600}, {800, 600}}, {}, {740, 560}},
        {"saved on a larger screen", {1000, 700}, false, {{800, 600}, {1024, 768}}, {}, {776, 532}},
        {"docked, the main tile not moved", {1000, 700}, true, {{800, 600}, {1024, 768}}, {}, {1000, 700}},
        {"docked, the main tile moved", {1000, 700}, true, {{800, 600}, {1024, 768}}, {224, 0}, {776, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlugInModule module;
        module.position = c.stored;
        module.Stick2Dock = c.docked;
        const POINT at = PlacePlugIn(module, form, c.fit, c.mainShift);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

} // namespace
