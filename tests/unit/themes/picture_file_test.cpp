// Snapshots a theme's author supplies are read whatever their kind; damaged files are no picture.
#include "themes/PictureFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::TempFolder;
using testing_support::TestDataFolder;
using themes::LoadPictureFile;

TEST(PictureFile, ReadsJpegBitmapAndTheFirstFrameOfAGif) {
    struct Case {
        const wchar_t* file;
        int width, height;
        uint32_t pixel; // the top-left pixel, 0 when not checked
    } cases[] = {
        {L"anim.gif", 32, 32, 0xFF0000},
        {L"rose.jpg", 0, 0, 0},
        {L"logo.bmp", 0, 0, 0},
    };
    // A 0 in width or height also means not checked, so the last two files only have to load
    // whole.
    for (const Case& c : cases) {
        std::optional<themes::Picture> picture = LoadPictureFile(TestDataFolder() + L"\\" + c.file);
        // ASSERT leaves the test here, which keeps the dereferences below from touching an empty
        // optional.
        ASSERT_TRUE(picture && picture->IsWhole()) << c.file;
        if (c.width) {
            EXPECT_EQ(picture->width, c.width) << c.file;
        }
        if (c.height) {
            EXPECT_EQ(picture->height, c.height) << c.file;
        }
        if (c.pixel) {
            EXPECT_EQ(picture->At(0, 0), c.pixel) << c.file;
        }
    }
}

TEST(PictureFile, MissingTruncatedAndForeignFilesAreNoPicture) {
    TempFolder folder;
    const std::string jpeg = testing_support::ReadBytes(TestDataFolder() + L"\\rose.jpg");
    // Makes sure that the cut to 120 bytes below really removes part of the picture.
    ASSERT_GT(jpeg.size(), 200u);
    // The names carry picture extensions, so only the contents can give these files away.
    for (const auto& [name, bytes] : {std::pair{L"cut.jpg", jpeg.substr(0, 120)},
                                      std::pair{L"text.jpg", std::string("not a picture at all\r\n")},
                                      std::pair{L"empty.bmp", std::string()}}) {
        EXPECT_FALSE(LoadPictureFile(folder.Write(name, bytes))) << name;
    }
    EXPECT_FALSE(LoadPictureFile(folder.File(L"missing.jpg")));
    // A folder's path exists but is no file to read.
    EXPECT_FALSE(LoadPictureFile(folder.Path()));
}

// The tighter side sets the scale and the rest is split into margins. For 1024x768 in 200x100 the
// height limits: 100 * 1024 / 768 gives 133, and (200 - 133) / 2 gives a left edge of 33. For
// 100x200 the width is 50, with 75 on either side.
TEST(PictureFile, FitIntoKeepsThePicturesProportions) {
    const RECT wide = themes::FitInto({0, 0, 200, 100}, 1024, 768);
    EXPECT_EQ(wide.right - wide.left, 133);
    EXPECT_EQ(wide.left, 33);
    EXPECT_EQ(wide.bottom - wide.top, 100);
    const RECT tall = themes::FitInto({0, 0, 200, 100}, 100, 200);
    EXPECT_EQ(tall.left, 75);
    EXPECT_EQ(tall.right - tall.left, 50);
    EXPECT_EQ(tall.bottom, 100);
}
