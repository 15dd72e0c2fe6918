// The tile menu under the user's hands: a right click on a tile opens it at the pointer, its quick
// changes, order and recipient items reach the saved tile list, duplicating and deleting a tile
// are saved, and files dragged from another program onto the main tile (a real OLE drag) become a
// docked tile or install a theme.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";

struct MenuTile {
    int number = 1;
    POINT at{};
    int Stick2 = -1;
    bool visible = true;
    bool pictures = false; // a texture and a hover texture (tile_face.bmp, tile_hover.bmp)
    int TypeApp = 0;
    int ZOrder = 0;
};

std::string TileListText(const std::vector<MenuTile>& tiles) {
    std::ostringstream s;
    s << "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\nresolY= "
         "768\r\n"
         "\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n";
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MenuTile& t = tiles[i];
        s << "\r\n[App" << i << "]\r\nnumbtn = " << t.number << "\r\nstick2 = " << t.Stick2
          << "\r\nstick2dock = 0\r\nvisib = " << (t.visible ? 1 : 0) << "\r\nposbtn = " << t.at.x << ","
          << t.at.y << "\r\ncaption = Tile " << t.number
          << "\r\nshowcap = 1\r\nicosize = 32\r\nsize2ico = 1\r\nTypeApp = " << t.TypeApp
          << "\r\nZOrder = " << t.ZOrder << "\r\n";
        if (t.pictures)
            s << "texture = tile_face.bmp\r\nHoverBMP = tile_hover.bmp\r\n";
    }
    return s.str();
}

// The program's shown menu window, if one is open.
HWND OpenMenuOf(DWORD processId) {
    const std::vector<HWND> menus = ShownWindows(processId, L"#32768");
    return menus.empty() ? nullptr : menus.front();
}

// Keys by their X names, each pressed and let go, a moment apart.
std::string Keys(std::initializer_list<const char*> names) {
    std::string actions;
    for (const char* name : names)
        actions += std::string(" key ") + name + " down key " + name + " up pause 60";
    return actions;
}

class TileMenu : public testing::Test {
  protected:
    explicit TileMenu(const std::string& settings = TestSettings) : program(settings) {}

    HWND Start(const std::vector<MenuTile>& tiles) {
        for (const wchar_t* picture : {L"tile_face.bmp", L"tile_hover.bmp"})
            CopyFileW((testing_support::TestDataFolder() + L"\\" + picture).c_str(),
                      program.File(std::wstring(L"Themes\\Test\\") + picture).c_str(), FALSE);
        testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), TileListText(tiles));
        program.Start();
        HWND main = program.WaitForMainWindow();
        for (const MenuTile& t : tiles)
            if (t.visible) {
                WaitForTileWindowAt(program.ProcessId(), t.at);
                break;
            }
        program.WaitForIdle();
        return main;
    }

    HWND Tile(POINT at) { return WaitForTileWindowAt(program.ProcessId(), at, 5s); }

    // A right click on the tile, as a user makes it; the menu that opened (null when none did).
    HWND RightClick(HWND tile) {
        const POINT at = Centre(Rect(tile));
        PaceClick();
        XInput(XMove(at) + " pause 100 button 3 down button 3 up");
        WaitUntilReleased();
        HWND menu = nullptr;
        WaitFor([&] { return (menu = OpenMenuOf(program.ProcessId())) != nullptr; }, 10s);
        return menu;
    }

    // Opens the tile's menu and walks to an item with the keys; true once the menu has closed.
    bool Choose(HWND tile, std::initializer_list<const char*> keys) {
        HWND menu = RightClick(tile);
        if (!menu)
            return false;
        XInput(Keys(keys) + Keys({"Return"}));
        return WaitFor([&] { return OpenMenuOf(program.ProcessId()) == nullptr; }, 10s);
    }

    std::string ReadApps() { return testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI")); }
    std::map<int, std::map<std::string, std::string>> Saved() { return SavedTileSections(ReadApps()); }

    ProgramUnderTest program;
};

