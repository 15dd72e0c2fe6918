// Tile geometry without windows: sizes, icon and caption positions, task caption shortening.
#include "Composants/LumeBtnLayout.h"

#include <gtest/gtest.h>

using namespace composants;

namespace {

// Gives the cases one common base, a 90 x 30 texture, a 32-pixel icon and a 50 x 13 caption, so
// that a difference in the result comes from the flags passed in.
TileSizeInputs Sized(TButtonType type, bool sizeToIcon, TIconPos pos, bool icon, bool caption) {
    TileSizeInputs in;
    in.type = type;
    in.textureWidth = 90;
    in.textureHeight = 30;
    in.hasTexture = true;
    in.iconSize = 32;
    in.sizeToIcon = sizeToIcon;
    in.iconPos = pos;
    in.hasIconPath = icon;
    in.captionShown = caption;
    in.caption = {50, 13};
    return in;
}

} // namespace

TEST(LumeBtnLayout, TileSizeFollowsTypeIconAndCaption) {
    struct Case {
        const char* what;
        TileSizeInputs in;
        SIZE expected;
    };
    // With sizeToIcon, a centred icon stacks on the caption: 50 + 2 wide and 32 + 13 high. A side
    // icon adds up the widths: 32 + 50 + 7 = 89, with a height of 32 + 4. A task tile ignores
    // sizeToIcon and keeps the 90 x 30 of its texture.
    std::vector<Case> cases = {
        {"texture size", Sized(btNormal, false, icoCenter, true, true), {90, 30}},
        {"icon only", Sized(btNormal, true, icoCenter, true, false), {32, 32}},
        {"centred icon over caption", Sized(btNormal, true, icoCenter, true, true), {52, 45}},
        {"centred caption alone", Sized(btNormal, true, icoCenter, false, true), {52, 15}},
        {"icon beside caption", Sized(btNormal, true, icoLeft, true, true), {89, 36}},
        {"caption alone, icon right", Sized(btNormal, true, icoRight, false, true), {54, 13}},
        {"task at texture width", Sized(btTask, true, icoLeft, true, true), {90, 30}},
    };
    TileSizeInputs wider = Sized(btTask, false, icoLeft, true, true);
    // A desired width replaces just the width; the height remains the texture's 30.
    wider.desiredWidth = 200;
    cases.push_back({"task stretched", wider, {200, 30}});
    TileSizeInputs bare = Sized(btTask, false, icoLeft, true, true);
    // Without a texture the width of 120 still counts, but the height comes from the icon, 32 + 2
    // = 34, and not from textureHeight.
    bare.hasTexture = false;
    bare.textureWidth = 120;
    bare.textureHeight = 20;
    cases.push_back({"task without texture", bare, {120, 34}});
    TileSizeInputs preview = Sized(btNormal, false, icoCenter, true, true);
    preview.textureWidth = 300;
    preview.textureHeight = 100;
    // Each side is limited separately, 300 to 120 and 100 to 64. Keeping the proportions would
    // have given 120 x 40.
    preview.previewMode = true;
    cases.push_back({"preview clamps", preview, {120, 64}});
    for (const Case& c : cases) {
        const SIZE size = TileSize(c.in);
        EXPECT_EQ(size.cx, c.expected.cx) << c.what;
        EXPECT_EQ(size.cy, c.expected.cy) << c.what;
    }
}

