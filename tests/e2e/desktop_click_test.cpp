// Clicks on the bare desktop as a user makes them, and the desktop mouse hook library that brings
// them to the program: installed only when the settings ask for it, removed on quitting, and the
// program's refusal to start without the library.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include "base/Handles.h"
#include "hook/SharedBlock.h"
#include "menus/MenuCascade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;

namespace {

std::string Settings(const std::string& options) {
    return "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = "
           "Test\r\n\r\n[Options]\r\n" +
           options;
}

// The hook library's shared state as every process sees it; an empty block when none exists.
hook::SharedBlock HookState() {
    hook::SharedBlock copy{};
    base::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, hook::SharedBlockName));
    if (!mapping)
        return copy;
    if (const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof copy)) {
        std::memcpy(&copy, view, sizeof copy);
        UnmapViewOfFile(view);
    }
    return copy;
}

// A theme whose tile 1 at (300, 150) has its group, tile 2 at (300, 260), open.
const char* const OpenGroup =
    "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\n"
    "resolY= 768\r\nautoclose = 1\r\n\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n"
    "\r\n[App0]\r\nnumbtn = 1\r\nposbtn = 300,150\r\ncaption = Parent\r\n"
    "\r\n[App1]\r\nnumbtn = 2\r\nstick2 = 1\r\nvisib = 1\r\nposbtn = 300,260\r\n"
    "caption = Child\r\n";

const char* const DefaultThemeWithDesktopMenu =
    "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = Default\r\n\r\n[Options]\r\n"
    "deskpopup = 1\r\n";

void RightClick(POINT at) {
    PaceClick();
    XInput(XMove(at) + " button 3 down button 3 up");
    WaitUntilReleased();
}

// Whether the screen shows the first rows of the menu's top picture (its title aside) at the
// menu's place: the menu is not only there, it is drawn.
bool MenuTopShown(HWND menu, const Picture& top) {
    const RECT at = Rect(menu);
    const Picture screen = Screenshot({at.left, at.top, at.left + top.width, at.top + 6});
    int inside = 0, same = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width && x < top.width; ++x) {
            if (top.At(x, y) == 0xFF00FF)
                continue;
            ++inside;
            same += screen.At(x, y) == top.At(x, y);
        }
    return inside > 0 && same > inside * 95 / 100;
}

// Where no tile of the tests lies.
constexpr POINT BareDesktop{700, 500};

// Starts the program with the pointer resting on the bare desktop and waits until it is idle; the
// theme's menu top picture (empty when the program did not start).
Picture StartWithThePointerOnTheDesktop(ProgramUnderTest& program) {
    MoveMouse(BareDesktop.x, BareDesktop.y);
    program.Start();
    if (!program.WaitForMainWindow())
        return {};
    program.WaitForIdle();
    return LoadPicture(program.File(L"Themes\\Default\\menu-top.bmp"));
}

} // namespace

TEST(DesktopClick, TheHookIsInstalledWhileDeskpopupIsOn) {
    // The block outlives the programs that used it (Wine's desktop process keeps the library): a
    // count left by a program that is gone without removing its hook is started over by the next
    // install, one left by a program still running is added to.
    const hook::SharedBlock found = HookState();
    const bool reporterAlive =
        found.installCount > 0 &&
        IsWindow(static_cast<HWND>(LongToHandle(static_cast<LONG>(found.reportValue))));
    const int before = reporterAlive ? found.installCount : 0;
    {
        ProgramUnderTest program(Settings("deskpopup = 0\r\n"));
        program.Start();
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        EXPECT_EQ(HookState().installCount, found.installCount);
        EXPECT_EQ(program.Quit(), 0);
    }
    ProgramUnderTest program(Settings("deskpopup = 1\r\n"));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    const hook::SharedBlock installed = HookState();
    EXPECT_EQ(installed.installCount, before + 1);
    EXPECT_NE(installed.hookHandle, 0u);
    EXPECT_EQ(installed.reportValue, reporterAlive ? found.reportValue : HandleToULong(main));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(HookState().installCount, before);
}

TEST(DesktopClick, WithoutTheHookLibraryTheProgramSaysWhyAndEnds) {
    const std::string settings = Settings("deskpopup = 1\r\n");
    ProgramUnderTest program(settings);
    ASSERT_TRUE(DeleteFileW(program.File(L"TLXHOOK.DLL").c_str()));
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(L"TLXHOOK.DLL is missing"), std::wstring::npos) << box.text;
    box.Press(IDOK);
    EXPECT_EQ(program.WaitForExit(), 1);
    // Nothing was started: no main window, no settings written.
    EXPECT_EQ(FindMainWindow(program.ProcessId()), nullptr);
    EXPECT_EQ(program.Settings(), settings);
    EXPECT_FALSE(std::filesystem::exists(program.File(L"Tilescape.ini.tlxnew")));
}

