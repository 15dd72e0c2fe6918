// The replacement taskbar as a user meets it in the running program: a tile for every application
// window, which comes and goes with it and follows its title; the active window's tile in the
// active texture; a click that activates, a second that minimizes and a third that restores; the
// windows of one program behind one tile whose member list opens as a skinned menu; the window
// menu's commands; the notification area of the shell's taskbar (played by the shell_tray
// fixture) lifted into the program and given back at the end and after the shell restarted, and by
// the program's watchdog when the program is killed; and under plain Wine, with no notification area to take,
// a taskbar that runs all the same. Input is made at the X server and the tiles' looks are read from the
// screen's pixels.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include "menus/MenuCascade.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

const char* const TaskbarOnSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                      "current_skin = Default\r\n\r\n[Options]\r\nHover = 0\r\n"
                                      "deskpopup = 0\r\nautodet = 0\r\ntaskbar = 1\r\n";

// The taskbar file of the test theme: a horizontal bar at the bottom of the screen in the Default
// theme's textures, opaque tiles (no key colour), no hover picture, blending off, so that a tile's
// pixels are those of its texture.
std::string TaskbarIni(bool grouptask) {
    return std::string("# TaskBar Config File\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n") +
           "grouptask =" + (grouptask ? "1" : "0") +
           "\r\ntransp =0\r\nBorder =0\r\nCaption =1\r\nshadow =0\r\noutline =0\r\nshVal = 1\r\n"
           "size2text = 0\r\nvertical = 0\r\nTexture = task.bmp\r\nHoverText = \r\n"
           "ActiveText = task-active.bmp\r\nSysText = \r\ntask_x1 =12\r\ntask_x2 =148\r\ntray_x1 =-1\r\n"
           "tray_x2 =-1\r\nshtray =0\r\ntray_iconY =0\r\noutcolor = 6,20,48\r\ncolor = 44,95,158\r\n"
           "icosize = 0\r\nFntName =Tahoma\r\nFntSize =8\r\nFntCol= 220,232,248\r\n"
           "FntColH= 255,255,255\r\nFntBold = 0\r\nFntItal = 0\r\nOfX = 0\r\nTaskStop = 1024\r\n"
           "MaxTaskW =160\r\nMaxTextW =-1\r\nOfY = -1\r\nico_OfX = 8\r\nico_OfY = -1\r\ncap_OfY =-1\r\n"
           "tray = 1\r\ntrayx = 0\r\ntrayy = 734\r\nTrayTrans =0\r\nXPSel =40\r\nXPOff =0\r\n"
           "blend = 1\r\nspace = 2\r\n";
}

std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Application windows of the test's own, made and run on a thread of their own so that they
// answer other programs' messages (the taskbar asks for icons) whatever the test is waiting for.
class AppWindows {
  public:
    AppWindows() : thread_([this] { Loop(); }) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return threadId_ != 0; });
    }
    ~AppWindows() {
        Run([this] {
            for (HWND window : windows_)
                if (IsWindow(window))
                    DestroyWindow(window);
            PostQuitMessage(0);
        });
        thread_.join();
    }
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // A shown application window with the caption, in front.
    HWND Open(const std::wstring& caption, POINT at = {200, 150}) {
        HWND made = nullptr;
        Run([&] {
            made = CreateWindowExW(0, ClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, at.x, at.y, 360, 240,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ShowWindow(made, SW_SHOWNORMAL);
            UpdateWindow(made);
            windows_.push_back(made);
        });
        return made;
    }
    void Close(HWND window) {
        Run([&] { DestroyWindow(window); });
    }
    void SetTitle(HWND window, const std::wstring& caption) {
        Run([&] { SetWindowTextW(window, caption.c_str()); });
    }
    // Runs the step on the windows' thread and returns once it is done.
    void Run(const std::function<void()>& step) {
        std::promise<void> done;
        auto* job = new Job{step, &done};
        while (!PostThreadMessageW(threadId_, WM_APP, 0, reinterpret_cast<LPARAM>(job)))
            std::this_thread::sleep_for(5ms);
        done.get_future().wait();
    }

  private:
    static constexpr wchar_t ClassName[] = L"TaskbarTestWindow";
    struct Job {
        std::function<void()> step;
        std::promise<void>* done;
    };

    void Loop() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here on
        {
            std::lock_guard lock(mutex_);
            threadId_ = GetCurrentThreadId();
        }
        ready_.notify_all();
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!message.hwnd && message.message == WM_APP) {
                std::unique_ptr<Job> job(reinterpret_cast<Job*>(message.lParam));
                job->step();
                job->done->set_value();
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    DWORD threadId_ = 0;
    std::vector<HWND> windows_; // used on the windows' thread only
    std::thread thread_;
};

