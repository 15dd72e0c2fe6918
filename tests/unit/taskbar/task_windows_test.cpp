// Which windows count as tasks, and the commands that act on all of them.
#include "taskbar/TaskWindows.h"

#include "base/Handles.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "support/TaskWindowFixture.h"
#include "ui/Form.h"

#include "support/Pump.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <functional>

using namespace taskbar;

namespace {

using testing_support::PumpUntil;

// A captioned window with no owner given, which the rule counts as a task unless toolWindow is
// set.
ui::FormOptions AppWindow(const wchar_t* caption, bool toolWindow = false) {
    ui::FormOptions options;
    options.caption = caption;
    options.borderless = false;
    options.toolWindow = toolWindow;
    options.bounds = RECT{100, 100, 300, 250};
    return options;
}

} // namespace

TEST(IsTaskWindow, TheRuleOnAWindowsAttributes) {
    struct Case {
        bool visible;
        const wchar_t* caption;
        LONG_PTR exStyle;
        bool hasOwner;
        // The expected answer. WS_EX_APPWINDOW outweighs both the tool window style and an owner,
        // which the paired Palette and Dialog rows show.
        bool task;
    } cases[] = {
        {true, L"Editor", 0, false, true},
        {false, L"Editor", 0, false, false},                // hidden
        {true, L"", 0, false, false},                       // no caption
        {true, L"Palette", WS_EX_TOOLWINDOW, false, false}, // a tool window
        {true, L"Palette", WS_EX_TOOLWINDOW | WS_EX_APPWINDOW, false, true},
        {true, L"Dialog", 0, true, false},              // owned
        {true, L"Dialog", WS_EX_APPWINDOW, true, true}, // owned, but asks to be listed
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTaskWindowLike(c.visible, c.caption, c.exStyle, c.hasOwner), c.task) << c.caption;
}

TEST(AllWindowsCommand, MinimizesAndRestoresEveryTaskButNotToolWindows) {
    ui::Form first(AppWindow(L"first task"));
    ui::Form second(AppWindow(L"second task"));
    ui::Form tool(AppWindow(L"tool", true));
    for (ui::Form* form : {&first, &second, &tool})
        form->Show(false);
    // The list is searched for the three handles and not compared as a whole, because other
    // programs on the desktop may have tasks of their own in it.
    const std::vector<HWND> tasks = TaskWindows();
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), first.Handle()), tasks.end());
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), second.Handle()), tasks.end());
    EXPECT_EQ(std::find(tasks.begin(), tasks.end(), tool.Handle()), tasks.end());

    AllWindowsCommand(AllWindows::Minimize);
    // Messages are pumped while waiting, since the forms belong to this thread and may need them
    // to change state.
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(first.Handle()) && IsIconic(second.Handle()); }));
    // Checked after both tasks are minimized, when the command has demonstrably taken effect.
    EXPECT_FALSE(IsIconic(tool.Handle()));
    AllWindowsCommand(AllWindows::Restore);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(first.Handle()) && !IsIconic(second.Handle()); }));
}

TEST(CloseTopWindow, ClosesTheTopOfTheParentChain) {
    ui::Form top(AppWindow(L"top"));
    ui::FormOptions childOptions;
    childOptions.owner = top.Handle();
    // Makes this a child of the form above, so that the close request has a parent to climb to.
    childOptions.child = true;
    ui::Form child(childOptions);
    top.Show(false);
    // Gets the child's handle, but it is the top form that must disappear.
    CloseTopWindow(child.Handle());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(top.Handle()); }));
}

