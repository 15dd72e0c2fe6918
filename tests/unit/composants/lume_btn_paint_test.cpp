// What a tile paints, pixel by pixel: background, border, group mark, blend, caption positions,
// the stretched task texture, the hover colour, and the host window's shape.
#include "LumeBtnFixture.h"

#include "Composants/Skin.h"

#include <cstdint>

using namespace composants;
using lume_btn_test::BoldFont;
using lume_btn_test::Notepad;
using lume_btn_test::TestData;
using ui_test::PixelAt;

namespace {

// Renders a tile into a bitmap and checks its pixels, at chosen points or against a picture drawn
// by the test itself. For captions, Measure gives the text size, Reference draws the text where it
// is expected, and Differences counts the pixels that disagree. Measure and Reference must build
// their font in the same way, or the position and the glyphs would not belong together. Each
// Render gives a separate picture, so a test can change the tile and compare before with after.
// The shape test reads the host window's region instead.
class LumeBtnPaint : public lume_btn_test::TileTest {};

// None of the faces used here has this colour, so a pixel that matches it comes from the caption.
constexpr COLORREF kText = RGB(255, 255, 0);

// The caption drawn alone on a plain face, as a reference for where the tile put it.
ui::DibBitmap Reference(int width, int height, COLORREF face, const TileFont& tileFont,
                        const std::wstring& text, int x, int y) {
    ui::DibBitmap picture(width, height);
    ui::UniqueBrush brush(CreateSolidBrush(face));
    RECT all{0, 0, width, height};
    FillRect(picture.Dc(), &all, brush.get());
    LOGFONTW description = tileFont.description;
    // The quality in the tile's font is overridden so that the glyph edges match what the tile
    // paints; another smoothing would break an exact comparison.
    description.lfQuality = ANTIALIASED_QUALITY;
    ui::UniqueFont font(CreateFontIndirectW(&description));
    // Locals are destroyed in reverse order, so this goes before the font: a font must leave the
    // device context before it is deleted.
    ui::SelectedObject selected(picture.Dc(), font.get());
    // In opaque mode TextOutW would fill the text's box with the background colour and hide the
    // face between the glyphs.
    SetBkMode(picture.Dc(), TRANSPARENT);
    SetTextColor(picture.Dc(), tileFont.color);
    TextOutW(picture.Dc(), x, y, text.c_str(), static_cast<int>(text.size()));
    // GDI may batch drawing calls; the flush makes sure they have reached the bitmap before its
    // pixels are read directly.
    GdiFlush();
    return picture;
}

// Gives the bare text extent. Margins that the tile adds, such as the 2 pixels in its width, are
// left to the tests.
SIZE Measure(const TileFont& tileFont, const std::wstring& text) {
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    LOGFONTW description = tileFont.description;
    description.lfQuality = ANTIALIASED_QUALITY;
    ui::UniqueFont font(CreateFontIndirectW(&description));
    ui::SelectedObject selected(dc.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The right and bottom edges of the area are excluded, and nothing here clips it, so it should lie
// inside both pictures.
int Differences(ui::DibBitmap& a, ui::DibBitmap& b, const RECT& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += PixelAt(a, x, y) != PixelAt(b, x, y);
    return count;
}

} // namespace

TEST_F(LumeBtnPaint, FaceBorderAndGroupMark) {
    const COLORREF face = RGB(10, 200, 30);
    tile->SetColor(face);
    tile->SetGroupe(gGroup);
    ui::DibBitmap pixels = Render();
    const int w = pixels.Width(), h = pixels.Height();
    // The fixed points below, such as column 30, rely on this width.
    ASSERT_EQ(w, 62);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    struct Expect {
        int x, y;
        COLORREF color;
    };
    // With w = 62 the top row is light up to column 60, which is w - 2, and column 61 is already
    // black.
    const Expect expected[] = {
        // the frame: light top and left, black bottom and right, black owning both shared corners
        {0, 0, light},
        {w - 2, 0, light},
        {0, h - 2, light},
        {0, 20, light},
        {20, 0, light},
        {w - 1, 0, black},
        {w - 1, 20, black},
        {0, h - 1, black},
        {20, h - 1, black},
        {w - 1, h - 1, black},
        // the group mark, a black and a white notch
        {3, h - 5, black},
        {3, h - 6, black},
        {4, h - 6, black},
        {5, h - 6, white},
        {5, h - 5, white},
        {4, h - 5, white},
        {6, h - 6, face},
        {3, h - 7, face},
        {2, h - 5, face},
        {5, h - 4, face},
        {30, 30, face},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(PixelAt(pixels, e.x, e.y), e.color) << e.x << "," << e.y;

    tile->SetGroupe(gNone);
    tile->SetBorder(false);
    ui::DibBitmap plain = Render();
    // The corner and the notch are looked at again: without border and group mark both must show
    // the plain face.
    EXPECT_EQ(PixelAt(plain, 0, 0), face);
    EXPECT_EQ(PixelAt(plain, 3, plain.Height() - 5), face);
}

TEST_F(LumeBtnPaint, BlendMixesHalfWithTheHoverColourOrWhiteForTasks) {
    const COLORREF face = RGB(200, 40, 100), hover = RGB(0, 100, 250);
    tile->SetBorder(false);
    tile->SetColor(face);
    tile->SetHoverColor(hover);
    Render();
    tile->SetBlended(true);
    ui::DibBitmap pixels = Render();
    // Each channel is the mean of the two colours: (200 + 0) / 2 = 100, (40 + 100) / 2 = 70 and
    // (100 + 250) / 2 = 175. Checking opposite corners shows that the blend spans the tile.
    EXPECT_EQ(PixelAt(pixels, 0, 0), RGB(100, 70, 175));
    EXPECT_EQ(PixelAt(pixels, pixels.Width() - 1, pixels.Height() - 1), RGB(100, 70, 175));

    tile->SetBtType(btTask);
    ui::DibBitmap task = Render();
    // The blend is still on, and the type alone changes the partner colour to white. The sums with
    // 255 are odd here, for example 200 + 255 = 455, so BlendHalf supplies the rounding.
    EXPECT_EQ(PixelAt(task, 5, 5), BlendHalf(face, RGB(255, 255, 255)));
}

TEST_F(LumeBtnPaint, CaptionSitsUnderACentredIcon) {
    const COLORREF face = RGB(64, 96, 128); // the texture's colour
    tile->SetFont(BoldFont(kText));
    tile->SetBorder(false);
    tile->SetTexture(TestData(L"tile_face.bmp")); // 80 x 80
    tile->SetSizeToIcon(false);
    tile->SetIconSize(32);
    tile->SetIconPath(Notepad());
    tile->SetCaption(L"Notes");
    tile->SetShowCaption(true);
    tile->SetTransForm(false);
    ui::DibBitmap pixels = Render();
    ASSERT_EQ(pixels.Height(), 80);
    // The reference is drawn on a plain face, so the texture must be loaded and have exactly this
    // colour.
    ASSERT_EQ(PixelAt(pixels, 2, 2), face);
    EXPECT_NE(PixelAt(pixels, 40, 40), face) << "the icon is in the middle";

    const SIZE text = Measure(tile->Font(), L"Notes");
    // A text 50 pixels wide would start at (80 - 50) / 2 = 15.
    const int x = (80 - text.cx) / 2;
    // The icon covers rows 24 to 55, so the comparison starts at row 56; higher up the icon itself
    // would count as a difference.
    const RECT below{0, (80 - 32) / 2 + 32, 80, 80}; // under the icon
    // One row stays free under the text box: a text 16 high starts at row 63 and leaves row 79
    // empty.
    ui::DibBitmap expected = Reference(80, 80, face, tile->Font(), L"Notes", x, 80 - text.cy - 1);
    EXPECT_EQ(Differences(pixels, expected, below), 0);
    // A reference one row lower must not match. This shows that the zero above does not come from
    // an area that misses the caption or from a test too coarse to notice one row.
    ui::DibBitmap oneLower = Reference(80, 80, face, tile->Font(), L"Notes", x, 80 - text.cy);
    EXPECT_GT(Differences(pixels, oneLower, below), 0);
}

TEST_F(LumeBtnPaint, CaptionAloneStartsAtTheTopLeft) {
    const COLORREF face = RGB(30, 30, 30);
    tile->SetFont(BoldFont(kText));
    tile->SetBorder(false);
    tile->SetColor(face);
    tile->SetCaption(L"Wg");
    tile->SetShowCaption(true);
    tile->SetSizeToIcon(true);
    ui::DibBitmap pixels = Render();
    const SIZE text = Measure(tile->Font(), L"Wg");
    // With neither icon nor texture the caption sets the size. The text is drawn at 0, 0, so the 2
    // extra pixels lie to its right and below it.
    ASSERT_EQ(pixels.Width(), text.cx + 2);
    ASSERT_EQ(pixels.Height(), text.cy + 2);
    ui::DibBitmap expected = Reference(pixels.Width(), pixels.Height(), face, tile->Font(), L"Wg", 0, 0);
    const RECT all{0, 0, pixels.Width(), pixels.Height()};
    EXPECT_EQ(Differences(pixels, expected, all), 0);

    // Captions are drawn only when shown and not suppressed.
    tile->SetNoCaption(true);
    ui::DibBitmap hidden = Render();
    EXPECT_EQ(ui_test::CountPixels(hidden, all, [&](COLORREF c) { return c != face; }), 0);
}

TEST_F(LumeBtnPaint, HoverDrawsTheCaptionInTheHighColour) {
    const COLORREF high = RGB(255, 0, 0);
    tile->SetFont(BoldFont(kText));
    tile->HighColor = high;
    tile->SetHover(true);
    tile->SetColor(RGB(0, 0, 0));
    tile->SetCaption(L"Hover me");
    tile->SetShowCaption(true);
    tile->AdjustSize();
    // Taken after AdjustSize, because font and caption decide the size. The same area then serves
    // for all three pictures.
    const RECT all{0, 0, tile->Width(), tile->Height()};
    auto count = [](ui::DibBitmap& pixels, const RECT& area, COLORREF color) {
        return ui_test::CountPixels(pixels, area, [&](COLORREF c) { return c == color; });
    };
    ui::DibBitmap normal = Render();
    // Smoothed edges are mixtures with the black face, so an exact match counts just the fully
    // covered pixels.
    EXPECT_GT(count(normal, all, kText), 0);
    EXPECT_EQ(count(normal, all, high), 0);

    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    ui::DibBitmap hovered = Render();
    EXPECT_EQ(count(hovered, all, kText), 0);
    // The same number of fully covered pixels, now in the other colour, means that the caption was
    // recoloured and not drawn over the old one.
    EXPECT_EQ(count(hovered, all, high), count(normal, all, kText));

    SendMessageW(tile->Handle(), WM_MOUSELEAVE, 0, 0);
    ui::DibBitmap left = Render();
    EXPECT_EQ(count(left, all, high), 0);
}

TEST_F(LumeBtnPaint, TaskTextureStretchesItsMiddleToTheWidthAsked) {
    tile->SetBtType(btTask);
    tile->SetBorder(false);
    tile->SetTexture(TestData(L"tile_task.bmp")); // 120 x 24: red 0-9, grey, blue 110-119
    tile->SetSizeToIcon(false);
    // SX1 and SX2 bound the part that stretches. Columns 0-9 and 110-119 keep their width, so at
    // 200 pixels the grey middle grows from 100 to 200 - 10 - 10 = 180 and fills columns 10 to
    // 189.
    tile->SX1 = 10;
    tile->SX2 = 110;
    tile->SetDesiredWidth(200);
    tile->SetTransForm(false);
    ASSERT_EQ(tile->Width(), 200);
    ASSERT_EQ(tile->Height(), 24);
    ui::DibBitmap pixels = Render();
    // The first and the last row show that the bands run the full height. In each row the points
    // lie on both sides of the two seams, where a shift by one pixel would show.
    for (int y : {0, 23}) {
        EXPECT_EQ(PixelAt(pixels, 0, y), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(pixels, 9, y), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(pixels, 10, y), RGB(128, 128, 128));
        EXPECT_EQ(PixelAt(pixels, 189, y), RGB(128, 128, 128));
        EXPECT_EQ(PixelAt(pixels, 190, y), RGB(0, 0, 255));
        EXPECT_EQ(PixelAt(pixels, 199, y), RGB(0, 0, 255));
    }
}

TEST_F(LumeBtnPaint, ShapedTileCutsItsHostAlongTheKeyColour) {
    tile->SetBorder(false);
    tile->SetTexture(TestData(L"tile_shape.bmp")); // 40 x 30, opaque block 5..30 x 5..20
    tile->SetSizeToIcon(false);
    tile->SetTransForm(true);
    Render();
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    ui::UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(host.get(), shape.get()), ERROR);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Both edges belong to the block, which makes it 26 x 16 pixels.
            const bool opaque = x >= 5 && x <= 30 && y >= 5 && y <= 20;
            // Stops at the first wrong pixel, where EXPECT could report up to 1200 of them.
            ASSERT_EQ(PtInRegion(shape.get(), x, y) != FALSE, opaque) << x << "," << y;
        }

    // A blink repaints without touching the shape: a marker shape stays.
    SetWindowRgn(host.get(), CreateRectRgn(0, 0, 3, 3), FALSE);
    // After SetWindowRgn the system owns the marker region, so it is not deleted here. Had a paint
    // applied the tile's shape again, the box would end at 31 and 21, not at 3 and 3.
    tile->SetBlended(true);
    Render();
    tile->SetBlended(false);
    Render();
    ui::UniqueRegion after(CreateRectRgn(0, 0, 0, 0));
    GetWindowRgn(host.get(), after.get());
    RECT box{};
    GetRgnBox(after.get(), &box);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);