// The tile control on a tile's window; null when the window holds none.
HWND TileControlOn(HWND window) {
    HWND child = GetWindow(window, GW_CHILD);
    return child && ClassOf(child) == L"TilescapeControl" ? child : nullptr;
}

// The program's shown task tiles (the windows that carry them), left to right: the windows of the
// program with a tile on them that are neither the main window nor a desktop tile's.
std::vector<HWND> TaskTiles(DWORD processId) {
    std::vector<HWND> tiles;
    for (HWND window : ShownWindows(processId, nullptr)) {
        const std::wstring name = ClassOf(window);
        if (name != L"TTILESCAPE" && name != L"TTileHost" && TileControlOn(window))
            tiles.push_back(window);
    }
    std::sort(tiles.begin(), tiles.end(), [](HWND a, HWND b) { return Rect(a).left < Rect(b).left; });
    return tiles;
}

// A task tile's caption.
std::wstring CaptionOf(HWND tile) {
    HWND control = TileControlOn(tile);
    return control ? Text(control) : L"";
}

// The task tile whose caption is `caption`; null when there is none.
HWND TaskTileOf(DWORD processId, const std::wstring& caption) {
    for (HWND tile : TaskTiles(processId))
        if (CaptionOf(tile) == caption)
            return tile;
    return nullptr;
}

HWND WaitForTaskTile(DWORD processId, const std::wstring& caption, std::chrono::milliseconds timeout = 10s) {
    HWND tile = nullptr;
    WaitFor([&] { return (tile = TaskTileOf(processId, caption)) != nullptr; }, timeout);
    return tile;
}

// How a tile's left edge, next to the icon and away from the caption, compares with the two
// textures: the share of its pixels that match each.
struct TextureMatch {
    double normal = 0, active = 0;
};
TextureMatch MatchTextures(HWND tile, const Picture& normal, const Picture& active) {
    const RECT r = Rect(tile);
    const Picture shown = Screenshot(r);
    TextureMatch match;
    int count = 0;
    for (int y = 2; y < std::min(shown.height, normal.height) - 2; ++y)
        for (int x = 1; x < 7; ++x) {
            ++count;
            match.normal += shown.At(x, y) == normal.At(x, y);
            match.active += shown.At(x, y) == active.At(x, y);
        }
    if (count) {
        match.normal /= count;
        match.active /= count;
    }
    return match;
}

bool ShowsActive(HWND tile, const Picture& normal, const Picture& active) {
    const TextureMatch match = MatchTextures(tile, normal, active);
    return match.active > 0.9 && match.normal < 0.5;
}
bool ShowsNormal(HWND tile, const Picture& normal, const Picture& active) {
    const TextureMatch match = MatchTextures(tile, normal, active);
    return match.normal > 0.9 && match.active < 0.5;
}

// A left click on a task tile. The next click waits a double-click time from when this one was
// played at the X server (XInput notes it), since Wine makes a double click of two clicks close in
// time and place, and a double click on a task tile does not act as a click.
void ClickTile(HWND tile) {
    PaceClick();
    XInput(XMove(Centre(Rect(tile))) + " button 1 down button 1 up");
    WaitUntilReleased();
}

