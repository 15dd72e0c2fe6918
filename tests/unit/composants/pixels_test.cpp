// Caption shadow blur, half-way blend and section stretching.
#include "Composants/Skin.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace composants;
using namespace testing_pictures;

namespace {

using Grid = std::vector<std::vector<int>>;

// Red carries the pattern; green is flat so that any mixing between components shows.
ui::DibBitmap GreyPicture(const Grid& red) {
    // The size comes from the grid itself, so it must have at least one row and rows of equal
    // length. The picture starts at 32 bits per pixel, which lets the blur test see the depth
    // change.
    ui::DibBitmap bitmap(static_cast<int>(red[0].size()), static_cast<int>(red.size()), 32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            Put(bitmap, x, y, RGB(red[y][x], 100, 0));
    return bitmap;
}

// The loops follow the bitmap's size, not the grid's, so the expected grid must be at least as
// large as the bitmap. Green 100 and blue 0 are compared too, which shows any leak between
// components.
void ExpectPicture(const ui::DibBitmap& bitmap, const Grid& red) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            EXPECT_EQ(Get(bitmap, x, y), RGB(red[y][x], 100, 0)) << x << "," << y;
}

// Six columns by five rows, so the pixels with a neighbour on all four sides are columns 1 to 4 of
// rows 1 to 3.
const Grid kPattern = {
    {40, 80, 120, 160, 200, 240}, {0, 255, 0, 255, 0, 255}, {60, 0, 200, 0, 60, 0},
    {255, 255, 0, 0, 255, 255},   {10, 20, 30, 40, 50, 60},
};

// Column x of row y holds red x and green y, so every pixel tells where it came from.
ui::DibBitmap ColumnPicture(int width, int height, int bitsPerPixel = 24) {
    // Red holds one byte, so a column number is unambiguous up to a width of 256; the widest
    // source used here is 120.
    ui::DibBitmap bitmap(width, height, bitsPerPixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(bitmap, x, y, RGB(x, y, 7));
    return bitmap;
}

// The source column each column of the result came from, checking that whole columns moved.
std::vector<int> SourceColumns(const ui::DibBitmap& bitmap) {
    std::vector<int> columns;
    for (int x = 0; x < bitmap.Width(); ++x) {
        // Row 0 names the source column; the loop below then requires the same red in the other
        // rows and green equal to the row number, so a vertical shift or a torn column fails as
        // well.
        columns.push_back(GetRValue(Get(bitmap, x, 0)));
        for (int y = 0; y < bitmap.Height(); ++y)
            EXPECT_EQ(Get(bitmap, x, y), RGB(columns.back(), y, 7)) << x << "," << y;
    }
    return columns;
}

} // namespace

// The components are added first and the sum is halved, rounding down: 10 + 11 = 21 gives 10, and
// 30 + 255 = 285 gives 142. Halving each side before adding would turn white with white into 127 +
// 127 = 254 instead of 255.
TEST(BlendHalf, TakesHalfOfEachComponentSum) {
    struct Case {
        COLORREF a, b, half;
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(127, 127, 127)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(10, 20, 30), RGB(11, 0, 255), RGB(10, 10, 142)},
        {RGB(200, 0, 1), RGB(255, 0, 0), RGB(227, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendHalf(c.a, c.b), c.half) << std::hex << c.a << " " << c.b;
        // Swapping the arguments must not change the result.
        EXPECT_EQ(BlendHalf(c.b, c.a), c.half);
    }
}

TEST(BlurRect, SoftensInPlaceFromAlreadySoftenedNeighbours) {
    // Hand-checked: (1,1) = (80 + 0 + 0 + 0) / 4 = 20; (2,1) then sees its softened left
    // neighbour: (120 + 200 + 20 + 255) / 4 = 148, where the untouched one would give 207.
    ui::DibBitmap bitmap = GreyPicture(kPattern);
    // Both corners are inclusive. A pixel becomes the mean of its upper, lower, left and right
    // neighbours, without its own value, going left to right and then down. (1,2) therefore uses
    // the new 20 above it: (20 + 60 + 200 + 255) / 4 = 133.
    BlurRect(bitmap, 1, 1, 4, 3);
    // The picture went in with 32 bits per pixel and comes out with 24.
    EXPECT_EQ(bitmap.BitsPerPixel(), 24);
    ExpectPicture(bitmap, {
                              {40, 80, 120, 160, 200, 240},
                              {0, 20, 148, 77, 148, 255},
                              {60, 133, 70, 51, 113, 0},
                              {255, 102, 50, 99, 129, 255},
                              {10, 20, 30, 40, 50, 60},
                          });
}

TEST(BlurRect, ClipsToTheInnerPixelsAndAcceptsCornersInAnyOrder) {
    ui::DibBitmap whole = GreyPicture(kPattern);
    // The corners are swapped and lie outside the picture on both sides; after ordering and
    // clipping they must cover the same inner pixels as 1, 1, 4, 3.
    BlurRect(whole, 10, 10, -3, -3);
    ui::DibBitmap inner = GreyPicture(kPattern);
    BlurRect(inner, 1, 1, 4, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Get(whole, x, y), Get(inner, x, y)) << x << "," << y;

    ui::DibBitmap part = GreyPicture(kPattern);
    // The swapped corners mean columns 2 to 3 of rows 1 to 2. (2,1) = (120 + 200 + 255 + 255) / 4
    // = 207, then (3,1) = (160 + 0 + 207 + 0) / 4 = 91; the pixels around these four keep their
    // values.
    BlurRect(part, 3, 2, 2, 1);
    ExpectPicture(part, {
                            {40, 80, 120, 160, 200, 240},
                            {0, 255, 207, 91, 0, 255},
                            {60, 0, 51, 50, 60, 0},
                            {255, 255, 0, 0, 255, 255},
                            {10, 20, 30, 40, 50, 60},
                        });

    // Too small to have inner pixels: nothing changes and nothing is read outside.
    ui::DibBitmap thin = GreyPicture({{1, 2, 3}, {4, 5, 6}});
    // With two rows, no pixel has a neighbour both above and below.
    BlurRect(thin, 0, 0, 2, 1);
    ExpectPicture(thin, {{1, 2, 3}, {4, 5, 6}});
}

TEST(StretchSection, SameWidthLeavesThePictureUnchanged) {
    ui::DibBitmap bitmap = ColumnPicture(100, 4);
    ASSERT_TRUE(StretchSection(bitmap, 10, 90, 100));
    std::vector<int> columns = SourceColumns(bitmap);
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(columns[x], x);
}

TEST(StretchSection, NarrowingKeepsBothEndsAndCutsTheMiddle) {
    ui::DibBitmap bitmap = ColumnPicture(100, 4, 32);
    // The section loses columns and is not squeezed: the result has room for 60 - 10 - 10 = 40
    // middle columns, taken from 10 to 49, and source columns 50 to 89 disappear.
    ASSERT_TRUE(StretchSection(bitmap, 10, 90, 60));
    EXPECT_EQ(bitmap.Width(), 60);
    EXPECT_EQ(bitmap.Height(), 4);
    EXPECT_EQ(bitmap.BitsPerPixel(), 32);
    std::vector<int> columns = SourceColumns(bitmap);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(columns[x], x); // left 10 and 40 columns of the middle
    for (int x = 50; x < 60; ++x)
        EXPECT_EQ(columns[x], x + 40); // right 10
}

TEST(StretchSection, WideningStretchesOnlyTheSection) {
    ui::DibBitmap bitmap = ColumnPicture(120, 3);
    // For a width of 120 the default section is columns 10 to 109. It has to fill 200 - 20 = 180
    // columns, while the ten columns at either end are copied as they are, so result column 190 is
    // source column 110.
    ASSERT_TRUE(StretchSection(bitmap, -1, 50, 200)); // either bound negative: 10 to width - 10
    EXPECT_EQ(bitmap.Width(), 200);
    std::vector<int> columns = SourceColumns(bitmap);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(columns[x], x);
    for (int x = 190; x < 200; ++x)
        EXPECT_EQ(columns[x], x - 80);
    EXPECT_EQ(columns[10], 10);
    // The stretch must reach close to the end of the section, not stop part of the way through it.
    EXPECT_GT(columns[189], 100);
    // 100 source columns spread over 180 may repeat but not skip, so the source column grows by 0
    // or 1 at a time.
    for (int x = 11; x < 190; ++x) {
        EXPECT_GE(columns[x], columns[x - 1]) << x;
        EXPECT_LE(columns[x] - columns[x - 1], 1) << x;
    }
}

TEST(StretchSection, ManyTimesWiderRestartsTheSectionOncePerSourceWidth) {
    // 50 to 200: four passes starting at 10, 40, 70 and 100, each beginning with column 10.
    ui::DibBitmap bitmap = ColumnPicture(50, 2);
    ASSERT_TRUE(StretchSection(bitmap, 10, 40, 200));
    std::vector<int> columns = SourceColumns(bitmap);
    for (int x : {10, 40, 70, 100})
        EXPECT_EQ(columns[x], 10) << x;
    // The column before a restart must have moved past column 10; otherwise a section filled with
    // column 10 alone would satisfy the check above.
    for (int x : {40, 70, 100})
        EXPECT_GT(columns[x - 1], 10) << x;
    // The last pass has no restart after it, so it runs forward up to the right end at column 190.
    for (int x = 101; x < 190; ++x)
        EXPECT_GE(columns[x], columns[x - 1]) << x;
    for (int x = 190; x < 200; ++x)
        EXPECT_EQ(columns[x], x - 150);
}

TEST(StretchSection, BackwardsOrOversizedSectionsNeverMirror) {
    // A 15-pixel texture with the default section would have x2 = 5 < x1 = 10.
    struct Case {
        // lastColumn is the source column expected at the right edge. It is the last one of the
        // picture when widening, but 9 in the case narrowed from 20 to 10 with both bounds past
        // the width, where the first ten columns remain.
        int width, x1, x2, newWidth, lastColumn;
    } cases[] = {{15, -1, -1, 28, 14}, {15, 12, 3, 25, 14}, {20, 5, 400, 35, 19}, {20, 30, 40, 10, 9}};
    for (const Case& c : cases) {
        ui::DibBitmap bitmap = ColumnPicture(c.width, 2);
        ASSERT_TRUE(StretchSection(bitmap, c.x1, c.x2, c.newWidth));
        ASSERT_EQ(bitmap.Width(), c.newWidth);
        std::vector<int> columns = SourceColumns(bitmap);
        EXPECT_EQ(columns.front(), 0);
        EXPECT_EQ(columns.back(), c.lastColumn);
        // A mirrored section would show as a source column smaller than the one before it.
        for (int x = 1; x < c.newWidth; ++x)
            EXPECT_GE(columns[x], columns[x - 1]) << c.width << " " << c.x1 << " " << c.x2 << " at " << x;
    }
}

TEST(StretchSection, RefusesAnEmptyResult) {
    ui::DibBitmap bitmap = ColumnPicture(30, 2);
    // A refused width must also leave the picture as it was, hence the width check that follows.
    EXPECT_FALSE(StretchSection(bitmap, 5, 25, 0));
    EXPECT_EQ(bitmap.Width(), 30);
    ui::DibBitmap empty;
    EXPECT_FALSE(StretchSection(empty, 5, 25, 40));
}
