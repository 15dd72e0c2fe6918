// The skinned popup menus as a user meets them in the running program: the Default theme's Menu
// tile opens its menu beside it and closes it again, folder items open submenus beside their menu
// (on hover, or on a click with Click2Open), a long folder pages down and up, a file item runs and
// hides the menus, a right click brings the shell's context menu, the title drags the menu, the
// time item ticks, the desktop clicks and menu commands the mouse hook and the menus send are
// obeyed, and opening and closing many times leaves no window behind. Input is made at the X
// server and what shows is read from the screen's pixels.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include "base/Messages.h"
#include "menus/MenuCascade.h"
#include "menus/MenuContent.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

const char* const DefaultSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                    "current_skin = Default\r\n\r\n[Options]\r\nHover = 1\r\n";

constexpr const wchar_t* MenuClass = menus::MenuWindowClass;

// The Default theme's Menu tile (TQAPPS.INI [App3]) and its place.
constexpr POINT MenuTileAt{24, 222};
// The pointer rests where no tile and no menu of the theme lies.
constexpr POINT Rest{520, 600};

// Replaces the value of `key` in the section of an INI text (the first line "key =" or "key=" after
// the section header, whatever the spacing).
std::string WithValue(std::string text, const std::string& section, const std::string& key,
                      const std::string& value) {
    std::size_t at = text.find(section);
    if (at == std::string::npos)
        return text;
    for (;;) {
        at = text.find("\n", at);
        if (at == std::string::npos)
            return text;
        ++at;
        std::size_t end = text.find("\r\n", at);
        std::string line = text.substr(at, end - at);
        std::string name = line.substr(0, line.find('='));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (_stricmp(name.c_str(), key.c_str()) == 0) {
            text.replace(at, end - at, line.substr(0, line.find('=') + 1) + value);
            return text;
        }
    }
}

// The share of a picture's pixels (fuchsia ones aside, which the menu cuts away) that the screen
// shows at `at`; only its rows from firstRow to endRow when given.
double ShownShare(const Picture& screen, POINT at, const Picture& picture, int firstRow = 0,
                  int endRow = -1) {
    int inside = 0, same = 0;
    const int height = endRow < 0 ? picture.height : endRow;
    for (int y = firstRow; y < height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == 0xFF00FF)
                continue;
            const int sx = at.x + x, sy = at.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            ++inside;
            same += screen.At(sx, sy) == picture.At(x, y);
        }
    return inside ? double(same) / inside : 0.0;
}