// The shell's taskbar played by the fixture: started before the program, closed at the end.
class ShellTray {
  public:
    ShellTray() {
        wchar_t exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        const std::wstring program = (std::filesystem::path(exe).parent_path() / L"shell_tray.exe").wstring();
        std::wstring commandLine = L"\"" + program + L"\" 3";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
            processId_ = info.dwProcessId;
        }
        WaitFor([this] {
            HWND shell = Shell();
            return shell && IsWindowVisible(shell) &&
                   FindWindowExW(shell, nullptr, L"TrayNotifyWnd", nullptr);
        });
    }
    ~ShellTray() {
        if (HWND shell = Shell())
            PostMessageW(shell, WM_CLOSE, 0, 0);
        if (process_) {
            if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0)
                TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
    }
    bool Started() const { return process_ != nullptr; }
    // The fixture's "Shell_TrayWnd" (Wine's desktop process has one of its own: hidden, empty, and
    // without a notification area).
    HWND Shell() const { return ShellOf(processId_); }
    static HWND ShellOf(DWORD processId) {
        for (HWND shell : ProcessWindows(processId, L"Shell_TrayWnd", false))
            return shell;
        return nullptr;
    }
    // The fixture's notification area, wherever it lives now.
    HWND Tray() const {
        HWND found = nullptr;
        EnumWindows(
            [](HWND top, LPARAM result) -> BOOL {
                EnumChildWindows(
                    top,
                    [](HWND child, LPARAM inner) -> BOOL {
                        if (ClassOf(child) == L"TrayNotifyWnd") {
                            *reinterpret_cast<HWND*>(inner) = child;
                            return FALSE;
                        }
                        return TRUE;
                    },
                    result);
                return *reinterpret_cast<HWND*>(result) == nullptr;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Plays an Explorer restart: new windows and the "TaskbarCreated" broadcast.
    void Restart() const { PostMessageW(Shell(), RegisterWindowMessageW(L"ShellTrayFixtureCommand"), 2, 0); }

  private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The taskbar's watchdogs the program started (TLXWATCH.EXE processes whose parent it is).
std::vector<DWORD> WatchdogsOf(DWORD programId) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == programId && _wcsicmp(entry.szExeFile, L"TLXWATCH.EXE") == 0)
            found.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
}

// The notification area is taken: it lives in the window the program's watchdog holds it in, a
// top-level window of that process, so that a kill of the program does not destroy it.
bool TakenByProgram(HWND tray, DWORD programId) {
    HWND root = GetAncestor(tray, GA_ROOT);
    if (!root || ClassOf(root) != L"TTrayHostForm")
        return false;
    const std::vector<DWORD> watchdogs = WatchdogsOf(programId);
    return std::find(watchdogs.begin(), watchdogs.end(), ProcessOf(root)) != watchdogs.end();
}

class TaskbarTest : public testing::Test {
  protected:
    void Begin(bool grouptask = false) {
        program = std::make_unique<ProgramUnderTest>(TaskbarOnSettings, L"Default");
        theme = program->File(L"Themes\\Default\\");
        testing_support::WriteBytes(theme + L"TASKBAR.INI", TaskbarIni(grouptask));
        normal = LoadPicture(theme + L"task.bmp");
        active = LoadPicture(theme + L"task-active.bmp");
        ASSERT_GT(normal.height, 0);
        ASSERT_GT(active.height, 0);
        pid = program->Start();
        ASSERT_NE(program->WaitForMainWindow(), nullptr);
    }

    std::unique_ptr<ProgramUnderTest> program;
    std::wstring theme;
    Picture normal, active;
    DWORD pid = 0;
};

} // namespace

// --- Task tiles -----------------------------------------------------------------------------------

class TaskbarTasks : public TaskbarTest {};

TEST_F(TaskbarTasks, ATileComesAndGoesWithEachWindowAndFollowsItsTitle) {
    Begin();
    AppWindows windows;
    HWND alpha = windows.Open(L"Alpha window");
    HWND tile = WaitForTaskTile(pid, L"Alpha window");
    ASSERT_NE(tile, nullptr);
    // Along the bottom of the screen, in the task texture's height.
    const RECT r = Rect(tile);
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.bottom - r.top, normal.height);

    windows.SetTitle(alpha, L"Alpha renamed");
    EXPECT_TRUE(WaitFor([&] { return CaptionOf(tile) == L"Alpha renamed"; }, 10s));

    // A second window gets a second tile beside the first.
    windows.Open(L"Beta window");
    HWND beta = WaitForTaskTile(pid, L"Beta window");
    ASSERT_NE(beta, nullptr);
    EXPECT_GT(Rect(beta).left, Rect(tile).left);

    windows.Close(alpha);
    EXPECT_TRUE(WaitFor([&] { return TaskTileOf(pid, L"Alpha renamed") == nullptr; }, 10s));
    // The remaining tile closes the gap.
    EXPECT_TRUE(WaitFor([&] { return Rect(beta).left == 0; }, 10s)) << Rect(beta).left;
}

// A new window's tile comes from the system's report of the window alone: with the slow scan for
// what goes unreported turned down to once a day, the tile still comes (under Wine, which reports
// new windows only, from the ticks that follow the report while the window shows).
TEST_F(TaskbarTasks, ANewWindowGetsItsTileFromTheWindowEventWithoutTheScan) {
    struct ScanOnceADay {
        ScanOnceADay() { SetEnvironmentVariableW(L"TILESCAPE_WINDOW_SCAN_MS", L"86400000"); }
        ~ScanOnceADay() { SetEnvironmentVariableW(L"TILESCAPE_WINDOW_SCAN_MS", nullptr); }
    } scanOnceADay; // for the program started here only
    Begin();
    AppWindows windows;
    windows.Open(L"Reported window");
    EXPECT_NE(WaitForTaskTile(pid, L"Reported window"), nullptr);
}

