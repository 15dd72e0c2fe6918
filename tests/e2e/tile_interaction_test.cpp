// Tiles under the user's mouse: Shift-dragging and snapping, docking under the main tile and
// leaving the dock, moving the main tile with its dock, opening and closing groups, launching a
// document, and the tiles that end the session.
#include "Input.h"
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <vector>

using namespace e2e;

// Tiles are described with designated initializers; the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";

struct TestTile {
    int number = 1;
    POINT at{};
    int Stick2 = -1;
    bool dock = false;
    bool visible = true;
    int TypeApp = 0;
    std::string exepath;
    std::string param;
};

std::string TileSection(int index, const TestTile& t) {
    std::ostringstream s;
    s << "\r\n[App" << index << "]\r\nnumbtn = " << t.number << "\r\nstick2 = " << t.Stick2
      << "\r\nstick2dock = " << (t.dock ? 1 : 0) << "\r\nvisib = " << (t.visible ? 1 : 0)
      << "\r\nposbtn = " << t.at.x << "," << t.at.y << "\r\ncaption = Tile " << t.number
      << "\r\nshowcap = 1\r\nicosize = 32\r\nTypeApp = " << t.TypeApp << "\r\nexepath = " << t.exepath
      << "\r\nparam = " << t.param << "\r\n";
    return s.str();
}

std::string TileList(const std::vector<TestTile>& tiles, const std::string& themeKeys = "") {
    std::string text = "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\n"
                       "resolY= 768\r\n" +
                       themeKeys + "\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n";
    for (std::size_t i = 0; i < tiles.size(); ++i)
        text += TileSection(static_cast<int>(i), tiles[i]);
    return text;
}

// What the saved tile list says of one tile.
struct SavedTile {
    int Stick2 = -2;
    int dock = -1;
    int visib = -1;
    POINT at{-1, -1};
};

std::map<int, SavedTile> SavedTiles(const std::string& file) {
    std::map<int, SavedTile> tiles;
    for (const auto& [number, keys] : SavedTileSections(file)) {
        SavedTile& tile = tiles[number];
        auto integer = [&](const char* key, int& into) {
            if (const auto found = keys.find(key); found != keys.end())
                into = std::stoi(found->second);
        };
        integer("stick2", tile.Stick2);
        integer("stick2dock", tile.dock);
        integer("visib", tile.visib);
        if (const auto pos = keys.find("posbtn"); pos != keys.end())
            tile.at = {std::stoi(pos->second), std::stoi(pos->second.substr(pos->second.find(',') + 1))};
    }
    return tiles;
}

POINT TopLeft(HWND window) {
    const RECT r = Rect(window);
    return {r.left, r.top};
}

bool IsAt(HWND window, POINT at) {
    const RECT r = Rect(window);
    return r.left == at.x && r.top == at.y;
}

// Wine's notepad showing the named document, once it does; null when it does not in time.
HWND WaitForNotepadWith(const wchar_t* document) {
    HWND notepad = nullptr;
    const bool shown = WaitFor(
        [&] {
            notepad = FindWindowW(L"Notepad", nullptr);
            wchar_t title[256] = L"";
            if (notepad)
                GetWindowTextW(notepad, title, 256);
            return notepad && std::wstring(title).find(document) != std::wstring::npos;
        },
        20s);
    return shown ? notepad : nullptr;
}

// Closes notepad and waits until its process has ended: its window lives on at the X server until
// then and would take the next test's clicks.
void CloseNotepad(HWND notepad) {
    HWND window = notepad ? notepad : FindWindowW(L"Notepad", nullptr);
    if (!window)
        return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process) {
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    WaitFor([] { return FindWindowW(L"Notepad", nullptr) == nullptr; }, 10s);
}

class TileInteraction : public testing::Test {
  protected:
    explicit TileInteraction(const std::string& settings = TestSettings) : program(settings) {}