bool SamePixels(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class Menus : public testing::Test {
  protected:
    void SetUp() override {
        program = std::make_unique<ProgramUnderTest>(DefaultSettings, L"Default");
        theme = program->File(L"Themes\\Default\\");
        top = LoadPicture(theme + L"menu-top.bmp");
        item = LoadPicture(theme + L"menu-item.bmp");
        select = LoadPicture(theme + L"menu-select.bmp");
        divider = LoadPicture(theme + L"menu-divider.bmp");
        bottom = LoadPicture(theme + L"menu-bottom.bmp");
        ASSERT_GT(top.height, 0);
        ASSERT_GT(item.height, 0);
        ASSERT_GT(divider.height, 0);
        ASSERT_GT(bottom.height, 0);
    }

    // The Menu tile's content list in the theme copy.
    void SetMenuTileList(const std::string& list) {
        const std::wstring path = theme + L"TQAPPS.INI";
        testing_support::WriteBytes(path,
                                    WithValue(testing_support::ReadBytes(path), "[App3]", "exepath", list));
    }
    void SetSkinValue(const std::string& key, const std::string& value) {
        const std::wstring path = theme + L"TLXStart.ini";
        testing_support::WriteBytes(
            path, WithValue(testing_support::ReadBytes(path), "[TLXSTARTMENU]", key, value));
    }

    void Start() {
        MoveMouse(Rest.x, Rest.y);
        program->Start();
        main = program->WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(WaitFor(
            [&] { return (menuTile = TileWindowAt(program->ProcessId(), MenuTileAt)) != nullptr; }, 10s));
    }

    std::vector<HWND> ShownMenus() const { return ShownWindows(program->ProcessId(), MenuClass); }
    // Waits until exactly `count` menus show; the one that opened last (the front one) or null.
    HWND WaitForMenus(std::size_t count, std::chrono::milliseconds timeout = 10s) const {
        std::vector<HWND> shown;
        if (!WaitFor([&] { return (shown = ShownMenus()).size() == count; }, timeout) || shown.empty())
            return nullptr;
        return shown.front();
    }

    // The Menu tile opens its menu with a double click.
    HWND OpenTileMenu() {
        DoubleClick(Centre(Rect(menuTile)));
        return WaitForMenus(1);
    }

    // The centre of the item that follows `items` items and `dividers` dividers in its menu.
    POINT ItemCentre(HWND menu, int items, int dividers = 0) const {
        const RECT r = Rect(menu);
        const int y = top.height + items * item.height + dividers * divider.height;
        return {r.left + item.width / 2, r.top + y + item.height / 2};
    }
    // What the screen shows of an item's row, the margins of the pictures aside.
    Picture ItemRow(HWND menu, int y) const {
        const RECT r = Rect(menu);
        return Screenshot({r.left + 24, r.top + y + 2, r.right - 4, r.top + y + item.height - 2});
    }
    // A painted item row: mostly the item picture with a caption on it (not what was behind the
    // window before it drew itself).
    bool IsPaintedItemRow(const Picture& row) const {
        int background = 0;
        for (int py = 0; py < row.height; ++py)
            for (int px = 0; px < row.width; ++px)
                background += row.At(px, py) == item.At(24 + px, 2 + py);
        const int all = row.width * row.height;
        return background > all / 2 && background < all - 20;
    }
    // Waits until the item's row is painted, the same twice; true when it was.
    bool WaitForPaintedItemRow(HWND menu, int y, Picture& row) const {
        Picture previous;
        return WaitFor(
            [&] {
                previous = row;
                row = ItemRow(menu, y);
                return IsPaintedItemRow(row) && SamePixels(row, previous);
            },
            30s);
    }

    // Whether the item that follows `items` items and `dividers` dividers shows selected (the lit bar
    // of the selected picture begins two rows down).
    bool RowSelected(HWND menu, int items, int dividers = 0) const {
        const RECT at = Rect(menu);
        return ShownShare(Screenshot(),
                          {at.left, at.top + top.height + items * item.height + dividers * divider.height},
                          select, 2, 4) > 0.9;
    }
    // Keys pressed and released at the X server, in order, each `times` times.
    static void Keys(const std::vector<std::string>& names, int times = 1) {
        std::string actions;
        for (int i = 0; i < times; ++i)
            for (const std::string& name : names)
                actions += test_input::XKey(name, true) + test_input::XKey(name, false);
        XInput(actions);
    }
    // A copy of the program that notes that it ran, under the name given, in a folder of its own.
    std::wstring MarkRunCopy(const std::wstring& folderName, const std::wstring& name) {
        const std::wstring folder = MakeFolder(folderName, {});
        const std::wstring runner = folder + L"\\" + name;
        EXPECT_TRUE(CopyFileW((testing_support::TestProgramFolder() + L"\\mark_run.exe").c_str(),
                              runner.c_str(), FALSE));
        return runner;
    }

    // A folder of the test's own with the given files (empty ones) in it.
    std::wstring MakeFolder(const std::wstring& name, const std::vector<std::wstring>& files) {
        const std::wstring folder = program->File(name);
        std::filesystem::create_directories(folder);
        for (const std::wstring& file : files)
            testing_support::WriteBytes(folder + L"\\" + file, "x");
        return folder;
    }
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    std::unique_ptr<ProgramUnderTest> program;
    std::wstring theme;
    Picture top, item, select, divider, bottom;
    HWND main = nullptr;
    HWND menuTile = nullptr;
};

// The default list: Start Menu, Favorites, Drives, divider, Tilescape, Tools, divider, Exit,
// Quit Tilescape, divider, the time.
constexpr int DefaultItems = 8, DefaultDividers = 3;

TEST_F(Menus, MenuTileOpensTheDefaultMenuBesideItKeepsTheListAndClosesOnASecondDoubleClick) {
    SetMenuTileList("");
    Start();
    const RECT tile = Rect(menuTile);
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    const RECT at = Rect(menu);
    EXPECT_EQ(at.left, tile.right) << "beside the tile, on its right";
    EXPECT_EQ(at.top, tile.top);
    EXPECT_EQ(at.right - at.left, item.width);
    EXPECT_EQ(at.bottom - at.top,
              top.height + DefaultItems * item.height + DefaultDividers * divider.height + bottom.height);

    // The skin's pictures are on the screen: the top picture around its title, a divider as drawn,
    // the bottom picture.
    const int firstDivider = top.height + 3 * item.height;
    double shares[3] = {};
    auto skinShown = [&] {
        const Picture screen = Screenshot();
        shares[0] = ShownShare(screen, {at.left, at.top}, top, 0, 6);
        shares[1] = ShownShare(screen, {at.left, at.top + firstDivider}, divider);
        shares[2] = ShownShare(screen, {at.left, at.bottom - bottom.height}, bottom);
        return shares[0] > 0.95 && shares[1] > 0.95 && shares[2] > 0.95;
    };
    ASSERT_TRUE(WaitFor(skinShown, 5s)) << shares[0] << " " << shares[1] << " " << shares[2];
    // The title is written on the top picture in the skin's title colour (white), over its shadow.
    const Picture title = Screenshot({at.left, at.top, at.right, at.top + top.height});
    const auto white = std::count(title.pixels.begin(), title.pixels.end(), 0xFFFFFFu);
    EXPECT_GT(white, 30) << "the title in its own colour";
    // An empty list opened the default one, which the tile keeps from now on.
    EXPECT_TRUE(WaitFor([&] {
        return testing_support::ReadBytes(theme + L"TQAPPS.INI")
                   .find("exepath = 1,5,10,0,11,13,0,12,17,0,28\r\n") != std::string::npos;
    }));

    DoubleClick(Centre(tile));
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }, 5s)) << "a second double click closes it";
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program->ProcessId(), MenuClass, false).empty(); }, 5s))
        << "and frees its window";
    EXPECT_EQ(program->Quit(), 0);
}

