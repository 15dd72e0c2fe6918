// The bundled theme's tile files must read back and, written again, come out byte for byte, so
// that the first save after installing changes nothing.
#include "base/FileBytes.h"
#include "base/Paths.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileListFile.h"
#include "TileTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace tiles;

namespace {

// The test programs sit in build/tests, the program folder in build/dist.
std::wstring ShippedThemeFolder() {
    return base::ProgramFolder() + L"..\\dist\\Themes\\Default";
}

std::string FileText(const std::wstring& path) {
    const auto bytes = base::ReadFileBytes(path, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(ShippedTheme, TileFilesRoundTripByteForByte) {
    const std::wstring folder = ShippedThemeFolder();
    ASSERT_TRUE(base::FolderExists(folder));

    const std::wstring defaultsPath = folder + L"\\TQDEF.INI";
    const TileDefaults defaults = ReadTileDefaults(defaultsPath);
    EXPECT_FALSE(defaults.Texture.empty()) << "the default tile picture is not in the theme";
    EXPECT_EQ(FormatTileDefaults(defaults).Bytes(), FileText(defaultsPath));

    const std::wstring listPath = folder + L"\\TQAPPS.INI";
    TileListFile list;
    ReadTileList(listPath, 1024, 768, defaults, nullptr, list);
    ASSERT_FALSE(list.tiles.empty());
    EXPECT_EQ(list.theme.resolx, 1024);
    EXPECT_EQ(list.theme.resoly, 768);
    EXPECT_EQ(list.main.IconPath, folder + L"\\tilescape.ico");
    EXPECT_EQ(FormatTileList(list, list.theme.resolx, list.theme.resoly, defaults.shval).Bytes(),
              FileText(listPath));
}

// Saved again from Notepad as "Unicode" or "Unicode big endian", the bundled tile list still gives
// every tile.
TEST(ShippedTheme, TileListSavedAsUtf16ReadsTheSame) {
    const std::wstring folder = ShippedThemeFolder();
    const TileDefaults defaults = ReadTileDefaults(folder + L"\\TQDEF.INI");
    // Each copy alone in a folder of its own, so that what the reader finds beside it is the same.
    auto read = [&](const std::wstring& source) {
        testing_support::TempFolder copy;
        const std::wstring path = copy.Write(L"TQAPPS.INI", FileText(source));
        TileListFile list;
        ReadTileList(path, 1024, 768, defaults, nullptr, list);
        return FormatTileList(list, 1024, 768, defaults.shval).Bytes();
    };
    const std::string utf8 = read(folder + L"\\TQAPPS.INI");
    ASSERT_NE(utf8.find("[App0]"), std::string::npos);
    for (const wchar_t* name : {L"tqapps-utf16le.ini", L"tqapps-utf16be.ini"}) {
        SCOPED_TRACE(testing::Message() << name);
        const std::wstring source = testing_support::TestDataFolder() + L"\\" + name;
        ASSERT_FALSE(FileText(source).empty());
        EXPECT_EQ(read(source), utf8);
    }
}

} // namespace
