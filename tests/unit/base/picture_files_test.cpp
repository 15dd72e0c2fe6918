// The check every theme picture passes before a decoder sees it: real .bmp files of every kind
// pass, the same files cut short or with a header that lies do not.
#include "base/PictureFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDataFolder;

namespace {

// Feeds whole, shortened and edited .bmp files to the header check and expects only the consistent
// ones to pass. Check hands over at most BitmapHeadBytes of the content but always the full size,
// so missing pixel data has to be noticed from the numbers alone. The edits are made on copies in
// memory; a later test takes the same question through files on disk, and the last one tries the
// size limits by themselves.
bool Check(const std::string& file) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    return base::CheckBitmapHead({bytes, std::min(file.size(), base::BitmapHeadBytes)}, file.size());
}

// Copies the value in the machine's byte order, which on Windows is the little-endian order of
// .bmp fields. The offset counts from the start of the file, and four bytes must exist there.
void Put32(std::string& file, size_t at, uint32_t value) {
    std::memcpy(file.data() + at, &value, sizeof value);
}

void Put16(std::string& file, size_t at, uint16_t value) {
    std::memcpy(file.data() + at, &value, sizeof value);
}

const wchar_t* const RealBitmaps[] = {
    L"logo.bmp",
    L"bmp-kinds\\mono.bmp",
    L"bmp-kinds\\16colours.bmp",
    L"bmp-kinds\\256colours.bmp",
    L"bmp-kinds\\rle8.bmp",
    L"bmp-kinds\\os2.bmp",
    L"bmp-kinds\\rgb565.bmp",
    L"bmp-kinds\\alpha32.bmp",
};

} // namespace

TEST(BitmapCheck, EveryKindOfRealBitmapPassesAndItsCutCopiesDoNot) {
    for (const wchar_t* name : RealBitmaps) {
        SCOPED_TRACE(testing::Message() << name);
        const std::string file = ReadBytes(TestDataFolder() + L"\\" + name);
        // Over 100 bytes, the cuts to 60 and 20 bytes below really shorten the file.
        ASSERT_GT(file.size(), 100u);
        EXPECT_TRUE(Check(file));
        EXPECT_FALSE(Check(file.substr(0, file.size() / 3)));
        EXPECT_FALSE(Check(file.substr(0, 60)));
        // Twenty bytes end inside the info header, which starts at byte 14.
        EXPECT_FALSE(Check(file.substr(0, 20)));
        // One missing byte at the end must be enough for a refusal, whatever the kind of bitmap.
        EXPECT_FALSE(Check(file.substr(0, file.size() - 1)));
    }
}

TEST(BitmapCheck, HeadersThatLieAreRefused) {
    // logo.bmp: 64 x 48, 24 bits, a 40-byte info header.
    const std::string logo = ReadBytes(TestDataFolder() + L"\\logo.bmp");
    // Each row takes 64 * 3 = 192 bytes, a multiple of 4, so there is no padding and the file has
    // 54 + 9216 = 9270 bytes. The edits below count on this layout.
    ASSERT_EQ(logo.size(), 14u + 40 + 64 * 3 * 48);
    struct Case {
        const char* what;
        void (*edit)(std::string&);
    };
    // The offsets are those of the .bmp headers: 10 start of the pixels, 14 info header size, 18
    // width, 22 height, 26 planes, 28 bits per pixel, 30 compression, 46 colours used. For
    // example, a pixel start of 200 leaves 9070 bytes for the 9216 needed, and a width of 16384
    // needs 49152 bytes for a single row.
    const Case cases[] = {
        {"30000 x 30000", [](std::string& f) { Put32(f, 18, 30000), Put32(f, 22, 30000); }},
        {"as wide as the limit allows, but rows past the end", [](std::string& f) { Put32(f, 18, 16384); }},
        {"too wide", [](std::string& f) { Put32(f, 18, 16385); }},
        {"too many pixels in all", [](std::string& f) { Put32(f, 18, 16384), Put32(f, 22, 16384); }},
        {"no width", [](std::string& f) { Put32(f, 18, 0); }},
        {"negative width", [](std::string& f) { Put32(f, 18, static_cast<uint32_t>(-64)); }},
        {"no height", [](std::string& f) { Put32(f, 22, 0); }},
        {"most negative height", [](std::string& f) { Put32(f, 22, 0x80000000u); }},
        {"two planes", [](std::string& f) { Put16(f, 26, 2); }},
        {"7 bits per pixel", [](std::string& f) { Put16(f, 28, 7); }},
        {"0 bits per pixel", [](std::string& f) { Put16(f, 28, 0); }},
        {"JPEG inside", [](std::string& f) { Put32(f, 30, 4); }},
        {"PNG inside", [](std::string& f) { Put32(f, 30, 5); }},
        {"run-length coding of 24 bits", [](std::string& f) { Put32(f, 30, 1); }},
        {"more colours than a table holds", [](std::string& f) { Put32(f, 46, 257); }},
        {"pixels past the end", [](std::string& f) { Put32(f, 10, 200); }},
        {"pixels inside the header", [](std::string& f) { Put32(f, 10, 20); }},
        {"an unknown header size", [](std::string& f) { Put32(f, 14, 44); }},
        {"a header larger than the file", [](std::string& f) { Put32(f, 14, 0x7FFFFFF0); }},
        {"not BM", [](std::string& f) { f[1] = 'A'; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a refusal comes from that one edit and not from an
        // earlier one.
        std::string file = logo;
        c.edit(file);
        EXPECT_FALSE(Check(file)) << c.what;
    }
    // Top-down rows (a negative height) are a valid picture.
    std::string topDown = logo;
    // There are still 48 rows, so the pixels fill the file exactly as before; only their order is
    // reversed.
    Put32(topDown, 22, static_cast<uint32_t>(-48));
    EXPECT_TRUE(Check(topDown));
}

TEST(BitmapCheck, ReadsOnlyTheHeadOfAFileAndItsSize) {
    TempFolder folder;
    const std::string logo = ReadBytes(TestDataFolder() + L"\\logo.bmp");
    EXPECT_TRUE(base::IsSoundBitmapFile(folder.Write(L"whole.bmp", logo)));
    EXPECT_FALSE(base::IsSoundBitmapFile(folder.Write(L"cut.bmp", logo.substr(0, logo.size() / 3))));
    // Empty and missing files give a plain false, so a caller needs no separate test for them.
    EXPECT_FALSE(base::IsSoundBitmapFile(folder.Write(L"empty.bmp", "")));
    EXPECT_FALSE(base::IsSoundBitmapFile(folder.File(L"missing.bmp")));
}

TEST(PictureSize, LimitsBothSidesAndThePixelCount) {
    EXPECT_TRUE(base::IsSanePictureSize(1, 1));
    EXPECT_TRUE(base::IsSanePictureSize(16384, 4096));
    EXPECT_TRUE(base::IsSanePictureSize(7680, 4320));
    EXPECT_FALSE(base::IsSanePictureSize(16385, 1));
    EXPECT_FALSE(base::IsSanePictureSize(1, 16385));
    // Both sides are within the limit here, but the product is four times the 67108864 pixels of
    // 16384 x 4096, which pass above.
    EXPECT_FALSE(base::IsSanePictureSize(16384, 16384));
    EXPECT_FALSE(base::IsSanePictureSize(0, 10));
    EXPECT_FALSE(base::IsSanePictureSize(10, -1));
    EXPECT_FALSE(base::IsSanePictureSize(30000, 30000));
}
