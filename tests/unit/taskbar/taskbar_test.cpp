// The running taskbar with real windows: task tiles come and go with the windows, follow their
// titles, mark the active one, group a program's windows, park minimized windows away and bring
// them back, and act on presses and on the window menu's commands.
#include "taskbar/Taskbar.h"

#include "base/Handles.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "support/Drops.h"
#include "support/HandleCounts.h"
#include "support/TaskWindowFixture.h"
#include "support/TempFolder.h"
#include "taskbar/TaskWindows.h"
#include "ui/Form.h"

#include "support/Pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace taskbar;

namespace {

using testing_support::PumpUntil;

void Pump() {
    testing_support::PumpQueued();
}

// What the program around the taskbar is asked to do, recorded.
class RecordingHost : public TaskbarHost {
  public:
    RecordingHost() : main_(MainOptions()) {}

    HWND MainWindow() const override { return main_.Handle(); }
    std::wstring ThemeFolder() const override { return themeFolder; }
    bool MenusVisible() const override { return menusVisible; }
    void CloseAllMenus() override {
        ++menusClosed;
        menusVisible = false;
    }
    void OpenTaskList(const std::wstring& initText, bool browseFolders, const RECT& tileWindow) override {
        taskList = initText;
        taskListBrowse = browseFolders;
        taskListAnchor = tileWindow;
    }
    void HideMenus() override { ++menusHidden; }
    void StartDesktopTileFromTask(const DesktopTileFromTask& tile) override { desktopTile = tile; }
    void DragDesktopTile(ui::ShiftState) override { ++dragSteps; }
    void EndDesktopTileDrag(ui::ShiftState) override { ++dragEnds; }
    bool TileHover() const override { return false; }
    SIZE RecordedResolution() const override { return SIZE{0, 0}; }
    bool DialogOpen() const override { return dialogOpen; }
    void SaveAppsReporting() override { ++saves; }
    const ui::ImageList* MenuImages() const override { return nullptr; }
    ui::MenuLook OwnMenuLook() const override { return ui::MenuLook::Plain; }
    bool StatusWindowOpen() const override { return false; }
    void OpenStatusWindow() override {}
    void SetStatusText(const std::wstring&) override {}
    void CloseStatusWindow() override {}
    COLORREF ShadowColour() const override { return RGB(100, 100, 100); }
    void ReserveWorkArea(const std::optional<RECT>& area) override { workAreas.push_back(area); }

    std::wstring themeFolder;
    bool menusVisible = false;
    bool dialogOpen = false;
    int menusClosed = 0, menusHidden = 0, dragSteps = 0, dragEnds = 0, saves = 0;
    std::wstring taskList;
    bool taskListBrowse = false;
    RECT taskListAnchor{};
    std::optional<DesktopTileFromTask> desktopTile;
    std::vector<std::optional<RECT>> workAreas;

  private:
    static ui::FormOptions MainOptions() {
        ui::FormOptions options;
        options.caption = L"main";
        return options;
    }
    ui::Form main_;
};

// An application window of this process.
class AppWindow : public ui::Form {
  public:
    explicit AppWindow(const wchar_t* caption, POINT at = {200, 150}) : ui::Form(Options(caption, at)) {
        Show(false);
    }

