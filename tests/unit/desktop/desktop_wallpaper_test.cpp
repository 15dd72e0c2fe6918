// Wallpaper values and the picture conversion behind them, on ImageMagick's pictures.
#include "desktop/Wallpaper.h"

#include "desktop_test_support.h"
#include "desktop/JpegDecoder.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <set>

using namespace base;
using namespace desktop;
using namespace desktop_test;

namespace {

// Converts JPEG and BMP pictures into bitmap files, stores them as the wallpaper and reads both
// the files and the stored setting back. The conversion tests write into a scratch folder and
// judge the result by its headers and pixels. The tests on the WallpaperValues fixture change the
// real setting, which is saved before each of them and put back afterwards. Several tests plant
// known content beforehand, so that a failed call that touched it would show.
struct BitmapFacts {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    size_t size = 0;
};

BitmapFacts ReadBitmapFacts(const std::wstring& path) {
    std::string bytes = ReadBytes(path);
    BitmapFacts facts;
    facts.size = bytes.size();
    // A file shorter than both headers, 14 and 40 bytes, leaves them zeroed, so the checks on
    // width and depth fail instead of reading past the end.
    if (bytes.size() >= sizeof(facts.file) + sizeof(facts.info)) {
        // Copied rather than cast, because the second header starts at byte 14, which is not
        // aligned for its 32-bit fields.
        memcpy(&facts.file, bytes.data(), sizeof(facts.file));
        memcpy(&facts.info, bytes.data() + sizeof(facts.file), sizeof(facts.info));
    }
    return facts;
}

// Keeps the wallpaper values of the test prefix as they were.
class WallpaperValues : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = GetWallpaper(); }
    void TearDown() override {
        // RestoreWallpaper stores the path as it is. SetWallpaper would turn a saved JPEG into a
        // converted copy.
        RestoreWallpaper(saved_);
        DeleteFileW(ConvertedWallpaperPath().c_str());
    }
    WallpaperSetting saved_;
};

} // namespace

