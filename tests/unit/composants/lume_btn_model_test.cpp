// The tile's properties: values that read back differently from what was written, which writes
// resize or reshape the tile, the icon loader, the hover states and the handles a tile holds.
#include "LumeBtnFixture.h"

#include "Composants/Skin.h"

#include <functional>
#include <vector>

using namespace composants;
using lume_btn_test::Notepad;
using lume_btn_test::TestData;

namespace {

// Drives one tile through its setters and through mouse messages sent straight to its window, then
// reads back values, sizes, icon handles and the pending-shape flag. The tile, its host window and
// Render come from the fixture. Order matters in several tests: SetTransForm follows a new texture
// before sizes are read, and Render clears a pending shape. The last test builds its own host and
// tiles, so that it can compare handle counts over whole tile lifetimes.
class LumeBtnModel : public lume_btn_test::TileTest {};

// An HICON has no size to query directly, so the width is read from its bitmaps. A null handle or
// a failed query gives 0, which makes a missing icon fail a width check.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    // GetIconInfo creates bitmaps that the caller must delete, hence the two owners. A monochrome
    // icon has no colour bitmap, and its mask then supplies the width.
    ui::UniqueBitmap color(info.hbmColor), mask(info.hbmMask);
    BITMAP header{};
    GetObject(color ? color.get() : mask.get(), sizeof header, &header);
    return header.bmWidth;
}

// Size and depth of the loader calls, in call order. It outlives a test, so it has to be cleared
// before a count starts.
std::vector<std::pair<int, int>> g_attempts;
// Refuses every request but 32 pixels at depth -1, which forces a search to walk down to that
// entry. The icon from LoadIconW is shared by the system, so a copy is handed to the owner.
ui::UniqueIcon RecordingLoader(std::wstring_view, int size, int depth) {
    g_attempts.emplace_back(size, depth);
    return ui::UniqueIcon(size == 32 && depth == -1 ? CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))
                                                    : nullptr);
}

} // namespace

TEST_F(LumeBtnModel, WritesThatReadBackDifferently) {
    tile->SetSizeToIcon(false); // no texture: nothing else to size by
    EXPECT_TRUE(tile->SizeToIcon());
    tile->SetShadowVal(0);
    EXPECT_EQ(tile->ShadowVal(), 1);

    tile->SetColor(RGB(10, 20, 30));
    tile->SetHoverColor(RGB(1, 2, 3));
    // A hover colour equal to the tile's own colour is ignored, so the earlier RGB(1, 2, 3) stays.
    tile->SetHoverColor(RGB(10, 20, 30));
    EXPECT_EQ(tile->HoverColor(), RGB(1, 2, 3));

    // While the transform is on, Color reads as the key colour clFuchsia. The tile has to remember
    // the colour it had, because switching off brings it back.
    tile->SetTransForm(true);
    EXPECT_EQ(tile->Color(), clFuchsia);
    tile->SetTransForm(false);
    EXPECT_EQ(tile->Color(), RGB(10, 20, 30));

    // A decorative tile refuses the blend; the same write is accepted once the type is btNormal.
    tile->SetBtType(btDecor);
    tile->SetBlended(true);
    EXPECT_FALSE(tile->Blended());
    tile->SetBtType(btNormal);
    tile->SetBlended(true);
    EXPECT_TRUE(tile->Blended());
}