    HWND Start(const std::vector<TestTile>& tiles, const std::string& themeKeys = "") {
        testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), TileList(tiles, themeKeys));
        program.Start();
        HWND main = program.WaitForMainWindow();
        // The tiles come up after the main window; wait until the first one shows.
        for (const TestTile& t : tiles)
            if (t.visible) {
                WaitForTileWindowAt(program.ProcessId(), t.at);
                break;
            }
        program.WaitForIdle();
        return main;
    }

    HWND Tile(POINT at) { return WaitForTileWindowAt(program.ProcessId(), at, 5s); }

    std::map<int, SavedTile> Saved() { return SavedTiles(program.Settings().empty() ? "" : ReadApps()); }
    std::string ReadApps() { return testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI")); }

    // Waits until the saved tile list says what `check` wants of it.
    bool WaitForSaved(const std::function<bool(const std::map<int, SavedTile>&)>& check) {
        return WaitFor([&] { return check(SavedTiles(ReadApps())); }, 10s);
    }

    ProgramUnderTest program;
};

TEST_F(TileInteraction, ShiftDragSnapsToRightEdgeAndThenStopsFollowing) {
    Start({{.number = 1, .at = {300, 300}}, {.number = 2, .at = {600, 500}}});
    HWND a = Tile({300, 300});
    HWND b = Tile({600, 500});
    ASSERT_TRUE(a && b);
    const RECT ra = Rect(a), rb = Rect(b);
    const POINT grip = Centre(rb);
    // Aim a few pixels off the right edge of A, tops almost aligned.
    const POINT aim{grip.x + (ra.right + 6 - rb.left), grip.y + (ra.top + 4 - rb.top)};
    PressAndMove(grip, aim, true);
    EXPECT_TRUE(WaitFor([&] { return IsAt(b, {ra.right, ra.top}); }, 5s));
    auto statusWindow = [] {
        HWND status = FindWindowW(L"TSplash", nullptr);
        return status && IsWindowVisible(status) ? status : nullptr;
    };
    EXPECT_NE(statusWindow(), nullptr) << "the position shows while dragging";
    // Snapped: moving on does not take the tile along.
    XInput(XPath(aim, {aim.x + 120, aim.y + 90}, 3) + " button 1 up" + XShift(false));
    WaitUntilReleased();
    EXPECT_TRUE(IsAt(b, {ra.right, ra.top}));
    EXPECT_TRUE(WaitFor([&] { return statusWindow() == nullptr; }, 5s)) << "and goes away on release";
    EXPECT_TRUE(WaitForSaved([&](const auto& saved) {
        auto it = saved.find(2);
        return it != saved.end() && it->second.Stick2 == 1 && it->second.at.x == ra.right &&
               it->second.at.y == ra.top;
    })) << ReadApps();
    EXPECT_TRUE(IsAt(a, {300, 300}));
}

TEST_F(TileInteraction, ShiftDragUnderTheMainTileDocks) {
    HWND main = Start({{.number = 1, .at = {500, 400}}});
    HWND c = Tile({500, 400});
    ASSERT_TRUE(main && c);
    const RECT m = Rect(main), rc = Rect(c);
    const POINT grip = Centre(rc);
    Drag(grip, {grip.x + (m.left + 4 - rc.left), grip.y + (m.bottom + 5 - rc.top)}, true);
    EXPECT_TRUE(WaitFor([&] { return IsAt(c, {m.left, m.bottom}); }, 5s));
    EXPECT_TRUE(WaitForSaved([&](const auto& saved) {
        auto it = saved.find(1);
        return it != saved.end() && it->second.Stick2 == 0 && it->second.dock == 1;
    })) << ReadApps();
}