TEST_F(Menus, APopupMenuTileAtTheRightEdgeOpensItsMenuOnItsLeft) {
    // The theme's "System" tile, near the right edge, made a popup-menu tile.
    const std::wstring path = theme + L"TQAPPS.INI";
    testing_support::WriteBytes(path,
                                WithValue(testing_support::ReadBytes(path), "[App4]", "TypeApp", " 254"));
    Start();
    HWND tile = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (tile = TileWindowAt(program->ProcessId(), {880, 24})) != nullptr;
        },
        10s));
    DoubleClick(Centre(Rect(tile)));
    HWND menu = WaitForMenus(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Rect(menu).right, Rect(tile).left) << "on the left of the tile";
    EXPECT_EQ(Rect(menu).top, Rect(tile).top);
}

TEST_F(Menus, HoveringAFolderItemOpensItsSubmenuBesideItAndAFileItemClosesIt) {
    const std::wstring tree = MakeFolder(L"tree", {L"one.txt", L"two.txt"});
    MakeFolder(L"tree\\inner", {});
    SetMenuTileList(Narrow(tree) + "," + Narrow(tree) + "\\one.txt");
    Start();
    HWND root = OpenTileMenu();
    ASSERT_NE(root, nullptr);
    const RECT rootAt = Rect(root);
    ASSERT_EQ(rootAt.bottom - rootAt.top, top.height + 2 * item.height + bottom.height);

    XInput(XMove(ItemCentre(root, 0)));
    HWND sub = WaitForMenus(2);
    ASSERT_NE(sub, nullptr) << "hovering the folder opens it";
    const RECT subAt = Rect(sub);
    EXPECT_EQ(subAt.left, rootAt.right) << "beside its menu";
    EXPECT_EQ(subAt.top, rootAt.top) << "level with the item";
    // The folder's contents: the folder inside, then the two files.
    EXPECT_EQ(subAt.bottom - subAt.top, top.height + 3 * item.height + bottom.height);

    XInput(XMove(ItemCentre(root, 1)));
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().size() == 1; }, 5s)) << "a file item closes the submenu";
    EXPECT_TRUE(
        WaitFor([&] { return ProcessWindows(program->ProcessId(), MenuClass, false).size() == 1; }, 5s))
        << "which is freed";
}

