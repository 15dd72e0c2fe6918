// The tile menu's decisions: the states of its items for the tile it opened on, what each quick
// change does, associating with a decorative tile, duplicating, and what a drop on the main tile
// becomes.
#include "TileRelationsSupport.h"
#include "tiles/TileMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tiles;
using tiles_test::Entry;

namespace {

// Every item name of the menu, with the items enabled and checked for one target.
struct MenuStates {
    // The sets hold item names, so the order of the menu plays no part in a comparison. An item
    // found in neither set is enabled and unchecked.
    std::set<std::wstring> disabled, checked;
};

// Asks TileMenuState about each entry that TileMenuItems returns and sorts the answers into the
// two sets. The tests compare whole sets, so an item wrongly disabled fails just as one wrongly
// left enabled does.
MenuStates StatesFor(const TileMenuTarget& target) {
    MenuStates states;
    for (const TileMenuItem& item : TileMenuItems()) {
        // Separators carry the caption "-" and have no state to ask for. Going through a string
        // view compares the characters, where two plain pointers would compare addresses.
        if (std::wstring_view(item.caption) == L"-")
            continue;
        const TileMenuItemState state = TileMenuState(item.name, target);
        // The two checks are independent, so an item can land in both sets: a disabled item may
        // still be checked.
        if (!state.enabled)
            states.disabled.insert(item.name);
        if (state.checked)
            states.checked.insert(item.name);
    }
    return states;
}

using Names = std::set<std::wstring>;

// Splits the items by their action: numbered ones are compared with their tags and in order, those
// with an action of their own by caption. Items whose action is None are left out of both
// comparisons and take part just in the level check at the end.
TEST(TileMenuItems, EveryItemOfTheMenuWithItsTagInDisplayOrder) {
    // A vector keeps the order of the table, so a moved, missing or repeated item breaks the
    // equality.
    std::vector<std::pair<std::wstring, int>> numbered;
    // Keyed by caption, so order is not tested here, and two such items with the same caption
    // would collapse into one.
    std::map<std::wstring, TileMenuAction> own;
    for (const TileMenuItem& item : TileMenuItems()) {
        if (item.action == TileMenuAction::Numbered)
            numbered.emplace_back(item.caption, item.tag);
        else if (item.action != TileMenuAction::None)
            own[item.caption] = item.action;
    }
    // The tags are what ApplyQuickChange takes, so they must stay with their captions. They do not
    // rise with the position: 13 stands between 10 and 11, and 60 follows 3.
    const std::vector<std::pair<std::wstring, int>> expected{
        {L"Properties", 100},
        {L"Transparent", 1},
        {L"Border", 2},
        {L"Show Label", 3},
        {L"Drop Shadow", 60},
        {L"Icon to the left", 20},
        {L"Icon centered", 21},
        {L"Icon to the right", 22},
        {L"Default Icon", 4},
        {L"16*16", 5},
        {L"32*32", 6},
        {L"48*48", 7},
        {L"64*64", 8},
        {L"Clear Icon", 9},
        {L"Clear Texture", 10},
        {L"Clear Hover Texture", 13},
        {L"Adjust to Icon size", 11},
        {L"Adjust to Texture size", 12},
        {L"Normal", 30},
        {L"On Top", 31},
        {L"Bottom", 32},
        {L"Recipient", 70},
        {L"Delete tile", 101},
    };
    EXPECT_EQ(numbered, expected);
    EXPECT_EQ(own, (std::map<std::wstring, TileMenuAction>{{L"Associate", TileMenuAction::Associate},
                                                           {L"Detach", TileMenuAction::Detach},
                                                           {L"Duplicate tile", TileMenuAction::Duplicate}}));
    // The submenus: each item sits one level below the item that opens it.
    int previous = 0;
    // A level may rise by at most one from item to item but fall by any amount: 1 then 2 passes, 3
    // then 1 passes, 1 then 3 fails. Starting from 0 lets the first item be at level 0 or 1.
    for (const TileMenuItem& item : TileMenuItems()) {
        EXPECT_LE(item.level, previous + 1) << std::wstring(item.name).c_str();
        previous = item.level;
    }
}

// The look decides the check marks while the mainTile flag decides what is disabled, so the two
// expectations can be read separately.
TEST(TileMenuState, TheMainTileCannotBeOrderedAssociatedDuplicatedOrDeleted) {
    TileMenuTarget main;
    main.mainTile = true;
    main.look.TransForm = true;
    main.look.ShowCaption = true;
    // The two size items act as a pair: false checks MnuAdjTexture, true checks MnuAdjIcon.
    main.look.SizeToIcon = false;
    main.look.IconSize = 48;
    main.look.Shadow = true;
    // Without the mainTile flag, -1 would leave MnuAssoc enabled, as for a free tile. Here the
    // flag must win.
    main.Stick2 = -1;
    const MenuStates states = StatesFor(main);
    // MnuOrder is disabled as a whole; MnuOnTop and MnuBottom are not reported as disabled
    // themselves.
    EXPECT_EQ(states.disabled,
              (Names{L"MnuOrder", L"MnuAssoc", L"MnuDetach", L"MnuRecipient", L"MnuDup", L"MnuDelete"}));
    EXPECT_EQ(states.checked,
              (Names{L"MnuTransp", L"MnuShowLabel", L"MnuAdjTexture", L"Mnu48", L"MnuShadow"}));
}

// The disabled set follows from Stick2, the decorative flag and debug mode. Each case compares the
// full set, so items that are not named, such as MnuDelete, must stay enabled even in debug mode.
TEST(TileMenuState, ATileEnablesWhatItsParentAndKindAllow) {
    struct Case {
        const char* what;
        int Stick2;
        bool decorative;
        bool debug;
        Names disabled;
    };
    // Stick2 is -1 for a tile without parent, 0 for a child of the main tile, and otherwise the
    // number of the parent tile. Only a positive parent allows detaching, and only -1 on a tile
    // that is no decoration allows associating.
    const Case cases[] = {
        {"a free tile can be associated", -1, false, false, {L"MnuDetach"}},
        {"a child of a tile can be detached", 3, false, false, {L"MnuAssoc"}},
        {"a child of the main tile neither", 0, false, false, {L"MnuAssoc", L"MnuDetach"}},
        {"a decoration neither", -1, true, false, {L"MnuAssoc", L"MnuDetach"}},
        {"theme debug mode keeps tiles as they are",
         -1,
         false,
         true,
         {L"MnuProps", L"MnuQuick", L"MnuDup", L"MnuDetach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh target for each case keeps a flag set by one case from leaking into the next.
        TileMenuTarget tile;
        tile.Stick2 = c.Stick2;
        tile.decorative = c.decorative;
        tile.themeDebugMode = c.debug;
        EXPECT_EQ(StatesFor(tile).disabled, c.disabled);
    }
}

// ZOrder 2 checks MnuBottom and 1 checks MnuOnTop. The sets are exact, so a second order or size
// item checked at the same time would fail.
TEST(TileMenuState, ATileShowsItsOrderRecipientAndSizeChecked) {
    TileMenuTarget tile;
    tile.look.ZOrder = 2;
    tile.look.Recipient = true;
    tile.look.SizeToIcon = true;
    tile.look.IconSize = 16;
    tile.look.Border = true;
    EXPECT_EQ(StatesFor(tile).checked,
              (Names{L"MnuBottom", L"MnuRecipient", L"MnuAdjIcon", L"Mnu16", L"MnuBorder"}));
    // Only the order and the size change; recipient, border and the size mode carry over from
    // above and must still be checked.
    tile.look.ZOrder = 1;
    tile.look.IconSize = 40; // a size the menu does not offer checks none
    EXPECT_EQ(StatesFor(tile).checked, (Names{L"MnuOnTop", L"MnuRecipient", L"MnuAdjIcon", L"MnuBorder"}));
}

// A starting look from which the changes can be seen: size 32 is neither 16 nor 64, and TxtPlace 1
// is neither 0 nor 2. It has both an icon and a texture, so clearing one of them still leaves a
// picture and is allowed.
QuickLook SomeLook() {
    QuickLook look;
    look.IconPath = L"C:\\apps\\app.exe";
    look.Texture = L"C:\\theme\\face.bmp";
    look.HoverTexture = L"C:\\theme\\hover.bmp";
    look.IconSize = 32;
    look.TxtPlace = 1;
    return look;
}

// Runs one change per case on a new SomeLook. The toggles are expected to come out true, which
// relies on QuickLook starting with them off.
TEST(ApplyQuickChange, EachNumberedItemChangesItsValue) {
    // Tag 4 picks between these two: the main tile takes the program's path as its icon, any other
    // tile takes its target's.
    const std::wstring program = L"C:\\Tilescape\\Tilescape.exe", target = L"C:\\docs\\notes.txt";
    struct Case {
        int tag;
        bool main;
        // A plain function pointer accepts only lambdas without captures, which is why the cases
        // spell out the paths instead of using the two strings above.
        void (*expect)(const QuickLook&);
        // Whether the main dock must be laid out again. It is expected for the caption, the icon's
        // place, its size and the size mode, but not for colours of the surface, pictures or
        // order.
        bool restack;
    };
    // Some values follow from the tag: 20 and 22 give TxtPlace 0 and 2, and 31 and 32 give ZOrder
    // 1 and 2.
    const Case cases[] = {
        {1, false, [](const QuickLook& l) { EXPECT_TRUE(l.TransForm); }, false},
        {2, false, [](const QuickLook& l) { EXPECT_TRUE(l.Border); }, false},
        {3, false, [](const QuickLook& l) { EXPECT_TRUE(l.ShowCaption); }, true},
        {60, true, [](const QuickLook& l) { EXPECT_TRUE(l.Shadow); }, false},
        {20, false, [](const QuickLook& l) { EXPECT_EQ(l.TxtPlace, 0); }, true},
        {22, true, [](const QuickLook& l) { EXPECT_EQ(l.TxtPlace, 2); }, true},
        {4, false, [](const QuickLook& l) { EXPECT_EQ(l.IconPath, L"C:\\docs\\notes.txt"); }, false},
        {4, true, [](const QuickLook& l) { EXPECT_EQ(l.IconPath, L"C:\\Tilescape\\Tilescape.exe"); }, false},
        {5, false, [](const QuickLook& l) { EXPECT_EQ(l.IconSize, 16); }, true},
        {8, true, [](const QuickLook& l) { EXPECT_EQ(l.IconSize, 64); }, true},
        {9, false, [](const QuickLook& l) { EXPECT_EQ(l.IconPath, L""); }, false},
        {10, false, [](const QuickLook& l) { EXPECT_EQ(l.Texture, L""); }, false},
        {13, false, [](const QuickLook& l) { EXPECT_EQ(l.HoverTexture, L""); }, false},
        {11, false, [](const QuickLook& l) { EXPECT_TRUE(l.SizeToIcon); }, true},
        {70, false, [](const QuickLook& l) { EXPECT_TRUE(l.Recipient); }, false},
        {31, false, [](const QuickLook& l) { EXPECT_EQ(l.ZOrder, 1); }, false},
        {32, false, [](const QuickLook& l) { EXPECT_EQ(l.ZOrder, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + (c.main ? " on the main tile" : ""));
        // The last argument says whether the tile is docked. It has to be false here, because tag
        // 31 is refused on a docked tile.
        const QuickChange change = ApplyQuickChange(c.tag, SomeLook(), c.main, program, target, false);
        EXPECT_TRUE(change.changed);
        c.expect(change.look);
        EXPECT_EQ(change.restackMainDock, c.restack);
    }
    // A toggle twice is back where it was; 12 undoes 11.
    QuickLook look = SomeLook();
    // SizeToIcon starts out true so that tag 12 has something to undo.
    look.SizeToIcon = true;
    EXPECT_FALSE(ApplyQuickChange(12, look, false, program, target, false).look.SizeToIcon);
    // The look returned by the inner call is the input of the outer one, so TransForm goes from
    // false to true and back. Changes come back in the result; the look passed in is not relied on
    // to change.
    EXPECT_FALSE(ApplyQuickChange(1, ApplyQuickChange(1, look, false, program, target, false).look, false,
                                  program, target, false)
                     .look.TransForm);
}

// A refused change must report neither a change nor a new window order, since a caller may act on
// either flag alone.
TEST(ApplyQuickChange, ChangesThatWouldLoseTheTileOrItsDockDoNothing) {
    struct Case {
        const char* what;
        int tag;
        bool main;
        bool docked;
        QuickLook look;
    };
    // Each of these two looks has one picture left. Clearing it would leave a tile with neither
    // icon nor texture, so the change is refused.
    QuickLook iconOnly = SomeLook();
    iconOnly.Texture.clear();
    QuickLook textureOnly = SomeLook();
    textureOnly.IconPath.clear();
    // Each tag here is accepted in another setting: 9 and 10 when the other picture exists, 31 on
    // an undocked tile, 32 and 70 on a tile other than the main one.
    const Case cases[] = {
        {"Clear Icon on a tile without texture", 9, false, false, iconOnly},
        {"Clear Texture on a tile without icon", 10, false, false, textureOnly},
        {"On Top on a docked tile", 31, false, true, SomeLook()},
        {"Bottom on the main tile", 32, true, false, SomeLook()},
        {"Recipient on the main tile", 70, true, false, SomeLook()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuickChange change = ApplyQuickChange(c.tag, c.look, c.main, L"p.exe", L"t.txt", c.docked);
        EXPECT_FALSE(change.changed);
        EXPECT_FALSE(change.setWindowOrder);
    }
}

// Beyond the changed look, the result carries flags that tell the caller what to do next. Which
// flags are set depends on the look before the change and on whether it is the main tile.
TEST(ApplyQuickChange, ClearingPicturesReshapesTheTile) {
    QuickLook look = SomeLook();
    look.TransForm = true;
    // With TransForm on, clearing the hover picture asks for a TransForm toggle in place of a
    // repaint; with it off, just for the repaint. The two are expected as alternatives.
    const QuickChange hover = ApplyQuickChange(13, look, false, L"", L"", false);
    EXPECT_TRUE(hover.clearHover);
    EXPECT_TRUE(hover.toggleTransForm);
    EXPECT_FALSE(hover.repaint);
    look.TransForm = false;
    const QuickChange plain = ApplyQuickChange(13, look, false, L"", L"", false);
    EXPECT_FALSE(plain.toggleTransForm);
    EXPECT_TRUE(plain.repaint);
    // Clearing the texture asks for the shape to be applied again on an ordinary tile, but not on
    // the main tile.
    EXPECT_TRUE(ApplyQuickChange(10, look, false, L"", L"", false).reapplyTransForm);
    EXPECT_FALSE(ApplyQuickChange(10, look, true, L"", L"", false).reapplyTransForm);
    // Tag 30 is the way back to the normal order: it gives ZOrder 0 and still asks for the window
    // order to be set.
    const QuickChange order = ApplyQuickChange(30, SomeLook(), false, L"", L"", false);
    EXPECT_TRUE(order.setWindowOrder);
    EXPECT_EQ(order.look.ZOrder, 0);
}

// The second argument is a position in the list, while the result is a tile's number: position 1
// is tile 2, and the answer is 4.
TEST(AssociateParent, TheFirstOverlappingDecorationInListOrder) {
    using tiles_test::Decorative;
    // The tile covers 500 to 550 across and 500 to 540 down. Tile 4 starts at 540, 530 and shares
    // just a 10 by 10 corner, while tile 5 covers it completely. Tile 4 still wins because it
    // comes first; the size of the overlap does not count.
    const std::vector<EntryView> entries{
        Entry(1, -1, 0, 0, 100, 100, Decorative), // far away
        Entry(2, -1, 500, 500, 50, 40),           // the tile
        Entry(3, -1, 480, 480, 30, 30),           // overlaps, but is no decoration
        Entry(4, -1, 540, 530, 100, 100, Decorative),
        Entry(5, -1, 400, 400, 300, 300, Decorative),
    };
    EXPECT_EQ(AssociateParent(entries, 1), std::optional<int>(4));
    // Edges that only touch do not overlap.
    const std::vector<EntryView> touching{Entry(2, -1, 500, 500, 50, 40),
                                          Entry(4, -1, 550, 500, 50, 40, Decorative)};
    // The tile ends at 500 + 50 = 550, exactly where the decoration begins, so they share no area.
    EXPECT_EQ(AssociateParent(touching, 0), std::nullopt);
    // Position 7 is past the end of a list of two; the answer is no parent, not a read outside the
    // list.
    EXPECT_EQ(AssociateParent(touching, 7), std::nullopt);
}

// The number, the parent and the position are replaced; the other fields checked here come over
// unchanged.
TEST(DuplicateRecord, ACopyWithoutParentMovedFourPixels) {
    TileRecord original;
    original.NumBtn = 3;
    // A parent other than -1, so that the reset in the copy can be seen.
    original.Stick2 = 0;
    original.Stick2Dock = true;
    original.PosX = 100;
    original.PosY = 200;
    original.Caption = L"Notes";
    original.ExePath = L"C:\\notes.txt";
    original.ZOrder = 1;
    original.Recipient = true;
    const TileRecord copy = DuplicateRecord(original, 7);
    EXPECT_EQ(copy.NumBtn, 7);
    EXPECT_EQ(copy.Stick2, -1);
    EXPECT_EQ(copy.PosX, 104);
    EXPECT_EQ(copy.PosY, 204);
    EXPECT_EQ(copy.Caption, L"Notes");
    EXPECT_EQ(copy.ExePath, L"C:\\notes.txt");
    // The dock flag is kept although the parent is dropped, so a copy can have Stick2Dock set with
    // Stick2 at -1.
    EXPECT_TRUE(copy.Stick2Dock);
    EXPECT_EQ(copy.ZOrder, 1);
    EXPECT_TRUE(copy.Recipient);
}

// A non-empty address makes a web tile. Otherwise the extension decides, and what matches no
// picture, icon or theme extension becomes a tile for the file, folders included.
TEST(ClassifyMainTileDrop, ByTheFilesExtensionInAnyLetterCase) {
    struct Case {
        const wchar_t* file;
        const wchar_t* url;
        MainTileDrop expected;
    };
    const Case cases[] = {
        {L"Tilescape home", L"http://example.org/", MainTileDrop::WebTile},
        {L"C:\\pics\\Face.BMP", L"", MainTileDrop::Texture},
        {L"C:\\pics\\spin.gif", L"", MainTileDrop::Texture},
        {L"C:\\icons\\app.ICO", L"", MainTileDrop::Icon},
        {L"C:\\dl\\Blue.tlx", L"", MainTileDrop::Theme},
        {L"C:\\dl\\Blue_tlx.ZIP", L"", MainTileDrop::Theme},
        {L"C:\\docs\\notes.txt", L"", MainTileDrop::FileTile},
        {L"C:\\docs", L"", MainTileDrop::FileTile},
        // Only the file's own extension counts, not a folder's or an earlier dot.
        {L"C:\\my.bmps\\list.zip", L"", MainTileDrop::Theme},
        {L"C:\\a.icon.zip", L"", MainTileDrop::Theme},
        {L"C:\\x.zip stuff\\report.doc", L"", MainTileDrop::FileTile},
        {L"C:\\pics.ico\\readme", L"", MainTileDrop::FileTile},
    };
    for (const Case& c : cases) {
        // The trace shows the length of the file text as a number, which is enough to narrow down
        // the failing case in the table.
        SCOPED_TRACE(std::wstring(c.file).size());
        EXPECT_EQ(ClassifyMainTileDrop(c.file, c.url), c.expected);
    }
}

// Checks the whole mapping from defaults to a new record, whose field names mostly differ. The
// values that are easy to mix up, such as the two colours and the two pictures, are distinct so
// that a swap would show.
TEST(NewDroppedTile, ADockedTileWithTheThemesDefaults) {
    TileDefaults defaults;
    defaults.deftrans = true;
    defaults.defbord = true;
    defaults.defcap = true;
    // Turns round on the way: adjtext true gives Size2Ico false.
    defaults.adjtext = true;
    defaults.shadow = true;
    defaults.outline = true;
    defaults.outcolor = RGB(1, 2, 3);
    defaults.DefCol = RGB(4, 5, 6);
    defaults.txtplace = 2;
    // An index, not a size in pixels: 2 gives an icon of 48, and the test below has 1 giving 32.
    defaults.defsize = 2;
    defaults.Texture = L"C:\\theme\\face.bmp";
    defaults.HTexture = L"C:\\theme\\hover.bmp";
    defaults.Font.name = L"Tahoma";
    defaults.Font.size = 11;

    // With an empty address, the path serves as both icon and target, and the caption is its last
    // part with the extension kept.
    const TileRecord file = NewDroppedTile(L"C:\\docs\\notes.txt", L"", 4, POINT{10, 120}, defaults);
    EXPECT_EQ(file.Caption, L"notes.txt");
    EXPECT_EQ(file.IconPath, L"C:\\docs\\notes.txt");
    EXPECT_EQ(file.ExePath, L"C:\\docs\\notes.txt");
    EXPECT_EQ(file.NumBtn, 4);
    EXPECT_EQ(file.PosX, 10);
    EXPECT_EQ(file.PosY, 120);
    // Parent 0 together with the dock flag hangs the new tile on the main tile.
    EXPECT_EQ(file.Stick2, 0);
    EXPECT_TRUE(file.Stick2Dock);
    EXPECT_TRUE(file.Visib);
    EXPECT_EQ(file.TypeApp, 0);
    EXPECT_FALSE(file.Recipient);
    EXPECT_EQ(file.ZOrder, 0);
    EXPECT_EQ(file.OffsetXT, -1);
    EXPECT_TRUE(file.Transp);
    EXPECT_TRUE(file.Border);
    EXPECT_TRUE(file.ShowCap);
    EXPECT_FALSE(file.Size2Ico);
    EXPECT_TRUE(file.Shadow);
    EXPECT_TRUE(file.Outline);
    EXPECT_EQ(file.OutColor, RGB(1, 2, 3));
    EXPECT_EQ(file.Color, RGB(4, 5, 6));
    EXPECT_EQ(file.TxtPlace, 2);
    EXPECT_EQ(file.IcoSize, 48);
    EXPECT_EQ(file.Texture, L"C:\\theme\\face.bmp");
    EXPECT_EQ(file.HoverBMP, L"C:\\theme\\hover.bmp");
    EXPECT_EQ(file.Font.name, L"Tahoma");
    EXPECT_EQ(file.Font.size, 11);

    // With an address, the address becomes the target, the first argument is used as the caption
    // as it stands, and the icon is the bare extension ".htm", so the tile gets a web page's icon
    // without a file.
    const TileRecord web = NewDroppedTile(L"Tilescape home", L"http://example.org/", 5, POINT{}, defaults);
    EXPECT_EQ(web.Caption, L"Tilescape home");
    EXPECT_EQ(web.IconPath, L".htm");
    EXPECT_EQ(web.ExePath, L"http://example.org/");
}

// The seed supplies the caption, paths, position, colour, border, size mode and italic; the
// defaults fill in the rest. Where both have a value they differ here, so the winner can be told.
TEST(NewTileFromTask, TheTaskTilesOwnLookOverTheDefaults) {
    TileDefaults defaults;
    defaults.defbord = true; // the task tile's border wins
    defaults.DefCol = RGB(4, 5, 6);
    defaults.defcap = true;
    defaults.outline = true;
    defaults.outcolor = RGB(1, 2, 3);
    defaults.txtplace = 0;
    defaults.defsize = 1;
    defaults.Texture = L"C:\\theme\\face.bmp";
    defaults.HTexture = L"C:\\theme\\hover.bmp";
    defaults.Font.name = L"Tahoma";
    defaults.Font.size = 11;
    defaults.Font.colour = RGB(7, 8, 9);
    defaults.Font.hoverColour = RGB(10, 11, 12);
    // Set to show that it is not taken over: the name, size and colours of the default font are
    // used, but the tile comes out without bold.
    defaults.Font.bold = true;

    TaskTileSeed seed;
    seed.caption = L"Untitled - Notepad";
    seed.iconPath = L"C:\\windows\\notepad.exe";
    seed.exePath = L"C:\\windows\\notepad.exe";
    seed.at = {320, 740};
    seed.color = RGB(44, 95, 158);
    seed.border = false;
    seed.sizeToIcon = false;
    // The default font leaves italic alone, so the true expected below has to come from the seed.
    seed.italic = true;

    // Takes no place of its own to put the tile: the position comes from the seed, and the number
    // is passed in.
    const TileRecord tile = NewTileFromTask(seed, 9, defaults);
    EXPECT_EQ(tile.Caption, L"Untitled - Notepad");
    EXPECT_EQ(tile.IconPath, seed.iconPath);
    EXPECT_EQ(tile.ExePath, seed.exePath);
    EXPECT_TRUE(tile.Param.empty());
    EXPECT_EQ(tile.NumBtn, 9);
    EXPECT_EQ(tile.PosX, 320);
    EXPECT_EQ(tile.PosY, 740);
    // Free-standing: no parent and not docked, whatever a dropped tile would be.
    EXPECT_EQ(tile.Stick2, -1);
    EXPECT_FALSE(tile.Stick2Dock);
    EXPECT_TRUE(tile.Visib);
    EXPECT_FALSE(tile.Recipient);
    EXPECT_EQ(tile.ZOrder, 0);
    EXPECT_EQ(tile.OffsetXT, -1);
    // The seed's colour, not the 4, 5, 6 of DefCol.
    EXPECT_EQ(tile.Color, RGB(44, 95, 158));
    EXPECT_FALSE(tile.Border);
    EXPECT_FALSE(tile.Size2Ico);
    EXPECT_TRUE(tile.Font.italic);
    EXPECT_FALSE(tile.Font.bold);
    EXPECT_EQ(tile.Font.name, L"Tahoma");
    EXPECT_EQ(tile.Font.size, 11);
    EXPECT_EQ(tile.Font.colour, RGB(7, 8, 9));
    EXPECT_EQ(tile.Font.hoverColour, RGB(10, 11, 12));
    EXPECT_EQ(tile.Texture, defaults.Texture);
    EXPECT_EQ(tile.HoverBMP, defaults.HTexture);
    EXPECT_EQ(tile.IcoSize, 32);
    EXPECT_EQ(tile.TxtPlace, 0);
    EXPECT_TRUE(tile.ShowCap);
    EXPECT_TRUE(tile.Outline);
    EXPECT_EQ(tile.OutColor, RGB(1, 2, 3));
}

} // namespace