  private:
    static ui::FormOptions Options(const wchar_t* caption, POINT at) {
        ui::FormOptions options;
        options.caption = caption;
        options.borderless = false;
        options.toolWindow = false;
        options.bounds = RECT{at.x, at.y, at.x + 240, at.y + 160};
        return options;
    }
};

using testing_support::TaskWindow;

// The taskbar with settings made for the tests: a horizontal bar at the bottom, no textures.
class TaskbarTest : public ::testing::Test {
  protected:
    TaskbarTest() {
        TaskbarSettings& settings = bar.Settings();
        settings = DefaultTaskbarSettings(SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        settings.caption = true;
        settings.space = 2;
        settings.OfX = 10;
        settings.OfY = -1;
        settings.MaxTaskW = 120;
    }
    ~TaskbarTest() override {
        if (bar.Running())
            bar.Stop();
    }

    std::optional<TaskView> TaskOf(HWND window) const {
        for (const TaskView& view : bar.Tasks())
            if (view.window == window || std::count(view.members.begin(), view.members.end(), window))
                return view;
        return std::nullopt;
    }
    // Ticks until the condition holds (each tick as the timer would run it).
    bool TickUntil(const std::function<bool()>& done) {
        return PumpUntil([&] {
            bar.Tick();
            return done();
        });
    }
    static HWND TileOf(const TaskView& view) { return GetWindow(view.form, GW_CHILD); }
    static void Press(const TaskView& view, WPARAM keys, UINT message = WM_LBUTTONDOWN) {
        SendMessageW(TileOf(view), message, keys, MAKELPARAM(5, 5));
        SendMessageW(TileOf(view), WM_LBUTTONUP, keys & ~MK_LBUTTON, MAKELPARAM(5, 5));
    }

    RecordingHost host;
    Taskbar bar{host};
};

} // namespace

TEST_F(TaskbarTest, TilesComeAndGoWithTheWindowsAndFollowTheirTitles) {
    bar.Start();
    AppWindow first(L"first task");
    AppWindow second(L"second task");
    AppWindow tool(L"tool");
    SetWindowLongPtrW(tool.Handle(), GWL_EXSTYLE,
                      GetWindowLongPtrW(tool.Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    AppWindow third(L"third task");
    ASSERT_TRUE(TickUntil(
        [&] { return TaskOf(first.Handle()) && TaskOf(second.Handle()) && TaskOf(third.Handle()); }));
    EXPECT_FALSE(TaskOf(tool.Handle()));

    const TaskView one = *TaskOf(first.Handle()), two = *TaskOf(second.Handle()),
                   three = *TaskOf(third.Handle());
    EXPECT_EQ(one.caption, L"first task");
    // One borderless tool window of ours per tile, shown, and never a task itself.
    for (const TaskView& view : {one, two, three}) {
        EXPECT_TRUE(IsWindowVisible(view.form));
        EXPECT_TRUE(GetWindowLongPtrW(view.form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(IsTaskWindow(view.form));
        EXPECT_NE(TileOf(view), nullptr);
    }
    // Tags tell the tiles apart.
    EXPECT_NE(one.tag, two.tag);
    EXPECT_NE(two.tag, three.tag);
    // Side by side from the start point in the system's order of the windows, the bar at the
    // bottom of the screen.
    std::vector<TaskView> row{one, two, three};
    std::sort(row.begin(), row.end(),
              [](const TaskView& a, const TaskView& b) { return a.position.x < b.position.x; });
    for (const TaskView& view : row) {
        RECT tile{};
        GetWindowRect(view.form, &tile);
        EXPECT_EQ(tile.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(tile.left, view.position.x);
    }
    EXPECT_EQ(row[0].position.x, 10);
    const int step = row[1].position.x - row[0].position.x;
    EXPECT_EQ(step, 122);
    EXPECT_EQ(row[2].position.x - row[1].position.x, step);
    // The start point the user left automatic stays so, to be saved as it was read.
    EXPECT_EQ(bar.Settings().OfY, -1);

    SetWindowTextW(first.Handle(), L"first task, renamed");
    EXPECT_TRUE(TickUntil([&] { return TaskOf(first.Handle())->caption == L"first task, renamed"; }))
        << TaskOf(first.Handle())->caption;

    // A window that goes takes its tile along; the tiles after it close the gap.
    const HWND goneForm = row[1].form;
    const HWND rightmost = row[2].window;
    DestroyWindow(row[1].window);
    ASSERT_TRUE(TickUntil([&] { return TaskOf(rightmost)->position.x == row[1].position.x; }));
    EXPECT_FALSE(IsWindow(goneForm));
    RECT moved{};
    GetWindowRect(TaskOf(rightmost)->form, &moved);
    EXPECT_EQ(moved.left, row[1].position.x);

    // Maximized windows stop above the strip, as at the Windows taskbar.
    ASSERT_FALSE(host.workAreas.empty());
    ASSERT_TRUE(host.workAreas.back().has_value());
    RECT firstTile{};
    GetWindowRect(TaskOf(rightmost)->form, &firstTile);
    EXPECT_EQ(host.workAreas.back()->bottom, firstTile.top);
    EXPECT_EQ(host.workAreas.back()->top, 0);
    EXPECT_EQ(host.workAreas.back()->right, GetSystemMetrics(SM_CXSCREEN));

    // Stopping removes every tile and gives the screen back.
    const HWND firstForm = TaskOf(rightmost)->form;
    bar.Stop();
    EXPECT_TRUE(bar.Tasks().empty());
    EXPECT_FALSE(IsWindow(firstForm));
    EXPECT_FALSE(host.workAreas.back().has_value());
}

TEST_F(TaskbarTest, AVerticalBarAtTheBottomGrowsUpward) {
    TaskbarSettings& settings = bar.Settings();
    settings.vertical = true;
    settings.OfX = 5000; // beyond the screen: the bar comes back to its right edge
    const int ofY = GetSystemMetrics(SM_CYSCREEN) - 60;
    settings.OfY = ofY;
    bar.Start();
    AppWindow first(L"lower");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(first.Handle()).has_value(); }));
    AppWindow second(L"upper");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(second.Handle()).has_value(); }));
    const TaskView lower = *TaskOf(first.Handle()), upper = *TaskOf(second.Handle());
    RECT a{}, b{};
    GetWindowRect(lower.form, &a);
    GetWindowRect(upper.form, &b);
    EXPECT_EQ(a.top, ofY);
    EXPECT_EQ(a.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(b.left, a.left);
    EXPECT_EQ(b.bottom + settings.space, a.top);
    // The repaired start point is what the settings keep.
    EXPECT_EQ(settings.OfX, a.left);
    EXPECT_EQ(settings.OfY, a.top);
}

TEST_F(TaskbarTest, ATickWithNothingChangedTouchesNoTile) {
    bar.Start();
    AppWindow first(L"quiet one"), second(L"quiet two");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(first.Handle()) && TaskOf(second.Handle()); }));
    bar.Tick();
    Pump();
    // Nothing is waiting to be painted after a tick that found nothing new.
    bar.Tick();
    for (HWND window : {first.Handle(), second.Handle()}) {
        RECT dirty{};
        EXPECT_FALSE(GetUpdateRect(TileOf(*TaskOf(window)), &dirty, FALSE));
    }
}

