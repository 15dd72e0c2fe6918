// Window shapes from key-coloured bitmaps.
#include "Composants/Skin.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace composants;
using namespace testing_pictures;

namespace {

// GetRgnBox returns the complexity of the region: NULLREGION when it is empty, SIMPLEREGION for
// one rectangle, COMPLEXREGION for more. The box itself is not needed.
int RegionKind(const ui::UniqueRegion& region) {
    RECT box;
    return GetRgnBox(region.get(), &box);
}

// The region of the given rectangles made in one call, the way a caller would without batches.
ui::UniqueRegion RegionFromRects(const std::vector<RECT>& rects) {
    // One block holds the header followed directly by the rectangles, the layout ExtCreateRegion
    // reads.
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    // The count and the byte size must agree with the rectangles copied behind the header; the
    // bounding rectangle is left at zero.
    header->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                   static_cast<DWORD>(rects.size() * sizeof(RECT)), RECT{0, 0, 0, 0}};
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(header->Buffer));
    return ui::UniqueRegion(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header));
}

// Rows of runs of 1 to longest opaque pixels separated by 1 to 3 key pixels, different on every row.
ui::DibBitmap BusyPicture(int width, int height, std::vector<RECT>& runs, int longest = 4) {
    // The runs are appended to the caller's list as rectangles one pixel high, so the list
    // describes the same shape as the picture without reading any pixel back.
    ui::DibBitmap bitmap = Filled(width, height, clFuchsia);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // period. The result lies between 0 and range - 1.
        return static_cast<int>((seed >> 16) % range);
    };
    for (int y = 0; y < height; ++y) {
        int x = next(3);
        while (x < width) {
            // A run is half-open, from x up to but not including end, and is cut at the right
            // edge.
            const int end = std::min(width, x + 1 + next(longest));
            // Green 40 keeps a run pixel from ever equalling the key, whatever red comes out.
            for (int i = x; i < end; ++i)
                Put(bitmap, i, y, RGB(next(256), 40, 10));
            runs.push_back(RECT{x, y, end, y + 1});
            // At least one key pixel stays between two runs, so neighbouring runs never join into
            // one rectangle.
            x = end + 1 + next(3);
        }
    }
    return bitmap;
}

} // namespace

TEST(RegionFromBitmap, AllKeyGivesAnEmptyRegionAndNoKeyTheFullRectangle) {
    ui::DibBitmap allKey = Filled(40, 30, clFuchsia);
    ui::UniqueRegion none = RegionFromBitmap(allKey.Handle(), clFuchsia, 0);
    // A picture made of key pixels alone gives a real region that is empty, unlike a missing
    // bitmap, which gives no region at all.
    ASSERT_TRUE(none);
    EXPECT_EQ(RegionKind(none), NULLREGION);

    // One step away from the key in blue: with tolerance 0 this already counts as opaque.
    ui::DibBitmap noKey = Filled(40, 30, RGB(255, 0, 254));
    ui::UniqueRegion full = RegionFromBitmap(noKey.Handle(), clFuchsia, 0);
    ui::UniqueRegion rectangle(CreateRectRgn(0, 0, 40, 30));
    ASSERT_TRUE(full);
    EXPECT_TRUE(EqualRgn(full.get(), rectangle.get()));
}

TEST(RegionFromBitmap, MissingBitmapGivesNoRegion) {
    EXPECT_FALSE(RegionFromBitmap(nullptr, clFuchsia, 0));
    HBITMAP deleted = CreateBitmap(4, 4, 1, 32, nullptr);
    // The handle value remains but no longer names a bitmap, so a failed lookup has to be handled
    // as well as a null handle.
    DeleteObject(deleted);
    EXPECT_FALSE(RegionFromBitmap(deleted, clFuchsia, 0));
}

