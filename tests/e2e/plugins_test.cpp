// Plug-ins as a user meets them: loaded from the Plugins submenu of the main menu, Shift-dragged
// and docked under the main tile like a tile, back in place after a restart; broken libraries are
// reported and the program runs on. The test plug-ins come from tests/plugins.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace e2e {
namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";
constexpr wchar_t SquareClass[] = L"TilescapeTestSquareForm";

std::wstring TestPlugIn(const std::wstring& file) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return (std::filesystem::path(exe).parent_path() / L"plugins" / file).wstring();
}

// How far down the Plugins submenu its chosen item is painted (the top of the highlight colour
// down the middle of the submenu); -1 while it shows no choice.
int ChoiceTop(HWND submenu) {
    const Picture shown = Screenshot(Rect(submenu));
    const COLORREF system = GetSysColor(COLOR_HIGHLIGHT);
    const std::uint32_t highlight = (GetRValue(system) << 16) | (GetGValue(system) << 8) | GetBValue(system);
    for (int y = 0; y < shown.height; ++y)
        if (shown.At(shown.width / 2, y) == highlight)
            return y;
    return -1;
}

// Chooses an item of the main menu's Plugins submenu (0: the first of `count`) with the keyboard,
// as a user does: from the bottom of the main menu Quit, Theme Debug, Help, On Top, then Plugins,
// whose submenu opens with Right. Under Wine that submenu does not always mark its first item
// (Enter then chooses nothing), and a menu shows before it has painted: the keys go on from the
// item the submenu shows as chosen, once it shows one. True once the menus closed.
bool ChoosePlugInItem(const ProgramUnderTest& program, HWND main, int index, int count = 1) {
    auto shownMenus = [&] { return ShownWindows(program.ProcessId(), L"#32768"); };
    program.WaitForIdle();
    // The pointer goes to the main tile at the X server first: a late report of where an earlier
    // drag or click left it would otherwise take the right click there.
    const POINT centre = Centre(Rect(main));
    XInput(XMove(centre) + XRestAt(centre));
    if (!OpenMainMenu(main))
        return false;
    const HWND root = shownMenus().front();
    // The main menu opens at the pointer, on the main tile.
    const RECT rootArea = Rect(root);
    if (std::abs(rootArea.left - centre.x) > 8 || std::abs(rootArea.top - centre.y) > 8)
        return false;
    for (int i = 0; i < 5; ++i)
        PressKey(VK_UP);
    PressKey(VK_RIGHT);
    HWND submenu = nullptr;
    if (!WaitFor([&] {
            for (HWND menu : shownMenus())
                if (menu != root)
                    submenu = menu;
            return submenu != nullptr;
        }))
        return false;
    // The rows share the submenu's height inside its frame.
    const RECT area = Rect(submenu);
    const int frame = 3, rowHeight = (area.bottom - area.top - 2 * frame) / count;
    auto chosenRow = [&] {
        const int top = ChoiceTop(submenu);
        return top < 0 ? -1 : std::clamp((top - frame + rowHeight / 2) / rowHeight, 0, count - 1);
    };
    int row = -1;
    if (!WaitFor([&] { return (row = chosenRow()) >= 0; }, 2s)) {
        PressKey(VK_DOWN); // marks the first item when none is
        if (!WaitFor([&] { return (row = chosenRow()) >= 0; }, 10s))
            return false;
    }
    while (row != index) {
        const int before = row;
        PressKey(row < index ? VK_DOWN : VK_UP);
        if (!WaitFor([&] { return (row = chosenRow()) >= 0 && row != before; }, 10s))
            return false;
    }
    PressKey(VK_RETURN);
    return WaitFor([&] { return shownMenus().empty(); }, 10s);
}

// A tile list of the test theme with these tile sections (TileSection).
std::string TileListOf(const std::string& sections) {
    return "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\n"
           "resolX= 1024\r\nresolY= 768\r\n\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n" +
           sections;
}

// Section [App<index>] of a plain tile with a caption.
std::string TileSection(int index, int number, int stick2, bool docked, bool visible, int x, int y) {
    return "\r\n[App" + std::to_string(index) + "]\r\nnumbtn = " + std::to_string(number) +
           "\r\nstick2 = " + std::to_string(stick2) + "\r\nstick2dock = " + (docked ? "1" : "0") +
           "\r\nvisib = " + (visible ? "1" : "0") + "\r\nposbtn = " + std::to_string(x) + "," +
           std::to_string(y) +
           "\r\ncaption = Tile\r\nshowcap = 1\r\nicosize = 32\r\nTypeApp = 0\r\nexepath = \r\nparam = \r\n";
}