TEST_F(TaskbarTest, WindowsOfOneProgramShareAGroupTileThatFallsBackToASingleTask) {
    bar.Settings().grouptask = true;
    bar.Start();
    TaskWindow a(L"letter.txt - Writer");
    ASSERT_NE(a.Window(), nullptr) << "the task window program did not start";
    ASSERT_TRUE(TickUntil([&] { return TaskOf(a.Window()).has_value(); }));
    const TaskView single = *TaskOf(a.Window());
    EXPECT_EQ(single.caption, L"letter.txt - Writer");

    TaskWindow b(L"notes.txt - Writer");
    ASSERT_TRUE(TickUntil([&] {
        auto view = TaskOf(b.Window());
        return view && view->members.size() == 2;
    }));
    EXPECT_EQ(TaskOf(b.Window())->caption, L"2 : Writer");
    TaskWindow c(L"todo.txt - Writer");
    ASSERT_NE(c.Window(), nullptr) << "the task window program did not start";
    ASSERT_TRUE(TickUntil([&] {
        auto view = TaskOf(c.Window());
        return view && view->members.size() == 3;
    })) <<
        [&] {
            // What the bar made of it, should it not join.
            auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
            const auto view = TaskOf(c.Window());
            std::string seen = view ? "a task of " + narrow(view->exePath) + " with " +
                                          std::to_string(view->members.size()) + " members"
                                    : std::string("no task");
            const auto group = TaskOf(a.Window());
            return seen + "; the group: " + (group ? narrow(group->exePath) : std::string("none"));
        }();
    TaskView group = *TaskOf(b.Window());
    EXPECT_EQ(group.window, nullptr);
    EXPECT_EQ(group.form, single.form); // the first window's tile became the group
    EXPECT_EQ(group.caption, L"3 : Writer");
    EXPECT_EQ(group.hint, L"Writer");
    EXPECT_EQ(group.members, (std::vector<HWND>{a.Window(), b.Window(), c.Window()}));
    // Windows of this program are no part of it.
    AppWindow own(L"own - Writer");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(own.Handle()).has_value(); }));
    EXPECT_EQ(TaskOf(own.Handle())->window, own.Handle());

    // A press lists the members in a menu above the tile.
    Press(group, MK_LBUTTON);
    EXPECT_EQ(host.taskList, L"TQ/TASK," + std::to_wstring(reinterpret_cast<std::uintptr_t>(a.Window())) +
                                 L"," + std::to_wstring(reinterpret_cast<std::uintptr_t>(b.Window())) + L"," +
                                 std::to_wstring(reinterpret_cast<std::uintptr_t>(c.Window())));
    EXPECT_FALSE(host.taskListBrowse);
    RECT form{};
    GetWindowRect(group.form, &form);
    EXPECT_TRUE(EqualRect(&host.taskListAnchor, &form));
    // With a menu shown, the press closes the menus instead.
    host.menusVisible = true;
    host.taskList.clear();
    Press(group, MK_LBUTTON);
    EXPECT_EQ(host.menusClosed, 1);
    EXPECT_TRUE(host.taskList.empty());

    // Two members closing in one tick both leave; the last one left is a single task again.
    a.Close();
    b.Close();
    ASSERT_TRUE(TickUntil([&] {
        auto view = TaskOf(c.Window());
        return view && view->window == c.Window();
    }));
    const TaskView back = *TaskOf(c.Window());
    EXPECT_TRUE(back.members.empty());
    EXPECT_EQ(back.caption, L"todo.txt - Writer");
    EXPECT_EQ(back.form, single.form);
}

