// The embedded notification area against a stand-in for the Windows taskbar (shell_tray.exe,
// started beside this program): taking and giving back, the shapes and what the screen shows,
// Explorer restarts, the Shift drag, the hot key, and the give-back from a program that crashed.
#include "taskbar/SystemTray.h"

#include "../../e2e/helpers/ShellTrayWindows.h"

#include "support/ChildProcess.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"
#include "ui/Handles.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace taskbar;
using test_input::PumpUntil;

namespace {

using shell_tray::clockColour;
using shell_tray::iconColours;
using shell_tray::iconPitch;
using shell_tray::trayColour;

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

RECT BoundsOf(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return bounds;
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Waits until the screen shows the colour at the point (windows of another program paint in their
// own time).
::testing::AssertionResult ScreenShows(int x, int y, COLORREF colour) {
    if (PumpUntil([&] { return ScreenPixel(x, y) == colour; }, 5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows " << std::hex << ScreenPixel(x, y) << " at "
                                         << std::dec << x << "," << y << ", not " << std::hex << colour;
}

// The stand-in for the Windows taskbar: shell_tray.exe, or the same windows made by this thread.
// Under Wine a child window of another process inside a window of ours is never drawn (it stays
// black, and its picture reads black): what the screen shows of the tray, and the shapes made from
// its picture, are checked with the windows made by this thread; taking and giving back across
// processes with the program.
enum class Shell { OtherProcess, ThisThread };

class ShellFixture {
  public:
    explicit ShellFixture(Shell where = Shell::OtherProcess, int icons = 3) : where_(where) {
        if (where == Shell::ThisThread) {
            shell_tray::quitOnClose = false;
            started_ = shell_tray::RegisterClasses();
            process_.dwProcessId = GetCurrentProcessId();
            shell_tray::shell.iconCount = icons;
            if (started_)
                shell_tray::CreateShell();
        } else {
            std::wstring commandLine =
                L"\"" + ProgramFolder() + L"shell_tray.exe\" " + std::to_wstring(icons);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process_);
        }
        if (started_)
            PumpUntil([&] { return Refind() && IsWindowVisible(shell_); }, 10000);
    }
    ~ShellFixture() {
        if (!started_)
            return;
        if (where_ == Shell::ThisThread) {
            shell_tray::DestroyShell();
            return;
        }
        if (HWND window = ShellWindow())
            PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    ShellFixture(const ShellFixture&) = delete;
    ShellFixture& operator=(const ShellFixture&) = delete;

    bool Ready() const { return started_ && shell_ && tray_ && clock_; }
    // The fixture's Shell_TrayWnd now (a restart makes a new one).
    HWND ShellWindow() const {
        HWND candidate = nullptr;
        while ((candidate = FindWindowExW(nullptr, candidate, L"Shell_TrayWnd", nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner == process_.dwProcessId)
                return candidate;
        }
        return nullptr;
    }
    // Finds the windows again while the notification area is in the Windows taskbar.
    bool Refind() {
        shell_ = ShellWindow();
        tray_ = shell_ ? FindWindowExW(shell_, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
        clock_ = tray_ ? FindWindowExW(tray_, nullptr, L"TrayClockWClass", nullptr) : nullptr;
        return tray_ && clock_;
    }
    HWND shell() const { return shell_; }
    HWND tray() const { return tray_; }
    HWND clock() const { return clock_; }
    // The icon children of the tray window, left to right.
    std::vector<HWND> Icons() const {
        std::vector<HWND> icons;
        HWND child = nullptr;
        while ((child = FindWindowExW(tray_, child, L"ShellTrayFixtureIcon", nullptr)) != nullptr)
            icons.push_back(child);
        return icons;
    }
    void Command(WPARAM command) const {
        PostMessageW(ShellWindow(), RegisterWindowMessageW(L"ShellTrayFixtureCommand"), command, 0);
    }

  private:
    Shell where_;
    bool started_ = false;
    PROCESS_INFORMATION process_{};
    HWND shell_ = nullptr;
    HWND tray_ = nullptr;
    HWND clock_ = nullptr;
};

class FakeHost : public TrayHost {
  public:
    bool StatusWindowOpen() const override { return open; }
    void OpenStatusWindow() override { open = true; }
    void SetStatusText(const std::wstring& value) override { text = value; }
    void CloseStatusWindow() override { open = false; }
    COLORREF ShadowColour() const override { return RGB(100, 100, 100); }
    bool open = false;
    std::wstring text;
};

TaskbarSettings TraySettings(bool traytrans = false) {
    TaskbarSettings settings;
    settings.tray = true;
    settings.traytrans = traytrans;
    return settings;
}

POINT CentreOf(HWND window) {
    const RECT r = BoundsOf(window);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Ticks until no shape update is pending any more (at most the three steps of one update).
void TickShape(SystemTray& tray, int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
        tray.PositionWatch();
        test_input::PumpFor(20);
    }
}

bool ShapeHolds(HWND window, int x, int y) {
    ui::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, region.get()) == ERROR)
        return false;
    return PtInRegion(region.get(), x, y) != 0;
}

RECT ShapeBox(HWND window) {
    ui::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    RECT box{};
    if (GetWindowRgn(window, region.get()) != ERROR)
        GetRgnBox(region.get(), &box);
    return box;
}

// A bitmap file of one colour, 24 bits per pixel, bottom-up as bitmap files are.
std::string SolidBitmapFile(int width, int height, COLORREF colour) {
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * height);
    std::string bytes(54 + pixelBytes, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int index = 0; index < 4; ++index)
            bytes[at + index] = static_cast<char>(value >> (8 * index));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, pixelBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y) * stride + x * 3;
            bytes[at] = static_cast<char>(GetBValue(colour));
            bytes[at + 1] = static_cast<char>(GetGValue(colour));
            bytes[at + 2] = static_cast<char>(GetRValue(colour));
        }
    return bytes;
}

} // namespace

TEST(SystemTray, TakesTheNotificationAreaAndGivesItBackAtStop) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    EXPECT_FALSE(TaskbarHiddenAtStart());
    const RECT clockBefore = BoundsOf(shell.clock());
    const RECT trayBefore = BoundsOf(shell.tray());