// The configuration dialog over the running strip: a new start point restarts it at OK, though a
// later check box was clicked twice (the last click said "unchanged"); unchecking "Use Tilescape
// Taskbar" removes it at once.
TEST_F(TaskbarTasks, TheConfigurationRestartsTheStripWhenItsValuesChangedAndRemovesIt) {
    Begin();
    AppWindows windows;
    windows.Open(L"Alpha window");
    HWND tile = WaitForTaskTile(pid, L"Alpha window");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(Rect(tile).left, 0);
    HWND main = FindMainWindow(pid);
    constexpr int kOk = 4007, kPageGeneral = 4011, kPageTaskbar = 4014, kLinkTaskbar = 4004;
    constexpr int kUseTaskbar = 4039, kShowCaption = 4109, kStartX = 4116;
    auto open = [&] {
        PostMessageW(main, 0x2160, 3, 0); // the skinned menus' "Configuration"
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindWindowW(L"TConfig", L"Tilescape");
            return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
        });
        return dialog;
    };
    auto checked = [](HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    auto toggle = [&](HWND box) {
        const bool was = checked(box);
        LeftClick(Centre(Rect(box)));
        return WaitFor([&] { return checked(box) != was; });
    };
    auto ok = [&](HWND dialog) {
        LeftClick(Centre(Rect(GetDlgItem(dialog, kOk))));
        return WaitFor([&] { return !IsWindow(dialog); });
    };

    HWND dialog = open();
    ASSERT_NE(dialog, nullptr);
    LeftClick(Centre(Rect(GetDlgItem(dialog, kLinkTaskbar))));
    HWND page = GetDlgItem(dialog, kPageTaskbar);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(page); }));
    HWND startX = GetDlgItem(page, kStartX);
    LeftClick(Centre(Rect(startX)));
    XInput(" key End down key End up key Shift_L down key Home down key Home up key Shift_L up"
           " key 1 down key 1 up key 0 down key 0 up key 0 down key 0 up");
    ASSERT_TRUE(WaitFor([&] {
        wchar_t text[16] = {};
        SendMessageW(startX, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
        return std::wstring(text) == L"100";
    }));
    ASSERT_TRUE(toggle(GetDlgItem(page, kShowCaption)));
    ASSERT_TRUE(toggle(GetDlgItem(page, kShowCaption)));
    ASSERT_TRUE(ok(dialog));
    EXPECT_TRUE(WaitFor(
        [&] {
            HWND moved = TaskTileOf(pid, L"Alpha window");
            return moved && Rect(moved).left == 100;
        },
        10s));

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    HWND useTaskbar = GetDlgItem(GetDlgItem(dialog, kPageGeneral), kUseTaskbar);
    ASSERT_TRUE(checked(useTaskbar));
    ASSERT_TRUE(toggle(useTaskbar));
    ASSERT_TRUE(ok(dialog));
    EXPECT_TRUE(WaitFor([&] { return TaskTiles(pid).empty(); }, 10s));
    EXPECT_NE(testing_support::ReadBytes(program->File(L"Tilescape.ini")).find("\r\ntaskbar = 0\r\n"),
              std::string::npos);
}

TEST_F(TaskbarTasks, NotepadHasATileUntilItCloses) {
    Begin();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"notepad.exe";
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    CloseHandle(info.hThread);
    HWND notepad = nullptr;
    WaitFor([&] {
        auto shown = ShownWindows(info.dwProcessId, L"Notepad");
        notepad = shown.empty() ? nullptr : shown.front();
        return notepad != nullptr;
    });
    ASSERT_NE(notepad, nullptr);
    HWND tile = WaitForTaskTile(pid, Text(notepad));
    EXPECT_NE(tile, nullptr) << "no tile for " << std::string(Text(notepad).begin(), Text(notepad).end());
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(tile) || !IsWindowVisible(tile); }, 10s));
}

TEST_F(TaskbarTasks, ClicksActivateMinimizeAndRestoreAndTheActiveMarkFollows) {
    Begin();
    AppWindows windows;
    HWND alpha = windows.Open(L"Alpha", {100, 100});
    HWND beta = windows.Open(L"Beta", {300, 200});
    HWND alphaTile = WaitForTaskTile(pid, L"Alpha");
    HWND betaTile = WaitForTaskTile(pid, L"Beta");
    ASSERT_NE(alphaTile, nullptr);
    ASSERT_NE(betaTile, nullptr);

    // A click on a task in the background brings its window to the front and marks its tile.
    ClickTile(alphaTile);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == alpha; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return ShowsActive(alphaTile, normal, active); }, 10s));
    EXPECT_TRUE(WaitFor([&] { return ShowsNormal(betaTile, normal, active); }, 10s));

    ClickTile(betaTile);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == beta; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return ShowsActive(betaTile, normal, active); }, 10s));
    EXPECT_TRUE(WaitFor([&] { return ShowsNormal(alphaTile, normal, active); }, 10s));

    // A click on the active task minimizes it; its tile loses the mark.
    ClickTile(betaTile);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(beta) != FALSE; }, 10s))
        << "in front: "
        << std::string(ClassOf(GetForegroundWindow()).begin(), ClassOf(GetForegroundWindow()).end());
    EXPECT_TRUE(WaitFor([&] { return ShowsNormal(betaTile, normal, active); }, 10s));

    // A click on the minimized task restores it in front.
    ClickTile(betaTile);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(beta) && GetForegroundWindow() == beta; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return ShowsActive(betaTile, normal, active); }, 10s));

    // Minimized again and left so: at the end its window is where the user can find it.
    ClickTile(betaTile);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(beta) != FALSE; }, 10s));
    EXPECT_EQ(program->Quit(), 0);
    windows.Run([&] { ShowWindow(beta, SW_RESTORE); });
    const RECT restored = Rect(beta);
    EXPECT_LT(restored.left, GetSystemMetrics(SM_CXSCREEN)) << restored.left;
    EXPECT_LT(restored.top, GetSystemMetrics(SM_CYSCREEN)) << restored.top;
}