// A real program of the system, started for the test and closed at its end.
class RunningNotepad {
  public:
    // When the program cannot be started or shows no window in time, Window() stays null, so a
    // test has to check it before use.
    RunningNotepad() {
        wchar_t system[MAX_PATH] = L"";
        GetSystemDirectoryW(system, MAX_PATH);
        path_ = std::wstring(system) + L"\\notepad.exe";
        // A string of its own, because CreateProcessW may write into the command line buffer. The
        // quotes keep a path with spaces in one piece.
        std::wstring commandLine = L"\"" + path_ + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(path_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info))
            return;
        process_.reset(info.hProcess);
        // The thread handle is not needed, but it is ours to close, which happens when the
        // constructor ends.
        base::UniqueKernelHandle thread(info.hThread);
        // Must be set before the wait below, as MainWindow picks windows by this number.
        processId_ = info.dwProcessId;
        // Each try stores its result in window_, so the handle is kept as soon as the window
        // appears.
        PumpUntil([&] { return (window_ = MainWindow()) != nullptr; });
    }
    // Asks politely first and ends the process by force if it has not exited after 10 seconds, so
    // that no program is left running after the test.
    ~RunningNotepad() {
        if (!process_)
            return;
        if (window_)
            PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    const std::wstring& Path() const { return path_; }
    HWND Window() const { return window_; }

  private:
    // Finds the first visible top-level window of the process, or null while there is none.
    HWND MainWindow() const {
        // Carries the input and the result through the LPARAM, since a lambda with captures could
        // not be passed as a Windows callback.
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId_, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                // Returning TRUE goes on to the next window. Hidden windows are passed over
                // because a process can own some that the user never sees.
                if (owner != s->processId || !IsWindowVisible(window))
                    return TRUE;
                s->found = window;
                // Ends the enumeration. EnumWindows then returns FALSE too, so the result is taken
                // from found and not from its return value.
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::wstring path_;
    base::UniqueKernelHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

TEST(GetWindowExePath, TheProgramFileOfTheWindowsProcess) {
    RunningNotepad notepad;
    ASSERT_NE(notepad.Window(), nullptr) << "notepad did not show a window";
    // Letter case is ignored because Windows may report the same path in another case than the one
    // it was started with.
    EXPECT_TRUE(base::EqualsIgnoreCase(GetWindowExePath(notepad.Window()), notepad.Path()))
        << GetWindowExePath(notepad.Window());

    ui::Form own(AppWindow(L"own"));
    EXPECT_TRUE(base::EqualsIgnoreCase(GetWindowExePath(own.Handle()), base::ProgramPath()));

    // A window that is gone has no process to ask.
    HWND gone = own.Handle();
    // The handle was copied beforehand, so the next check asks about a window that no longer
    // exists.
    own.Destroy();
    EXPECT_EQ(GetWindowExePath(gone), ExeNameNotAvailable);
    EXPECT_EQ(GetWindowExePath(nullptr), ExeNameNotAvailable);
}

// The rule on the windows of another program, in every form the test program takes: the windows
// the taskbar tests open are what they are meant to be.
TEST(IsTaskWindow, WindowsOfAnotherProgram) {
    using testing_support::TaskWindow;
    using testing_support::TaskWindowOptions;
    struct Case {
        const wchar_t* title;
        TaskWindowOptions options;
        // Owned windows are left out unless they ask to be listed. Being a dialog box makes no
        // difference by itself: the unowned one is a task, the owned one is not.
        bool task;
    } cases[] = {
        {L"Plain", {}, true},
        {L"", {}, false},
        {L"Owned", {.owned = true}, false},
        {L"Owned app window", {.owned = true, .appWindow = true}, true},
        {L"Tool", {.tool = true}, false},
        {L"Dialog", {.dialog = true}, true},
        {L"Owned dialog", {.owned = true, .dialog = true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.title << "\"");
        TaskWindow window(c.title, c.options);
        // Leaves the whole test when a window did not open, as the checks below would mean nothing
        // without it.
        ASSERT_NE(window.Window(), nullptr);
        EXPECT_EQ(IsTaskWindow(window.Window()), c.task);
        const std::vector<HWND> tasks = TaskWindows();
        // Compares presence in the list with the expected answer, so the row fails both when a
        // task is absent and when another window is listed. The list and the single check above
        // must agree.
        EXPECT_EQ(std::find(tasks.begin(), tasks.end(), window.Window()) != tasks.end(), c.task);
        EXPECT_TRUE(base::EqualsIgnoreCase(GetWindowExePath(window.Window()), TaskWindow::ProgramPath()));
        EXPECT_TRUE(window.Close());
    }
}

TEST(TaskWindowFixture, FollowsTheTestsCommands) {
    using testing_support::TaskWindow;
    TaskWindow window(L"First title");
    ASSERT_NE(window.Window(), nullptr);
    wchar_t title[80] = L"";
    GetWindowTextW(window.Window(), title, 80);
    EXPECT_STREQ(title, L"First title");
    // An icon of its own in the program file, which a task tile draws (under Wine a window of
    // another process answers no icon when asked for it).
    EXPECT_EQ(ExtractIconExW(TaskWindow::ProgramPath().c_str(), -1, nullptr, nullptr, 0), 1u);

    // The accented letter shows that the title reaches the other program as Unicode.
    ASSERT_TRUE(window.SetTitle(L"Second title \u00E9"));
    GetWindowTextW(window.Window(), title, 80);
    EXPECT_STREQ(title, L"Second title \u00E9");
    window.Minimize();
    // The window belongs to another process, so its state may change only some time after the
    // request.
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window.Window()) != FALSE; }));
    window.Restore();
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window.Window()); }));
    EXPECT_TRUE(window.Close());
    // Not waited for: once Close has reported success, the program has ended and its window is
    // gone.
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(IsWindow(window.Window()));

    // Placed where the test asks, a dialog box too.
    for (bool dialog : {false, true}) {
        TaskWindow placed(L"Placed", {.dialog = dialog, .at = POINT{50, 60}});
        RECT r{};
        // For a top-level window these are screen coordinates, the same as those asked for.
        GetWindowRect(placed.Window(), &r);
        EXPECT_EQ(r.left, 50) << dialog;
        EXPECT_EQ(r.top, 60) << dialog;
    }

    testing_support::TaskWindowSet set;
    set.Open(3, L"Many", {.minimized = true});
    for (HWND handle : set.Windows()) {
        ASSERT_NE(handle, nullptr);
        // Checked without waiting, so Open has to hand over windows that are already minimized.
        EXPECT_TRUE(IsIconic(handle));
    }
    EXPECT_TRUE(set.CloseAll());
}