// The rows run on one tile and their changes pile up. Toggles and increments make each such write
// a real change whatever the rows before it left behind.
TEST_F(LumeBtnModel, WritesThatChangeSizeOrShapeAskForANewShape) {
    struct Case {
        const char* what;
        std::function<void(TLumeBtn&)> write;
        bool reshapes;
    };
    const Case cases[] = {
        {"border", [](TLumeBtn& t) { t.SetBorder(!t.Border()); }, true},
        {"caption shown", [](TLumeBtn& t) { t.SetShowCaption(!t.ShowCaption()); }, true},
        {"icon size", [](TLumeBtn& t) { t.SetIconSize(t.IconSize() + 8); }, true},
        {"task width", [](TLumeBtn& t) { t.SetDesiredWidth(t.DesiredWidth() + 10); }, true},
        {"transform, same value", [](TLumeBtn& t) { t.SetTransForm(t.TransForm()); }, true},
        {"texture removed",
         [](TLumeBtn& t) {
             // The texture must be set before removing it means anything. The flag is read after
             // both writes, so this row does not tell which of them raised it.
             t.SetTexture(TestData(L"tile_face.bmp"));
             t.SetTexture(L"");
         },
         true},
        {"colour", [](TLumeBtn& t) { t.SetColor(t.Color() + 1); }, false},
        {"group", [](TLumeBtn& t) { t.SetGroupe(gGroup); }, false},
        {"shadow", [](TLumeBtn& t) { t.SetShadow(true); }, false},
        {"blink after a resize",
         [](TLumeBtn& t) {
             // The border toggle alone raises the flag, as the first row shows. The blend toggle
             // after it leaves the flag down, so a blink drops a reshape that was still pending.
             t.SetBorder(!t.Border());
             t.SetBlended(!t.Blended());
         },
         false},
    };
    for (const Case& c : cases) {
        Render(); // a paint leaves the shape clean
        // Without a clean start, a row that expects true could pass on a flag left by the row
        // before.
        ASSERT_FALSE(tile->RegionDirty()) << c.what;
        c.write(*tile);
        EXPECT_EQ(tile->RegionDirty(), c.reshapes) << c.what;
    }
}

// One tile goes through its sources of size in turn: texture, fallback, icon, icon with caption,
// preview. Each step builds on the state left by the one before.
TEST_F(LumeBtnModel, SizeFollowsTextureIconAndCaptionAndCarriesTheHost) {
    tile->SetTexture(TestData(L"tile_face.bmp"));
    tile->SetSizeToIcon(false);
    tile->SetTransForm(false); // how callers make a new texture take effect
    EXPECT_EQ(TileSize().cx, 80);
    EXPECT_EQ(TileSize().cy, 80);
    EXPECT_EQ(HostSize().cx, 80);
    EXPECT_EQ(HostSize().cy, 80);

    // A texture that cannot be loaded does not keep the previous 80 x 80: the tile falls back to
    // 120 x 20.
    tile->SetTexture(TestData(L"no such texture.bmp"));
    tile->SetTransForm(false);
    EXPECT_EQ(TileSize().cx, 120);
    EXPECT_EQ(TileSize().cy, 20);

    tile->SetTexture(L""); // sizes to the icon from now on
    tile->SetIconPath(Notepad());
    tile->SetIconSize(32);
    EXPECT_EQ(TileSize().cx, 32);
    EXPECT_EQ(TileSize().cy, 32);

    tile->SetFont(lume_btn_test::BoldFont(RGB(255, 255, 255)));
    tile->SetCaption(L"A rather long caption");
    tile->SetShowCaption(true);
    tile->AdjustSize();
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    LOGFONTW description = tile->Font().description;
    // Text extents can depend on the font quality, so the expected size holds only if the tile
    // measures with the same quality.
    description.lfQuality = ANTIALIASED_QUALITY;
    ui::UniqueFont font(CreateFontIndirectW(&description));
    ui::SelectedObject selected(dc.get(), font.get());
    SIZE text{};
    // 21 is the number of characters in the caption and must follow any change to the text.
    GetTextExtentPoint32W(dc.get(), L"A rather long caption", 21, &text);
    // With a caption narrower than the icon, the 32 pixel icon could set the width and the next
    // check would not test the text.
    ASSERT_GT(text.cx, 32);
    EXPECT_EQ(TileSize().cx, text.cx + 2);
    // The caption's height adds to the icon's: a text of 130 x 16 would give a tile of 132 x 48.
    EXPECT_EQ(TileSize().cy, text.cy + 32);
    EXPECT_EQ(HostSize().cx, text.cx + 2);

    tile->SetPreviewMode(true); // the preview leaves its window alone and stays small
    EXPECT_EQ(TileSize().cx, 120);
    EXPECT_EQ(HostSize().cx, text.cx + 2);
}