TEST_F(TileInteraction, DockedTileDraggedAwayBecomesFreeAndTheColumnClosesUp) {
    HWND main = Start({{.number = 1, .at = {10, 300}, .Stick2 = 0, .dock = true},
                       {.number = 2, .at = {10, 420}, .Stick2 = 0, .dock = true}});
    HWND d1 = Tile({10, 300});
    HWND d2 = Tile({10, 420});
    ASSERT_TRUE(main && d1 && d2);
    const RECT m = Rect(main);
    const POINT grip = Centre(Rect(d1));
    Drag(grip, {grip.x + 500, grip.y + 50}, true);
    EXPECT_TRUE(WaitFor([&] { return IsAt(d1, {510, 350}); }, 5s)) << TopLeft(d1).x << "," << TopLeft(d1).y;
    // The gap closes: the remaining column tile moves up under the main tile.
    EXPECT_TRUE(WaitFor([&] { return IsAt(d2, {10, m.bottom}); }, 5s)) << TopLeft(d2).y;
    EXPECT_TRUE(WaitForSaved([&](const auto& saved) {
        auto free = saved.find(1), column = saved.find(2);
        return free != saved.end() && column != saved.end() && free->second.Stick2 == -1 &&
               free->second.dock == 0 && column->second.Stick2 == 0 && column->second.at.y == m.bottom;
    })) << ReadApps();
}

struct MainDragCase {
    const char* movevert;
    bool shift;
    POINT expectedShift;
};

class MainTileDrag : public TileInteraction, public testing::WithParamInterface<MainDragCase> {};

TEST_P(MainTileDrag, MovesTheMainTileAndItsDockAsTheSettingsSay) {
    const MainDragCase& c = GetParam();
    HWND main = Start({{.number = 1, .at = {10, 200}, .Stick2 = 0, .dock = true},
                       {.number = 2, .at = {400, 400}},
                       {.number = 3, .at = {400, 450}, .Stick2 = 2, .dock = true}},
                      std::string("movevert = ") + c.movevert + "\r\n");
    HWND docked = Tile({10, 200});
    HWND free = Tile({400, 400});
    HWND freeGroup = Tile({400, 450});
    ASSERT_TRUE(main && docked && free && freeGroup);
    const POINT mainBefore = TopLeft(main);
    const POINT grip = Centre(Rect(main));
    const POINT mainWanted{mainBefore.x + c.expectedShift.x, mainBefore.y + c.expectedShift.y};
    const POINT dockWanted{10 + c.expectedShift.x, 200 + c.expectedShift.y};
    Drag(grip, {grip.x + 100, grip.y + 80}, c.shift);
    EXPECT_TRUE(WaitFor([&] { return IsAt(main, mainWanted) && IsAt(docked, dockWanted); }, 5s))
        << TopLeft(main).x << "," << TopLeft(main).y << " dock " << TopLeft(docked).x << ","
        << TopLeft(docked).y;
    // A free tile is not part of the dock, nor is a docked child of it.
    EXPECT_TRUE(IsAt(free, {400, 400}));
    EXPECT_TRUE(IsAt(freeGroup, {400, 450}));
}

INSTANTIATE_TEST_SUITE_P(Settings, MainTileDrag,
                         testing::Values(MainDragCase{"0", false, {0, 0}}, MainDragCase{"1", false, {0, 80}},
                                         MainDragCase{"0", true, {100, 80}}));

// A left drag that starts elsewhere and crosses the main tile is no drag of the main tile: only a
// press on the main tile itself moves it. Whether such a drag's moves reach the main tile depends
// on the window it started on (Windows' desktop with its icons hidden lets them go to whatever is
// under the pointer); here they come as such a drag brings them: with the left button down, and no
// press on the main tile before them.
TEST_F(TileInteraction, MovesOfADragStartedElsewhereLeaveTheMainTileWhereItIs) {
    HWND main = Start({{.number = 1, .at = {10, 200}, .Stick2 = 0, .dock = true}});
    HWND docked = Tile({10, 200});
    HWND tile = GetWindow(main, GW_CHILD);
    ASSERT_TRUE(main && docked && tile);
    const POINT mainBefore = TopLeft(main);
    const POINT centre = Centre(Rect(main));
    for (int step = 0; step <= 40; step += 10) {
        const POINT at{centre.x, centre.y + step};
        XInput(XMove(at));
        ASSERT_TRUE(WaitFor(
            [&] {
                POINT now{};
                GetCursorPos(&now);
                return now.x == at.x && now.y == at.y;
            },
            5s));
        program.WaitForIdle();
        POINT client{centre.x, centre.y + step};
        ScreenToClient(tile, &client);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(tile, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y), SMTO_BLOCK, 5000,
                            &result);
    }
    program.WaitForIdle();
    EXPECT_TRUE(IsAt(main, mainBefore)) << TopLeft(main).x << "," << TopLeft(main).y;
    EXPECT_TRUE(IsAt(docked, {10, 200})) << TopLeft(docked).x << "," << TopLeft(docked).y;
    // A press on the main tile itself still moves it: MainTileDrag.
}