class PlugIns : public testing::Test {
  protected:
    PlugIns() : program(TestSettings) {}

    // Puts a test plug-in into the program's plugins folder, the only one there.
    void Install(const std::wstring& file) {
        if (!installed_) {
            std::filesystem::remove_all(std::filesystem::path(program.File(L"plugins")));
            installed_ = true;
        }
        std::filesystem::create_directories(std::filesystem::path(program.File(L"plugins")));
        ASSERT_TRUE(CopyFileW(TestPlugIn(file).c_str(), program.File(L"plugins\\" + file).c_str(), FALSE));
    }
    std::string PlugInList() { return testing_support::ReadBytes(program.File(L"Themes\\Test\\TQPLUG.INI")); }

    void ChoosePlugIn(HWND main, int index = 0) { ASSERT_TRUE(ChoosePlugInItem(program, main, index, 2)); }

    HWND WaitForSquare() {
        HWND square = nullptr;
        WaitFor([&] {
            auto shown = ShownWindows(program.ProcessId(), SquareClass);
            square = shown.empty() ? nullptr : shown[0];
            return square != nullptr;
        });
        return square;
    }

    ProgramUnderTest program;
    bool installed_ = false;
};

TEST_F(PlugIns, LoadedFromTheMenuDockedUnderTheMainTileAndBackAfterARestart) {
    Install(L"TestSquare.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    EXPECT_TRUE(ShownWindows(program.ProcessId(), SquareClass).empty());
    ChoosePlugIn(main);
    HWND square = WaitForSquare();
    ASSERT_NE(square, nullptr) << "the plug-in's element shows";
    // Beside the main tile, at its top: not at 0,0 over it.
    EXPECT_TRUE(WaitFor([&] {
        return Rect(square).left == Rect(main).right + 4 && Rect(square).top == Rect(main).top;
    })) << Rect(square).left
        << "," << Rect(square).top;

    const RECT m = Rect(main), rs = Rect(square);
    const POINT grip = Centre(rs);
    Drag(grip, {grip.x + (m.left + 4 - rs.left), grip.y + (m.bottom + 5 - rs.top)}, true);
    EXPECT_TRUE(WaitFor([&] {
        const RECT now = Rect(square);
        return now.left == m.left && now.top == m.bottom;
    })) << "it snaps under the main tile";
    const std::string docked =
        "[Module1]\r\nname = TestSquare (TestSquare.dll)\r\nnumbtn = 1\r\nstick2 = 0\r\n"
        "stick2dock = 1\r\nvisib = 1\r\nposbtn = " +
        std::to_string(m.left) + "," + std::to_string(m.bottom) + "\r\n";
    EXPECT_TRUE(WaitFor([&] { return PlugInList().find(docked) != std::string::npos; }, 10s)) << PlugInList();

    EXPECT_EQ(program.Quit(), 0);
    const std::string saved = PlugInList();
    EXPECT_EQ(saved,
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n\r\n" + docked);
    // The plug-in wrote its settings as it was unloaded.
    EXPECT_NE(testing_support::ReadBytes(program.File(L"Themes\\Test\\MODULES.INI")).find("Frees = 1"),
              std::string::npos);

    program.Start();
    main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    square = WaitForSquare();
    ASSERT_NE(square, nullptr) << "the theme brings the plug-in back";
    EXPECT_EQ(Rect(square).left, m.left);
    EXPECT_EQ(Rect(square).top, m.bottom);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(PlugInList(), saved) << "byte for byte";
}

TEST_F(PlugIns, UnloadingFromTheMenuTakesTheElementAway) {
    Install(L"TestSquare.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChoosePlugIn(main);
    ASSERT_NE(WaitForSquare(), nullptr);
    program.WaitForIdle();
    ChoosePlugIn(main); // checked now: unloads
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(PlugInList(), "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");
}

TEST_F(PlugIns, BrokenLibrariesAreReportedAndTheProgramRunsOn) {
    Install(L"NoFreePlug.dll");
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"NoFreePlug.dll"), std::wstring::npos) << box.text;
    EXPECT_NE(box.text.find(L"FreePlug"), std::wstring::npos) << box.text;
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(program.Quit(), 0);

    // One that crashes as it starts is unloaded; the program goes on.
    DeleteFileW(program.File(L"plugins\\NoFreePlug.dll").c_str());
    Install(L"InitCrashes.dll");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    program.WaitForIdle();
    ChoosePlugIn(main);
    box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"InitCrashes.dll crashed in InitPlug"), std::wstring::npos) << box.text;
    box.Press(IDOK);
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Quit(), 0);
}