// The items as the keyboard reaches them: Down from nothing selects the first item, separators
// are passed over, Right opens a submenu on its first item.
#define QUICK "Down", "Down", "Right"
#define POSITION "Down", "Down", "Down", "Right"

TEST_F(TileMenu, RightClickOpensItAtThePointerAndEachKindOfChangeIsSaved) {
    Start({{.number = 1, .at = {300, 300}, .pictures = true}});
    HWND tile = Tile({300, 300});
    ASSERT_NE(tile, nullptr);
    const RECT before = Rect(tile);

    HWND menu = RightClick(tile);
    ASSERT_NE(menu, nullptr) << "a right click on a tile opens the tile menu";
    const RECT m = Rect(menu);
    const POINT at = Centre(before);
    EXPECT_LE(std::abs(m.left - at.x), 2);
    EXPECT_LE(std::abs(m.top - at.y), 2);
    XInput(Keys({"Escape", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return OpenMenuOf(program.ProcessId()) == nullptr; }, 10s));

    ASSERT_TRUE(Choose(tile, {QUICK, "Down"})) << "Border";
    ASSERT_TRUE(Choose(tile, {QUICK, "Down", "Down", "Right"})) << "Show Label";
    ASSERT_TRUE(Choose(tile, {QUICK, "Down", "Down", "Right", "Down"})) << "Drop Shadow";
    ASSERT_TRUE(Choose(tile, {QUICK, "Down", "Down", "Right", "Down", "Down", "Down", "Down"}))
        << "Icon to the right";
    ASSERT_TRUE(Choose(tile, {QUICK, "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down"}))
        << "64*64";
    EXPECT_TRUE(WaitFor([&] { return Rect(tile).bottom - Rect(tile).top > before.bottom - before.top; }, 5s))
        << "the tile grew with its icon";
    ASSERT_TRUE(
        Choose(tile, {QUICK, "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down"}))
        << "Adjust to Texture size";
    ASSERT_TRUE(Choose(tile, {QUICK, "Down", "Down", "Down", "Down", "Right", "Down", "Down"}))
        << "Clear Hover Texture";
    ASSERT_TRUE(Choose(tile, {POSITION, "Right", "Down"})) << "On Top";
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(tile, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 5s));
    ASSERT_TRUE(Choose(tile, {"Down", "Down", "Down", "Down"})) << "Recipient";
    ASSERT_TRUE(Choose(tile, {QUICK})) << "Transparent";

    // Quick changes are saved with the next save of the tile list: here, on quitting.
    EXPECT_EQ(program.Quit(), 0);
    auto saved = Saved();
    ASSERT_EQ(saved.count(1), 1u) << ReadApps();
    const std::map<std::string, std::string> expected{
        {"border", "1"},   {"showcap", "0"},
        {"shadow", "1"},   {"txtplace", "2"},
        {"icosize", "64"}, {"size2ico", "0"},
        {"zorder", "1"},   {"recipient", "1"},
        {"transp", "1"},   {"texture", "tile_face.bmp"},
        {"hoverbmp", ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(saved[1][key], value) << key;
}

class TileMenuConfirming : public TileMenu {
  protected:
    TileMenuConfirming() : TileMenu(std::string(TestSettings) + "confirm = 1\r\n") {}
};

TEST_F(TileMenuConfirming, DuplicateAndDeleteAreSavedAndADeletedParentFreesItsChildren) {
    Start({{.number = 1, .at = {300, 300}},
           {.number = 2, .at = {300, 400}, .Stick2 = 1, .visible = false},
           {.number = 3, .at = {600, 300}}});
    HWND parent = Tile({300, 300});
    HWND third = Tile({600, 300});
    ASSERT_TRUE(parent && third);
    EXPECT_EQ(TileWindowAt(program.ProcessId(), {300, 400}), nullptr) << "the child starts hidden";

    ASSERT_TRUE(Choose(third, {"Down", "Down", "Down", "Down", "Down"})) << "Duplicate tile";
    HWND copy = Tile({604, 304});
    ASSERT_NE(copy, nullptr) << "the copy shows 4 pixels right and down";

    // Delete asks first; No keeps the tile.
    auto deleteParent = [&](int answer) {
        HWND menu = RightClick(parent);
        ASSERT_NE(menu, nullptr);
        XInput(Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
        const MessageDialog ask = WaitForMessageBox(program.ProcessId(), 10s);
        ASSERT_NE(ask.window, nullptr);
        EXPECT_EQ(ask.text, L"Delete tile ?");
        ask.Press(answer);
    };
    deleteParent(IDNO);
    program.WaitForIdle();
    EXPECT_TRUE(IsWindow(parent) && IsWindowVisible(parent));

    deleteParent(IDYES);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(parent) || !IsWindowVisible(parent); }, 5s));
    EXPECT_NE(Tile({300, 400}), nullptr) << "the child of the deleted tile shows, free";
    // Deleting saves at once, the copy with it.
    std::map<int, std::map<std::string, std::string>> saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = Saved();
            return saved.count(1) == 0 && saved.count(4) == 1;
        },
        10s))
        << ReadApps();
    EXPECT_EQ(saved[2]["stick2"], "-1");
    EXPECT_EQ(saved[2]["stick2dock"], "0");
    EXPECT_EQ(saved[2]["visib"], "1");
    EXPECT_EQ(saved[4]["posbtn"], "604,304");
    EXPECT_EQ(saved[4]["stick2"], "-1");
    EXPECT_EQ(saved[4]["caption"], "Tile 3");
    EXPECT_EQ(program.Quit(), 0);
}