TEST_F(TaskbarTest, AGroupWhoseWindowsAllWentLeavesEvenWhileItsProgramRuns) {
    bar.Settings().grouptask = true;
    bar.Start();
    std::optional<TaskWindow> a(std::in_place, L"one - Writer");
    std::optional<TaskWindow> b(std::in_place, L"two - Writer");
    ASSERT_NE(b->Window(), nullptr);
    ASSERT_TRUE(TickUntil([&] {
        auto view = TaskOf(b->Window());
        return view && view->members.size() == 2;
    }));
    const HWND groupForm = TaskOf(a->Window())->form;
    // Both go, and another window of the program comes, before the next tick.
    a.reset();
    b.reset();
    TaskWindow c(L"three - Writer");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(c.Window()).has_value(); }));
    bar.Tick();
    int tilesOfTheProgram = 0;
    for (const TaskView& view : bar.Tasks())
        tilesOfTheProgram += view.exePath == TaskOf(c.Window())->exePath;
    EXPECT_EQ(tilesOfTheProgram, 1);
    // The new window has a tile of its own, not a group of one.
    const TaskView view = *TaskOf(c.Window());
    EXPECT_EQ(view.window, c.Window());
    EXPECT_TRUE(view.members.empty());
    EXPECT_EQ(view.caption, L"three - Writer");
    EXPECT_FALSE(IsWindow(groupForm));
}

TEST_F(TaskbarTest, TheActiveMarkFollowsTheForegroundWindow) {
    bar.Start();
    AppWindow first(L"first"), second(L"second");
    SetForegroundWindow(first.Handle());
    ASSERT_TRUE(TickUntil([&] {
        auto one = TaskOf(first.Handle()), two = TaskOf(second.Handle());
        return one && two && one->active && !two->active;
    }));
    SetForegroundWindow(second.Handle());
    EXPECT_TRUE(
        TickUntil([&] { return !TaskOf(first.Handle())->active && TaskOf(second.Handle())->active; }));
    EXPECT_EQ(bar.LastForegroundWindow(), GetForegroundWindow());

    // A dialog of the active window in front keeps its task active.
    ui::FormOptions dialogOptions;
    dialogOptions.caption = L"dialog";
    dialogOptions.borderless = false;
    dialogOptions.toolWindow = false;
    dialogOptions.owner = second.Handle();
    ui::Form dialog(dialogOptions);
    dialog.Show(true);
    SetForegroundWindow(dialog.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog.Handle(); }));
    for (int i = 0; i < 3; ++i)
        bar.Tick();
    EXPECT_TRUE(TaskOf(second.Handle())->active);
}

TEST_F(TaskbarTest, AMinimizedWindowIsParkedAwayAndAlwaysComesBack) {
    bar.Start();
    AppWindow window(L"to be parked", POINT{150, 120});
    SetForegroundWindow(window.Handle());
    ASSERT_TRUE(TickUntil([&] { return TaskOf(window.Handle()) && TaskOf(window.Handle())->active; }));
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);

    ShowWindow(window.Handle(), SW_MINIMIZE);
    RECT minimized{};
    GetWindowRect(window.Handle(), &minimized);
    ASSERT_TRUE(TickUntil([&] { return !TaskOf(window.Handle())->active; }));
    RECT parked{};
    GetWindowRect(window.Handle(), &parked);
    EXPECT_EQ(parked.left, minimized.left + 3 * w);
    EXPECT_EQ(parked.top, minimized.top + 3 * h);

    // The taskbar stops with the window still away: it is brought back.
    bar.Stop();
    RECT back{};
    GetWindowRect(window.Handle(), &back);
    EXPECT_EQ(back.left, minimized.left);
    EXPECT_EQ(back.top, minimized.top);
}