TEST_F(PlugIns, AModuleWhoseLibraryIsGoneIsReported) {
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"),
                                "[Module1]\r\nname = Gone (Gone.dll)\r\nnumbtn = 1\r\n");
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.title, L"Warning");
    EXPECT_EQ(box.text, L"Plugins Gone (Gone.dll) not found !\n\rCheck your DLL in the plugins folder");
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

// Twenty plug-ins gone give one box, not twenty.
TEST_F(PlugIns, ManyModulesWhoseLibrariesAreGoneAreReportedInOneBox) {
    std::string list;
    for (int n = 1; n <= 20; ++n)
        list += "[Module" + std::to_string(n) + "]\r\nname = Gone" + std::to_string(n) + " (Gone" +
                std::to_string(n) + ".dll)\r\nnumbtn = " + std::to_string(n) + "\r\n";
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"), list);
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.title, L"Warning");
    EXPECT_EQ(box.text.find(L"Plugins not found !\n\rGone1 (Gone1.dll)\n\rGone2 (Gone2.dll)\n\r"), 0u)
        << box.text;
    EXPECT_NE(box.text.find(L"Gone15 (Gone15.dll)\n\rand 5 more\n\rCheck your DLLs in the plugins folder"),
              std::wstring::npos)
        << box.text;
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    program.WaitForIdle();
    EXPECT_EQ(FindMessageBox(program.ProcessId()).window, nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

TEST_F(PlugIns, AnElementOpensWithItsGroupAndFreesTheTilesDockedToItWhenUnloaded) {
    Install(L"TestSquare.dll");
    // Tile 1 is the plug-in's parent, its group closed; tile 3 is docked to the plug-in (number 2),
    // hidden with its group too.
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"),
                                TileListOf(TileSection(0, 1, -1, false, true, 300, 150) +
                                           TileSection(1, 3, 2, true, false, 300, 310)));
    testing_support::WriteBytes(
        program.File(L"Themes\\Test\\TQPLUG.INI"),
        "[Module1]\r\nname = testsquare (TESTSQUARE.DLL)\r\nnumbtn = 2\r\nstick2 = 1\r\n"
        "stick2dock = 0\r\nvisib = 0\r\nposbtn = 300,260\r\n");
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    HWND parent = WaitForTileWindowAt(program.ProcessId(), {300, 150});
    ASSERT_NE(parent, nullptr);
    program.WaitForIdle();
    ASSERT_EQ(ProcessWindows(program.ProcessId(), SquareClass, false).size(), 1u) << "loaded";
    EXPECT_TRUE(ShownWindows(program.ProcessId(), SquareClass).empty()) << "but hidden with its group";

    LeftClick(Centre(Rect(parent)));
    HWND square = WaitForSquare();
    ASSERT_NE(square, nullptr) << "a click on the parent opens the group";
    EXPECT_EQ(Rect(square).left, 300);
    EXPECT_EQ(Rect(square).top, 260);
    EXPECT_EQ(TileWindowAt(program.ProcessId(), {300, 310}), nullptr);

    // Unloaded, the tile docked to it comes out, free.
    ChoosePlugIn(main);
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_NE(WaitForTileWindowAt(program.ProcessId(), {300, 310}, 5s), nullptr);
    EXPECT_EQ(program.Quit(), 0);
    auto saved = SavedTileSections(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI")));
    ASSERT_TRUE(saved.count(3));
    EXPECT_EQ(saved[3]["stick2"], "-1");
    EXPECT_EQ(saved[3]["stick2dock"], "0");
    EXPECT_EQ(saved[3]["visib"], "1");
}

TEST_F(PlugIns, LoadingAnotherThemeUnloadsThePlugInsAfterSavingWhereTheyWere) {
    Install(L"TestSquare.dll");
    const std::string module =
        "\r\n[Module1]\r\nname = TestSquare (TestSquare.dll)\r\nnumbtn = 1\r\nstick2 = -1\r\n"
        "stick2dock = 0\r\nvisib = 1\r\nposbtn = 400,300\r\n";
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"), module);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_NE(WaitForSquare(), nullptr);
    // The Blue theme comes as an archive a second copy hands over; it has no plug-ins.
    const std::wstring archive = program.File(L"Blue.tlx");
    ASSERT_TRUE(
        CopyFileW((testing_support::TestDataFolder() + L"\\Blue.tlx").c_str(), archive.c_str(), FALSE));
    EXPECT_EQ(program.RunSecondCopy(L"\"" + archive + L"\""), 0);
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(program.ProcessId(), SquareClass, false).empty(); }));
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQPLUG.INI")),
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n" + module);
    // It wrote its settings into the theme it belonged to.
    EXPECT_NE(testing_support::ReadBytes(program.File(L"Themes\\Test\\MODULES.INI")).find("Frees = 1"),
              std::string::npos);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Blue\\TQPLUG.INI")),
              "#  TILESCAPE Modules List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n");
}