TEST_F(TaskbarTasks, WindowsOfOneProgramShareATileWhoseMemberListIsASkinnedMenu) {
    Begin(true);
    AppWindows windows;
    windows.Open(L"First - Test");
    HWND first = WaitForTaskTile(pid, L"First - Test");
    ASSERT_NE(first, nullptr);
    const std::size_t before = TaskTiles(pid).size();
    windows.Open(L"Second - Test");
    // The same tile now stands for both windows; no new one is made.
    EXPECT_TRUE(WaitFor([&] { return CaptionOf(first).rfind(L"2 : ", 0) == 0; }, 10s));
    EXPECT_EQ(TaskTiles(pid).size(), before);

    ClickTile(first);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto menus = ShownWindows(pid, menus::MenuWindowClass);
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
    }));
    // Above the tile, at its left.
    const RECT m = Rect(menu), t = Rect(first);
    EXPECT_EQ(m.bottom, t.top);
    EXPECT_EQ(m.left, t.left);
}

TEST_F(TaskbarTasks, TheWindowMenuMinimizesRestoresAndClosesWindows) {
    Begin();
    AppWindows windows;
    HWND alpha = windows.Open(L"Alpha", {100, 100});
    HWND beta = windows.Open(L"Beta", {300, 200});
    HWND alphaTile = WaitForTaskTile(pid, L"Alpha");
    ASSERT_NE(alphaTile, nullptr);
    ASSERT_NE(WaitForTaskTile(pid, L"Beta"), nullptr);

    auto choose = [&](const char* key) {
        PaceClick();
        XInput(XMove(Centre(Rect(alphaTile))) + " button 3 down button 3 up");
        WaitUntilReleased();
        ASSERT_TRUE(WaitFor([] {
            HWND menu = FindWindowW(L"#32768", nullptr);
            return menu && IsWindowVisible(menu);
        }));
        XInput(std::string(" key ") + key + " down key " + key + " up");
        WaitUntilReleased();
    };
    choose("m"); // "&Minimize windows"
    EXPECT_TRUE(WaitFor([&] { return IsIconic(alpha) && IsIconic(beta); }, 10s));
    choose("r"); // "&Restore windows"
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(alpha) && !IsIconic(beta); }, 10s));
    choose("c"); // "&Close Window": the tile's own window only
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(alpha); }, 10s));
    EXPECT_TRUE(IsWindow(beta));
    EXPECT_TRUE(WaitFor([&] { return TaskTileOf(pid, L"Alpha") == nullptr; }, 10s));
}

TEST_F(TaskbarTasks, ShiftAndTheLeftButtonDragADesktopTileOutOfATask) {
    Begin();
    AppWindows windows;
    windows.Open(L"Gamma");
    HWND tile = WaitForTaskTile(pid, L"Gamma");
    ASSERT_NE(tile, nullptr);
    const std::vector<HWND> before = ShownTileWindows(pid);
    const POINT from = Centre(Rect(tile));
    const POINT to{from.x + 200, from.y - 400};
    // The window of the task has the keyboard: Shift must reach the task tile all the same.
    Drag(from, to, true);
    // A new desktop tile, moved with the pointer from where the task tile was.
    ASSERT_TRUE(WaitFor([&] { return ShownTileWindows(pid).size() == before.size() + 1; }));
    HWND made = nullptr;
    for (HWND window : ShownTileWindows(pid))
        if (std::find(before.begin(), before.end(), window) == before.end())
            made = window;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Rect(made).left, Rect(tile).left + 200);
    EXPECT_EQ(Rect(made).top, Rect(tile).top - 400);
    // The task tile stays, and the new tile is kept with the theme.
    EXPECT_NE(TaskTileOf(pid, L"Gamma"), nullptr);
    EXPECT_EQ(program->Quit(), 0);
    bool kept = false;
    for (const auto& [number, keys] : SavedTileSections(testing_support::ReadBytes(theme + L"TQAPPS.INI")))
        kept = kept || (keys.count("caption") && keys.at("caption") == "Gamma");
    EXPECT_TRUE(kept);
}