TEST(RegionFromBitmap, FollowsExactlyTheNonKeyPixels) {
    // An odd width makes the 24-bit rows padded, a second form comes as a device bitmap.
    const int width = 37, height = 23;
    // 37 pixels of 3 bytes take 111 bytes, and the rows are padded to 112. Reading them without
    // the padding would shift each row after the first.
    ui::DibBitmap picture = Filled(width, height, clFuchsia, 24);
    // The formula scatters short runs, and the second condition adds a solid block over columns 11
    // to 19 of rows 6 to 14. Green 255 keeps the drawn pixels apart from the key.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * x + 3 * y) % 7 < 3 || (x > 10 && x < 20 && y > 5 && y < 15))
                Put(picture, x, y, RGB(x * 6, 255, y * 10));

    ui::WindowDc screen(nullptr);
    ui::UniqueBitmap ddb(CreateCompatibleBitmap(screen.get(), width, height));
    {
        // The inner block takes the bitmap out of the memory DC before the region is built,
        // because a bitmap can be selected into one DC at a time. The selection is declared last,
        // so it is undone before the DC is deleted.
        ui::UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
        ui::SelectedObject selected(dc.get(), ddb.get());
        BitBlt(dc.get(), 0, 0, width, height, picture.Dc(), 0, 0, SRCCOPY);
    }
    for (HBITMAP source : {picture.Handle(), ddb.get()}) {
        ui::UniqueRegion shape = RegionFromBitmap(source, clFuchsia, 0);
        ASSERT_TRUE(shape);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(PtInRegion(shape.get(), x, y) != FALSE, Get(picture, x, y) != clFuchsia)
                    << x << "," << y;
        RECT box;
        // The loop above looks at points inside the picture; the box shows whether the region
        // reaches past the right or bottom edge, for example into the row padding.
        GetRgnBox(shape.get(), &box);
        EXPECT_LE(box.right, width);
        EXPECT_LE(box.bottom, height);
    }
}

TEST(RegionFromBitmap, ManyRunsGiveTheSameRegionAsAllRunsAtOnce) {
    // 3000 single-pixel runs; a busy screen-wide picture; long runs that cross many columns and end
    // at the right edge of a width that is no multiple of 64.
    std::vector<RECT> checkerRuns;
    ui::DibBitmap checker = Filled(100, 60, clFuchsia);
    // Odd rows start one pixel later, so the pixels touch at their corners only and no two runs
    // can merge: 50 per row over 60 rows.
    for (int y = 0; y < 60; ++y)
        for (int x = y % 2; x < 100; x += 2) {
            Put(checker, x, y, RGB(0, 0, 0));
            checkerRuns.push_back(RECT{x, y, x + 1, y + 1});
        }
    ASSERT_EQ(checkerRuns.size(), 3000u);
    std::vector<RECT> busyRuns;
    ui::DibBitmap busy = BusyPicture(1024, 60, busyRuns);
    std::vector<RECT> longRuns;
    ui::DibBitmap stretched = BusyPicture(1001, 40, longRuns, 150);
    // Every third row becomes one run over the full width, which covers runs that start at column
    // 0 and end at column 1001.
    for (int y = 0; y < 40; y += 3) {
        for (int x = 0; x < 1001; ++x)
            Put(stretched, x, y, RGB(0, 0, 0));
        // The runs first recorded for this row were painted over, so they are replaced to keep the
        // list equal to the picture. The new run goes to the end of the list, out of row order.
        std::erase_if(longRuns, [y](const RECT& run) { return run.top == y; });
        longRuns.push_back(RECT{0, y, 1001, y + 1});
    }

    // A rounded face with straight sides: most rows repeat the one above and become bands.
    ui::DibBitmap rounded = Filled(300, 200, clFuchsia);
    {
        // The brush is declared before its selection, so it is deselected before it is deleted.
        ui::UniqueBrush face(CreateSolidBrush(RGB(40, 90, 160)));
        ui::SelectedObject brush(rounded.Dc(), face.get());
        // Without a pen no outline is drawn, and the face is the one colour besides the key.
        ui::SelectedObject pen(rounded.Dc(), GetStockObject(NULL_PEN));
        RoundRect(rounded.Dc(), 5, 3, 290, 196, 80, 60);
        Ellipse(rounded.Dc(), 120, 60, 200, 140); // the same colour: no hole
    }
    std::vector<RECT> roundedRuns;
    // GDI decides which pixels the curves cover, so the expected runs are read back from the
    // picture. The inner loop has no step of its own: x moves on either past a key pixel or past a
    // whole run.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300;) {
            if (Get(rounded, x, y) == clFuchsia) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < 300 && Get(rounded, x, y) != clFuchsia)
                ++x;
            roundedRuns.push_back(RECT{start, y, x, y + 1});
        }

    struct Case {
        ui::DibBitmap& picture;
        const std::vector<RECT>& runs;
    } cases[] = {{checker, checkerRuns}, {busy, busyRuns}, {stretched, longRuns}, {rounded, roundedRuns}};
    for (const Case& c : cases) {
        ui::UniqueRegion expected = RegionFromRects(c.runs);
        ASSERT_TRUE(expected);
        // Through the bitmap handle (a copy of the pixels) and in place.
        ui::UniqueRegion shapes[] = {RegionFromBitmap(c.picture.Handle(), clFuchsia, 0),
                                     RegionFromBitmap(c.picture, clFuchsia, 0)};
        for (const ui::UniqueRegion& shape : shapes) {
            ASSERT_TRUE(shape);
            // EqualRgn compares the shapes, so it does not matter how many batches the region was
            // put together from.
            EXPECT_TRUE(EqualRgn(shape.get(), expected.get())) << c.runs.size() << " runs";
        }
    }
}

