// What the paint functions of all widgets share: a focus rectangle when focused, and what nothing
// but the look record decides. Also: the widgets give back every GDI object they make.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

// Counts the positions whose colours differ. The bounds come from the first bitmap, so the second
// must be at least as large; the caller paints both at 120 by 20.
int DifferingPixels(ui::DibBitmap& one, ui::DibBitmap& other) {
    int count = 0;
    for (int y = 0; y < one.Height(); ++y)
        for (int x = 0; x < one.Width(); ++x)
            count += PixelAt(one, x, y) != PixelAt(other, x, y) ? 1 : 0;
    return count;
}

// A stock object belongs to the system, so callers share the handle and need not delete it.
HFONT DialogFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace

// Paints each widget twice from looks that differ only in the focused flag, so whatever differs
// between the two bitmaps comes from the focus.
TEST(WidgetPaint, FocusedWidgetsShowAFocusRectangle) {
    struct Case {
        const char* name;
        std::function<void(HDC, const RECT&, bool focused)> paint;
    };
    const Case cases[] = {
        {"flat button",
         [](HDC dc, const RECT& r, bool focused) {
             widgets::GroupBoxLook look;
             look.style = widgets::GroupBoxStyle::Button;
             look.caption = L"Font";
             look.font = DialogFont();
             look.focused = focused;
             widgets::PaintGroupBox(dc, r, look);
         }},
        {"tab",
         [](HDC dc, const RECT& r, bool focused) {
             widgets::LumeImgLook look;
             look.caption = L"General";
             look.font = DialogFont();
             look.focused = focused;
             widgets::PaintLumeImg(dc, r, look);
         }},
        {"check box",
         [](HDC dc, const RECT& r, bool focused) {
             widgets::CheckBoxLook look;
             look.caption = L"Border";
             look.font = DialogFont();
             look.focused = focused;
             // The check box and the combo box get the font selected into the dc as well as named
             // in the look; the other three cases pass it through the look alone.
             ui::SelectedObject font(dc, look.font);
             widgets::PaintCheckBox(dc, r, look);
         }},
        {"combo box",
         [](HDC dc, const RECT& r, bool focused) {
             widgets::ComboBoxLook look;
             look.text = L"32*32";
             look.font = DialogFont();
             look.focused = focused;
             ui::SelectedObject font(dc, look.font);
             widgets::PaintComboBox(dc, r, look);
         }},
        {"web link",
         [](HDC dc, const RECT& r, bool focused) {
             // The link gets a solid ground first. Both of its paintings start from the same grey,
             // so this adds nothing to the count of differing pixels.
             widgets::detail::FillSolid(dc, r, RGB(240, 240, 240));
             widgets::WebLinkLook look;
             look.caption = L"example.org";
             look.font = DialogFont();
             look.focused = focused;
             widgets::PaintWebLink(dc, r, look);
         }},
    };
    for (const Case& test : cases) {
        ui::DibBitmap plain =
            PaintInMemory(120, 20, [&](HDC dc, const RECT& r) { test.paint(dc, r, false); });
        ui::DibBitmap focused =
            PaintInMemory(120, 20, [&](HDC dc, const RECT& r) { test.paint(dc, r, true); });
        // The outline of a 120 by 20 area is 276 pixels long and a focus rectangle sets about
        // every second one. A limit of 20 still leaves room for a much smaller rectangle round the
        // text alone.
        EXPECT_GT(DifferingPixels(plain, focused), 20) << test.name;
    }
}