TEST_F(TaskbarTasks, WindowAndHandleCountsStayFlatAfterAHundredWindows) {
    Begin();
    AppWindows windows;
    HWND keep = windows.Open(L"Kept");
    ASSERT_NE(WaitForTaskTile(pid, L"Kept"), nullptr);
    const std::size_t tilesBefore = TaskTiles(pid).size();
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    DWORD handlesBefore = 0, handlesAfter = 0;
    const std::size_t windowsBefore = WindowCount(pid);
    GetProcessHandleCount(process, &handlesBefore);

    for (int round = 0; round < 10; ++round) {
        std::vector<HWND> opened;
        for (int i = 0; i < 10; ++i)
            opened.push_back(windows.Open(L"Passing " + std::to_wstring(round * 10 + i), {40 + i * 20, 40}));
        ASSERT_TRUE(WaitFor([&] { return TaskTiles(pid).size() >= tilesBefore + 10; }, 20s))
            << "round " << round << ": " << TaskTiles(pid).size();
        for (HWND window : opened)
            windows.Close(window);
        ASSERT_TRUE(WaitFor([&] { return TaskTiles(pid).size() == tilesBefore; }, 20s))
            << "round " << round << ": " << TaskTiles(pid).size();
    }
    EXPECT_TRUE(WaitFor([&] { return WindowCount(pid) == windowsBefore; }, 10s))
        << WindowCount(pid) << " windows, " << windowsBefore << " before";
    GetProcessHandleCount(process, &handlesAfter);
    CloseHandle(process);
    EXPECT_LE(handlesAfter, handlesBefore + 2) << handlesBefore << " before";
    windows.Close(keep);
}

TEST_F(TaskbarTasks, TheThemesTaskbarFileIsWrittenBackAsItWasRead) {
    program = std::make_unique<ProgramUnderTest>(TaskbarOnSettings, L"Default");
    theme = program->File(L"Themes\\Default\\");
    // The bundled theme's file, as shipped: its start point is automatic, and stays so.
    const std::string shipped = testing_support::ReadBytes(theme + L"TASKBAR.INI");
    ASSERT_NE(shipped.find("\nOfY = -1\r\n"), std::string::npos);
    pid = program->Start();
    ASSERT_NE(program->WaitForMainWindow(), nullptr);
    AppWindows windows;
    windows.Open(L"Delta");
    ASSERT_NE(WaitForTaskTile(pid, L"Delta"), nullptr);
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_EQ(testing_support::ReadBytes(theme + L"TASKBAR.INI"), shipped);
    // And the copy for this screen width, which a theme load at this width brings back.
    EXPECT_EQ(testing_support::ReadBytes(theme + L"TASKBAR.1024"), shipped);
}

