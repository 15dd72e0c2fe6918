/*
 * Builds the strip of 16 by 16 menu pictures in code, with no image resources. CreateMenuImages
 * runs a table of painters, each drawing on a fresh bitmap filled with fuchsia, and adds the
 * results in table order with fuchsia as the mask colour. A painter's place in the table is
 * therefore its image index, and whatever it leaves or paints fuchsia belongs to the mask.
 */
#include "app/MenuImages.h"

#include "Composants/Skin.h"
#include "ui/DibBitmap.h"

#include <cmath>

namespace app {

namespace {

constexpr int Size = 16;

using Painter = void (*)(HDC);

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    ui::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

void Ellipse(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF line) {
    ui::UniqueBrush brush(CreateSolidBrush(fill));
    ui::UniquePen pen(CreatePen(PS_SOLID, 1, line));
    // Declared after the brush and pen so that the selections end first: GDI objects must not be
    // deleted while a device context holds them.
    ui::SelectedObject b(dc, brush.get());
    ui::SelectedObject p(dc, pen.get());
    ::Ellipse(dc, left, top, right, bottom);
}

void Help(HDC dc) {
    Ellipse(dc, 0, 0, 16, 16, RGB(40, 110, 200), RGB(20, 60, 130));
    ui::UniqueFont font(CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                    NONANTIALIASED_QUALITY, 0, L"Tahoma"));
    ui::SelectedObject f(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT box{0, 0, 16, 16};
    DrawTextW(dc, L"?", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Configuration(HDC dc) {
    // A cog: teeth around a ring with a hole.
    for (int tooth = 0; tooth < 8; ++tooth) {
        // Teeth sit 45 degrees apart on a radius of 6; tooth 1 rounds 4.24 to 4, giving centre
        // (12, 12) and a 3 by 3 square from 11 to 13.
        double angle = tooth * 3.14159265 / 4;
        int cx = 8 + static_cast<int>(std::lround(6 * std::cos(angle)));
        int cy = 8 + static_cast<int>(std::lround(6 * std::sin(angle)));
        Fill(dc, RECT{cx - 1, cy - 1, cx + 2, cy + 2}, RGB(90, 90, 100));
    }
    Ellipse(dc, 2, 2, 14, 14, RGB(130, 130, 145), RGB(70, 70, 80));
    // The hub is painted in the mask colour, which makes it a hole.
    Ellipse(dc, 6, 6, 10, 10, composants::clFuchsia, RGB(70, 70, 80));
}

void MenuEditor(HDC dc) {
    // A list with a pencil across it.
    Fill(dc, RECT{1, 2, 11, 14}, RGB(250, 250, 250));
    for (int line = 0; line < 4; ++line)
        Fill(dc, RECT{3, 4 + line * 3, 9, 5 + line * 3}, RGB(90, 120, 170));
    for (int i = 0; i < 9; ++i) {
        Fill(dc, RECT{6 + i, 13 - i, 8 + i, 15 - i}, RGB(230, 170, 30));
    }
    Fill(dc, RECT{5, 14, 7, 16}, RGB(60, 60, 60));
}

void Plugins(HDC dc) {
    // A plug: body, two prongs, a cable.
    Fill(dc, RECT{4, 5, 12, 12}, RGB(60, 150, 70));
    Fill(dc, RECT{5, 1, 7, 5}, RGB(180, 180, 180));
    Fill(dc, RECT{9, 1, 11, 5}, RGB(180, 180, 180));
    Fill(dc, RECT{7, 12, 9, 16}, RGB(40, 40, 40));
}

void Blank(HDC) {}

} // namespace

std::unique_ptr<ui::ImageList> CreateMenuImages() {
    auto images = std::make_unique<ui::ImageList>(Size, Size);
    // Indices 1 to 4 stay blank to keep Configuration at 5, MenuEditor at 6 and Plugins at 7.
    const Painter painters[] = {Help, Blank, Blank, Blank, Blank, Configuration, MenuEditor, Plugins};
    for (Painter paint : painters) {
        ui::DibBitmap picture(Size, Size, 32);
        Fill(picture.Dc(), RECT{0, 0, Size, Size}, composants::clFuchsia);
        paint(picture.Dc());
        // GDI may batch drawing calls; flushing completes them before the bitmap's pixels are
        // copied.
        GdiFlush();
        // The image list draws from its own device context, so it gets a bitmap no DC holds.
        ui::UniqueBitmap copy(static_cast<HBITMAP>(CopyImage(picture.Handle(), IMAGE_BITMAP, 0, 0, 0)));
        images->Add(copy.get(), composants::clFuchsia);
    }
    return images;
}

} // namespace app
