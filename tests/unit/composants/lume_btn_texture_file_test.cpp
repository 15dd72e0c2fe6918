// Texture files: every kind of bitmap file loads, a damaged one is a missing one, and textures are
// looked up on disk again at a paint once the last look-up is a second old: a texture file
// replaced on disk shows at a paint a moment later, whether the new file differs in size or only
// in its write time.
#include "LumeBtnFixture.h"

#include "Composants/LumeBtnFiles.h"

#include "support/TempFolder.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace composants;
using lume_btn_test::TestData;
using ui_test::PixelAt;

namespace {

class LumeBtnTextureFile : public lume_btn_test::TileTest {};

// tile_face.bmp (80 x 80) with every pixel of another colour: the same size on disk.
std::string RecolouredFace(COLORREF color) {
    std::string bytes = testing_support::ReadBytes(TestData(L"tile_face.bmp"));
    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 10, sizeof offset);
    for (std::size_t at = offset; at + 3 <= bytes.size(); at += 3) {
        bytes[at] = static_cast<char>(GetBValue(color));
        bytes[at + 1] = static_cast<char>(GetGValue(color));
        bytes[at + 2] = static_cast<char>(GetRValue(color));
    }
    return bytes;
}

FILETIME LastWrite(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

void SetLastWrite(const std::wstring& path, FILETIME time) {
    base::UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
}

} // namespace

TEST_F(LumeBtnTextureFile, AFileChangedOnDiskShowsAtAPaintAMomentLater) {
    const COLORREF face = RGB(0x40, 0x60, 0x80), hover = RGB(0x00, 0xA0, 0x00), recoloured = RGB(200, 10, 90);
    struct Case {
        const char* what;
        std::string bytes;
        bool laterWrite; // otherwise the write time is put back as it was
    };
    const Case cases[] = {
        {"same size, later write", RecolouredFace(recoloured), true},
        {"other size, same write time", testing_support::ReadBytes(TestData(L"tile_hover.bmp")), false},
    };
    const COLORREF expected[] = {recoloured, hover};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        testing_support::TempFolder folder;
        const std::wstring texture =
            folder.Write(L"texture.bmp", testing_support::ReadBytes(TestData(L"tile_face.bmp")));
        FILETIME written = LastWrite(texture);
        SetLastWrite(texture, written);
        tile->SetTexture(texture);
        tile->SetBorder(false);
        tile->SetTransForm(false);
        ui::DibBitmap before = Render();
        ASSERT_EQ(PixelAt(before, 40, 40), face) << c.what;
        ui::DibBitmap again = Render();
        ASSERT_EQ(PixelAt(again, 40, 40), face) << c.what << ": a second paint of the unchanged file";

        testing_support::WriteBytes(texture, c.bytes);
        if (c.laterWrite) {
            ULARGE_INTEGER later{{written.dwLowDateTime, written.dwHighDateTime}};
            later.QuadPart += 10'000'000ull * 10; // ten seconds
            written = {later.LowPart, later.HighPart};
        }
        SetLastWrite(texture, written);
        COLORREF shown = 0;
        EXPECT_TRUE(ui_test::PumpUntil([&] {
            ui::DibBitmap after = Render();
            return (shown = PixelAt(after, 40, 40)) == expected[i];
        })) << c.what
            << ": still " << std::hex << shown;
        tile->SetTexture(L"");
    }
}

namespace {

// logo.bmp cut to a third, to 60 bytes, and whole but with a header that claims 30000 x 30000.
std::vector<std::pair<const char*, std::string>> DamagedBitmaps() {
    const std::string logo = testing_support::ReadBytes(TestData(L"logo.bmp"));
    std::string huge = logo;
    const std::uint32_t side = 30000;
    std::memcpy(huge.data() + 18, &side, sizeof side);
    std::memcpy(huge.data() + 22, &side, sizeof side);
    return {{"a third", logo.substr(0, logo.size() / 3)},
            {"60 bytes", logo.substr(0, 60)},
            {"30000 x 30000", huge}};
}

} // namespace

TEST(LoadTextureBitmap, EveryKindOfBitmapLoadsAndADamagedOneIsMissing) {
    for (const wchar_t* name : {L"logo.bmp", L"bmp-kinds\\mono.bmp", L"bmp-kinds\\16colours.bmp",
                                L"bmp-kinds\\256colours.bmp", L"bmp-kinds\\rle8.bmp", L"bmp-kinds\\os2.bmp",
                                L"bmp-kinds\\rgb565.bmp", L"bmp-kinds\\alpha32.bmp"}) {
        ui::DibBitmap picture = LoadTextureBitmap(TestData(name));
        EXPECT_EQ(picture.Width(), 64) << name;
        EXPECT_EQ(picture.Height(), 48) << name;
    }
    testing_support::TempFolder folder;
    for (const auto& [what, bytes] : DamagedBitmaps()) {
        EXPECT_TRUE(LoadTextureBitmap(folder.Write(L"damaged.bmp", bytes)).Empty()) << what;
        EXPECT_EQ(CachedTextureBitmap(folder.File(L"damaged.bmp")), nullptr) << what;
    }
}

// A damaged texture or hover texture paints as a tile without that picture.
TEST_F(LumeBtnTextureFile, ADamagedTextureOrHoverTexturePaintsAsMissing) {
    testing_support::TempFolder folder;
    tile->SetBorder(false);
    tile->SetTransForm(false);
    ui::DibBitmap without = Render();
    for (const auto& [what, bytes] : DamagedBitmaps()) {
        const std::wstring path = folder.Write(L"damaged.bmp", bytes);
        tile->SetTexture(path);
        tile->SetHoverTexture(path);
        for (bool hover : {false, true}) {
            tile->SetHover(hover);
            ui::DibBitmap painted = Render();
            EXPECT_EQ(PixelAt(painted, 20, 20), PixelAt(without, 20, 20))
                << what << (hover ? ", hovered" : "");
        }
        tile->SetHover(false);
        tile->SetTexture(L"");
        tile->SetHoverTexture(L"");
    }
}
