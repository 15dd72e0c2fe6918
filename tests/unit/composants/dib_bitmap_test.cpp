// The program's bitmap: formats, pixel access, drawing through its DC, copies and resizing.
#include "Pictures.h"

#include <gtest/gtest.h>

using namespace testing_pictures;
using ui::DibBitmap;

// Exercises the bitmap through its two views, the raw rows and the device context from Dc(), and
// checks that both show the same pixels. Put and Get work on the rows, GDI calls on the context.
// Changes of depth and size are made in place, copies are taken from bitmaps made by GDI, and the
// last test runs these steps in a loop to count handles.
TEST(DibBitmap, RowsArePaddedToWholeWordsAndTopDown) {
    struct Case {
        int width, bitsPerPixel, stride;
    } cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {5, 32, 20}};
    for (const Case& c : cases) {
        DibBitmap bitmap(c.width, 2, c.bitsPerPixel);
        ASSERT_FALSE(bitmap.Empty());
        // The stride is the row's bytes rounded up to a multiple of 4: 5 pixels at 24 bits take 15
        // bytes, so 16.
        EXPECT_EQ(bitmap.Stride(), c.stride) << c.width << "x" << c.bitsPerPixel;
        EXPECT_EQ(bitmap.Row(1) - bitmap.Row(0), c.stride);
    }
    // Row 0 is the top: a pixel drawn at y = 0 through the DC shows in Row(0).
    DibBitmap bitmap = Filled(4, 3, RGB(0, 0, 0), 24);
    SetPixelV(bitmap.Dc(), 2, 0, RGB(10, 20, 30));
    EXPECT_EQ(Get(bitmap, 2, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(bitmap.Dc(), 2, 0), RGB(10, 20, 30));
}

TEST(DibBitmap, RefusesSizesAndFormatsItCannotHold) {
    EXPECT_TRUE(DibBitmap(0, 5).Empty());
    EXPECT_TRUE(DibBitmap(5, -1).Empty());
    EXPECT_TRUE(DibBitmap(5, 5, 16).Empty());
    DibBitmap empty;
    // An empty bitmap has no context to draw on, and changing its depth reports false.
    EXPECT_EQ(empty.Dc(), nullptr);
    EXPECT_FALSE(empty.SetBitsPerPixel(24));
    EXPECT_TRUE(DibBitmap::FromBitmap(nullptr).Empty());
}

TEST(DibBitmap, ConvertsBetweenFormatsKeepingEveryPixel) {
    DibBitmap bitmap(7, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            Put(bitmap, x, y, RGB(x * 30, y * 80, 255 - x));
    bitmap.Dc(); // the conversion must not leave the old bitmap selected anywhere
    ASSERT_TRUE(bitmap.SetBitsPerPixel(24));
    EXPECT_EQ(bitmap.BitsPerPixel(), 24);
    // 7 * 3 = 21 bytes, padded to 24.
    EXPECT_EQ(bitmap.Stride(), 24);
    ASSERT_TRUE(bitmap.SetBitsPerPixel(32));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(Get(bitmap, x, y), RGB(x * 30, y * 80, 255 - x)) << x << "," << y;
    // Pixel (6, 2) was set to 6 * 30, 2 * 80, 255 - 6. Reading it through the context shows that
    // Dc() follows the converted bitmap and not the one it replaced.
    EXPECT_EQ(GetPixel(bitmap.Dc(), 6, 2), RGB(180, 160, 249));
}

TEST(DibBitmap, CopiesDeviceDependentAndBottomUpBitmaps) {
    // A device-dependent bitmap drawn with GDI.
    ui::WindowDc screen(nullptr);
    ui::UniqueBitmap ddb(CreateCompatibleBitmap(screen.get(), 6, 4));
    {
        // The block ends the drawing before the copies are taken, since GDI calls such as
        // GetDIBits want a bitmap that is not selected into a device context.
        ui::UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
        ui::SelectedObject selected(dc.get(), ddb.get());
        ui::UniqueBrush red(CreateSolidBrush(RGB(255, 0, 0)));
        ui::UniqueBrush blue(CreateSolidBrush(RGB(0, 0, 255)));
        RECT all{0, 0, 6, 4}, top{0, 0, 6, 1};
        FillRect(dc.get(), &all, blue.get());
        // Only the top row is red, so a copy that came out upside down would fail at both pixels
        // checked below.
        FillRect(dc.get(), &top, red.get());
    }
    for (int bitsPerPixel : {24, 32}) {
        DibBitmap copy = DibBitmap::FromBitmap(ddb.get(), bitsPerPixel);
        ASSERT_FALSE(copy.Empty());
        EXPECT_EQ(copy.Width(), 6);
        EXPECT_EQ(copy.Height(), 4);
        EXPECT_EQ(copy.BitsPerPixel(), bitsPerPixel);
        EXPECT_EQ(Get(copy, 5, 0), RGB(255, 0, 0));
        EXPECT_EQ(Get(copy, 0, 3), RGB(0, 0, 255));
    }

    // A bottom-up DIB section: row order must come out top first.
    BITMAPINFO info{};
    // The positive height of 2 is what makes GDI store the bottom row first.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    ui::UniqueBitmap bottomUp(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    auto* bytes = static_cast<std::uint8_t*>(bits);
    bytes[0] = 0xFF; // first stored row is the bottom one: bottom left pixel blue
    // A different size and colour beforehand, so the checks show that CopyFrom replaces the old
    // picture.
    DibBitmap target = Filled(9, 9, RGB(1, 2, 3), 24);
    ASSERT_TRUE(target.CopyFrom(bottomUp.get()));
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.BitsPerPixel(), 24);
    EXPECT_EQ(Get(target, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(Get(target, 0, 0), RGB(0, 0, 0));
}

TEST(DibBitmap, ResizeKeepsTheCommonTopLeftArea) {
    DibBitmap bitmap(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Put(bitmap, x, y, RGB(x + 1, y + 1, 9));
    ASSERT_TRUE(bitmap.Resize(6, 2));
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 2);
    // The common area is 4 columns by 2 rows. Pixel (3, 1) lies inside and keeps 3 + 1, 1 + 1, 9;
    // column 4 is new and black.
    EXPECT_EQ(Get(bitmap, 3, 1), RGB(4, 2, 9));
    EXPECT_EQ(Get(bitmap, 4, 1), RGB(0, 0, 0));
    // A refused size returns false and must leave the bitmap as it was, still 6 wide.
    EXPECT_FALSE(bitmap.Resize(0, 2));
    EXPECT_EQ(bitmap.Width(), 6);
}

TEST(DibBitmap, ReleasesEveryHandleItMade) {
    Filled(2, 2, 0).Dc(); // first use of GDI may allocate stock objects
    const DWORD before = GdiObjects();
    // Repeating the round makes even one lost handle per round show up as a difference of 50.
    for (int i = 0; i < 50; ++i) {
        DibBitmap bitmap(20, 10, 32);
        bitmap.Dc();
        bitmap.SetBitsPerPixel(24);
        bitmap.Dc();
        bitmap.Resize(30, 5);
        // The source is destroyed at the end of the round too, and must not release handles that
        // now belong to the target.
        DibBitmap moved = std::move(bitmap);
        moved.Dc();
        DibBitmap copy = DibBitmap::FromBitmap(moved.Handle());
        copy.Dc();
        // The target already owns a bitmap and a context here, so the assignment has to release
        // those before or after taking over the new ones.
        moved = std::move(copy);
    }
    EXPECT_EQ(GdiObjects(), before);
}