TEST_F(Menus, ALongFolderPagesDownAndUp) {
    std::vector<std::wstring> files;
    for (int i = 0; i < 80; ++i)
        files.push_back(L"file" + std::to_wstring(100 + i) + L".txt");
    SetMenuTileList(std::string(">") + Narrow(MakeFolder(L"long", files)));
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const RECT at = Rect(menu);
    EXPECT_LE(at.bottom - at.top, workArea.bottom - workArea.top) << "one page fits the work area";
    EXPECT_GE(at.top, workArea.top);
    EXPECT_LE(at.bottom, workArea.bottom);

    // The scroll item is the last row above the bottom picture: its down arrow left (from the
    // text's offset), its up arrow right of it.
    const int scrollY = at.bottom - bottom.height - item.height / 2;
    const int textX = at.left + 28;
    Picture firstPage;
    ASSERT_TRUE(WaitForPaintedItemRow(menu, top.height, firstPage));
    LeftClick({textX + 5, scrollY});
    EXPECT_TRUE(WaitFor([&] { return !SamePixels(ItemRow(menu, top.height), firstPage); }, 5s))
        << "the down arrow shows the next page";
    LeftClick({textX + 21, scrollY});
    EXPECT_TRUE(WaitFor([&] { return SamePixels(ItemRow(menu, top.height), firstPage); }, 5s))
        << "the up arrow shows the first page again";
    EXPECT_EQ(ShownMenus().size(), 1u);
}

TEST_F(Menus, ClickingAFileItemRunsItAndHidesTheMenus) {
    // A program without a window: a batch file would bring up a console window over the tile.
    const std::wstring folder = program->File(L"run");
    std::filesystem::create_directories(folder);
    const std::wstring runner = folder + L"\\go.exe";
    ASSERT_TRUE(
        CopyFileW((testing_support::TestProgramFolder() + L"\\mark_run.exe").c_str(), runner.c_str(), FALSE));
    const std::wstring marker = runner + L".ran";
    SetMenuTileList(std::string(">") + Narrow(folder));
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    LeftClick(ItemCentre(menu, 0));
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the program ran";
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }, 5s)) << "the menus are hidden";
    EXPECT_EQ(ProcessWindows(program->ProcessId(), MenuClass, false).size(), 1u) << "hidden, not freed";
    // The next opening starts from a fresh cascade.
    DoubleClick(Centre(Rect(menuTile)));
    EXPECT_NE(WaitForMenus(1), nullptr);
    EXPECT_EQ(ProcessWindows(program->ProcessId(), MenuClass, false).size(), 1u);
}

TEST_F(Menus, WithClick2OpenAFolderOpensAndClosesOnClicksOnly) {
    const std::wstring tree = MakeFolder(L"tree", {L"one.txt"});
    SetMenuTileList(Narrow(tree));
    SetSkinValue("Click2Open", " 1");
    Start();
    HWND root = OpenTileMenu();
    ASSERT_NE(root, nullptr);
    const POINT folderItem = ItemCentre(root, 0);
    XInput(XMove(folderItem));
    // The item shows hovered, and nothing opens.
    const RECT at = Rect(root);
    // (The lit bar of the selected picture begins two rows down, the caption a little lower.)
    ASSERT_TRUE(WaitFor(
        [&] {
            return ShownShare(Screenshot(), {at.left, at.top + top.height}, select, 2, 4) > 0.9;
        },
        5s));
    // The hover's request to open the folder has been handled once the menu has handled what was
    // posted to it.
    ASSERT_TRUE(HandledPostedMessages(root));
    EXPECT_EQ(ShownMenus().size(), 1u);
    LeftClick(folderItem);
    EXPECT_NE(WaitForMenus(2), nullptr) << "a click opens the folder";
    LeftClick(folderItem);
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().size() == 1; }, 5s)) << "a second click closes it";
}

