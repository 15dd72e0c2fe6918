// The Tilescape.ini that ships in the program folder: the program must read it back and, saving
// the same values, write exactly the same bytes, so that the first save changes nothing.
#include "base/FileBytes.h"
#include "base/GlobalSettings.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace base;

namespace {

// The test programs sit in build/tests, the program folder in build/dist.
std::wstring ShippedProgramFolder() {
    return ProgramFolder() + L"..\\dist\\";
}

} // namespace

TEST(ShippedSettings, NameTheDefaultThemeAndRoundTripByteForByte) {
    const std::wstring path = ShippedProgramFolder() + L"Tilescape.ini";
    const auto bytes = ReadFileBytes(path, 1 << 16);
    ASSERT_TRUE(bytes.has_value()) << "no Tilescape.ini in the program folder";

    GlobalSettings settings;
    settings.current_skin = ReadCurrentSkin(path);
    EXPECT_EQ(settings.current_skin, L"Default");
    EXPECT_TRUE(FolderExists(ShippedProgramFolder() + L"Themes\\" + settings.current_skin));

    const RECT elsewhere{11, 22, 333, 444}; // the file must give the work area itself
    ReadGlobalOptions(path, settings, elsewhere, true);
    const std::string written = FormatGlobalSettings(settings).Bytes();
    EXPECT_EQ(written, std::string(bytes->begin(), bytes->end()));
}
