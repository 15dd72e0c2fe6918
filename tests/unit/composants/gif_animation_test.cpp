// Animated GIF files as the hover picture reads them: frames and delays of a real file, and files
// that are broken, cut short or beyond the limits give no animation instead of a crash.
#include "Composants/GifAnimation.h"

#include "Pictures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace composants;

namespace {

std::string AnimBytes() {
    return testing_support::ReadBytes(testing_support::TestDataFolder() + L"\\anim.gif");
}

COLORREF FramePixel(const GifAnimation& animation, int frame, int x, int y) {
    const std::uint8_t* p = animation.Frame(frame) + (y * animation.Width() + x) * 4;
    return RGB(p[2], p[1], p[0]);
}

} // namespace

TEST(GifAnimation, DecodesEveryFrameWithItsDelay) {
    auto animation = GifAnimation::FromFile(testing_support::TestDataFolder() + L"\\anim.gif");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->Width(), 32);
    EXPECT_EQ(animation->Height(), 32);
    ASSERT_EQ(animation->FrameCount(), 2);
    EXPECT_EQ(animation->Delay(0), 100);
    EXPECT_EQ(animation->Delay(1), 100);
    EXPECT_EQ(FramePixel(*animation, 0, 31, 31), RGB(255, 0, 0));
    EXPECT_EQ(FramePixel(*animation, 1, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(animation->Frame(2), nullptr);
}

TEST(GifAnimation, RefusesWhatIsBrokenOrBeyondTheLimits) {
    const std::string anim = AnimBytes();
    ASSERT_GT(anim.size(), 40u);
    std::string wideScreen = anim; // logical screen 2000 x 32
    wideScreen[6] = static_cast<char>(2000 & 0xFF);
    wideScreen[7] = static_cast<char>(2000 >> 8);
    std::string narrowScreen = anim; // 16 x 32: the 32-pixel image blocks stick out of it
    narrowScreen[6] = 16;
    std::string noTrailer = anim;
    noTrailer.pop_back();
    GifLimits oneFrame;
    oneFrame.maxFrames = 1;
    GifLimits fewPixels;
    fewPixels.maxTotalPixels = 32 * 32;
    GifLimits smallFile;
    smallFile.maxFileBytes = anim.size() - 1;
    struct Case {
        const char* what;
        std::string bytes;
        GifLimits limits;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"header only", "GIF89a", {}},
        {"not a GIF", "\x89PNG\r\n\x1a\n" + std::string(64, 'x'), {}},
        {"cut in half", anim.substr(0, anim.size() / 2), {}},
        {"no trailer", noTrailer, {}},
        {"screen wider than allowed", wideScreen, {}},
        {"image outside the screen", narrowScreen, {}},
        {"more frames than allowed", anim, oneFrame},
        {"more pixels than allowed", anim, fewPixels},
        {"larger file than allowed", anim, smallFile},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(GifAnimation::FromBytes(c.bytes, c.limits)) << c.what;
    EXPECT_TRUE(GifAnimation::FromBytes(anim)) << "the unchanged file";
}

// Every single damaged byte and every shorter length: the decoder either refuses or gives frames
// of the size the file announced, and never reads or writes out of bounds (that would crash).
TEST(GifAnimation, DamagedFilesNeverCrash) {
    const std::string anim = AnimBytes();
    for (std::size_t at = 0; at < anim.size(); ++at) {
        for (char value : {'\x00', '\xFF', '\x7F'}) {
            std::string damaged = anim;
            damaged[at] = value;
            if (auto animation = GifAnimation::FromBytes(damaged)) {
                EXPECT_LE(animation->Width(), GifLimits{}.maxWidth) << at;
                EXPECT_GE(animation->FrameCount(), 1) << at;
            }
        }
        EXPECT_FALSE(GifAnimation::FromBytes(anim.substr(0, at))) << at;
    }
}

TEST(GifAnimation, FramesDrawOverABitmapKeepingTransparentPixelsAndCutAtItsEdges) {
    using namespace testing_pictures;
    auto hole = GifAnimation::FromFile(testing_support::TestDataFolder() + L"\\anim_hole.gif");
    ASSERT_TRUE(hole);
    const COLORREF under = RGB(1, 2, 3);
    ui::DibBitmap target = Filled(30, 30, under, 24);
    hole->DrawOver(0, target, 5, 5);
    EXPECT_EQ(Get(target, 4, 4), under);
    EXPECT_EQ(Get(target, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(Get(target, 5 + 10, 5 + 10), under) << "the transparent hole";
    EXPECT_EQ(Get(target, 24, 24), RGB(255, 0, 0));
    EXPECT_EQ(Get(target, 25, 25), under);

    // Partly outside: only the part over the bitmap is drawn.
    ui::DibBitmap small = Filled(10, 10, under, 32);
    hole->DrawOver(1, small, -15, 5);
    EXPECT_EQ(Get(small, 4, 5), RGB(0, 255, 0));
    EXPECT_EQ(Get(small, 5, 5), under);
    EXPECT_EQ(Get(small, 4, 4), under);
}