TEST_F(Menus, ARightClickOnAnItemShowsTheShellContextMenu) {
    const std::wstring tree = MakeFolder(L"tree", {L"one.txt"});
    SetMenuTileList(Narrow(tree) + "\\one.txt");
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    const POINT one = ItemCentre(menu, 0);
    PaceClick();
    XInput(XMove(one) + " pause 100 button 3 down button 3 up");
    WaitUntilReleased();
    HWND shellMenu = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        for (HWND window : ShownWindows(program->ProcessId(), L"#32768"))
            shellMenu = window;
        return shellMenu != nullptr;
    }));
    // A click elsewhere closes it, as it does any menu of the system. The menu's own loop takes the
    // press and leaves the release unread, which Wine then keeps as held: the test waits for the
    // menu to go, not for the release.
    PaceClick();
    XInput(XMove(Rest) + " button 1 down button 1 up");
    EXPECT_TRUE(WaitFor([&] { return ShownWindows(program->ProcessId(), L"#32768").empty(); }, 5s));
    EXPECT_EQ(ShownMenus().size(), 1u) << "the menu stays";
}

TEST_F(Menus, DraggingTheTitleMovesTheMenu) {
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    const RECT before = Rect(menu);
    const POINT grip{before.left + 12, before.top + top.height / 2};
    Drag(grip, {grip.x + 160, grip.y + 90}, false);
    EXPECT_TRUE(WaitFor(
        [&] {
            const RECT after = Rect(menu);
            return after.left == before.left + 160 && after.top == before.top + 90;
        },
        5s))
        << Rect(menu).left - before.left << "," << Rect(menu).top - before.top;
    EXPECT_EQ(ShownMenus().size(), 1u);
}

TEST_F(Menus, TheTimeItemTicks) {
    // The program's clock starts just before midnight, in US English (whose time shows seconds).
    SetEnvironmentVariableW(menus::kLiveClockVariable, L"2026-12-31 23:59:58 0409");
    Start();
    SetEnvironmentVariableW(menus::kLiveClockVariable, nullptr);
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    const RECT at = Rect(menu);
    const int timeRow = at.bottom - at.top - bottom.height - item.height;
    ASSERT_TRUE(WaitFor([&] { return ShownShare(Screenshot(), {at.left, at.top}, top, 0, 6) > 0.95; }, 5s));
    Picture first;
    ASSERT_TRUE(WaitForPaintedItemRow(menu, timeRow, first));
    EXPECT_TRUE(WaitFor(
        [&] {
            const Picture now = ItemRow(menu, timeRow);
            return IsPaintedItemRow(now) && !SamePixels(now, first);
        },
        30s))
        << "the seconds go on";
}

TEST_F(Menus, DesktopClicksAndMenuCommandsOpenHideAndCloseTheMenus) {
    Start();
    const DWORD id = program->ProcessId();
    auto notify = [&](base::TileNotifyCode code) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(main, base::TileNotifyMessage, base::ToWParam(code), 0, SMTO_BLOCK, 10000,
                            &result);
        return result;
    };
    auto command = [&](WPARAM code) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(main, base::MainCommandMessage, code, 0, SMTO_BLOCK, 10000, &result);
    };
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);

    // A right click near the bottom-right corner opens the desktop menu above and left of it.
    ASSERT_TRUE(PointerTo({workArea.right - 10, workArea.bottom - 10}));
    EXPECT_EQ(notify(base::TileNotifyCode::DesktopRightClick), 1u);
    HWND menu = WaitForMenus(1);
    ASSERT_NE(menu, nullptr);
    const RECT at = Rect(menu);
    EXPECT_EQ(at.right, workArea.right);
    EXPECT_EQ(at.bottom, workArea.bottom);

    // The dialogs' commands (3 to 5) are tried with those dialogs. Hiding keeps the window.
    command(base::ToWParam(base::MainCommandCode::HideMenus));
    EXPECT_TRUE(ShownMenus().empty());
    EXPECT_EQ(ProcessWindows(id, MenuClass, false).size(), 1u);

    // A left click on the desktop closes every menu.
    ASSERT_TRUE(PointerTo({300, 300}));
    EXPECT_EQ(notify(base::TileNotifyCode::DesktopRightClick), 1u);
    ASSERT_NE(WaitForMenus(1), nullptr);
    EXPECT_EQ(ProcessWindows(id, MenuClass, false).size(), 1u)
        << "the hidden cascade made way for the new one";
    EXPECT_EQ(Rect(WaitForMenus(1)).left, 300) << "at the cursor";
    EXPECT_EQ(notify(base::TileNotifyCode::DesktopLeftClick), 1u);
    EXPECT_TRUE(ProcessWindows(id, MenuClass, false).empty());

    // A left press on a tile (here the main tile) closes them too, as one outside a Windows menu does.
    EXPECT_EQ(notify(base::TileNotifyCode::DesktopRightClick), 1u);
    ASSERT_NE(WaitForMenus(1), nullptr);
    LeftClick(Centre(Rect(main)));
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }));
    EXPECT_TRUE(program->Running());
}