// What the screen shows at a point.
COLORREF ScreenPixel(POINT at) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// With "On Top" the main tile and its dock stay above a program started after them, even the one
// the user is working in: the pixels there are ours, and so is the window a click goes to.
TEST_F(TileInteraction, OnTopKeepsTheMainTileAndItsDockAboveANewProgram) {
    HWND main = Start({{.number = 1, .at = {10, 200}, .Stick2 = 0, .dock = true}});
    HWND docked = Tile({10, 200});
    ASSERT_TRUE(main && docked);
    const POINT mainCentre = Centre(Rect(main)), dockCentre = Centre(Rect(docked));
    const COLORREF mainPixel = ScreenPixel(mainCentre), dockPixel = ScreenPixel(dockCentre);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    wchar_t command[] = L"notepad.exe";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    HWND notepad = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (notepad = FindWindowW(L"Notepad", nullptr)) && IsWindowVisible(notepad); }));
    // It comes up in front, and the user puts it over the main tile.
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == notepad; }, 5s));
    SetWindowPos(notepad, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    const COLORREF notepadPixel = ScreenPixel({250, 300});
    ASSERT_NE(notepadPixel, mainPixel);
    ASSERT_NE(notepadPixel, dockPixel);
    program.WaitForIdle();
    auto ours = [&](POINT at) {
        DWORD owner = 0;
        GetWindowThreadProcessId(WindowFromPoint(at), &owner);
        return owner == program.ProcessId();
    };
    EXPECT_TRUE(ours(mainCentre));
    EXPECT_TRUE(ours(dockCentre));
    EXPECT_TRUE(WaitFor(
        [&] { return ScreenPixel(mainCentre) == mainPixel && ScreenPixel(dockCentre) == dockPixel; }, 5s))
        << std::hex << ScreenPixel(mainCentre) << " " << ScreenPixel(dockCentre) << " notepad "
        << notepadPixel;
    CloseNotepad(notepad);
}

TEST_F(TileInteraction, ClickTogglesTheGroupAndDoubleClickOpensTheDocumentAndClosesIt) {
    const std::wstring note = program.File(L"tilescape-note.txt");
    testing_support::WriteBytes(note, "written for the tile test\r\n");
    const std::string notePath(note.begin(), note.end());
    Start({{.number = 1, .at = {300, 150}},
           {.number = 2,
            .at = {300, 260},
            .Stick2 = 1,
            .visible = false,
            .exepath = "notepad.exe",
            .param = notePath}});
    HWND parent = Tile({300, 150});
    ASSERT_TRUE(parent);
    ASSERT_EQ(TileWindowAt(program.ProcessId(), {300, 260}), nullptr); // the group starts closed

    LeftClick(Centre(Rect(parent)));
    HWND child = Tile({300, 260});
    ASSERT_NE(child, nullptr) << "a click opens the group";
    LeftClick(Centre(Rect(parent)));
    EXPECT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr;
        },
        5s))
        << "a second click closes it";
    LeftClick(Centre(Rect(parent)));
    child = Tile({300, 260});
    ASSERT_NE(child, nullptr);

    DoubleClick(Centre(Rect(child)));
    HWND notepad = WaitForNotepadWith(L"tilescape-note");
    EXPECT_NE(notepad, nullptr) << "the double click opens the document in notepad";
    EXPECT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr;
        },
        5s))
        << "closegrp closes the group the tile belongs to";
    CloseNotepad(notepad);
}