// Drags what the drag source is told to drag (its arguments before the point) from `from` onto
// `to` as a hand does, with the real OLE drag of another program, Shift held at the drop when
// asked; the source's exit code (0: dropped).
long DragWith(const std::wstring& arguments, POINT from, POINT to, bool shift = false) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring helper(exe);
    helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"ole_drag.exe";
    std::wstring command =
        L"\"" + helper + L"\" " + arguments + L" " + std::to_wstring(from.x) + L" " + std::to_wstring(from.y);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -2;
    CloseHandle(process.hThread);
    // The source's window is up before the hand presses on it.
    WaitFor([&] {
        HWND source = FindWindowW(L"TilescapeTestDragSource", nullptr);
        return source && IsWindowVisible(source);
    });
    PaceClick();
    XInput(XMove(from) + " pause 100 button 1 down pause 300" + XPath(from, to, 12) + XRestAt(to) +
           (shift ? XShift(true) + std::string(" pause 150") : std::string()) + " button 1 up" +
           (shift ? XShift(false) : ""));
    WaitUntilReleased();
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

long DragFile(const std::wstring& file, POINT from, POINT to, bool shift = false) {
    return DragWith(L"\"" + file + L"\"", from, to, shift);
}

TEST_F(TileMenu, AFileDraggedOntoTheMainTileBecomesADockedTileBelowIt) {
    HWND main = Start({{.number = 1, .at = {600, 300}}});
    ASSERT_NE(main, nullptr);
    const std::wstring file = program.File(L"Dropped notes.txt");
    testing_support::WriteBytes(file, "notes\r\n");
    const RECT m = Rect(main);
    EXPECT_EQ(DragFile(file, {700, 600}, Centre(m)), 0) << "the drop was taken";
    HWND added = Tile({m.left, m.bottom});
    ASSERT_NE(added, nullptr) << "the new tile shows docked under the main tile";
    std::map<int, std::map<std::string, std::string>> saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = Saved();
            return saved.count(2) == 1;
        },
        10s))
        << ReadApps();
    EXPECT_EQ(saved[2]["caption"], "Dropped notes.txt");
    const std::string path(file.begin(), file.end());
    EXPECT_EQ(saved[2]["exepath"], path);
    EXPECT_EQ(saved[2]["stick2"], "0");
    EXPECT_EQ(saved[2]["stick2dock"], "1");
    EXPECT_EQ(saved[2]["posbtn"], std::to_string(m.left) + "," + std::to_string(m.bottom));
    EXPECT_EQ(program.Quit(), 0);
}