TEST_F(Menus, OpeningAndClosingFiftyTimesLeavesNoWindowBehind) {
    // The desktop menu also lists a file whose name is too long for its item: the item is
    // shortened and shows the whole name as a hint, which takes a window of its own.
    const std::wstring folder =
        MakeFolder(L"long names", {L"a file whose name is far too long for a menu item.txt"});
    SetSkinValue("DeskRootMenu", "1,5,10,0,11,13,0,12,17,0,28," + Narrow(folder) +
                                     "\\a file whose name is far too long for a menu item.txt");
    Start();
    const DWORD id = program->ProcessId();
    MoveMouse(300, 200);
    auto cycle = [&] {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(main, base::TileNotifyMessage,
                            base::ToWParam(base::TileNotifyCode::DesktopRightClick), 0, SMTO_BLOCK, 10000,
                            &result);
        HWND menu = WaitForMenus(1);
        // Painted before it closes, as a menu a user sees is.
        if (menu)
            RedrawWindow(menu, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessageTimeoutW(main, base::TileNotifyMessage,
                            base::ToWParam(base::TileNotifyCode::DesktopLeftClick), 0, SMTO_BLOCK, 10000,
                            &result);
        return menu != nullptr;
    };
    // The first opening may make what the program keeps for good (caches).
    ASSERT_TRUE(cycle());
    const std::size_t before = WindowCount(id);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(cycle()) << i;
    EXPECT_EQ(WindowCount(id), before);
    EXPECT_TRUE(ProcessWindows(id, MenuClass, false).empty());
}

TEST_F(Menus, AThemeHandedOverClosesTheMenus) {
    Start();
    MoveMouse(300, 200);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main, base::TileNotifyMessage,
                        base::ToWParam(base::TileNotifyCode::DesktopRightClick), 0, SMTO_BLOCK, 10000,
                        &result);
    ASSERT_NE(WaitForMenus(1), nullptr);
    const std::wstring archive = program->File(L"Blue.tlx");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\Blue.tlx").c_str(), archive.c_str(), FALSE));
    // The hand-over waits for the running copy, which loads the theme it installed.
    EXPECT_EQ(program->RunSecondCopy(L"\"" + archive + L"\""), 0);
    EXPECT_TRUE(ProcessWindows(program->ProcessId(), MenuClass, false).empty());
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_NE(program->Settings().find("current_skin = Blue"), std::string::npos) << "the theme was loaded";
}

TEST_F(Menus, AScreenChangeThatLoadsTheMatchingThemeClosesTheMenus) {
    DEVMODEW original{};
    original.dmSize = sizeof(original);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &original));
    Start();
    MoveMouse(300, 200);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main, base::TileNotifyMessage,
                        base::ToWParam(base::TileNotifyCode::DesktopRightClick), 0, SMTO_BLOCK, 10000,
                        &result);
    ASSERT_NE(WaitForMenus(1), nullptr);
    // The change waits while the program asks whether to load the theme for the new size.
    std::thread change([&] { ChangeScreenTo(800, 600); });
    MessageDialog box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box.window, nullptr);
    box.Press(IDYES);
    change.join();
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program->ProcessId(), MenuClass, false).empty(); }, 5s));
    std::thread back([&] { ChangeScreenTo(original.dmPelsWidth, original.dmPelsHeight); });
    MessageDialog again = WaitForMessageBox(program->ProcessId());
    if (again.window)
        again.Press(IDNO);
    back.join();
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_TRUE(PutScreenBack());
}

// "Configuration" in the menu's "Tilescape Options" hides the menus and opens the configuration
// dialog.
TEST_F(Menus, ConfigurationInTheTilescapeOptionsOpensTheConfigurationDialog) {
    Start();
    HWND root = OpenTileMenu();
    ASSERT_NE(root, nullptr);
    // Tilescape Options follows three items and a divider; Configuration is its first item.
    XInput(XMove(ItemCentre(root, 3, 1)));
    HWND options = WaitForMenus(2);
    ASSERT_NE(options, nullptr);
    PaceClick();
    XInput(XMove(ItemCentre(options, 0)) + " button 1 down button 1 up");
    WaitUntilReleased();
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = FindWindowW(L"TConfig", L"Tilescape");
        return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
    }));
    EXPECT_TRUE(ShownMenus().empty());
    test_input::PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(program->Quit(), 0);
}