TEST_F(TileInteraction, DoubleClickOnTheMainTileTogglesItsGroup) {
    HWND main = Start({{.number = 1, .at = {10, 200}, .Stick2 = 0, .dock = true, .visible = false},
                       {.number = 2, .at = {10, 240}, .Stick2 = 0, .dock = true, .visible = false},
                       {.number = 3, .at = {500, 300}}});
    ASSERT_NE(main, nullptr);
    ASSERT_NE(Tile({500, 300}), nullptr);
    ASSERT_EQ(TileWindowAt(program.ProcessId(), {10, 200}), nullptr);
    DoubleClick(Centre(Rect(main)));
    EXPECT_NE(Tile({10, 200}), nullptr);
    EXPECT_NE(Tile({10, 240}), nullptr);
    DoubleClick(Centre(Rect(main)));
    EXPECT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {10, 200}) == nullptr &&
                   TileWindowAt(program.ProcessId(), {10, 240}) == nullptr;
        },
        5s));
    EXPECT_NE(TileWindowAt(program.ProcessId(), {500, 300}), nullptr); // not in the group
    // The group's state is kept with the tiles.
    EXPECT_EQ(program.Quit(), 0);
    const auto saved = SavedTiles(ReadApps());
    EXPECT_EQ(saved.at(1).visib, 0);
    EXPECT_EQ(saved.at(3).visib, 1);
}

TEST_F(TileInteraction, AutocloseClosesTheOtherOpenGroup) {
    Start({{.number = 1, .at = {300, 100}},
           {.number = 2, .at = {300, 200}, .Stick2 = 1},
           {.number = 3, .at = {600, 100}},
           {.number = 4, .at = {600, 200}, .Stick2 = 3, .visible = false}},
          "autoclose = 1\r\nclosegrp = 1\r\n");
    ASSERT_NE(Tile({300, 200}), nullptr);
    HWND second = Tile({600, 100});
    ASSERT_NE(second, nullptr);
    LeftClick(Centre(Rect(second)));
    EXPECT_NE(Tile({600, 200}), nullptr);
    EXPECT_TRUE(WaitFor([&] { return TileWindowAt(program.ProcessId(), {300, 200}) == nullptr; }, 5s));
}

struct DocumentCase {
    int TypeApp;
    const char* exepath;
};

// A fresh Wine prefix opens text files with nothing; Windows always has a program for them. The
// test gives ".txt" to Wine's notepad for the user, as Windows does, and takes it back afterwards.
class TextFileAssociation {
  public:
    TextFileAssociation() {
        Set(L".txt", L"tilescape.testtext");
        Set(L"tilescape.testtext\\shell\\open\\command", L"notepad.exe \"%1\"");
    }
    ~TextFileAssociation() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"tilescape.testtext");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".txt");
    }

  private:
    static void Set(const wchar_t* key, const wchar_t* value) {
        HKEY opened = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
            ERROR_SUCCESS)
            return;
        RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
    }
};

class DocumentTile : public TileInteraction, public testing::WithParamInterface<DocumentCase> {
  protected:
    TextFileAssociation association;
};

// The note opens in the program Wine associates with ".txt", named either by the tile itself or
// by the first document type of the shipped list.
TEST_P(DocumentTile, OpensItsParametersWithTheProgramOfTheExtension) {
    const std::wstring note = program.File(L"tilescape-typed.txt");
    testing_support::WriteBytes(note, "opened by extension\r\n");
    Start({{.number = 1,
            .at = {300, 300},
            .TypeApp = GetParam().TypeApp,
            .exepath = GetParam().exepath,
            .param = std::string(note.begin(), note.end())}});
    HWND tile = Tile({300, 300});
    ASSERT_NE(tile, nullptr);
    DoubleClick(Centre(Rect(tile)));
    HWND opened = WaitForNotepadWith(L"tilescape-typed");
    EXPECT_NE(opened, nullptr);
    CloseNotepad(opened);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentTile,
                         testing::Values(DocumentCase{0, ".txt"}, DocumentCase{100, ""}));