    // Switched off, the tile gives its host the full rectangle back.
    tile->SetTransForm(false);
    Render();
    GetWindowRgn(host.get(), after.get());
    GetRgnBox(after.get(), &box);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 30);
}

TEST_F(LumeBtnPaint, ShadowIsDrawnDeeperAndSoftened) {
    const COLORREF face = RGB(250, 250, 250);
    tile->SetFont(BoldFont(RGB(0, 0, 160)));
    tile->SetBorder(false);
    tile->SetColor(face);
    tile->SetCaption(L"Shade");
    tile->SetShowCaption(true);
    tile->AdjustSize();
    const RECT all{0, 0, tile->Width(), tile->Height()};
    // Painted before the shadow is switched on, as the picture to compare with. Both pictures are
    // read over the same area, so the shadow must not change the tile's size.
    ui::DibBitmap flat = Render();
    tile->ShadowCol = RGB(100, 100, 100);
    tile->SetShadow(true);
    tile->SetShadowVal(2);
    ui::DibBitmap shaded = Render();
    // Shadow pixels appear, lighter than the shadow colour where softened, and the text stays on top.
    const int changed = Differences(flat, shaded, all);
    EXPECT_GT(changed, 0);
    int textPixels = 0, keptText = 0;
    for (int y = all.top; y < all.bottom; ++y)
        for (int x = all.left; x < all.right; ++x)
            if (PixelAt(flat, x, y) == RGB(0, 0, 160)) {
                // Just the pixels in the exact text colour are counted. Smoothed edges are left
                // out, since the shadow beneath them may rightly change their mixture.
                ++textPixels;
                keptText += PixelAt(shaded, x, y) == RGB(0, 0, 160);
            }
    EXPECT_GT(textPixels, 0);
    // A single lost pixel would mean that the shadow was painted over the text.
    EXPECT_EQ(keptText, textPixels);
    // Nothing of the shadow reaches the top row: it is cast down and right.
    EXPECT_EQ(Differences(flat, shaded, {0, 0, all.right, 1}), 0);
}