TEST_F(Menus, QuitTilescapeFromTheMenuEndsTheProgram) {
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    // Quit Tilescape follows six items and two dividers. The click ends the program before it reads
    // the release: the test waits for the end, not for the release.
    PaceClick();
    XInput(XMove(ItemCentre(menu, 6, 2)) + " button 1 down button 1 up");
    EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(Menus, ShutdownFromTheExitSubmenuSavesAndEndsTheProgram) {
    const std::wstring log = program->File(L"session-end.log");
    SetEnvironmentVariableW(L"TILESCAPE_SESSION_END_LOG", log.c_str());
    Start();
    SetEnvironmentVariableW(L"TILESCAPE_SESSION_END_LOG", nullptr);
    HWND root = OpenTileMenu();
    ASSERT_NE(root, nullptr);
    // Exit follows five items and two dividers; its submenu lists Logoff, Shutdown, ...
    XInput(XMove(ItemCentre(root, 5, 2)));
    HWND exit = WaitForMenus(2);
    ASSERT_NE(exit, nullptr);
    const RECT exitAt = Rect(exit);
    // The click ends the program before it reads the release, which Wine then keeps as held: the
    // test waits for what the click does, not for the release (the next start lets go of it).
    PaceClick();
    XInput(XMove({exitAt.left + item.width / 2, exitAt.top + top.height + item.height + item.height / 2}) +
           " button 1 down button 1 up");
    EXPECT_TRUE(WaitFor([&] { return testing_support::ReadBytes(log).find("exit 0x") != std::string::npos; }))
        << testing_support::ReadBytes(log);
    EXPECT_EQ(program->WaitForExit(), 0);
}

// The keyboard in a menu the mouse opened, as in a Windows menu: nothing is selected until a key
// moves; Up and Down pass over dividers and wrap round; Right opens a folder with its first item
// selected and Left comes back; Enter opens a folder or runs an item; Escape closes the deepest menu.
TEST_F(Menus, TheKeyboardSelectsOpensRunsAndClosesAsInAWindowsMenu) {
    const std::wstring tree = MakeFolder(L"tree", {L"one.txt", L"two.txt"});
    const std::wstring runner = MarkRunCopy(L"run", L"go.exe");
    SetMenuTileList(Narrow(tree) + ",0," + Narrow(runner));
    Start();
    HWND root = OpenTileMenu();
    ASSERT_NE(root, nullptr);
    const auto folderRow = [&] { return RowSelected(root, 0); };
    const auto fileRow = [&] { return RowSelected(root, 1, 1); };
    Picture row;
    ASSERT_TRUE(WaitForPaintedItemRow(root, top.height, row));
    EXPECT_FALSE(folderRow() || fileRow()) << "opened by the mouse, nothing is selected";

    Keys({"Down"});
    EXPECT_TRUE(WaitFor(folderRow, 5s)) << "Down selects the first item";
    Keys({"Down"});
    EXPECT_TRUE(WaitFor([&] { return fileRow() && !folderRow(); }, 5s)) << "the next past the divider";
    Keys({"Down"});
    EXPECT_TRUE(WaitFor([&] { return folderRow() && !fileRow(); }, 5s)) << "round to the first";
    Keys({"Up"});
    EXPECT_TRUE(WaitFor([&] { return fileRow() && !folderRow(); }, 5s)) << "Up round to the last";
    Keys({"Home"});
    EXPECT_TRUE(WaitFor(folderRow, 5s));
    EXPECT_EQ(ShownMenus().size(), 1u) << "selecting a folder by key opens nothing";

    Keys({"Right"});
    HWND sub = WaitForMenus(2);
    ASSERT_NE(sub, nullptr) << "Right opens the folder";
    EXPECT_EQ(Rect(sub).left, Rect(root).right);
    EXPECT_TRUE(WaitFor([&] { return RowSelected(sub, 0); }, 5s)) << "with its first item selected";
    Keys({"Down"});
    EXPECT_TRUE(WaitFor([&] { return RowSelected(sub, 1) && !RowSelected(sub, 0); }, 5s))
        << "the keyboard is in the submenu";
    Keys({"Left"});
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().size() == 1; }, 5s)) << "Left closes it";
    EXPECT_TRUE(folderRow()) << "its folder item stays selected";
    Keys({"Return"});
    ASSERT_NE(WaitForMenus(2), nullptr) << "Enter opens the folder as well";
    Keys({"Escape"});
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().size() == 1; }, 5s)) << "Escape closes the submenu";
    Keys({"Down"});
    EXPECT_TRUE(WaitFor([&] { return fileRow() && !folderRow(); }, 5s))
        << "and the root has the keyboard again";

    Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] {
        return GetFileAttributesW((runner + L".ran").c_str()) != INVALID_FILE_ATTRIBUTES;
    })) << "Enter runs the item";
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }, 5s)) << "and the menus hide";
}