TEST_F(TileMenu, AThemeArchiveDraggedOntoTheMainTileIsInstalledAndLoaded) {
    HWND main = Start({{.number = 1, .at = {600, 300}}});
    ASSERT_NE(main, nullptr);
    HWND tile = Tile({600, 300});
    const std::wstring archive = program.File(L"Blue.tlx");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\Blue.tlx").c_str(), archive.c_str(), FALSE));
    EXPECT_EQ(DragFile(archive, {700, 600}, Centre(Rect(main))), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(tile); }, 20s)) << "the tiles of the old theme are gone";
    EXPECT_TRUE(WaitFor([&] {
        return GetFileAttributesW(program.File(L"Themes\\Blue").c_str()) != INVALID_FILE_ATTRIBUTES;
    }));
    program.WaitForIdle();
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos)
        << program.Settings();
    EXPECT_NE(GetFileAttributesW(archive.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the archive stays where it was";
}

// A link dragged from a browser: a tile named by the shortcut's title, with the address as target
// and the icon of the program for ".htm" files.
TEST_F(TileMenu, AnInternetShortcutDraggedOntoTheMainTileBecomesAWebTile) {
    HWND main = Start({});
    ASSERT_NE(main, nullptr);
    const RECT m = Rect(main);
    EXPECT_EQ(DragWith(L"--url http://example.org/page \"Example page\"", {700, 600}, Centre(m)), 0);
    ASSERT_NE(Tile({m.left, m.bottom}), nullptr);
    std::map<int, std::map<std::string, std::string>> saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = Saved();
            return saved.count(1) == 1;
        },
        10s))
        << ReadApps();
    EXPECT_EQ(saved[1]["caption"], "Example page");
    EXPECT_EQ(saved[1]["exepath"], "http://example.org/page");
    EXPECT_EQ(saved[1]["icopath"], ".htm");
    EXPECT_EQ(program.Quit(), 0);
}

// Pictures change the main tile instead: a bitmap becomes its texture, with Shift its hover
// texture; both are kept in the theme.
TEST_F(TileMenu, ABitmapDraggedOntoTheMainTileBecomesItsTextureOrWithShiftItsHoverTexture) {
    HWND main = Start({});
    ASSERT_NE(main, nullptr);
    const std::wstring face = program.File(L"face.bmp"), hover = program.File(L"hover.bmp");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\tile_face.bmp").c_str(), face.c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\tile_hover.bmp").c_str(), hover.c_str(), FALSE));
    const RECT before = Rect(main);
    EXPECT_EQ(DragFile(face, {700, 600}, Centre(before)), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            return testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI"))
                       .find("\r\ntexture = face.bmp\r\n") != std::string::npos;
        },
        10s))
        << ReadApps();
    EXPECT_EQ(DragFile(hover, {700, 600}, Centre(Rect(main)), true), 0);
    EXPECT_TRUE(
        WaitFor([&] { return ReadApps().find("\r\nHoverBMP = hover.bmp\r\n") != std::string::npos; }, 10s))
        << ReadApps();
    EXPECT_EQ(SavedTileSections(ReadApps()).size(), 0u) << "no tile was made";
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Test\\face.bmp")),
              testing_support::ReadBytes(face));
    EXPECT_EQ(program.Quit(), 0);
}