TEST_F(TaskbarTest, AnotherProgramsWindowIsFollowedParkedAndBroughtBack) {
    bar.Start();
    TaskWindow other(L"other program", {.at = POINT{220, 140}});
    ASSERT_NE(other.Window(), nullptr) << "the task window program did not start";
    SetForegroundWindow(other.Window());
    ASSERT_TRUE(TickUntil([&] { return TaskOf(other.Window()) && TaskOf(other.Window())->active; }));
    ASSERT_TRUE(other.SetTitle(L"other program, new title"));
    ASSERT_TRUE(TickUntil([&] { return TaskOf(other.Window())->caption == L"other program, new title"; }));

    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    other.Minimize();
    // The other program minimizes its window in its own time: once it has handled what was posted
    // to it, the window has its minimized place.
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(other.Window()) != FALSE; }));
    ASSERT_TRUE(testing_support::HandledPostedMessages(other.Window()));
    RECT minimized{};
    GetWindowRect(other.Window(), &minimized);
    ASSERT_TRUE(TickUntil([&] {
        RECT at{};
        GetWindowRect(other.Window(), &at);
        return at.left == minimized.left + 3 * w && at.top == minimized.top + 3 * h;
    }));
    bar.Stop();
    EXPECT_TRUE(PumpUntil([&] {
        RECT at{};
        GetWindowRect(other.Window(), &at);
        return at.left == minimized.left && at.top == minimized.top;
    }));
}

TEST_F(TaskbarTest, AWindowFoundFarAwayAfterItLostTheFocusIsMovedBack) {
    bar.Start();
    AppWindow window(L"far away"), other(L"other");
    SetForegroundWindow(window.Handle());
    ASSERT_TRUE(TickUntil([&] { return TaskOf(window.Handle()) && TaskOf(window.Handle())->active; }));
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window.Handle(), nullptr, 100 + 3 * w, 80 + 3 * h, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(TickUntil([&] { return !TaskOf(window.Handle())->active; }));
    RECT at{};
    GetWindowRect(window.Handle(), &at);
    EXPECT_EQ(at.left, 100);
    EXPECT_EQ(at.top, 80);
}

TEST_F(TaskbarTest, PressesActivateMinimizeRestoreAndClose) {
    bar.Start();
    AppWindow first(L"press me"), second(L"other");
    std::optional<AppWindow> third(std::in_place, L"close me");
    SetForegroundWindow(second.Handle());
    ASSERT_TRUE(TickUntil([&] {
        return TaskOf(first.Handle()) && TaskOf(third->Handle()) && TaskOf(second.Handle())->active;
    }));

    // A press on an inactive task brings its window to the front.
    Press(*TaskOf(first.Handle()), MK_LBUTTON);
    ASSERT_TRUE(
        TickUntil([&] { return GetForegroundWindow() == first.Handle() && TaskOf(first.Handle())->active; }));
    // A press on the active task minimizes it.
    Press(*TaskOf(first.Handle()), MK_LBUTTON);
    ASSERT_TRUE(TickUntil([&] { return IsIconic(first.Handle()) && !TaskOf(first.Handle())->active; }));
    // A press on the minimized task restores it and makes it active.
    Press(*TaskOf(first.Handle()), MK_LBUTTON);
    ASSERT_TRUE(
        TickUntil([&] { return !IsIconic(first.Handle()) && GetForegroundWindow() == first.Handle(); }));
    EXPECT_TRUE(TaskOf(first.Handle())->active);

    // A double click on a single task only hides the menus (its first press has acted).
    Press(*TaskOf(first.Handle()), MK_LBUTTON, WM_LBUTTONDBLCLK);
    EXPECT_EQ(host.menusHidden, 1);

    // Ctrl and a press close the window.
    const HWND closing = third->Handle();
    Press(*TaskOf(closing), MK_LBUTTON | MK_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(closing); }));
    EXPECT_TRUE(TickUntil([&] { return !TaskOf(closing); }));

    // Other buttons and keys do nothing here.
    Press(*TaskOf(second.Handle()), MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    SendMessageW(TileOf(*TaskOf(second.Handle())), WM_MBUTTONDOWN, MK_MBUTTON, 0);
    bar.Tick();
    EXPECT_FALSE(IsIconic(second.Handle()));
    EXPECT_TRUE(IsWindow(second.Handle()));
}