// A menu opened while a window of the user's is in front takes the keyboard, and Escape in the
// root menu closes the cascade and gives the keyboard back to that window.
TEST_F(Menus, EscapeClosesTheMenuAndGivesTheKeyboardBack) {
    Start();
    ui::UniqueWindow front(CreateWindowExW(0, L"STATIC", L"in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
                                           420, 240, 120, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(front.get(), nullptr);
    SetForegroundWindow(front.get());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == front.get(); }, 5s));
    ASSERT_TRUE(PointerTo({300, 200}));
    PostMessageW(main, base::TileNotifyMessage, base::ToWParam(base::TileNotifyCode::DesktopRightClick), 0);
    HWND menu = WaitForMenus(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == menu; }, 5s)) << "the menu has the keyboard";
    Keys({"Escape"});
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }, 5s));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == front.get(); }, 5s)) << "given back";
}

// Type-ahead over a folder longer than a page, and Down walked past the end of the page.
TEST_F(Menus, TypingSelectsByCaptionAndDownWalksPastThePage) {
    std::vector<std::wstring> files;
    for (int i = 0; i < 80; ++i)
        files.push_back(L"file" + std::to_wstring(100 + i) + L".txt");
    const std::wstring folder = MakeFolder(L"long", files);
    ASSERT_TRUE(CopyFileW((testing_support::TestProgramFolder() + L"\\mark_run.exe").c_str(),
                          (folder + L"\\notable.exe").c_str(), FALSE));
    const std::wstring marker = folder + L"\\notable.exe.ran";
    SetMenuTileList(std::string(">") + Narrow(folder));
    Start();
    HWND menu = OpenTileMenu();
    ASSERT_NE(menu, nullptr);
    const RECT at = Rect(menu);
    // The rows of a page above the scroll item.
    const int pageRows = (at.bottom - at.top - top.height - bottom.height) / item.height - 1;
    ASSERT_GT(pageRows, 5);
    ASSERT_LT(pageRows, 80);
    Picture firstPage;
    ASSERT_TRUE(WaitForPaintedItemRow(menu, top.height, firstPage));

    Keys({"Down"}, pageRows);
    EXPECT_TRUE(WaitFor([&] { return RowSelected(menu, pageRows - 1); }, 5s)) << "the last row of the page";
    Keys({"Down"});
    EXPECT_TRUE(WaitFor(
        [&] { return !SamePixels(ItemRow(menu, top.height), firstPage) && RowSelected(menu, 0); }, 5s))
        << "the next page, its first row selected";
    Keys({"Up"});
    EXPECT_TRUE(WaitFor(
        [&] { return SamePixels(ItemRow(menu, top.height), firstPage) && RowSelected(menu, pageRows - 1); },
        5s))
        << "Up goes back to the first page's last row";

    // "not" finds notable.exe, the last entry, on the last page; Enter runs it.
    Keys({"n", "o", "t"});
    EXPECT_TRUE(WaitFor(
        [&] { return RowSelected(menu, pageRows - 1) && !SamePixels(ItemRow(menu, top.height), firstPage); },
        5s))
        << "the last page, its last row selected";
    Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the typed choice ran";
    EXPECT_TRUE(WaitFor([&] { return ShownMenus().empty(); }, 5s));
}

} // namespace