// The road of a click from the desktop's process to the program: with autoclose, a left click on
// the bare desktop closes the open groups.
TEST(DesktopClick, ALeftClickOnTheBareDesktopClosesTheOpenGroup) {
    ProgramUnderTest program(Settings("deskpopup = 1\r\n"));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), OpenGroup);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return TileWindowAt(program.ProcessId(), {300, 260}) != nullptr; }));
    program.WaitForIdle();
    ASSERT_EQ(WindowFromPoint(BareDesktop), GetDesktopWindow());

    LeftClick(BareDesktop);
    EXPECT_TRUE(WaitFor([&] { return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr; }, 5s));
    EXPECT_NE(TileWindowAt(program.ProcessId(), {300, 150}), nullptr);
    EXPECT_EQ(program.Quit(), 0);
}

// The desktop menu as a user opens it, clicking at the X server: a right click on the bare desktop
// opens it at the pointer, or as near as the work area lets it near the right and bottom edges,
// in place of the one open before; a left click on the bare desktop closes it.
TEST(DesktopClick, ARightClickOpensTheDesktopMenuAtThePointerAndALeftClickClosesIt) {
    ProgramUnderTest program(DefaultThemeWithDesktopMenu, L"Default");
    const Picture top = StartWithThePointerOnTheDesktop(program);
    ASSERT_GT(top.height, 6);
    const DWORD id = program.ProcessId();
    auto waitForOneMenu = [&] {
        std::vector<HWND> shown;
        WaitFor([&] { return (shown = ShownWindows(id, menus::MenuWindowClass)).size() == 1; }, 10s);
        return shown.size() == 1 ? shown.front() : nullptr;
    };
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const POINT open{300, 100};
    const POINT corner{workArea.right - 10, workArea.bottom - 10};
    for (POINT at : {open, corner, BareDesktop})
        ASSERT_EQ(WindowFromPoint(at), GetDesktopWindow())
            << at.x << "," << at.y << " is not bare desktop (the desktop window is "
            << Rect(GetDesktopWindow()).right << "x" << Rect(GetDesktopWindow()).bottom << ")";

    RightClick(open);
    HWND menu = waitForOneMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Rect(menu).left, open.x);
    EXPECT_EQ(Rect(menu).top, open.y);
    EXPECT_TRUE(WaitFor([&] { return MenuTopShown(menu, top); }, 5s));

    RightClick(corner);
    ASSERT_TRUE(
        WaitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu) || Rect(menu).left != open.x; }));
    menu = waitForOneMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Rect(menu).right, workArea.right);
    EXPECT_EQ(Rect(menu).bottom, workArea.bottom);
    EXPECT_TRUE(WaitFor([&] { return MenuTopShown(menu, top); }, 5s));

    LeftClick(BareDesktop);
    EXPECT_TRUE(WaitFor([&] { return ShownWindows(id, menus::MenuWindowClass).empty(); }, 5s));
    EXPECT_EQ(program.Quit(), 0);
}

// The keyboard's way to the desktop menu: the menu key, and Shift+F10, with the bare desktop in
// front open the desktop menu at the pointer; Escape closes it.
TEST(DesktopClick, TheMenuKeyAndShiftF10OverTheDesktopOpenTheDesktopMenuAtThePointer) {
    ProgramUnderTest program(DefaultThemeWithDesktopMenu, L"Default");
    const Picture top = StartWithThePointerOnTheDesktop(program);
    ASSERT_GT(top.height, 6);
    const DWORD id = program.ProcessId();
    // A click puts the bare desktop in front.
    LeftClick(BareDesktop);
    const POINT open{300, 100};
    ASSERT_EQ(WindowFromPoint(open), GetDesktopWindow());
    ASSERT_TRUE(PointerTo(open));
    const std::vector<std::string> presses[] = {
        {"Menu"},
        {"Shift_L", "F10"},
    };
    for (const std::vector<std::string>& keys : presses) {
        SCOPED_TRACE(keys.back());
        std::string actions;
        for (const std::string& key : keys)
            actions += test_input::XKey(key, true);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            actions += test_input::XKey(*key, false);
        XInput(actions);
        std::vector<HWND> shown;
        ASSERT_TRUE(
            WaitFor([&] { return (shown = ShownWindows(id, menus::MenuWindowClass)).size() == 1; }, 10s));
        EXPECT_EQ(Rect(shown.front()).left, open.x);
        EXPECT_EQ(Rect(shown.front()).top, open.y);
        EXPECT_TRUE(WaitFor([&] { return MenuTopShown(shown.front(), top); }, 5s));
        XInput(test_input::XKey("Escape", true) + test_input::XKey("Escape", false));
        EXPECT_TRUE(WaitFor([&] { return ShownWindows(id, menus::MenuWindowClass).empty(); }, 5s));
    }
    EXPECT_EQ(program.Quit(), 0);
}