TEST_F(TileInteraction, MyComputerTileOpensTheDrivesMenuUnderTheTile) {
    Start({{.number = 1, .at = {300, 200}, .TypeApp = 40}});
    HWND tile = Tile({300, 200});
    ASSERT_NE(tile, nullptr);
    const RECT r = Rect(tile);
    DoubleClick(Centre(r));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }));
    const RECT m = Rect(menu);
    EXPECT_EQ(m.left, r.left);
    EXPECT_EQ(m.top, r.bottom);
    EXPECT_GT(m.bottom - m.top, 20); // at least one drive
    XInput(" key Escape down key Escape up");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 5s));
    EXPECT_TRUE(program.Running());
}

// The process behind the desktop window; 0 once the desktop has gone.
DWORD DesktopProcess() {
    DWORD process = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &process);
    return process;
}

// A shown top-level window whose title holds the text.
HWND WindowTitled(const wchar_t* text) {
    struct Search {
        const wchar_t* text;
        HWND found;
    } search{text, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            if (IsWindowVisible(window) &&
                std::wstring_view(title).find(s->text) != std::wstring_view::npos) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// "Control Panel" in My Computer's menu opens the control panel, and the desktop (with the program
// on it) stays.
TEST_F(TileInteraction, ControlPanelFromMyComputersMenuOpensAndTheDesktopStays) {
    Start({{.number = 1, .at = {300, 200}, .TypeApp = 40}});
    HWND tile = Tile({300, 200});
    ASSERT_NE(tile, nullptr);
    const DWORD desktop = DesktopProcess();
    ASSERT_NE(desktop, 0u);
    DoubleClick(Centre(Rect(tile)));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }));
    // My Computer lists the drives, then the Control Panel: the last item.
    XInput(" key Up down key Up up pause 100 key Return down key Return up");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 5s));
    HWND controlPanel = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
            controlPanel = WindowTitled(L"Control Panel");
            return controlPanel != nullptr;
        },
        10s));
    // Whatever the shell started for the request has ended once the control panel's process has;
    // the desktop then answers a message only if it is still there.
    if (controlPanel) {
        DWORD process = 0;
        GetWindowThreadProcessId(controlPanel, &process);
        HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, process);
        PostMessageW(controlPanel, WM_CLOSE, 0, 0);
        if (opened) {
            EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(opened, 0) == WAIT_OBJECT_0; }));
            CloseHandle(opened);
        }
    }
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, &answer), 0);
    EXPECT_EQ(DesktopProcess(), desktop);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(FindMainWindow(program.ProcessId())));
    EXPECT_EQ(program.Quit(), 0);
}

// A point of the screen where the desktop itself lies, none of the program's windows nor a menu.
POINT BareDesktopPoint() {
    for (POINT at : {POINT{1000, 740}, POINT{1000, 380}, POINT{520, 740}, POINT{20, 740}, POINT{700, 20}}) {
        HWND window = WindowFromPoint(at);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (window == GetDesktopWindow() || std::wstring_view(className) == L"#32769")
            return at;
    }
    return {1000, 740};
}

// A theme handed over while a tile's shell-folder menu is open replaces every tile, the clicked
// one too; closing the menu afterwards must not reach back into the tile that is gone.
TEST_F(TileInteraction, ThemeHandedOverWhileATilesMenuIsOpenLoadsOnceTheMenuCloses) {
    Start({{.number = 1, .at = {300, 200}, .TypeApp = 40}});
    HWND tile = Tile({300, 200});
    ASSERT_NE(tile, nullptr);
    DoubleClick(Centre(Rect(tile)));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }));
    const std::wstring archive = program.File(L"Blue.tlx");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\Blue.tlx").c_str(), archive.c_str(), FALSE));
    EXPECT_EQ(program.RunSecondCopy(L"\"" + archive + L"\""), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(tile); }, 10s)) << "the tiles of the old theme are gone";
    // Loading the theme took the keyboard away from the menu's window (its windows were hidden and
    // shown again): the user closes the menu with a click beside it.
    LeftClick(BareDesktopPoint());
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 5s));
    program.WaitForIdle();
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(program.Settings().find("\r\ncurrent_skin = Blue\r\n"), std::string::npos);
}