// The share of the picture's pixels (its fuchsia key colour aside) that the screen shows at the
// same place in the rectangle.
double ShownShare(const Picture& picture, RECT area) {
    const Picture screen = Screenshot(area);
    int compared = 0, same = 0;
    for (int y = 0; y < std::min(picture.height, screen.height); ++y)
        for (int x = 0; x < std::min(picture.width, screen.width); ++x) {
            if (picture.At(x, y) == 0xFF00FF)
                continue;
            ++compared;
            same += picture.At(x, y) == screen.At(x, y);
        }
    return compared ? double(same) / compared : 0;
}

// The program's own plug-ins with the Default theme: each loads from the menu (they are listed by
// file name, TQResCPU.dll before TQVWM.DLL) and shows its element drawn from the theme's picture.
TEST(PlugInsOfTheProgram, EachLoadsFromTheMenuWithTheDefaultThemesLookAndComesBackWithTheTheme) {
    ProgramUnderTest program("# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                             "current_skin = Default\r\n\r\n[Options]\r\n",
                             L"Default");
    struct Case {
        const wchar_t* formClass;
        const wchar_t* picture;
    } cases[] = {{L"TQResCPUForm", L"monitor.bmp"}, {L"TQVWMForm", L"pager.bmp"}};
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    RECT placed[2]{};
    for (int index = 0; index < 2; ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(testing::Message() << index);
        ASSERT_TRUE(ChoosePlugInItem(program, main, index, 2));
        HWND form = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            auto shown = ShownWindows(program.ProcessId(), c.formClass);
            form = shown.empty() ? nullptr : shown[0];
            return form != nullptr;
        }));
        const Picture picture = LoadPicture(program.File(std::wstring(L"Themes\\Default\\") + c.picture));
        ASSERT_GT(picture.width, 0);
        double share = 0;
        EXPECT_TRUE(WaitFor([&] { return (share = ShownShare(picture, Rect(form))) >= 0.5; }, 10s))
            << "only " << share << " of the picture shows";
        placed[index] = Rect(form);
    }
    EXPECT_EQ(program.Quit(), 0);
    const std::string saved = testing_support::ReadBytes(program.File(L"Themes\\Default\\TQPLUG.INI"));
    EXPECT_NE(saved.find("name = TileCPURes (TQResCPU.dll)"), std::string::npos) << saved;
    EXPECT_NE(saved.find("name = TileVWM (TQVWM.DLL)"), std::string::npos) << saved;

    // Started again, the theme brings both back where they were; unloaded, they go.
    program.Start();
    main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(testing::Message() << index);
        HWND form = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            auto shown = ShownWindows(program.ProcessId(), cases[index].formClass);
            form = shown.empty() ? nullptr : shown[0];
            return form != nullptr;
        }));
        const RECT now = Rect(form);
        EXPECT_TRUE(EqualRect(&placed[index], &now))
            << now.left << "," << now.top << " instead of " << placed[index].left << "," << placed[index].top;
    }
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(ChoosePlugInItem(program, main, index, 2));
        EXPECT_TRUE(WaitFor(
            [&] { return ProcessWindows(program.ProcessId(), cases[index].formClass, false).empty(); }));
    }
    EXPECT_EQ(program.Quit(), 0);
}