    FakeHost host;
    TaskbarSettings settings = TraySettings();
    settings.trayx = 0;
    settings.trayy = 300;
    SystemTray tray(host, settings);
    EXPECT_FALSE(IsWindowVisible(tray.TrayForm()));
    tray.Start();
    ASSERT_TRUE(tray.Embedded());

    const HWND trayHost = GetParent(shell.tray());
    EXPECT_EQ(ClassOf(trayHost), SystemTray::TrayHostFormClass);
    EXPECT_EQ(GetParent(trayHost), tray.TrayForm());
    EXPECT_EQ(GetParent(shell.clock()), trayHost);
    EXPECT_FALSE(IsWindowVisible(shell.shell()));
    EXPECT_TRUE(IsWindowVisible(tray.TrayForm()));
    EXPECT_TRUE(IsWindowVisible(shell.tray()));
    // TrayForm: as wide as the screen, as high as the tray, at (-trayx, trayy).
    const RECT form = BoundsOf(tray.TrayForm());
    EXPECT_EQ(form.left, 0);
    EXPECT_EQ(form.top, 300);
    EXPECT_EQ(form.right - form.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(form.bottom - form.top, trayBefore.bottom - trayBefore.top);
    EXPECT_EQ(tray.TrayWindowPosition().y, 300);
    // The tray and its clock keep their places across the screen, now at the tray window's height.
    const RECT trayNow = BoundsOf(shell.tray());
    EXPECT_EQ(trayNow.left, trayBefore.left);
    EXPECT_EQ(trayNow.top, 300);
    const RECT clockNow = BoundsOf(shell.clock());
    EXPECT_EQ(clockNow.left - trayNow.left, clockBefore.left - trayBefore.left);
    EXPECT_EQ(clockNow.top - trayNow.top, clockBefore.top - trayBefore.top);
    EXPECT_TRUE(ScreenShows(CentreOf(shell.clock()).x, CentreOf(shell.clock()).y, clockColour));

    tray.Stop();
    EXPECT_EQ(GetParent(shell.tray()), shell.shell());
    EXPECT_EQ(GetParent(shell.clock()), shell.tray());
    EXPECT_FALSE(IsWindowVisible(tray.TrayForm()));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(shell.shell()) != 0; }));
    EXPECT_TRUE(PumpUntil([&] { return BoundsOf(shell.clock()).left == clockBefore.left; }));
    EXPECT_EQ(BoundsOf(shell.tray()).top, trayBefore.top);
}

