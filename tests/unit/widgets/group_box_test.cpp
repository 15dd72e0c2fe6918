// TLumeGrpBox: the five looks as the screen (or a memory bitmap) shows them, the flat button's
// hover frame, grip and colour swatch, its clicks, and the title panel scaled for a higher DPI.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF panelGrey = RGB(240, 240, 240);
constexpr COLORREF gripGrey = RGB(128, 128, 128);
constexpr COLORREF commentFill = RGB(255, 255, 225);
constexpr COLORREF commentBorder = RGB(211, 211, 211);

} // namespace

TEST(LumeGrpBox, TitlePanelShowsItsGreyFaceLineAndCommentBox) {
    Host host;
    HWND panel = host.Add(L"TLumeGrpBox", L"Configuration", GRPS_TOP, {10, 10, 170, 400}, 1);
    widgets::SetComment(panel, L"Go");
    // 160 wide: the line and the comment box run from x 5 to 154. This test program has no icon
    // of its own, so nothing is painted at (4, 4).
    EXPECT_EQ(WaitForPixels(panel, {{2, 2, panelGrey},
                                    {20, 20, panelGrey},
                                    {5, 90, black},
                                    {154, 90, black},
                                    {4, 90, panelGrey},
                                    {155, 90, panelGrey},
                                    {80, 89, panelGrey},
                                    {80, 91, panelGrey},
                                    {5, 100, commentBorder},
                                    {154, 100, commentBorder},
                                    {80, 100, commentBorder},
                                    {4, 101, panelGrey},
                                    {150, 102, commentFill},
                                    {80, 99, panelGrey}}),
              "");
    // The bold caption sits at (5, 70), above the line, and nothing black above it.
    ui::DibBitmap pixels = ScreenPixels(panel);
    EXPECT_GT(CountColour(pixels, {5, 70, 160, 89}, black), 10);
    EXPECT_EQ(CountColour(pixels, {0, 0, 160, 69}, black), 0);
}

TEST(LumeGrpBox, FlatButtonFramesWhileHoveredAndShowsItsGripAndSwatch) {
    Host host;
    XInput(XMove({5, 5}));
    HWND plain = host.Add(L"TLumeGrpBox", L"Font", GRPS_BTN | WS_TABSTOP, {20, 20, 140, 50}, 1);
    HWND coloured = host.Add(L"TLumeGrpBox", L"Color", GRPS_BTN | WS_TABSTOP, {20, 80, 140, 110}, 2);
    widgets::SetColor(coloured, RGB(200, 0, 0));
    const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
    // 120 x 30: grip rows 5, 7 .. 23 at x 4 and 5; the swatch from (107, 5) to (116, 24).
    const std::vector<PixelRule> grip{{4, 5, gripGrey}, {5, 5, gripGrey}, {4, 23, gripGrey},
                                      {4, 6, window},   {6, 5, window},   {4, 25, window}};
    std::vector<PixelRule> plainLook = grip;
    plainLook.insert(plainLook.end(), {{0, 15, face}, {60, 0, face}, {110, 15, window}, {107, 5, window}});
    EXPECT_EQ(WaitForPixels(plain, plainLook), "");
    EXPECT_EQ(WaitForPixels(coloured, {{110, 15, RGB(200, 0, 0)},
                                       {107, 5, black},
                                       {116, 24, black},
                                       {107, 15, black},
                                       {106, 15, window},
                                       {0, 15, face}}),
              "");

    // Under the pointer: a black frame.
    EXPECT_TRUE(XInput(XMoveOnto(OnScreen(plain, 60, 15))));
    EXPECT_EQ(WaitForPixels(plain, {{0, 15, black}, {60, 0, black}, {119, 15, black}, {60, 29, black}}), "");
    EXPECT_EQ(WaitForPixels(coloured, {{0, 15, face}}), "");
    // Pressed: the 240 grey face; released inside: clicked.
    EXPECT_TRUE(XInput(XButton(1, true)));
    EXPECT_EQ(WaitForPixels(plain, {{60, 3, panelGrey}}), "");
    EXPECT_TRUE(XInput(XButton(1, false)));
    EXPECT_TRUE(PumpUntil([&] { return !host.commands.empty(); }));
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], (Command{1, BN_CLICKED}));
    EXPECT_EQ(WaitForPixels(plain, {{60, 3, window}}), "");
    EXPECT_EQ(GetFocus(), plain);
    // Leaving takes the frame away.
    EXPECT_TRUE(XInput(XMove({5, 5})));
    EXPECT_EQ(WaitForPixels(plain, {{0, 15, face}}), "");
    WaitUntilReleased();
}

