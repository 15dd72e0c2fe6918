// The bundled theme's tile files must read back and, written again, come out byte for byte, so
// that the first save after installing changes nothing.
#include "base/FileBytes.h"
#include "base/Paths.h"
#include "tiles/TileDefaults.h"
#include "tiles/TileListFile.h"
#include "TileTestSupport.h"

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

} // namespace