TEST_F(LumeBtnModel, IconComesFromProgramsAndIconFilesOnly) {
    tile->SetIconPath(Notepad());
    const HICON programIcon = tile->IconHandle();
    ASSERT_NE(programIcon, nullptr);

    testing_support::TempFolder folder;
    // A text file is neither a program nor an icon file: its path is stored as written, but the
    // icon loaded before stays, down to the same handle.
    const std::wstring document = folder.Write(L"letter.txt", "Dear tile");
    tile->SetIconPath(document);
    EXPECT_EQ(tile->IconPath(), document);
    EXPECT_EQ(tile->IconHandle(), programIcon);

    // A missing icon file falls back on the tile's target program.
    tile->Path = Notepad();
    tile->SetIconPath(folder.File(L"gone.ico"));
    // The fallback also replaces the stored path, unlike the text file above, whose own path was
    // kept.
    EXPECT_EQ(tile->IconPath(), Notepad());
    EXPECT_NE(tile->IconHandle(), nullptr);

    tile->SetIconHandle(LoadIconW(nullptr, IDI_WARNING));
    const HICON given = tile->IconHandle();
    // This word is a marker and not a path: writing it leaves the handle given directly in place.
    tile->SetIconPath(L"icobyhandle");
    EXPECT_EQ(tile->IconHandle(), given);
}

TEST_F(LumeBtnModel, IconSizeReloadsTheIcon) {
    tile->SetIconSize(16);
    tile->SetIconPath(TestData(L"gradient.ico")); // holds 16 and 32 pixels
    EXPECT_EQ(IconWidth(tile->IconHandle()), 16);
    // SetIconPath is not called again, so the size write itself has to reload from the stored
    // path, or the width would still be 16.
    tile->SetIconSize(32);
    EXPECT_EQ(IconWidth(tile->IconHandle()), 32);
}

TEST_F(LumeBtnModel, IconSizesAreTriedInOrderUntilOneLoads) {
    // Both slots get the recorder, so it does not matter which one an .ico path is sent to. Six
    // entries below, not twelve, show that one loader is asked per attempt.
    SetIconLoaders({RecordingLoader, RecordingLoader});
    g_attempts.clear();
    tile->SetIconSize(20);
    tile->SetIconPath(TestData(L"gradient.ico"));
    // The size asked for, 20, is tried at depths 24, -1 and -2, then 64, 48 and 32 at depth -1.
    // The recorder accepts 32 at -1, which ends the search.
    const std::vector<std::pair<int, int>> expected = {{20, 24}, {20, -1}, {20, -2},
                                                       {64, -1}, {48, -1}, {32, -1}};
    EXPECT_EQ(g_attempts, expected);
    EXPECT_NE(tile->IconHandle(), nullptr);

    // The same path again reloads only while a new shape is pending (the icon size changed).
    g_attempts.clear();
    tile->SetIconPath(TestData(L"gradient.ico"));
    EXPECT_FALSE(g_attempts.empty());
    Render();
    g_attempts.clear();
    tile->SetIconPath(TestData(L"gradient.ico"));
    EXPECT_TRUE(g_attempts.empty());
}

