// The animated hover picture: it plays over the tile's face while the pointer is on the tile, ends
// when it leaves, gives way to the plain hover when the file cannot be played, and leaks nothing.
#include "LumeBtnFixture.h"

#include "support/TempFolder.h"

using namespace composants;
using lume_btn_test::TestData;
using ui_test::PixelAt;

namespace {

constexpr COLORREF kFace = RGB(0x40, 0x60, 0x80); // tile_face.bmp, 80 x 80

class LumeBtnGifHover : public lume_btn_test::TileTest {
  protected:
    void HoverWith(const std::wstring& picture) {
        tile->SetTexture(TestData(L"tile_face.bmp"));
        tile->SetHoverTexture(picture);
        tile->SetBorder(false);
        tile->SetTransForm(false);
        tile->SetHover(true);
    }
    void Enter() { SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }
    void Leave() { SendMessageW(tile->Handle(), WM_MOUSELEAVE, 0, 0); }
    COLORREF Centre() {
        ui::DibBitmap pixels = Render();
        return PixelAt(pixels, 40, 40);
    }
};

} // namespace

TEST_F(LumeBtnGifHover, FramesShowInTurnOverTheFaceWhileHovered) {
    HoverWith(TestData(L"anim.gif"));
    ASSERT_EQ(TileSize().cx, 80);
    EXPECT_EQ(Centre(), kFace);

    Enter();
    EXPECT_TRUE(tile->GifHover());
    EXPECT_TRUE(tile->MouseIn());
    ui::DibBitmap first = Render();
    EXPECT_EQ(PixelAt(first, 40, 40), RGB(255, 0, 0));
    // 32 x 32 centred on 80 x 80: from 24 to 55; the face is kept around it.
    EXPECT_EQ(PixelAt(first, 24, 24), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(first, 55, 55), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(first, 23, 40), kFace);
    EXPECT_EQ(PixelAt(first, 56, 40), kFace);
    EXPECT_EQ(TileSize().cx, 80) << "the picture does not resize the tile";

    EXPECT_TRUE(ui_test::PumpUntil([&] { return Centre() == RGB(0, 0, 255); }));
    EXPECT_TRUE(ui_test::PumpUntil([&] { return Centre() == RGB(255, 0, 0); })) << "the animation loops";

    Leave();
    EXPECT_FALSE(tile->GifHover());
    EXPECT_FALSE(tile->MouseIn());
    EXPECT_EQ(Centre(), kFace);
    // Stopped, not only hidden: no frame comes back while a timer of the frames' 100 ms ticks twice.
    ASSERT_TRUE(testing_support::PumpTimerTurns(100));
    EXPECT_EQ(Centre(), kFace);
}

TEST_F(LumeBtnGifHover, TransparentPixelsShowTheFace) {
    HoverWith(TestData(L"anim_hole.gif")); // 20 x 20 with an 8 x 8 hole at 6,6 in its first frame
    Enter();
    ui::DibBitmap pixels = Render();
    EXPECT_EQ(PixelAt(pixels, 30, 30), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 30 + 9, 30 + 9), kFace);
    EXPECT_EQ(PixelAt(pixels, 30 + 15, 30 + 15), RGB(255, 0, 0));
}

TEST_F(LumeBtnGifHover, ClearingTheHoverTextureEndsTheAnimationAtOnce) {
    HoverWith(TestData(L"anim.gif"));
    Enter();
    ASSERT_TRUE(tile->GifHover());
    tile->SetHoverTexture(L"");
    EXPECT_FALSE(tile->GifHover());
    EXPECT_EQ(Centre(), kFace);
    Leave();
    EXPECT_EQ(Centre(), kFace);
}

TEST_F(LumeBtnGifHover, AGifThatCannotBePlayedKeepsTheFaceWithTheHoverCaption) {
    testing_support::TempFolder folder;
    const std::string anim = testing_support::ReadBytes(TestData(L"anim.gif"));
    std::string huge = anim; // a logical screen of 60000 x 60000
    huge[6] = huge[8] = static_cast<char>(0x60);
    huge[7] = huge[9] = static_cast<char>(0xEA);
    const std::wstring files[] = {
        folder.Write(L"garbage.gif", std::string(300, '\x5A')),
        folder.Write(L"cut.gif", anim.substr(0, anim.size() / 2)),
        folder.Write(L"huge.gif", huge),
    };
    for (const std::wstring& file : files) {
        HoverWith(file);
        tile->SetCaption(L"W");
        Enter();
        EXPECT_FALSE(tile->GifHover());
        EXPECT_TRUE(tile->MouseIn()) << "the caption still turns to the hover colour";
        EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_face.bmp"));
        EXPECT_EQ(Centre(), kFace);
        Leave();
        EXPECT_EQ(Centre(), kFace);
    }
}

TEST(LumeBtnGifHoverHandles, PlayingAndStoppingReleasesEverything) {
    ui::UniqueWindow host = ui_test::PlainWindow({200, 200, 400, 400});
    auto cycle = [&](bool leave) {
        TLumeBtn tile(host.get());
        tile.SetTexture(TestData(L"tile_face.bmp"));
        tile.SetHoverTexture(TestData(L"anim.gif"));
        tile.SetTransForm(true);
        tile.SetHover(true);
        for (int i = 0; i < 3; ++i) {
            SendMessageW(tile.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            ui_test::PumpFor(120); // at least one frame change
            tile.Repaint();
            SendMessageW(tile.Handle(), WM_MOUSELEAVE, 0, 0);
        }
        if (!leave) // destroyed while the picture plays
            SendMessageW(tile.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ui_test::PumpFor(20);
    };
    cycle(true); // first use creates the shared classes and the timer window
    const unsigned gdi = ui_test::GdiObjects(), user = ui_test::UserObjects();
    for (int i = 0; i < 4; ++i)
        cycle(i % 2 == 0);
    EXPECT_EQ(ui_test::GdiObjects(), gdi);
    EXPECT_EQ(ui_test::UserObjects(), user);
}