// A plain click on a plug-in is the plug-in's alone: the tile docked to it stays. A plug-in that
// holds other programs' windows hidden (a pager) stays shown when its parent's group closes.
TEST_F(PlugIns, APlainClickOnAPlugInOpensNoGroupAndAPagerIsNeverHiddenWithOne) {
    Install(L"TestSquare.dll");
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"),
                                TileListOf(TileSection(0, 1, -1, false, true, 300, 150) +
                                           TileSection(1, 3, 2, true, true, 300, 310)));
    testing_support::WriteBytes(
        program.File(L"Themes\\Test\\TQPLUG.INI"),
        "[Module1]\r\nname = TestSquare (TestSquare.dll)\r\nnumbtn = 2\r\nstick2 = 1\r\n"
        "stick2dock = 1\r\nvisib = 1\r\nposbtn = 300,260\r\n");
    testing_support::WriteBytes(program.File(L"Themes\\Test\\MODULES.INI"), "[TESTSQUARE]\r\nholds = 1\r\n");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    HWND parent = WaitForTileWindowAt(program.ProcessId(), {300, 150});
    ASSERT_NE(parent, nullptr);
    HWND square = WaitForSquare();
    ASSERT_NE(square, nullptr);
    ASSERT_NE(WaitForTileWindowAt(program.ProcessId(), {300, 310}), nullptr);

    LeftClick(Centre(Rect(square)));
    program.WaitForIdle();
    EXPECT_NE(TileWindowAt(program.ProcessId(), {300, 310}), nullptr)
        << "the click closed the plug-in's group";

    LeftClick(Centre(Rect(parent)));
    EXPECT_TRUE(WaitFor([&] {
        return TileWindowAt(program.ProcessId(), {300, 310}) == nullptr;
    })) << "the parent's group closes";
    program.WaitForIdle();
    EXPECT_TRUE(IsWindowVisible(square)) << "the pager went with it";
    EXPECT_EQ(program.Quit(), 0);
}

// The plug-in journal as the program leaves it: the name of a library, UTF-16.
std::wstring JournalOf(const ProgramUnderTest& program) {
    const std::string bytes = testing_support::ReadBytes(program.File(L"PlugIn.journal"));
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// A plug-in that never returns from InitPlug hangs the start once: the user ends the program,
// and the next start leaves the plug-in out, says so by name and keeps its entry.
TEST_F(PlugIns, APlugInThatHungTheStartIsLeftOutOnTheNextOne) {
    Install(L"InitHangs.dll");
    const std::string list = "[Module1]\r\nname = TestSquare (InitHangs.dll)\r\nnumbtn = 1\r\n";
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQPLUG.INI"), list);
    program.Start();
    // Hung while restoring it ("Loading Plugins ..." shows), the journal naming it.
    ASSERT_TRUE(WaitFor(
        [&] {
            HWND status = FindWindowW(L"TSplash", nullptr);
            return status && IsWindowVisible(status) && JournalOf(program) == L"InitHangs.dll";
        },
        60s));
    program.Kill();

    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"The plug-in InitHangs.dll took Tilescape down the last time it ran, so it is left "
                        L"out.\n\rChoose it in the Plugins submenu to try it again.");
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    program.WaitForIdle();
    EXPECT_EQ(FindMessageBox(program.ProcessId()).window, nullptr) << "told once";
    EXPECT_TRUE(ShownWindows(program.ProcessId(), SquareClass).empty());
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_NE(PlugInList().find("name = TestSquare (InitHangs.dll)\r\nnumbtn = 1\r\n"), std::string::npos)
        << PlugInList();
}

// A FreePlug that never returns does not keep the program: it ends after saving, and the plug-in
// is named for the next start.
TEST_F(PlugIns, AFreePlugThatNeverReturnsDoesNotHoldTheQuit) {
    Install(L"FreeHangs.dll");
    testing_support::WriteBytes(
        program.File(L"Themes\\Test\\TQPLUG.INI"),
        "[Module1]\r\nname = TestSquare (FreeHangs.dll)\r\nnumbtn = 1\r\nvisib = 1\r\nposbtn = 300,200\r\n");
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_NE(WaitForSquare(), nullptr);
    if (HWND window = FindMainWindow(program.ProcessId()))
        PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(60s), 2);
    EXPECT_NE(PlugInList().find("name = TestSquare (FreeHangs.dll)"), std::string::npos) << PlugInList();
    EXPECT_EQ(JournalOf(program), L"FreeHangs.dll");
}

} // namespace
} // namespace e2e