TEST(SystemTray, ATaskbarHiddenAtStartStaysHiddenAfterStop) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    ShowWindow(shell.shell(), SW_HIDE);
    RecordTaskbarHiddenAtStart();
    EXPECT_TRUE(TaskbarHiddenAtStart());
    FakeHost host;
    TaskbarSettings settings = TraySettings();
    SystemTray tray(host, settings);
    tray.Start();
    EXPECT_EQ(GetParent(GetParent(shell.tray())), tray.TrayForm());
    tray.Stop();
    EXPECT_EQ(GetParent(shell.tray()), shell.shell());
    // The fixture handles its messages in order: once a later command is done, so is any show.
    const LONG left = BoundsOf(shell.tray()).left;
    shell.Command(1);
    ASSERT_TRUE(PumpUntil([&] { return BoundsOf(shell.tray()).left < left; }));
    EXPECT_FALSE(IsWindowVisible(shell.shell()));
}

TEST(SystemTray, WithTheTrayOffNothingShowsUntilTheHotKey) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings();
    settings.tray = false;
    settings.trayx = 5000; // beyond the screen: back to the left edge
    settings.trayy = 5000;
    SystemTray tray(host, settings);
    tray.Start();
    EXPECT_FALSE(IsWindowVisible(tray.TrayForm()));
    EXPECT_FALSE(IsWindowVisible(shell.shell()));
    const int trayHeight = BoundsOf(shell.tray()).bottom - BoundsOf(shell.tray()).top;
    EXPECT_EQ(settings.trayx, 0);
    EXPECT_EQ(settings.trayy, GetSystemMetrics(SM_CYSCREEN) - trayHeight);
    EXPECT_EQ(tray.TrayWindowPosition().x, 0);

    settings.trayx = 5000;
    tray.ToggleTray();
    EXPECT_TRUE(settings.tray);
    EXPECT_EQ(settings.trayx, 0);
    EXPECT_TRUE(IsWindowVisible(tray.TrayForm()));
    EXPECT_EQ(tray.TrayWindowPosition().x, 0);
    tray.ToggleTray();
    EXPECT_FALSE(settings.tray);
    EXPECT_FALSE(IsWindowVisible(tray.TrayForm()));
}

TEST(SystemTray, APlainShapeAroundTheTrayShowsItsIcons) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(false);
    SystemTray tray(host, settings);
    tray.Start();
    TickShape(tray, 1);
    const RECT trayBounds = BoundsOf(shell.tray());
    const RECT form = BoundsOf(tray.TrayForm());
    const RECT box = ShapeBox(tray.TrayForm());
    EXPECT_EQ(box.left, trayBounds.left - form.left - 6);
    EXPECT_EQ(box.right, (form.right - form.left) - 3);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, form.bottom - form.top + 4); // the window itself is as high as the tray

    const std::vector<HWND> icons = shell.Icons();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t index = 0; index < icons.size(); ++index)
        EXPECT_TRUE(ScreenShows(CentreOf(icons[index]).x, CentreOf(icons[index]).y, iconColours[index]))
            << index;
    // The tray's own background shows between the icons.
    const POINT between{BoundsOf(icons[0]).right + 2, CentreOf(icons[0]).y};
    EXPECT_TRUE(ScreenShows(between.x, between.y, trayColour));
    // Nothing of ours far left of the tray.
    EXPECT_FALSE(ShapeHolds(tray.TrayForm(), 10, 5));
}

