// Pictures for snapshots: copied from a device context, scaled by the system, saved as JPEG and
// read back with the program's own decoder.
#include "support/TempFolder.h"
#include "themes/JpegWriter.h"
#include "themes/ScreenCapture.h"
#include "desktop/JpegDecoder.h"
#include "ui/DibBitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>

using themes::Picture;
using themes::PixelOf;

namespace {

// Four plain quarters: red, green, blue and white.
std::uint32_t Quarter(int x, int y, int width, int height) {
    // Integer division puts the odd row or column in the bottom or right half: at a height of 131
    // the top quarters take rows 0 to 64 and the bottom ones rows 65 to 130.
    const bool right = x >= width / 2, bottom = y >= height / 2;
    if (!right && !bottom)
        return PixelOf(220, 30, 30);
    if (right && !bottom)
        return PixelOf(30, 200, 40);
    if (!right)
        return PixelOf(20, 40, 210);
    return PixelOf(250, 250, 250);
}

// Pixels are appended row by row from the top, left to right, so the vector ends with exactly
// width * height values.
Picture Quarters(int width, int height) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(Quarter(x, y, width, height));
    return picture;
}

// Compares channel by channel: in the packed value, a difference of one in a high channel would
// look like a huge number.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    EXPECT_NEAR(themes::RedOf(actual), themes::RedOf(expected), tolerance);
    EXPECT_NEAR(themes::GreenOf(actual), themes::GreenOf(expected), tolerance);
    EXPECT_NEAR(themes::BlueOf(actual), themes::BlueOf(expected), tolerance);
}

// The directory iterator gives no fixed order, so callers compare the result with a list of one
// name or none.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    return names;
}

} // namespace

TEST(SaveJpeg, WritesAPictureTheDecoderReadsBackReplacingTheOldFile) {
    testing_support::TempFolder folder;
    // The old content is no JPEG, so a save that left it in place would fail at the decoding
    // below.
    const std::wstring path = folder.Write(L"tlxss-large.jpg", "an older snapshot");
    const Picture picture = Quarters(64, 48);

    ASSERT_EQ(themes::SaveJpeg(picture, path), 0u);

    // One name in the folder also shows that no temporary file stayed beside the picture.
    EXPECT_EQ(Names(folder.Path()), std::vector<std::wstring>{L"tlxss-large.jpg"});
    const std::string bytes = folder.Read(L"tlxss-large.jpg");
    const auto decoded = desktop::DecodeJpegTo256Colours(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    // One point in each quarter, away from the borders at x = 32 and y = 24, where JPEG
    // compression mixes neighbouring colours.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{50, 10}, std::pair{10, 40}, std::pair{50, 40}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // The decoder gives palette indexes, so the colour takes two lookups: point (50, 40) is
        // index 40 * 64 + 50 = 2610 in pixels, and the value there selects the palette entry. The
        // tolerance of 12 has to cover both the JPEG loss and the reduction to 256 colours.
        const auto& colour = decoded->palette[decoded->pixels[std::size_t(y) * 64 + x]];
        ExpectNear(PixelOf(colour.red, colour.green, colour.blue), Quarter(x, y, 64, 48), 12);
    }
}

TEST(SaveJpeg, FailureLeavesNoFile) {
    testing_support::TempFolder folder;
    const std::wstring missing = folder.File(L"Missing");
    EXPECT_EQ(themes::SaveJpeg(Quarters(8, 8), missing + L"\\tlxss-small.jpg"),
              unsigned(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(themes::SaveJpeg(Picture{}, folder.File(L"empty.jpg")), unsigned(ERROR_INVALID_DATA));
    // Four by four needs 16 pixels and one is given, so the count has to be checked before the
    // pixels are read.
    EXPECT_EQ(themes::SaveJpeg(Picture{4, 4, {1}}, folder.File(L"short.jpg")), unsigned(ERROR_INVALID_DATA));
    EXPECT_TRUE(Names(folder.Path()).empty());
}

TEST(CapturePicture, CopiesWhatTheDeviceContextShows) {
    ui::DibBitmap shown(90, 70, 32);
    for (int y = 0; y < 70; ++y) {
        // Each row's address is asked for, so the test doesn't depend on the order in which the
        // bitmap stores its rows.
        auto* row = reinterpret_cast<std::uint32_t*>(shown.Row(y));
        for (int x = 0; x < 90; ++x)
            row[x] = Quarter(x, y, 90, 70) ^ static_cast<std::uint32_t>(x + 3 * y); // no two rows alike
    }

    const auto picture = themes::CapturePicture(shown.Dc(), 90, 70);

    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 90);
    ASSERT_EQ(picture->height, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(picture->At(x, y), Quarter(x, y, 90, 70) ^ static_cast<std::uint32_t>(x + 3 * y))
                << x << "," << y;
    EXPECT_FALSE(themes::CapturePicture(shown.Dc(), 0, 70));
}

TEST(CapturePicture, TakesTheWholeScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    const auto picture = themes::CapturePicture(screen, width, height);
    // Released before the assertions, since a failing ASSERT returns from the test at once.
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, width);
    EXPECT_EQ(picture->height, height);
    EXPECT_TRUE(picture->IsWhole());
}

TEST(ScalePictureBySystem, ReducesToTheGivenSizeKeepingTheColours) {
    // 1024 to 174 is a factor of about 5.9, so source pixels don't map evenly onto target pixels.
    const auto small = themes::ScalePictureBySystem(Quarters(1024, 768), 174, 131);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->width, 174);
    ASSERT_EQ(small->height, 131);
    ASSERT_TRUE(small->IsWhole());
    // Inside each quarter, away from the borders between them.
    for (auto [x, y] : {std::pair{20, 20}, std::pair{150, 20}, std::pair{20, 110}, std::pair{150, 110}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // The expected colour comes from the same quarters at the small size, with borders at x =
        // 87 and y = 65. Around these points the source is one plain colour, so averaging should
        // change it by no more than rounding.
        ExpectNear(small->At(x, y), Quarter(x, y, 174, 131), 3);
    }
    EXPECT_FALSE(themes::ScalePictureBySystem(Picture{}, 174, 131));
    EXPECT_FALSE(themes::ScalePictureBySystem(Quarters(4, 4), 0, 131));
}
