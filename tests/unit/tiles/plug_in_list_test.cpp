// The plug-in list file: the entries a theme came with survive the program's saves.
#include "tiles/PlugInList.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace tiles;
using testing_support::TempFolder;
using tiles_test::WithCrLf;

namespace {

TEST(PlugInList, EntriesAfterTheHeadAreWrittenBackAsTheyStand) {
    TempFolder theme;
    // As another program or an older version may have left it: its own head, LF line ends,
    // letter case and spacing of its own, an empty line inside, text outside ASCII in UTF-8.
    const std::wstring path =
        theme.Write(L"TQPLUG.INI", "#  TILESCAPE Modules List\n# by hand\n\n"
                                   "[Module0]\nname=CPU\nDLL = TQResCPU.dll\n"
                                   "pos = 10,20\n\n[MODULE1]\nname = Bureaux \xC3\xA9t\xC3\xA9\n");
    std::optional<std::vector<std::wstring>> sections = ReadPlugInSections(path);
    ASSERT_TRUE(sections);
    const std::string written = FormatPlugInList(*sections).Bytes();
    EXPECT_EQ(written, WithCrLf("#  TILESCAPE Modules List\n# Written by Tilescape\n# DO NOT EDIT !\n\n"
                                "[Module0]\nname=CPU\nDLL = TQResCPU.dll\npos = 10,20\n\n[MODULE1]\n"
                                "name = Bureaux \xC3\xA9t\xC3\xA9\n"));

    // Saved and read again, nothing grows or changes.
    FormatPlugInList(*sections).Save(path);
    EXPECT_EQ(theme.Read(L"TQPLUG.INI"), written);
    EXPECT_EQ(FormatPlugInList(*ReadPlugInSections(path)).Bytes(), written);
}

TEST(PlugInList, MissingFileHasNoEntriesAndAnUnreadableOneIsNotToBeWritten) {
    TempFolder theme;
    std::optional<std::vector<std::wstring>> missing = ReadPlugInSections(theme.File(L"TQPLUG.INI"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    EXPECT_EQ(FormatPlugInList(*missing).Bytes(),
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");

    const std::wstring path = theme.Write(L"TQPLUG.INI", "[Module0]\r\nname = CPU\r\n");
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadPlugInSections(path));
    CloseHandle(held);
}

} // namespace