TEST_F(TaskbarTest, ShiftAndAPressMakeADesktopTileThatTheTaskTileDrags) {
    // Transparent task tiles draw with the key colour; the new tile takes the colour they show.
    bar.Settings().transp = true;
    bar.Settings().Color = RGB(44, 95, 158);
    bar.Start();
    AppWindow window(L"make me a tile");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(window.Handle()).has_value(); }));
    const TaskView view = *TaskOf(window.Handle());
    const HWND tile = TileOf(view);
    // Moves before the press drag nothing.
    SendMessageW(tile, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(6, 6));
    EXPECT_EQ(host.dragSteps, 0);

    SendMessageW(tile, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 5));
    ASSERT_TRUE(host.desktopTile.has_value());
    EXPECT_EQ(host.desktopTile->caption, L"make me a tile");
    EXPECT_EQ(host.desktopTile->color, RGB(44, 95, 158));
    EXPECT_EQ(host.desktopTile->position.x, view.position.x);
    EXPECT_EQ(host.desktopTile->position.y, view.position.y);
    EXPECT_TRUE(base::EqualsIgnoreCase(host.desktopTile->path, base::ProgramPath()))
        << host.desktopTile->path;
    SendMessageW(tile, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(9, 9));
    SendMessageW(tile, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(19, 9));
    SendMessageW(tile, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(19, 9));
    EXPECT_EQ(host.dragSteps, 2);
    EXPECT_EQ(host.dragEnds, 1);
    // The drag is over: further moves and releases are the task tile's own.
    SendMessageW(tile, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(9, 9));
    SendMessageW(tile, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(19, 9));
    EXPECT_EQ(host.dragSteps, 2);
    EXPECT_EQ(host.dragEnds, 1);
}

TEST_F(TaskbarTest, ADragOutOfATaskWhoseWindowClosesEndsWithTheTaskTile) {
    bar.Start();
    std::optional<AppWindow> window(std::in_place, L"going away");
    const HWND handle = window->Handle();
    ASSERT_TRUE(TickUntil([&] { return TaskOf(handle).has_value(); }));
    const HWND tile = TileOf(*TaskOf(handle));
    SendMessageW(tile, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 5));
    SendMessageW(tile, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(9, 9));
    ASSERT_TRUE(host.desktopTile.has_value());
    window.reset();
    ASSERT_TRUE(TickUntil([&] { return !TaskOf(handle); }));
    EXPECT_EQ(host.dragSteps, 1);
    EXPECT_EQ(host.dragEnds, 1);
}

TEST_F(TaskbarTest, GroupCommandsActOnlyOnTheGroupsWindows) {
    bar.Settings().grouptask = true;
    bar.Start();
    TaskWindow a(L"a - Writer"), b(L"b - Writer");
    AppWindow own(L"own window");
    ASSERT_TRUE(TickUntil([&] {
        auto view = TaskOf(b.Window());
        return view && view->members.size() == 2 && TaskOf(own.Handle());
    }));
    const TaskView group = *TaskOf(a.Window());

    // "&Minimize windows" on the group tile: only the program's windows.
    bar.WindowCommand(1, group.tag);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(a.Window()) && IsIconic(b.Window()); }));
    EXPECT_FALSE(IsIconic(own.Handle()));
    // A double click on the group restores them all when one is minimized, and hides the menus.
    Press(group, MK_LBUTTON, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(a.Window()) && !IsIconic(b.Window()); }));
    EXPECT_EQ(host.menusHidden, 1);
    Press(group, MK_LBUTTON, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(a.Window()) && IsIconic(b.Window()); }));
    bar.WindowCommand(2, group.tag);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(a.Window()) && !IsIconic(b.Window()); }));
    // "&Close Window" on a group closes nothing; "Close &windows" closes its windows.
    bar.WindowCommand(6, group.tag);
    bar.WindowCommand(3, group.tag);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(a.Window()) && !IsWindow(b.Window()); }));
    EXPECT_TRUE(IsWindow(own.Handle()));
}

