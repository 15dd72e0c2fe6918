// Image lists: masked bitmaps and icons drawn transparent, disabled images in grey, the caller's
// bitmap untouched, lists borrowed from others left to them, and nothing left behind.
#include "UiTestSupport.h"
#include "ui/ImageList.h"

#include <gtest/gtest.h>

#include <commctrl.h>

using namespace ui_test;

namespace {

constexpr COLORREF magenta = RGB(255, 0, 255), green = RGB(0, 200, 0), paper = RGB(250, 250, 250);

// 16 x 16: a green square in the middle (4..11), magenta around it.
ui::DibBitmap GreenSquare() {
    ui::DibBitmap picture(16, 16);
    ui::UniqueBrush background(CreateSolidBrush(magenta)), square(CreateSolidBrush(green));
    RECT all{0, 0, 16, 16}, middle{4, 4, 12, 12};
    FillRect(picture.Dc(), &all, background.get());
    FillRect(picture.Dc(), &middle, square.get());
    return picture;
}

ui::DibBitmap Paper() {
    ui::DibBitmap target(40, 20);
    ui::UniqueBrush brush(CreateSolidBrush(paper));
    RECT all{0, 0, 40, 20};
    FillRect(target.Dc(), &all, brush.get());
    return target;
}

bool Grey(COLORREF colour) {
    return GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour);
}

} // namespace

TEST(ImageList, MaskColourIsTransparentAndDisabledImagesAreGrey) {
    ui::ImageList images(16, 16);
    ui::DibBitmap source = GreenSquare();
    EXPECT_EQ(images.Add(source.Handle(), magenta), 0);
    EXPECT_EQ(images.Add(source.Handle(), magenta), 1);
    EXPECT_EQ(images.Count(), 2);
    // The caller's bitmap (still selected in its own DC) keeps its mask colour.
    EXPECT_EQ(PixelAt(source, 0, 0), magenta);

    ui::DibBitmap target = Paper();
    images.Draw(target.Dc(), 0, 2, 2);
    images.Draw(target.Dc(), 1, 22, 2, false);
    EXPECT_EQ(PixelAt(target, 2 + 1, 2 + 1), paper);  // mask colour: background shows
    EXPECT_EQ(PixelAt(target, 2 + 8, 2 + 8), green);  // image
    EXPECT_EQ(PixelAt(target, 22 + 1, 2 + 1), paper); // disabled: still transparent
    const COLORREF disabled = PixelAt(target, 22 + 8, 2 + 8);
    EXPECT_TRUE(Grey(disabled)) << std::hex << disabled;
    EXPECT_NE(disabled, paper);

    // Indexes outside the list draw nothing.
    ui::DibBitmap untouched = Paper();
    images.Draw(untouched.Dc(), 2, 0, 0);
    images.Draw(untouched.Dc(), -1, 0, 0, false);
    EXPECT_EQ(CountPixels(untouched, {0, 0, 40, 20}, [](COLORREF c) { return c == paper; }), 800);
}

TEST(ImageList, IconsKeepTheirTransparency) {
    // An icon whose AND mask leaves the left half transparent and a red right half.
    ui::DibBitmap colour(16, 16);
    ui::UniqueBrush red(CreateSolidBrush(RGB(220, 0, 0)));
    RECT all{0, 0, 16, 16};
    FillRect(colour.Dc(), &all, red.get());
    ui::UniqueBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
    {
        ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        ui::SelectedObject selected(dc.get(), mask.get());
        PatBlt(dc.get(), 0, 0, 8, 16, WHITENESS);
        PatBlt(dc.get(), 8, 0, 8, 16, BLACKNESS);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            colour.Row(y)[x * 4] = colour.Row(y)[x * 4 + 1] = colour.Row(y)[x * 4 + 2] = 0;
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.Handle()};
    ui::UniqueIcon icon(CreateIconIndirect(&info));
    ASSERT_TRUE(icon);

    ui::ImageList images(16, 16);
    EXPECT_EQ(images.AddIcon(icon.get()), 0);
    EXPECT_EQ(images.AddIcon(nullptr), -1);
    ui::DibBitmap target = Paper();
    images.Draw(target.Dc(), 0, 0, 0);
    EXPECT_EQ(PixelAt(target, 3, 8), paper);
    EXPECT_EQ(PixelAt(target, 12, 8), RGB(220, 0, 0));
}

TEST(ImageList, MakingFillingDrawingAndDestroyingListsLeavesNoHandles) {
    ui::DibBitmap source = GreenSquare();
    ui::DibBitmap target = Paper();
    auto cycle = [&] {
        ui::ImageList images(16, 16);
        images.Add(source.Handle(), magenta);
        images.Draw(target.Dc(), 0, 0, 0);
        images.Draw(target.Dc(), 0, 0, 0, false);
    };
    cycle();
    const unsigned gdi = GdiObjects();
    for (int i = 0; i < 30; ++i)
        cycle();
    EXPECT_EQ(GdiObjects(), gdi);
}

TEST(ImageList, BorrowedListsDrawButStayTheirOwners) {
    HIMAGELIST shared = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(shared, nullptr);
    ui::DibBitmap source = GreenSquare();
    {
        ui::DibBitmap copy = ui::DibBitmap::FromBitmap(source.Handle(), 24);
        ASSERT_EQ(ImageList_AddMasked(shared, copy.Handle(), magenta), 0);
    }
    {
        ui::ImageList borrowed = ui::ImageList::Borrowed(shared);
        EXPECT_EQ(borrowed.Width(), 16);
        EXPECT_EQ(borrowed.Height(), 16);
        EXPECT_EQ(borrowed.Count(), 1);
        ui::DibBitmap target = Paper();
        borrowed.Draw(target.Dc(), 0, 2, 2);
        EXPECT_EQ(PixelAt(target, 2 + 8, 2 + 8), green);
        EXPECT_EQ(PixelAt(target, 2 + 1, 2 + 1), paper);
        // Nothing of ours goes into a list others draw from.
        EXPECT_EQ(borrowed.Add(source.Handle(), magenta), -1);
        EXPECT_EQ(ImageList_GetImageCount(shared), 1);
    }
    // The list outlives the wrapper and is still its owner's to destroy.
    EXPECT_EQ(ImageList_GetImageCount(shared), 1);
    EXPECT_TRUE(ImageList_Destroy(shared));

    ui::ImageList none = ui::ImageList::Borrowed(nullptr);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Width(), 0);
}