class OneClick : public TileInteraction {
  protected:
    OneClick() : TileInteraction(std::string(TestSettings) + "1Click = 1\r\n") {}
};

// With 1Click a single click runs a tile without children, and still only opens a parent's group.
TEST_F(OneClick, ASingleClickRunsATileWithoutChildren) {
    const std::wstring note = program.File(L"tilescape-oneclick.txt");
    testing_support::WriteBytes(note, "one click\r\n");
    Start({{.number = 1, .at = {300, 150}},
           {.number = 2,
            .at = {300, 260},
            .Stick2 = 1,
            .visible = false,
            .exepath = "notepad.exe",
            .param = std::string(note.begin(), note.end())}});
    HWND parent = Tile({300, 150});
    ASSERT_NE(parent, nullptr);
    LeftClick(Centre(Rect(parent)));
    HWND child = Tile({300, 260});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(FindWindowW(L"Notepad", nullptr), nullptr);

    LeftClick(Centre(Rect(child)));
    HWND opened = WaitForNotepadWith(L"tilescape-oneclick");
    EXPECT_NE(opened, nullptr);
    EXPECT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr;
        },
        5s))
        << "running it closes the group it belongs to (closegrp)";
    CloseNotepad(opened);
}

struct SessionEndCase {
    int TypeApp;
    const char* logged; // the request as the session end log records it
    bool programEnds;
};

class SessionEndTile : public TileInteraction, public testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndTile, SavesBeforeAskingWindows) {
    const SessionEndCase& c = GetParam();
    const std::wstring log = program.File(L"session-end.log");
    SetEnvironmentVariableW(L"TILESCAPE_SESSION_END_LOG", log.c_str());
    Start({{.number = 1, .at = {300, 300}, .TypeApp = c.TypeApp}});
    SetEnvironmentVariableW(L"TILESCAPE_SESSION_END_LOG", nullptr);
    HWND tile = Tile({300, 300});
    ASSERT_NE(tile, nullptr);
    // Moves the tile first, so that the save shows in the tile list.
    const POINT grip = Centre(Rect(tile));
    Drag(grip, {grip.x + 40, grip.y + 30}, true);
    ASSERT_TRUE(WaitFor(
        [&] {
            return IsAt(tile, {340, 330});
        },
        5s))
        << TopLeft(tile).x << "," << TopLeft(tile).y;
    // Once the drag's own save is done, the list is spoilt: only the save before the session ends
    // can bring the tile back.
    ASSERT_TRUE(WaitForSaved([](const auto& saved) { return saved.count(1) && saved.at(1).at.x == 340; }));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), "overwritten\r\n");

    DoubleClick(Centre(Rect(tile)));
    ASSERT_TRUE(
        WaitFor([&] { return testing_support::ReadBytes(log).find(c.logged) != std::string::npos; }, 10s))
        << testing_support::ReadBytes(log);
    const auto saved = SavedTiles(ReadApps());
    ASSERT_EQ(saved.count(1), 1u) << ReadApps();
    EXPECT_EQ(saved.at(1).at.x, 340);
    EXPECT_NE(program.Settings().find("# Written by Tilescape"), std::string::npos);
    if (c.programEnds) {
        EXPECT_EQ(program.WaitForExit(10s), 0);
    } else {
        EXPECT_TRUE(program.Running());
        program.Quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SessionEndTile,
                         testing::Values(SessionEndCase{53, "exit 0x0\r\n", false},
                                         SessionEndCase{54, "exit 0x6\r\n", true},
                                         SessionEndCase{55, "exit 0x1\r\n", true}));

} // namespace