// A colour that is not three numbers is said; the keys before it are used, the file as it was is
// kept, and the quit saves the taskbar's settings again.
TEST_F(TaskbarTasks, AMalformedColourIsSaidAndTheFileIsKeptBeforeItIsSaved) {
    program = std::make_unique<ProgramUnderTest>(TaskbarOnSettings, L"Default");
    theme = program->File(L"Themes\\Default\\");
    std::string original = TaskbarIni(true);
    original.replace(original.find("color = 44,95,158"), 17, "color = 44,x,158");
    testing_support::WriteBytes(theme + L"TASKBAR.INI", original);
    pid = program->Start();
    MessageDialog box = WaitForMessageBox(pid);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"'x' is not a valid integer value\r\nThe file as it was is kept as " + theme +
                            L"TASKBAR.INI.bad");
    EXPECT_EQ(testing_support::ReadBytes(theme + L"TASKBAR.INI.bad"), original);
    box.Press(IDOK);
    ASSERT_NE(program->WaitForMainWindow(), nullptr);
    EXPECT_EQ(program->Quit(), 0);
    // Saved: grouping, read before the bad value, is kept; the bad colour is written as a colour.
    const std::string saved = testing_support::ReadBytes(theme + L"TASKBAR.INI");
    EXPECT_NE(saved, original);
    EXPECT_NE(saved.find("grouptask =1\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("44,x,158"), std::string::npos);
    EXPECT_EQ(testing_support::ReadBytes(theme + L"TASKBAR.INI.bad"), original);
}

// --- The notification area ------------------------------------------------------------------------

class TaskbarTray : public TaskbarTest {};

TEST_F(TaskbarTray, TheNotificationAreaIsTakenShapedAndGivenBackAtQuit) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    HWND tray = shell.Tray();
    ASSERT_NE(tray, nullptr);
    Begin();
    // Taken into the window of the program's watchdog (one watchdog); the shell's taskbar hidden.
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(tray, pid); }, 10s));
    EXPECT_EQ(WatchdogsOf(pid).size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(shell.Shell()); }, 10s));
    HWND trayForm = GetAncestor(tray, GA_ROOT);
    EXPECT_TRUE(IsWindowVisible(trayForm));
    // The program's window is cut to the notification area with a small margin (a plain tray: no
    // transparency in this theme's taskbar file).
    auto shapeBox = [&] {
        RECT box{};
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        if (GetWindowRgn(trayForm, shape) != ERROR)
            GetRgnBox(shape, &box);
        DeleteObject(shape);
        return box;
    };
    const RECT form = Rect(trayForm), area = Rect(tray);
    const RECT expected{area.left - form.left - 6, 0, (form.right - form.left) - 3,
                        (area.bottom - area.top) + 4};
    EXPECT_TRUE(WaitFor(
        [&] {
            const RECT box = shapeBox();
            return EqualRect(&expected, &box) != FALSE;
        },
        10s))
        << shapeBox().left << "," << shapeBox().top << "," << shapeBox().right << "," << shapeBox().bottom;
    // On the screen the shell's grey bar is gone. (Under Wine a child window of another program does
    // not draw inside ours, so the icons themselves are looked for once they are back.)
    const POINT onBar{200, GetSystemMetrics(SM_CYSCREEN) - 5};
    auto barShown = [&] {
        return Screenshot(RECT{onBar.x, onBar.y, onBar.x + 1, onBar.y + 1}).At(0, 0) ==
               0xC8C8C8; // 200,200,200
    };
    EXPECT_TRUE(WaitFor([&] { return !barShown(); }, 10s));

    EXPECT_EQ(program->Quit(), 0);
    // Back in the shell's taskbar, which shows again with its icons; the watchdog has gone.
    EXPECT_EQ(GetParent(tray), shell.Shell());
    EXPECT_TRUE(WaitFor([&] { return WatchdogsOf(pid).empty(); }, 10s));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(shell.Shell()) != FALSE; }));
    EXPECT_TRUE(WaitFor(barShown, 10s));
    HWND first = nullptr;
    for (HWND child = GetWindow(tray, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) != L"TrayClockWClass" && (!first || Rect(child).left < Rect(first).left))
            first = child;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(WaitFor(
        [&] {
            const Picture shown = Screenshot(Rect(first));
            return shown.width > 0 && shown.At(shown.width / 2, shown.height / 2) == 0xE61E1E; // 230,30,30
        },
        10s));
}

TEST_F(TaskbarTray, AfterTheShellRestartedItsNewNotificationAreaIsTakenAgain) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    Begin();
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(shell.Tray(), pid); }, 10s));
    HWND oldShell = shell.Shell();
    shell.Restart();
    ASSERT_TRUE(WaitFor([&] {
        HWND now = shell.Shell();
        return now && now != oldShell;
    }));
    EXPECT_TRUE(WaitFor([&] { return TakenByProgram(shell.Tray(), pid); }, 10s));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(shell.Shell()); }, 10s));
    // And given back at the end.
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_EQ(GetParent(shell.Tray()), shell.Shell());
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(shell.Shell()) != FALSE; }));
}

TEST_F(TaskbarTray, TheSessionEndingGivesTheNotificationAreaBack) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    Begin();
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(shell.Tray(), pid); }, 10s));
    // Windows may end the program without destroying its windows once the session ends.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(FindMainWindow(pid), WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &answer);
    EXPECT_EQ(GetParent(shell.Tray()), shell.Shell());
    // The shell's taskbar is shown without waiting on its thread (it may hang): seen a moment later.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(shell.Shell()) != FALSE; }));
}

TEST_F(TaskbarTray, TheHotKeyHidesAndShowsTheNotificationArea) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    program = std::make_unique<ProgramUnderTest>(std::string(TaskbarOnSettings) + "HotKey = Ctrl+T\r\n",
                                                 L"Default");
    theme = program->File(L"Themes\\Default\\");
    testing_support::WriteBytes(theme + L"TASKBAR.INI", TaskbarIni(false));
    pid = program->Start();
    ASSERT_NE(program->WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(shell.Tray(), pid); }, 10s));
    HWND trayForm = GetAncestor(shell.Tray(), GA_ROOT);
    ASSERT_TRUE(IsWindowVisible(trayForm));
    auto pressHotKey = [] {
        XInput(" key Control_L down key t down key t up key Control_L up");
        WaitUntilReleased();
    };
    pressHotKey();
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(trayForm); }, 10s));
    pressHotKey();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(trayForm) != FALSE; }, 10s));
    // Hidden by the hot key is still taken: the end gives it back all the same.
    pressHotKey();
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(trayForm); }, 10s));
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_EQ(GetParent(shell.Tray()), shell.Shell());
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(shell.Shell()) != FALSE; }));
}