TEST_F(TaskbarTest, WindowCommandsOnASingleTask) {
    bar.Start();
    AppWindow top(L"top window");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(top.Handle()).has_value(); }));
    const TaskView view = *TaskOf(top.Handle());
    // Without grouping, "&Minimize windows" and "&Restore windows" act on every task window.
    AppWindow other(L"another window");
    bar.WindowCommand(1, view.tag);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(top.Handle()) && IsIconic(other.Handle()); }));
    bar.WindowCommand(2, view.tag);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(top.Handle()) && !IsIconic(other.Handle()); }));
    // "&Close Window" closes the task's window.
    bar.WindowCommand(6, view.tag);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(top.Handle()); }));
    EXPECT_TRUE(IsWindow(other.Handle()));
}

TEST_F(TaskbarTest, AnIconDroppedOnATaskTileIsRecordedForItsProgram) {
    testing_support::TempFolder theme;
    host.themeFolder = theme.Path();
    bar.Start();
    AppWindow window(L"give me an icon");
    ASSERT_TRUE(TickUntil([&] { return TaskOf(window.Handle()).has_value(); }));
    const TaskView view = *TaskOf(window.Handle());

    host.dialogOpen = true;
    bar.OnTaskTileDrop(view.tag);
    EXPECT_EQ(host.saves, 0);
    EXPECT_TRUE(theme.Read(L"TaskIco.ini").empty());

    host.dialogOpen = false;
    bar.OnTaskTileDrop(view.tag + 1000); // no such tile
    EXPECT_EQ(host.saves, 0);
    // The tile's own icon is the window's: that is no icon to record for the program.
    bar.OnTaskTileDrop(view.tag);
    EXPECT_TRUE(theme.Read(L"TaskIco.ini").empty());
    // An icon file dropped on it is.
    SendMessageW(TileOf(view), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(
                     testing_support::MakeDrop({testing_support::TestDataFolder() + L"\\gradient.ico"})),
                 0);
    bar.OnTaskTileDrop(view.tag);
    EXPECT_NE(theme.Read(L"TaskIco.ini").find("test_taskbar.exe"), std::string::npos)
        << theme.Read(L"TaskIco.ini");
}

TEST_F(TaskbarTest, TilesShrinkToFitTheBarAndTurnGroupingOnWhenTooNarrow) {
    TaskbarSettings& settings = bar.Settings();
    settings.space = 0;
    settings.icosize = 0; // icons of 16
    settings.taskstop = settings.OfX + 300;
    bar.Start();
    std::vector<std::unique_ptr<AppWindow>> windows;
    for (int i = 0; i < 4; ++i)
        windows.push_back(std::make_unique<AppWindow>((L"narrow " + std::to_wstring(i)).c_str()));
    ASSERT_TRUE(TickUntil([&] { return TaskOf(windows.back()->Handle()).has_value(); }));
    bar.Tick();
    // Four (or more) tiles on 300 pixels.
    const std::size_t n = bar.Tasks().size();
    RECT last{};
    GetWindowRect(TaskOf(windows.back()->Handle())->form, &last);
    EXPECT_EQ(last.right - last.left, 300 / static_cast<int>(n));
    EXPECT_LE(last.right, settings.taskstop);
    EXPECT_FALSE(settings.grouptask);

    // Far too many for the bar: grouping switches itself on.
    settings.taskstop = settings.OfX + 20 * static_cast<int>(n);
    bar.Tick();
    EXPECT_TRUE(settings.grouptask);
}

TEST_F(TaskbarTest, HandlesAndWindowsStayFlatAfterAHundredWindows) {
    bar.Start();
    auto cycle = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::optional<AppWindow> window(std::in_place, L"short-lived");
            const HWND handle = window->Handle();
            ASSERT_TRUE(TickUntil([&] { return TaskOf(handle).has_value(); }));
            window.reset();
            ASSERT_TRUE(TickUntil([&] { return !TaskOf(handle); }));
        }
    };
    cycle(5); // every kind of object made once
    Pump();
    const unsigned gdi = testing_support::GdiObjects(), user = testing_support::UserObjects();
    cycle(100);
    Pump();
    EXPECT_LE(testing_support::GdiObjects(), gdi + 2);
    EXPECT_LE(testing_support::UserObjects(), user + 2);
}