TEST(SystemTray, TransparentTrayIsShapedToItsIconsOnTheThirdTick) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(true);
    settings.trayy = 200;
    SystemTray tray(host, settings);
    tray.Start();
    const std::vector<HWND> icons = shell.Icons();
    ASSERT_EQ(icons.size(), 3u);
    const RECT form = BoundsOf(tray.TrayForm());
    auto inForm = [&](POINT screen) { return POINT{screen.x - form.left, screen.y - form.top}; };
    const POINT icon = inForm(CentreOf(icons[1]));
    const POINT between = inForm(POINT{BoundsOf(icons[0]).right + 2, CentreOf(icons[0]).y});
    // The shape is made from the tray's picture: once it has painted in its new place.
    for (std::size_t index = 0; index < icons.size(); ++index)
        ASSERT_TRUE(ScreenShows(CentreOf(icons[index]).x, CentreOf(icons[index]).y, iconColours[index]));
    ASSERT_TRUE(ScreenShows(BoundsOf(icons[0]).right + 2, CentreOf(icons[0]).y, trayColour));
    ASSERT_TRUE(ScreenShows(BoundsOf(shell.tray()).left + 1, BoundsOf(shell.tray()).top + 1, trayColour));

    TickShape(tray, 2);
    EXPECT_TRUE(ShapeHolds(tray.TrayForm(), between.x, between.y)) << "shaped before the third tick";
    TickShape(tray, 1);
    EXPECT_TRUE(ShapeHolds(tray.TrayForm(), icon.x, icon.y));
    EXPECT_FALSE(ShapeHolds(tray.TrayForm(), between.x, between.y));

    for (std::size_t index = 0; index < icons.size(); ++index)
        EXPECT_TRUE(ScreenShows(CentreOf(icons[index]).x, CentreOf(icons[index]).y, iconColours[index]))
            << index;
    // What lies behind the part cut away repaints in its own time.
    const POINT screenBetween{BoundsOf(icons[0]).right + 2, CentreOf(icons[0]).y};
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(screenBetween.x, screenBetween.y) != trayColour; }, 5000));

    // Nothing changed: further ticks leave the shape alone.
    TickShape(tray, 3);
    EXPECT_FALSE(ShapeHolds(tray.TrayForm(), between.x, between.y));
}

// With a texture the tray window takes the texture's height and shape, and the icons' shape goes
// to the host window inside it.
TEST(SystemTray, ATextureBehindTheIconsShapesTheTrayWindow) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    testing_support::TempFolder folder;
    constexpr COLORREF textureColour = RGB(20, 120, 40);
    FakeHost host;
    TaskbarSettings settings = TraySettings(true);
    settings.SysText = folder.Write(L"systray.bmp", SolidBitmapFile(40, 36, textureColour));
    settings.shtray = true;
    settings.trayy = 200;
    SystemTray tray(host, settings);
    tray.Start();
    const std::vector<HWND> icons = shell.Icons();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t index = 0; index < icons.size(); ++index)
        ASSERT_TRUE(ScreenShows(CentreOf(icons[index]).x, CentreOf(icons[index]).y, iconColours[index]));
    ASSERT_TRUE(ScreenShows(BoundsOf(shell.tray()).left + 1, BoundsOf(shell.tray()).top + 1, trayColour));
    TickShape(tray, 3);

    const RECT form = BoundsOf(tray.TrayForm());
    const RECT trayBounds = BoundsOf(shell.tray());
    EXPECT_EQ(form.bottom - form.top, 36);
    // The texture, widened to the tray's width and its left part, lies right-aligned.
    const int textureLeft = (form.right - form.left) - (trayBounds.right - trayBounds.left + 10);
    EXPECT_TRUE(ShapeHolds(tray.TrayForm(), textureLeft + 1, 33));
    EXPECT_FALSE(ShapeHolds(tray.TrayForm(), textureLeft - 1, 33));
    EXPECT_TRUE(ScreenShows(form.left + textureLeft + 1, form.top + 33, textureColour));
    const HWND trayHost = GetParent(shell.tray());
    const POINT icon{CentreOf(icons[1]).x - form.left, CentreOf(icons[1]).y - form.top};
    const POINT between{BoundsOf(icons[0]).right + 2 - form.left, CentreOf(icons[0]).y - form.top};
    EXPECT_TRUE(ShapeHolds(trayHost, icon.x, icon.y));
    EXPECT_FALSE(ShapeHolds(trayHost, between.x, between.y));
    // Between the icons the texture shows (softened by the icons' shadow), not the tray.
    EXPECT_TRUE(PumpUntil(
        [&] { return ScreenPixel(form.left + between.x, form.top + between.y) != trayColour; }, 5000));
    tray.Stop();
}