TEST(ConvertPictureToBitmap, JpegBecomesA256ColourBitmapTheSystemCanLoad) {
    ScratchFolder folder;
    std::wstring target = folder / L"rose.bmp";
    ASSERT_TRUE(ConvertPictureToBitmap(TestData(L"rose.jpg"), target));

    BitmapFacts facts = ReadBitmapFacts(target);
    // The letters "BM" read as a number with the low byte first.
    EXPECT_EQ(facts.file.bfType, 0x4D42);
    EXPECT_EQ(facts.file.bfSize, facts.size);
    EXPECT_EQ(facts.info.biWidth, 160);
    EXPECT_EQ(facts.info.biHeight, 120);
    EXPECT_EQ(facts.info.biBitCount, 8);
    EXPECT_GT(facts.info.biClrUsed, 64u); // a photo uses much of the palette
    EXPECT_LE(facts.info.biClrUsed, 256u);

    // The rose is red: the picture's middle is far redder than it is blue.
    ui::UniqueBitmap bitmap(
        static_cast<HBITMAP>(LoadImageW(nullptr, target.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    ASSERT_TRUE(bitmap);
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    // Declared last so that it is destroyed first: a bitmap cannot be deleted while it is selected
    // into a device context.
    ui::SelectedObject selected(dc.get(), bitmap.get());
    int red = 0, blue = 0;
    // Takes 20 samples, from x = 40 to 116, along the middle row of the 120. The limit below asks
    // for red to exceed blue by more than 40 per sample on average.
    for (int x = 40; x < 120; x += 4) {
        COLORREF colour = GetPixel(dc.get(), x, 60);
        red += GetRValue(colour);
        blue += GetBValue(colour);
    }
    EXPECT_GT(red, blue + 20 * 40);
}

TEST(ConvertPictureToBitmap, BitmapIsCopiedWithItsPixels) {
    ScratchFolder folder;
    std::wstring target = folder / L"logo copy.bmp";
    ASSERT_TRUE(ConvertPictureToBitmap(TestData(L"logo.bmp"), target));
    BitmapFacts facts = ReadBitmapFacts(target);
    EXPECT_EQ(facts.info.biWidth, 64);
    EXPECT_EQ(facts.info.biHeight, 48);
    EXPECT_EQ(facts.info.biBitCount, 24);

    BitmapFacts source = ReadBitmapFacts(TestData(L"logo.bmp"));
    std::string original = ReadBytes(TestData(L"logo.bmp")), copy = ReadBytes(target);
    // A row is 64 * 3 = 192 bytes, a multiple of 4, so it needs no padding and 48 rows are one
    // solid block. Each file's own offset is used, as the headers may differ in length.
    EXPECT_EQ(copy.substr(facts.file.bfOffBits, 64 * 3 * 48),
              original.substr(source.file.bfOffBits, 64 * 3 * 48));
}

TEST(ConvertPictureToBitmap, UnreadableSourcesFailAndLeaveTheTargetAlone) {
    ScratchFolder folder;
    std::string rose = ReadBytes(TestData(L"rose.jpg"));
    ASSERT_GT(rose.size(), 1000u);
    WriteBytes(folder / L"truncated.jpg", rose.substr(0, rose.size() / 2));
    WriteBytes(folder / L"header only.jpg", rose.substr(0, 300));
    // Starts with the bytes that open a JPEG, so a check of the signature alone would let it
    // through.
    WriteBytes(folder / L"garbage.jpg", std::string("\xFF\xD8\xFF", 3) + std::string(500, 'x'));
    WriteBytes(folder / L"text.jpg", "not a picture at all");
    WriteBytes(folder / L"empty.jpg", "");
    WriteBytes(folder / L"broken.bmp", "BM and nothing that makes a bitmap");
    // A real bitmap cut short, and whole with a header that claims 30000 x 30000 pixels.
    std::string logo = ReadBytes(TestData(L"logo.bmp"));
    ASSERT_GT(logo.size(), 1000u);
    WriteBytes(folder / L"third.bmp", logo.substr(0, logo.size() / 3));
    // Both headers are complete in 54 bytes, but hardly any pixels follow.
    WriteBytes(folder / L"60 bytes.bmp", logo.substr(0, 60));
    const uint32_t side = 30000;
    // Width and height lie at bytes 18 and 22: 14 bytes of file header, then 4 bytes for the size
    // of the info header.
    memcpy(logo.data() + 18, &side, sizeof side);
    memcpy(logo.data() + 22, &side, sizeof side);
    WriteBytes(folder / L"huge.bmp", logo);
    // The JPEG's frame header claims 30000 x 30000: refused before anything is allocated for it.
    const size_t frame = rose.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    rose.replace(frame + 5, 4, "\x75\x30\x75\x30");
    WriteBytes(folder / L"huge.jpg", rose);
    std::wstring target = folder / L"target.bmp";
    // Gives the target content to lose: a conversion that opened it before the source proved
    // readable would wipe this text.
    WriteBytes(target, "previous wallpaper");

    for (const wchar_t* name :
         {L"truncated.jpg", L"header only.jpg", L"garbage.jpg", L"text.jpg", L"empty.jpg", L"broken.bmp",
          L"missing.jpg", L"third.bmp", L"60 bytes.bmp", L"huge.bmp", L"huge.jpg"}) {
        EXPECT_FALSE(ConvertPictureToBitmap(folder / name, target)) << name;
        EXPECT_EQ(ReadBytes(target), "previous wallpaper") << name;
    }
}

TEST(DecodeJpegTo256Colours, EveryPixelNamesAPaletteEntry) {
    for (const wchar_t* name : {L"rose.jpg", L"grey.jpg"}) {
        std::string bytes = ReadBytes(TestData(name));
        std::optional<PaletteImage> image =
            DecodeJpegTo256Colours({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(image) << name;
        EXPECT_LE(image->palette.size(), 256u);
        EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * image->height);
        std::set<uint8_t> used(image->pixels.begin(), image->pixels.end());
        // The set is sorted, so its last element is the highest index in use. An index at or above
        // the palette size would name no colour.
        EXPECT_LT(*used.rbegin(), image->palette.size()) << name;
    }
}

TEST(ConvertPictureToBitmap, GreyJpegGivesAGreyPalette) {
    ScratchFolder folder;
    std::wstring target = folder / L"grey.bmp";
    ASSERT_TRUE(ConvertPictureToBitmap(TestData(L"grey.jpg"), target));
    std::string bytes = ReadBytes(target);
    BitmapFacts facts = ReadBitmapFacts(target);
    // These two stop the test on failure, because the loop below reads as many palette entries as
    // the header claims.
    ASSERT_EQ(facts.info.biBitCount, 8);
    ASSERT_GT(facts.info.biClrUsed, 16u);
    // The palette follows directly after the two headers, in entries of 4 bytes.
    const auto* palette =
        reinterpret_cast<const RGBQUAD*>(bytes.data() + sizeof(facts.file) + sizeof(facts.info));
    for (DWORD i = 0; i < facts.info.biClrUsed; ++i) {
        EXPECT_EQ(palette[i].rgbRed, palette[i].rgbGreen) << i;
        EXPECT_EQ(palette[i].rgbRed, palette[i].rgbBlue) << i;
    }
}

TEST_F(WallpaperValues, JpegIsStoredAsTheConvertedBitmap) {
    ASSERT_TRUE(SetWallpaper(TestData(L"rose.jpg"), true));
    WallpaperSetting setting = GetWallpaper();
    // The setting names the converted file, not the JPEG that was passed in.
    EXPECT_EQ(setting.path, GetWindowsFolder() + L"\\TLXWALL.BMP");
    EXPECT_TRUE(setting.tiled);
    EXPECT_EQ(ReadBitmapFacts(setting.path).info.biBitCount, 8);

    ASSERT_TRUE(SetWallpaper(TestData(L"logo.bmp"), false));
    setting = GetWallpaper();
    // A bitmap needs no conversion and is stored under its own path.
    EXPECT_EQ(setting.path, TestData(L"logo.bmp"));
    EXPECT_FALSE(setting.tiled);

    // An empty path is valid and clears the wallpaper.
    ASSERT_TRUE(SetWallpaper(L"", false));
    EXPECT_EQ(GetWallpaper().path, L"");
}

TEST_F(WallpaperValues, RestoreTakesTheUsersPictureBackAsItWas) {
    // A JPEG the user chose stays that JPEG: no converted copy takes its place.
    ASSERT_TRUE(SetWallpaper(TestData(L"logo.bmp"), false));
    // Removed so that the check further down can tell whether restoring made a new copy.
    DeleteFileW(ConvertedWallpaperPath().c_str());
    ASSERT_TRUE(RestoreWallpaper({TestData(L"rose.jpg"), true}));
    WallpaperSetting setting = GetWallpaper();
    EXPECT_EQ(setting.path, TestData(L"rose.jpg"));
    EXPECT_TRUE(setting.tiled);
    EXPECT_EQ(GetFileAttributesW(ConvertedWallpaperPath().c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(RestoreWallpaper({L"", false}));
    EXPECT_EQ(GetWallpaper().path, L"");
}

TEST_F(WallpaperValues, UnreadableJpegStoresNothing) {
    ScratchFolder folder;
    std::string rose = ReadBytes(TestData(L"rose.jpg"));
    // The extension is in capitals, so the failure also depends on its being taken for a JPEG in
    // any letter case.
    std::wstring truncated = folder / L"Truncated.JPG";
    WriteBytes(truncated, rose.substr(0, rose.size() / 3));
    // Tiled here, but not in the failing calls below, so a setting changed only in part would
    // show.
    ASSERT_TRUE(SetWallpaper(TestData(L"logo.bmp"), true));
    std::string converted = "earlier conversion";
    WriteBytes(ConvertedWallpaperPath(), converted);

    EXPECT_FALSE(SetWallpaper(truncated, false));
    EXPECT_FALSE(SetWallpaper(folder / L"missing.jpg", false));
    WallpaperSetting setting = GetWallpaper();
    EXPECT_EQ(setting.path, TestData(L"logo.bmp"));
    EXPECT_TRUE(setting.tiled);
    // The earlier copy survives too: it may be the very file that the current wallpaper shows.
    EXPECT_EQ(ReadBytes(ConvertedWallpaperPath()), converted);
}

TEST(IsJpegPath, ByExtensionInAnyCase) {
    EXPECT_TRUE(IsJpegPath(L"C:\\a\\Rose.JPG"));
    EXPECT_TRUE(IsJpegPath(L"C:\\a\\rose.jpeg"));
    EXPECT_FALSE(IsJpegPath(L"C:\\a\\rose.bmp"));
    // Only the extension of the file counts, not a ".jpg" in a folder's name or, as below, in the
    // middle of the file name.
    EXPECT_FALSE(IsJpegPath(L"C:\\old.jpg pictures\\rose.bmp"));
    EXPECT_FALSE(IsJpegPath(L"C:\\a\\rose.jpg.bmp"));
}