TEST(LumeGrpBox, FlatButtonAnswersSpaceEnterAndItsMnemonic) {
    Host host;
    HWND button = host.Add(L"TLumeGrpBox", L"&Browse", GRPS_BTN | WS_TABSTOP, {20, 20, 140, 50}, 5);
    HWND group = host.Add(L"TLumeGrpBox", L"Group", GRPS_LUME, {20, 80, 140, 150}, 6);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON, DLGC_BUTTON);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The dialog manager takes bits 0 to 3 = 7 for a group box, which it never clicks.
    EXPECT_NE(GetWindowLongW(button, GWL_STYLE) & 0x0F, BS_GROUPBOX);
    SetFocus(button);
    PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    SendMessageW(button, BM_CLICK, 0, 0);
    SendMessageW(group, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return host.commands.size() >= 3; }));
    EXPECT_EQ(host.commands, (std::vector<Command>{{5, BN_CLICKED}, {5, BN_CLICKED}, {5, BN_CLICKED}}));
}

TEST(LumeGrpBox, EachLookPaintsItsFrameAndFace) {
    struct Case {
        widgets::GroupBoxStyle style;
        std::vector<PixelRule> rules;
    };
    const COLORREF colour = RGB(10, 120, 200);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const Case cases[] = {
        // A black frame filled with the colour, a white band 19 pixels high inside the top.
        {widgets::GroupBoxStyle::Flat,
         {{0, 50, black},
          {99, 50, black},
          {50, 79, black},
          {2, 1, white},
          {2, 19, white},
          {2, 20, colour},
          {50, 60, colour}}},
        {widgets::GroupBoxStyle::Square, {{0, 50, black}, {99, 50, black}, {2, 2, colour}, {50, 70, colour}}},
        // Etched: a shadow frame with a highlight frame one pixel in and down.
        {widgets::GroupBoxStyle::Lume, {{0, 60, shadow}, {1, 60, light}, {98, 60, shadow}, {99, 60, light}}},
    };
    for (const Case& test : cases) {
        widgets::GroupBoxLook look;
        look.style = test.style;
        look.caption = L"";
        look.color = colour;
        look.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        ui::DibBitmap pixels = PaintInMemory(
            100, 80, [&](HDC dc, const RECT& client) { widgets::PaintGroupBox(dc, client, look); });
        for (const PixelRule& rule : test.rules)
            EXPECT_EQ(PixelAt(pixels, rule.x, rule.y), rule.colour)
                << "look " << static_cast<int>(test.style) << " at " << rule.x << "," << rule.y;
    }
}

TEST(LumeGrpBox, TitlePanelScalesWithTheDpi) {
    // At 144 DPI every measure is half as large again: the line at y 135 from x 7 (5 * 1.5 = 7.5,
    // rounded) and the comment box from y 150.
    widgets::GroupBoxLook look;
    look.style = widgets::GroupBoxStyle::Top;
    look.comment = L"";
    look.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    look.dpi = 144;
    ui::DibBitmap pixels = PaintInMemory(
        200, 400, [&](HDC dc, const RECT& client) { widgets::PaintGroupBox(dc, client, look); });
    const int five = MulDiv(5, 144, 96);
    EXPECT_EQ(PixelAt(pixels, five, 135), black);
    EXPECT_EQ(PixelAt(pixels, five - 1, 135), panelGrey);
    EXPECT_EQ(PixelAt(pixels, 100, 90), panelGrey);
    EXPECT_EQ(PixelAt(pixels, 100, 150), commentBorder);
    EXPECT_EQ(PixelAt(pixels, 100, 100), panelGrey);
}