TEST(SystemTray, ANewIconStartsAShapeUpdate) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(false);
    SystemTray tray(host, settings);
    tray.Start();
    TickShape(tray, 1);
    const RECT before = ShapeBox(tray.TrayForm());
    const LONG left = BoundsOf(shell.tray()).left;
    shell.Command(1);
    ASSERT_TRUE(PumpUntil([&] { return BoundsOf(shell.tray()).left == left - iconPitch; }));
    EXPECT_EQ(ShapeBox(tray.TrayForm()).left, before.left) << "moves only with the tick";
    TickShape(tray, 1);
    EXPECT_EQ(ShapeBox(tray.TrayForm()).left, before.left - iconPitch);
    const std::vector<HWND> icons = shell.Icons();
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_TRUE(ScreenShows(CentreOf(icons[3]).x, CentreOf(icons[3]).y, iconColours[3]));

    // While the status window is open (a drag), the update waits.
    shell.Command(1);
    ASSERT_TRUE(PumpUntil([&] { return BoundsOf(shell.tray()).left == left - 2 * iconPitch; }));
    host.open = true;
    TickShape(tray, 2);
    EXPECT_EQ(ShapeBox(tray.TrayForm()).left, before.left - iconPitch);
    host.open = false;
    TickShape(tray, 1);
    EXPECT_EQ(ShapeBox(tray.TrayForm()).left, before.left - 2 * iconPitch);
}

TEST(SystemTray, TakesTheTrayAgainAfterExplorerRestarted) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(false);
    SystemTray tray(host, settings);
    tray.Start();
    const HWND oldShell = shell.shell(), oldTray = shell.tray();
    ASSERT_EQ(GetParent(GetParent(oldTray)), tray.TrayForm());

    shell.Command(2); // the tray window hears "TaskbarCreated" itself
    ASSERT_TRUE(PumpUntil(
        [&] { return !IsWindow(oldTray) && shell.ShellWindow() && shell.ShellWindow() != oldShell; }));
    HWND newTray = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        const HWND trayHost = FindWindowExW(tray.TrayForm(), nullptr, SystemTray::TrayHostFormClass, nullptr);
        newTray = FindWindowExW(trayHost, nullptr, L"TrayNotifyWnd", nullptr);
        return newTray != nullptr;
    }));
    const HWND newShell = shell.ShellWindow();
    EXPECT_FALSE(IsWindowVisible(newShell));
    EXPECT_TRUE(IsWindowVisible(tray.TrayForm()));
    // A second report of the same restart (the main window passes it on too) changes nothing.
    tray.OnTaskbarCreated();
    EXPECT_EQ(GetParent(GetParent(newTray)), tray.TrayForm());

    tray.Stop();
    EXPECT_EQ(GetParent(newTray), newShell);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(newShell) != 0; }));
}

TEST(SystemTray, AShiftDragMovesTheTrayAndShowsWhereItIs) {
    ASSERT_TRUE(test_input::ReleaseHeldInput());
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(false);
    settings.trayy = 300;
    SystemTray tray(host, settings);
    tray.Start();
    TickShape(tray, 1);
    const RECT trayBefore = BoundsOf(shell.tray());
    // The margin of ours left of the tray.
    const POINT from{trayBefore.left - 3, trayBefore.top + 5};
    const POINT to{from.x - 100, from.y - 50};
    using namespace test_input;
    ASSERT_TRUE(XInput(XMoveOnto(from) + XKey("Shift_L", true) + XButton(1, true) +
                       XMove({from.x - 50, from.y - 25}) + XMove(to)));
    EXPECT_TRUE(PumpUntil([&] { return BoundsOf(shell.tray()).left == trayBefore.left - 100; }));
    EXPECT_TRUE(host.open);
    const RECT trayMoved = BoundsOf(shell.tray());
    const RECT form = BoundsOf(tray.TrayForm());
    const int x = GetSystemMetrics(SM_CXSCREEN) + form.left + trayMoved.left - trayMoved.right - 14;
    EXPECT_EQ(host.text, L"X = " + std::to_wstring(x) + L" Y = " + std::to_wstring(form.top));
    ASSERT_TRUE(XInput(XButton(1, false) + XKey("Shift_L", false)));
    EXPECT_TRUE(PumpUntil([&] { return !host.open; }));
    EXPECT_TRUE(WaitUntilReleased());
    EXPECT_EQ(form.top, 250);
    EXPECT_EQ(settings.trayx, 100);
    EXPECT_EQ(settings.trayy, 250);
    EXPECT_EQ(tray.TrayWindowPosition().x, -100);
    // A drag alone starts no shape update.
    const RECT box = ShapeBox(tray.TrayForm());
    TickShape(tray, 1);
    EXPECT_EQ(ShapeBox(tray.TrayForm()).left, box.left);
}