TEST(LumeBtnLayout, IconOriginByTypeAndPlacement) {
    struct Case {
        const char* what;
        TButtonType type;
        bool showCaption;
        bool captionEmpty;
        TIconPos pos;
        // -1 leaves the coordinate to the layout and another value replaces that coordinate alone:
        // offsetX 9 moves x to 9 while y stays at 14.
        int offsetX, offsetY;
        // Centring gives (100 - 32) / 2 = 34 and (60 - 32) / 2 = 14. A side icon keeps 4 pixels
        // from its edge, so on the right x is 100 - 32 - 4 = 64. Task icons sit one pixel lower,
        // at 15, and a caption that is shown but empty puts a centred icon at the top.
        POINT expected;
    };
    // Tile 100 x 60, icon 32.
    const Case cases[] = {
        {"centred with caption", btNormal, true, false, icoCenter, -1, -1, {34, 14}},
        {"centred, caption shown but empty", btNormal, true, true, icoCenter, -1, -1, {34, 0}},
        {"centred without caption", btNormal, false, true, icoCenter, -1, -1, {34, 14}},
        {"left of caption", btNormal, true, false, icoLeft, -1, -1, {4, 14}},
        {"left, offset", btNormal, true, false, icoLeft, 9, -1, {9, 14}},
        {"right of caption", btDecor, true, false, icoRight, -1, -1, {64, 14}},
        {"left ignored without caption", btNormal, false, false, icoLeft, -1, -1, {34, 14}},
        {"task with caption", btTask, true, false, icoLeft, -1, -1, {4, 15}},
        {"task without caption", btTask, false, false, icoLeft, -1, -1, {34, 15}},
        {"task offsets", btTask, true, false, icoLeft, 3, 5, {3, 5}},
    };
    for (const Case& c : cases) {
        IconPlacementInputs in;
        in.type = c.type;
        in.showCaption = c.showCaption;
        in.captionEmpty = c.captionEmpty;
        in.iconPos = c.pos;
        in.offsetX = c.offsetX;
        in.offsetY = c.offsetY;
        in.width = 100;
        in.height = 60;
        in.iconSize = 32;
        const POINT at = IconOrigin(in);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

TEST(LumeBtnLayout, CaptionOriginPutsTheTextUnderACentredIcon) {
    struct Case {
        const char* what;
        // -1 lets the layout choose x. A fixed value changes x alone, so t is still worked out
        // from the icon and texture.
        int offsetXT;
        TIconPos pos;
        bool sizeToIcon, icon, texture;
        // Under the icon the text starts at 14 + 32 = 46, so t is 45. Beside it the text is
        // centred, (60 - 13) / 2 = 23, so t is 22. Beside a left icon x is 4 + 32 + 3 = 39; beside
        // a right one it is 64 - 40 - 4 = 20. With sizeToIcon a left icon gives the same position
        // as a centred one.
        POINT expected; // x and t; the text's top is t + 1
    };
    // Tile 100 x 60, icon 32, text 40 x 13.
    const Case cases[] = {
        {"under a centred icon", -1, icoCenter, false, true, true, {30, 45}},
        {"nothing but the caption", -1, icoCenter, true, false, false, {0, -1}},
        {"texture, no icon", -1, icoCenter, false, false, true, {30, 22}},
        {"texture, no icon, sized", -1, icoCenter, true, false, true, {2, 22}},
        {"beside a left icon", -1, icoLeft, false, true, true, {39, 22}},
        {"left icon on a sized tile centres", -1, icoLeft, true, true, true, {30, 45}},
        {"beside a right icon", -1, icoRight, false, true, true, {20, 22}},
        {"fixed x under the icon", 7, icoCenter, false, true, true, {7, 45}},
        {"fixed x beside the icon", 7, icoLeft, false, true, true, {7, 22}},
        {"fixed x, nothing else", 7, icoCenter, false, false, false, {7, -1}},
    };
    for (const Case& c : cases) {
        CaptionPlacementInputs in;
        in.offsetXT = c.offsetXT;
        in.iconPos = c.pos;
        in.sizeToIcon = c.sizeToIcon;
        in.iconSize = 32;
        in.width = 100;
        in.height = 60;
        in.text = {40, 13};
        in.hasIconPath = c.icon;
        in.hasCurrentTexture = c.texture;
        const POINT at = CaptionOrigin(in);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

TEST(LumeBtnLayout, TaskCaptionKeepsAPercentageAndEndsInDots) {
    // Ten pixels a character.
    const auto width = [](const std::wstring& text) { return static_cast<int>(text.size()) * 10; };
    struct Case {
        const char* what;
        std::wstring caption;
        // A maxTextWidth other than -1 takes the place of the tile's width as the limit: with 300,
        // "...ying 45%" stays whole at 110 pixels on a tile of 100.
        int tileWidth, iconSize, maxTextWidth, textureWidth, desiredWidth;
        std::wstring expected;
    };
    // A tile of 100 keeps five characters before the closing dots and one of 120 keeps seven. The
    // opening dots count among them, hence "...yi" and then "...". In the last case the desired
    // width is 20 below the texture's, which takes 20 pixels off the strip limit: two characters
    // fewer, "Docu" instead of "Docume".
    const Case cases[] = {
        {"fits", L"Notes", 200, 32, -1, 120, 0, L"Notes"},
        {"cut from the end", L"Document one - Editor", 120, 32, -1, 120, 0, L"Documen..."},
        {"percentage start dropped, then cut", L"Copying 45%", 100, 32, -1, 120, 0, L"...yi..."},
        {"percentage start dropped", L"Copying 45%", 100, 32, 300, 120, 120, L"...ying 45%"},
        {"percentage early is not special", L"50% of the files", 100, 32, -1, 120, 0, L"50% o..."},
        {"strip limit", L"Document one - Editor", 400, 32, 100, 120, 120, L"Docume..."},
        {"strip limit less the cut texture", L"Document one - Editor", 400, 32, 100, 120, 100, L"Docu..."},
    };
    for (const Case& c : cases) {
        TaskCaptionInputs in;
        in.width = c.tileWidth;
        in.iconSize = c.iconSize;
        in.maxTextWidth = c.maxTextWidth;
        in.textureWidth = c.textureWidth;
        in.desiredWidth = c.desiredWidth;
        EXPECT_EQ(ShortenTaskCaption(c.caption, width, in), c.expected) << c.what;
    }
    // A window title of 60,000 characters is cut in a few measures.
    int measures = 0;
    TaskCaptionInputs in;
    in.width = 120;
    in.iconSize = 32;
    in.maxTextWidth = -1;
    EXPECT_EQ(ShortenTaskCaption(
                  std::wstring(60000, L'x'),
                  [&](const std::wstring& text) {
                      // The wrapper counts the calls and passes on the same ten-pixel measure, so
                      // the result can be compared with the 120-pixel case above: seven characters
                      // and dots.
                      ++measures;
                      return width(text);
                  },
                  in),
              L"xxxxxxx...");
    // Dropping one character at a time would need almost 60,000 measures, while halving the range
    // needs about 16, since 2^16 is 65,536. The bound leaves room for a few extra calls but not
    // for a linear search.
    EXPECT_LE(measures, 40);
}

TEST(LumeBtnLayout, OnlyIconFilesAndProgramsGiveIcons) {
    // Letter case does not matter for ".ICO", but it must end the path: a folder named icons.ico
    // does not make x.bmp an icon file. An empty path gives None.
    const std::pair<const wchar_t*, IconSourceKind> cases[] = {
        {L"C:\\Art\\Star.ICO", IconSourceKind::IconFile},
        {L"C:\\Windows\\notepad.exe", IconSourceKind::Module},
        {L"C:\\tools.exe.d\\readme.txt", IconSourceKind::Module}, // ".exe" anywhere counts
        {L"C:\\Docs\\letter.txt", IconSourceKind::None},
        {L"C:\\icons.ico\\x.bmp", IconSourceKind::None},
        {L"", IconSourceKind::None},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(IconSourceOf(path), kind) << std::string(path, path + wcslen(path));
}