// On the main tile a right press opens the main menu; the tile menu comes with the context-menu
// request made otherwise (the menu key), and acts on the main tile.
TEST_F(TileMenu, OnTheMainTileItChangesTheMainTileAndCannotDeleteIt) {
    HWND main = Start({{.number = 1, .at = {600, 300}}});
    ASSERT_NE(main, nullptr);
    HWND mainTile = FindWindowExW(main, nullptr, L"TilescapeControl", nullptr);
    ASSERT_NE(mainTile, nullptr);
    // The user's hand has been on the program (the keys go to it); the pointer then rests away from
    // where the menu opens, so that only the keys pick items.
    LeftClick(Centre(Rect(main)));
    XInput(XMove({900, 700}));
    auto open = [&] {
        PostMessageW(mainTile, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(mainTile), -1);
        return WaitFor([&] { return OpenMenuOf(program.ProcessId()) != nullptr; }, 10s);
    };
    // A right button's request (a release after the main menu went) opens nothing here.
    const RECT tileAt = Rect(mainTile);
    PostMessageW(mainTile, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(mainTile),
                 MAKELPARAM(tileAt.left + 5, tileAt.top + 5));
    ASSERT_TRUE(HandledPostedMessages(mainTile));
    EXPECT_EQ(OpenMenuOf(program.ProcessId()), nullptr);
    ASSERT_TRUE(open());
    XInput(Keys({QUICK, "Down", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return OpenMenuOf(program.ProcessId()) == nullptr; }, 10s));
    // "Delete tile" is there but unavailable: Enter on it chooses nothing (Wine closes the menu).
    ASSERT_TRUE(open());
    XInput(Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Return", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return OpenMenuOf(program.ProcessId()) == nullptr; }, 10s));
    program.WaitForIdle();
    EXPECT_NE(Tile({600, 300}), nullptr);
    EXPECT_EQ(program.Quit(), 0);
    const std::string saved = ReadApps();
    EXPECT_NE(saved.find("\r\n[MainBtn]\r\n"), std::string::npos);
    // The main tile had its border (the key was missing): "Border" took it away.
    EXPECT_NE(saved.find("\r\nborder =0\r\n"), std::string::npos) << saved;
    EXPECT_EQ(SavedTileSections(saved).count(1), 1u);
}

class TileMenuSkinned : public TileMenu {
  protected:
    TileMenuSkinned() : TileMenu(std::string(TestSettings) + "SkinMenu = 1\r\n") {}
};

// With SkinMenu on the program's own menus draw flat: the tile menu shows its grey gutter on the
// screen; without it the menu is drawn in the system's colours.
TEST_F(TileMenuSkinned, TheTileMenuShowsTheFlatGutter) {
    Start({{.number = 1, .at = {300, 300}}});
    HWND tile = Tile({300, 300});
    ASSERT_NE(tile, nullptr);
    HWND menu = RightClick(tile);
    ASSERT_NE(menu, nullptr);
    const RECT m = Rect(menu);
    auto gutterPixel = [&] {
        HDC screen = GetDC(nullptr);
        const COLORREF seen = GetPixel(screen, m.left + 10, m.top + 8);
        ReleaseDC(nullptr, screen);
        return seen;
    };
    EXPECT_TRUE(WaitFor([&] { return gutterPixel() == RGB(219, 216, 209); }, 5s))
        << std::hex << gutterPixel();
    XInput(Keys({"Escape"}));
    EXPECT_TRUE(WaitFor([&] { return OpenMenuOf(program.ProcessId()) == nullptr; }, 10s));
    EXPECT_EQ(program.Quit(), 0);
}

// A tile laid on a decoration is associated with it, and detached again.
TEST_F(TileMenu, AssociateMakesTheOverlappingDecorationTheParentAndDetachUndoesIt) {
    Start({{.number = 5, .at = {250, 250}, .TypeApp = 255, .ZOrder = 2}, {.number = 1, .at = {256, 256}}});
    HWND tile = Tile({256, 256});
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(Choose(tile, {POSITION, "Down"})) << "Associate";
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(Saved()[1]["stick2"], "5") << ReadApps();

    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    program.WaitForIdle();
    tile = Tile({256, 256});
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(Choose(tile, {POSITION, "Down", "Down"})) << "Detach";
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(Saved()[1]["stick2"], "-1") << ReadApps();
}

} // namespace