TEST(SystemTray, StartingAndStoppingLeavesNoObjectBehind) {
    ShellFixture shell(Shell::ThisThread);
    ASSERT_TRUE(shell.Ready());
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    TaskbarSettings settings = TraySettings(true);
    SystemTray tray(host, settings);
    auto cycle = [&] {
        tray.Start();
        TickShape(tray, 3);
        tray.Stop();
    };
    cycle();
    const unsigned before = testing_support::GdiObjects();
    for (int round = 0; round < 10; ++round)
        cycle();
    EXPECT_LE(testing_support::GdiObjects(), before + 2);
    EXPECT_EQ(GetParent(shell.tray()), shell.shell());
}

// Under plain Wine there is a "Shell_TrayWnd" of Wine's own without a notification area.
TEST(SystemTray, WithoutANotificationAreaNothingIsTakenOrShown) {
    HWND wines = FindWindowW(L"Shell_TrayWnd", nullptr);
    const bool winesVisible = wines && IsWindowVisible(wines);
    RecordTaskbarHiddenAtStart();
    EXPECT_TRUE(TaskbarHiddenAtStart());
    FakeHost host;
    TaskbarSettings settings = TraySettings(true);
    SystemTray tray(host, settings);
    tray.Start();
    EXPECT_FALSE(tray.Embedded());
    TickShape(tray, 3);
    tray.ToggleTray();
    tray.ToggleTray();
    EXPECT_FALSE(IsWindowVisible(tray.TrayForm()));
    tray.Stop();
    GiveBackTaskbarNow();
    if (wines) {
        EXPECT_EQ(IsWindowVisible(wines) != 0, winesVisible);
    }
}

// The child half of the crash test: takes the tray and dies of an access violation, with the
// crash handler the program installs.
TEST_CHILD(TrayCrash) {
    RecordTaskbarHiddenAtStart();
    FakeHost host;
    static TaskbarSettings settings = TraySettings(true);
    static SystemTray* tray = new SystemTray(host, settings);
    tray->Start();
    if (!tray->Embedded())
        return 2;
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
        GiveBackTaskbarNow();
        return EXCEPTION_EXECUTE_HANDLER;
    });
    *static_cast<volatile int*>(nullptr) = 1;
    return 3;
}

// The child half of the next crash test: dies at the moment the Windows taskbar is being hidden,
// as the shell fixture tells it. Its crash handler runs on a thread of its own, since the fixture
// waits for this thread's answer before it finishes hiding.
TEST_CHILD(TrayCrashWhileHiding) {
    RecordTaskbarHiddenAtStart();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpszClassName = L"ShellTrayFixtureListener";
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == RegisterWindowMessageW(L"ShellTrayFixtureHiding")) {
            CreateThread(
                nullptr, 0,
                [](void*) -> DWORD {
                    GiveBackTaskbarNow();
                    TerminateProcess(GetCurrentProcess(), 42);
                    return 0;
                },
                nullptr, 0, nullptr);
            Sleep(INFINITE);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    if (!RegisterClassExW(&windowClass) ||
        !CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         windowClass.hInstance, nullptr))
        return 2;
    FakeHost host;
    static TaskbarSettings settings = TraySettings(true);
    static SystemTray* tray = new SystemTray(host, settings);
    tray->Start();
    return 3; // the taskbar was never hidden
}

// A crash between hiding the Windows taskbar and noting what was taken still gives it back.
TEST(GiveBackTaskbarNow, ACrashWhileTheTaskbarIsBeingHiddenGivesItBack) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Ready());
    const HWND trayWindow = shell.tray();
    testing_support::ChildRun child("TrayCrashWhileHiding");
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.WaitForExit(), 42);
    ASSERT_TRUE(IsWindow(trayWindow));
    EXPECT_EQ(GetParent(trayWindow), shell.shell());
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(shell.shell()) != 0; }));
}

TEST(GiveBackTaskbarNow, RestoresTheTaskbarAfterACrash) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Ready());
    const HWND trayWindow = shell.tray();
    testing_support::ChildRun child("TrayCrash");
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.WaitForExit(), static_cast<long>(EXCEPTION_ACCESS_VIOLATION));

    ASSERT_TRUE(IsWindow(trayWindow)) << "the notification area went down with the crashed program";
    EXPECT_EQ(GetParent(trayWindow), shell.shell());
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(shell.shell()) != 0; }));
    EXPECT_TRUE(ScreenShows(CentreOf(shell.clock()).x, CentreOf(shell.clock()).y, clockColour));
}