// Per component, the cut range starts at the key and ends at key + tolerance, both included; it
// does not reach below the key. With key 250 and tolerance 5, red 250 to 255 is cut and 249 stays.
// A sum above 255 wraps, as in 200 + 100 = 44, and leaves a range that nothing can match.
TEST(RegionFromBitmap, ToleranceWidensTheKeyRangeAndWrapsInEightBits) {
    struct Case {
        COLORREF key, tolerance, pixel;
        bool cut;
    } cases[] = {
        {clFuchsia, 0, RGB(255, 0, 255), true},
        {clFuchsia, 0, RGB(254, 0, 255), false},
        {clFuchsia, 0, RGB(255, 1, 255), false},
        {RGB(250, 0, 250), RGB(5, 3, 5), RGB(255, 3, 255), true},
        {RGB(250, 0, 250), RGB(5, 3, 5), RGB(250, 0, 250), true},
        {RGB(250, 0, 250), RGB(5, 3, 5), RGB(249, 0, 250), false},
        {RGB(250, 0, 250), RGB(5, 3, 5), RGB(255, 4, 255), false},
        // 255 + 1 wraps to 0: the red range is empty, so even the key itself stays.
        {clFuchsia, RGB(1, 0, 0), RGB(255, 0, 255), false},
        {RGB(200, 100, 50), RGB(100, 0, 0), RGB(200, 100, 50), false},
        {RGB(200, 100, 50), RGB(55, 0, 0), RGB(255, 100, 50), true},
        {SystemColor(COLOR_BTNFACE), 0, GetSysColor(COLOR_BTNFACE), true},
        {RGB(0, 0, 0), SystemColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW), true},
    };
    for (const Case& c : cases) {
        // With a single pixel the answer can be read from the kind of region: empty when the pixel
        // was cut, one rectangle when it stayed.
        ui::DibBitmap pixel = Filled(1, 1, c.pixel);
        ui::UniqueRegion shape = RegionFromBitmap(pixel.Handle(), c.key, c.tolerance);
        ASSERT_TRUE(shape);
        EXPECT_EQ(RegionKind(shape), c.cut ? NULLREGION : SIMPLEREGION)
            << std::hex << "key " << c.key << " tolerance " << c.tolerance << " pixel " << c.pixel;
    }
}

TEST(SkinHelpers, LeaveNoGdiObjectBehind) {
    std::vector<RECT> runs;
    ui::DibBitmap picture = BusyPicture(300, 40, runs);
    auto round = [&] {
        ui::UniqueRegion shape = RegionFromBitmap(picture.Handle(), clFuchsia, 0);
        // The steps below change the picture, so they work on a copy and each round starts from
        // the same pixels.
        ui::DibBitmap work = ui::DibBitmap::FromBitmap(picture.Handle());
        BlurRect(work, 0, 0, 50, 30);
        StretchSection(work, 10, 40, 500);
        StretchSection(work, -1, -1, 60);
        // The grid is made after the two stretches, from the size they leave.
        VisitedGrid visited(work.Width(), work.Height());
        FloodFillToKey(work, 0, 0, visited, 0.1, Get(work, 0, 0));
    };
    // The first round is not counted, so objects that are created once and then kept do not look
    // like a leak. The locals of a round are gone when it returns.
    round();
    const DWORD before = GdiObjects();
    for (int i = 0; i < 30; ++i)
        round();
    EXPECT_EQ(GdiObjects(), before);
}