TEST_F(TaskbarTray, ShiftAndTheLeftButtonMoveTheNotificationArea) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    HWND tray = shell.Tray();
    ASSERT_NE(tray, nullptr);
    Begin();
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(tray, pid); }, 10s));
    HWND host = GetAncestor(tray, GA_ROOT);
    const std::vector<HWND> forms = ProcessWindows(pid, L"TTrayForm", true);
    ASSERT_EQ(forms.size(), 1u);
    // The margin left of the icons belongs to the window that holds them, once it is shaped.
    const RECT before = Rect(tray), formBefore = Rect(forms.front());
    const POINT from{before.left - 3, (before.top + before.bottom) / 2};
    ASSERT_TRUE(WaitFor([&] { return WindowFromPoint(from) == host; }, 10s));
    const POINT to{from.x - 150, from.y - 200};
    Drag(from, to, true);
    EXPECT_TRUE(WaitFor(
        [&] { return Rect(tray).left == before.left - 150 && Rect(tray).top == before.top - 200; }, 10s))
        << Rect(tray).left << "," << Rect(tray).top;
    // The program's own window with the texture moved with it.
    EXPECT_EQ(Rect(forms.front()).left, formBefore.left - 150);
    EXPECT_EQ(Rect(forms.front()).top, formBefore.top - 200);
    EXPECT_EQ(program->Quit(), 0);
    EXPECT_EQ(GetParent(tray), shell.Shell());
}

TEST_F(TaskbarTray, WhenTheProgramIsKilledItsWatchdogGivesEverythingBack) {
    ShellTray shell;
    ASSERT_TRUE(shell.Started());
    HWND tray = shell.Tray();
    ASSERT_NE(tray, nullptr);
    HWND clock = FindWindowExW(tray, nullptr, L"TrayClockWClass", nullptr);
    ASSERT_NE(clock, nullptr);
    auto clockInTray = [&] {
        const RECT inner = Rect(clock), outer = Rect(tray);
        return POINT{inner.left - outer.left, inner.top - outer.top};
    };
    const POINT clockPlace = clockInTray();
    Begin();
    ASSERT_TRUE(WaitFor([&] { return TakenByProgram(tray, pid); }, 10s));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(shell.Shell()); }, 10s));

    // A window minimized from its tile is parked three screens away: opened in front, a click on
    // its tile minimizes it.
    AppWindows windows;
    HWND window = windows.Open(L"Parked", {120, 100});
    HWND tile = WaitForTaskTile(pid, L"Parked");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(
        WaitFor([&] { return GetForegroundWindow() == window && ShowsActive(tile, normal, active); }, 10s));
    ClickTile(tile);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(window) && Rect(window).left >= screenWidth; }, 10s))
        << Rect(window).left;

    // Ended as a task manager ends it: nothing of the program runs any more.
    program->Kill();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(shell.Shell()) != FALSE; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return IsWindow(tray) && GetParent(tray) == shell.Shell(); }, 10s));
    EXPECT_TRUE(WaitFor(
        [&] {
            const POINT now = clockInTray();
            return GetParent(clock) == tray && now.x == clockPlace.x && now.y == clockPlace.y;
        },
        10s))
        << clockInTray().x << "," << clockInTray().y;
    EXPECT_TRUE(WaitFor([&] { return Rect(window).left < screenWidth; }, 10s)) << Rect(window).left;
    EXPECT_TRUE(WaitFor([&] { return WatchdogsOf(pid).empty(); }, 10s));
    // The notification area shows in the shell's taskbar again.
    EXPECT_TRUE(WaitFor(
        [&] {
            const RECT at = Rect(clock);
            const Picture shown = Screenshot(at);
            return shown.width > 0 && shown.At(shown.width / 2, shown.height / 2) == 0xFAFAFA; // 250,250,250
        },
        10s));
}

// --- Plain Wine -----------------------------------------------------------------------------------

TEST_F(TaskbarTasks, UnderPlainWineWithoutANotificationAreaTheTaskbarRunsWithoutAnError) {
    // Wine's desktop process has a "Shell_TrayWnd" of its own, hidden and without a notification
    // area: there is nothing to take, and what is hidden stays as it was.
    HWND wineShell = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (wineShell) {
        ASSERT_EQ(FindWindowExW(wineShell, nullptr, L"TrayNotifyWnd", nullptr), nullptr);
    }
    const bool shellShown = wineShell && IsWindowVisible(wineShell);
    Begin();
    AppWindows windows;
    windows.Open(L"Lonely");
    EXPECT_NE(WaitForTaskTile(pid, L"Lonely"), nullptr);
    const MessageDialog box = FindMessageBox(pid);
    EXPECT_EQ(box.window, nullptr) << std::string(box.text.begin(), box.text.end());
    EXPECT_EQ(program->Quit(), 0);
    if (wineShell) {
        EXPECT_EQ(IsWindowVisible(wineShell) != FALSE, shellShown);
    }
}