TEST_F(LumeBtnModel, HoverTextureReplacesTheTextureWhileTheMouseIsIn) {
    tile->SetTexture(TestData(L"tile_face.bmp"));
    tile->SetHoverTexture(TestData(L"tile_hover.bmp"));
    tile->SetTransForm(false);
    tile->SetHover(true);

    // SendMessage returns after the window has handled the message, so the checks can follow at
    // once and no real pointer is needed.
    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(tile->MouseIn());
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_hover.bmp"));
    // The hover picture is 90 x 70 and the face 80 x 80. Tile and host take the size of the
    // picture on show, so the shape has to be rebuilt too.
    EXPECT_EQ(TileSize().cx, 90);
    EXPECT_EQ(HostSize().cy, 70);
    EXPECT_TRUE(tile->RegionDirty());

    SendMessageW(tile->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(tile->MouseIn());
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_face.bmp"));
    EXPECT_EQ(TileSize().cx, 80);

    // Decorative tiles never hover.
    tile->SetBtType(btDecor);
    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(tile->MouseIn());
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_face.bmp"));
}

TEST_F(LumeBtnModel, TextureWrittenWhileHoveredWaitsForTheMouseToLeave) {
    tile->SetTexture(TestData(L"tile_face.bmp"));
    tile->SetHoverTexture(TestData(L"tile_hover.bmp"));
    tile->SetHover(true);
    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The new texture is stored but not shown. The leave must then bring up this one, not the face
    // that was current when the hover began.
    tile->SetTexture(TestData(L"tile_shape.bmp"));
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_hover.bmp"));
    SendMessageW(tile->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_shape.bmp"));
}

// A group closing under the pointer (a double click on one of its tiles) takes the tile off its
// host: the hover ends there and then, without waiting for a leave that a hidden window may never
// hear of; the mouse capture of the press goes too, as its release may never come; and the next
// hover starts afresh.
TEST_F(LumeBtnModel, LeavingItsHostUnderThePointerEndsTheHoverAndThePress) {
    tile->SetTexture(TestData(L"tile_face.bmp"));
    tile->SetHoverTexture(TestData(L"tile_hover.bmp"));
    tile->SetTransForm(false);
    tile->SetHover(true);
    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The double click also takes the mouse capture. The two assertions below make sure there is a
    // hover and a capture to end.
    SendMessageW(tile->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(tile->MouseIn());
    ASSERT_EQ(GetCapture(), tile->Handle());

    ShowWindow(host.get(), SW_HIDE);
    // No WM_MOUSELEAVE or button release is sent, so this call alone has to end both.
    tile->SetHost(nullptr);
    EXPECT_FALSE(tile->MouseIn());
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_face.bmp"));
    EXPECT_NE(GetCapture(), tile->Handle());

    ui::UniqueWindow next = ui_test::PlainWindow({200, 200, 400, 400});
    tile->SetHost(next.get());
    tile->SetTransForm(false);
    SendMessageW(tile->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(tile->MouseIn()) << "the pointer coming back is a new hover";
    EXPECT_EQ(tile->CurrentTexture(), TestData(L"tile_hover.bmp"));
    // The local window is destroyed before the fixture's tile, so the tile is detached first and
    // does not keep a host that is gone.
    tile->SetHost(nullptr);
}

TEST(LumeBtnHandles, TilesReleaseWhatTheyHold) {
    // Sets the real loaders explicitly, so that the handles counted come from real icon loads
    // whatever another test installed.
    SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
    ui::UniqueWindow host = ui_test::PlainWindow({200, 200, 400, 400});
    // The tile lives and dies inside the lambda, while the host is shared by the cycles and stays
    // out of the difference.
    auto cycle = [&] {
        TLumeBtn tile(host.get());
        tile.SetTexture(TestData(L"tile_shape.bmp"));
        tile.SetIconPath(Notepad());
        // Replaces the icon just loaded from the path, so releasing on replacement is covered as
        // well as releasing on destruction.
        tile.SetIconHandle(LoadIconW(nullptr, IDI_APPLICATION));
        tile.SetCaption(L"Notes");
        tile.SetShowCaption(true);
        tile.SetShadow(true);
        tile.SetTransForm(true);
        // The blend goes false, true, false, true, false with a repaint each time, so an object
        // lost per paint would show in the counts.
        for (int i = 0; i < 5; ++i) {
            tile.SetBlended(i % 2 == 1);
            tile.Repaint();
        }
        ui_test::PumpFor(20);
    };
    cycle(); // first use creates the shared classes and cached objects
    const unsigned gdi = ui_test::GdiObjects(), user = ui_test::UserObjects();
    // Even one handle lost per cycle adds up to a difference of ten, and the comparison allows
    // none.
    for (int i = 0; i < 10; ++i)
        cycle();
    EXPECT_EQ(ui_test::GdiObjects(), gdi);
    EXPECT_EQ(ui_test::UserObjects(), user);
}