TEST(WidgetPaint, TitlePanelIconSitsAtItsCornerInBothLayouts) {
    // The icon of a horizontal panel is at y 1 of the panel itself, wherever the panel sits.
    ui::UniqueIcon icon(
        static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, 48, 48, LR_SHARED)));
    ASSERT_TRUE(icon);
    struct Case {
        int width, height;
        RECT iconArea;
        COLORREF face;
    };
    // The tall panel has its icon 4 pixels from the left and top on grey. The wide one has it at
    // the right on white, ending 3 pixels before the edge: 349 + 48 = 397 of 400.
    const Case cases[] = {{160, 400, {4, 4, 52, 52}, RGB(240, 240, 240)},
                          {400, 60, {349, 1, 397, 49}, RGB(255, 255, 255)}};
    for (const Case& test : cases) {
        // The run without an icon proves that the area is otherwise pure face colour, so a lower
        // count in the other run can only come from the icon.
        for (bool withIcon : {false, true}) {
            widgets::GroupBoxLook look;
            look.style = widgets::GroupBoxStyle::Top;
            look.font = DialogFont();
            look.icon = withIcon ? icon.get() : nullptr;
            ui::DibBitmap pixels = PaintInMemory(
                test.width, test.height, [&](HDC dc, const RECT& r) { widgets::PaintGroupBox(dc, r, look); });
            const RECT& area = test.iconArea;
            // Both areas are 48 by 48, so all is 2304. With the icon fewer than 2104 pixels may
            // keep the face colour; without it all 2304 must.
            const int all = (area.right - area.left) * (area.bottom - area.top);
            const int face = CountColour(pixels, area, test.face);
            if (withIcon)
                EXPECT_LT(face, all - 200) << test.width;
            else
                EXPECT_EQ(face, all) << test.width;
        }
    }
}

// Compares the number of GDI objects before and after ten rounds of making, painting and
// destroying the widgets.
TEST(WidgetPaint, WidgetsGiveBackWhatTheyMake) {
    Host host;
    // One round leaves no widget behind: the windows it adds to the shared host are destroyed
    // before it returns, so the rounds do not pile up.
    auto round = [&] {
        std::vector<HWND> made;
        made.push_back(host.Add(L"TLumeGrpBox", L"Panel", GRPS_TOP, {10, 10, 170, 300}, 1));
        made.push_back(host.Add(L"TLumeGrpBox", L"Font", GRPS_BTN, {200, 10, 320, 40}, 2));
        made.push_back(host.Add(L"TLumeImg", L"Tab", IMGS_TAB, {200, 50, 320, 74}, 3));
        made.push_back(host.Add(L"TLumeImg", L"Link", IMGS_LINK, {200, 80, 320, 104}, 4));
        made.push_back(host.Add(L"TLumeCheckBox", L"Box", CHKS_NORMAL, {200, 110, 320, 127}, 5));
        made.push_back(host.Add(L"TLumeComboBox", L"", CMBS_LUME, {200, 140, 320, 160}, 6));
        made.push_back(host.Add(L"TLumeUpDown", L"", 0, {340, 10, 356, 34}, 7));
        made.push_back(host.Add(L"TWebLnk", L"Web", LNKS_WEB, {340, 50, 440, 70}, 8));
        // The indices follow the order of the push_back calls above: 5 is the combo box and 4 the
        // check box. A widget inserted earlier in the list shifts them.
        widgets::SetItems(made[5], {L"a", L"b"});
        widgets::SetChecked(made[4], true);
        for (HWND widget : made) {
            SendMessageW(widget, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)); // hover looks make fonts of their own
            // RDW_UPDATENOW paints before the call returns. Without it the widgets could be
            // destroyed unpainted, and the test would miss what painting creates.
            RedrawWindow(widget, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        for (HWND widget : made)
            DestroyWindow(widget);
        // Works off what the destroyed windows left in the queue, so that it does not run into the
        // next round or the count.
        testing_support::PumpQueued();
    };
    // A first round outside the measurement lets objects that are made once and then kept enter
    // the starting count, so they are not taken for a leak.
    round();
    const unsigned before = testing_support::GdiObjects();
    for (int i = 0; i < 10; ++i)
        round();
    // The match must be exact: a single object lost per round would show here as ten more.
    EXPECT_EQ(testing_support::GdiObjects(), before);
}
