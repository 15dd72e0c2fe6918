// TQVWM.DLL as the program folder holds it, loaded by path and driven through its exports: the pager
// on screen, switching a real program's window (Wine's notepad) to desktop 2 and back, unloading on
// desktop 2, a host process that crashes or is killed on desktop 2, its settings, and its handles.
#include "plugins/TilescapePlugin.h"
#include "support/ChildProcess.h"
#include "support/HandleCounts.h"
#include "support/Pump.h"
#include "support/TaskWindowFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TempFolder;

// RunHost puts "crash", "exit" or "kill" in this variable before it starts the child. The child
// tests for the first two only, and with other text it ends through TerminateProcess.
constexpr wchar_t kChildVariable[] = L"TILESCAPE_VWM_TEST_CHILD";

std::wstring DistFolder() {
    return testing_support::TestProgramFolder() + L"\\..\\dist";
}

using testing_support::PumpQueued;
using testing_support::PumpUntil;

// The library with its exports, loaded from the program folder's plugins folder; tqplugini.dll is
// found beside the program as the program's own process would find it.
class PagerLibrary {
  public:
    PagerLibrary() {
        // The extra search folder is set only around this one load. Passing nullptr afterwards
        // puts the default search order back, so later loads in the test process are not affected.
        SetDllDirectoryW(DistFolder().c_str());
        module_ = LoadLibraryW((DistFolder() + L"\\plugins\\TQVWM.DLL").c_str());
        SetDllDirectoryW(nullptr);
        // After a failed load the export pointers keep their null values and Complete() gives
        // false. A test must assert Complete() before it calls through one of them.
        if (!module_)
            return;
        getName = reinterpret_cast<TsGetNameProc>(Proc("GetName"));
        initPlug = reinterpret_cast<TsInitPlugProc>(Proc("InitPlug"));
        getForm = reinterpret_cast<TsGetFormProc>(Proc("GetForm"));
        getControl = reinterpret_cast<TsGetControlProc>(Proc("GetControl"));
        fillPlug = reinterpret_cast<TsFillPlugProc>(Proc("FillPlug"));
        freePlug = reinterpret_cast<TsFreePlugProc>(Proc("FreePlug"));
    }
    // Unloads the module without calling freePlug, so a test that called initPlug has to call
    // freePlug itself.
    ~PagerLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would hold the same module handle and free it a second time.
    PagerLibrary(const PagerLibrary&) = delete;
    PagerLibrary& operator=(const PagerLibrary&) = delete;

    bool Complete() const {
        return module_ && getName && initPlug && getForm && getControl && fillPlug && freePlug;
    }

    TsGetNameProc getName = nullptr;
    TsInitPlugProc initPlug = nullptr;
    TsGetFormProc getForm = nullptr;
    TsGetControlProc getControl = nullptr;
    TsFillPlugProc fillPlug = nullptr;
    TsFreePlugProc freePlug = nullptr;

  private:
    void* Proc(const char* name) { return reinterpret_cast<void*>(GetProcAddress(module_, name)); }
    HMODULE module_ = nullptr;
};

// The settings library as the plug-in sees it, for reading what the pager wrote.
std::wstring ReadSetting(const wchar_t* key) {
    // GetModuleHandleW neither loads the library nor adds a reference, so this works only while
    // something else keeps tqplugini.dll loaded. The texts returned on failure are not empty and
    // have no colon, so a check for an empty value or for a ":" cannot pass by mistake.
    HMODULE settings = GetModuleHandleW(L"tqplugini.dll");
    if (!settings)
        return L"<tqplugini.dll not loaded>";
    auto read = reinterpret_cast<TsReadIniTQPlugProc>(
        reinterpret_cast<void*>(GetProcAddress(settings, "ReadIniTQPlug")));
    return read ? std::wstring(read(L"[TQVWM]", key)) : L"<no ReadIniTQPlug>";
}

// A theme folder of its own for the settings (TLXSCPATH), with an optional MODULES.INI.
class ThemeFolder {
  public:
    explicit ThemeFolder(std::string_view modulesIni = {}) {
        // With no text given no MODULES.INI is written, and the pager starts from its defaults.
        if (!modulesIni.empty())
            folder_.Write(L"MODULES.INI", modulesIni);
        // A test declares its ThemeFolder before its PagerLibrary. The variable is then set before
        // the library loads, and since locals are destroyed in reverse order, it is cleared only
        // after the library is gone.
        SetEnvironmentVariableW(L"TLXSCPATH", folder_.Path().c_str());
    }
    ~ThemeFolder() { SetEnvironmentVariableW(L"TLXSCPATH", nullptr); }
    const TempFolder& Folder() const { return folder_; }

  private:
    TempFolder folder_;
};

// A running Wine notepad and its main window.
class Notepad {
  public:
    // Starts the program and keeps the handle of its window. If the start fails or no window shows
    // up in time, window_ stays null, which the tests assert against before using it.
    Notepad() {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(windows) + L"\\system32\\notepad.exe\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_))
            return;
        // Waits at most ten seconds for the program to take input. The window can still be missing
        // then, hence the polling that follows.
        WaitForInputIdle(process_.hProcess, 10'000);
        PumpUntil([this] {
            window_ = VisibleWindowOf(process_.dwProcessId);
            return window_ != nullptr;
        });
    }
    // Ends the process without asking it, which works for a hidden window too. The wait lets the
    // window go before the next test looks at the screen.
    ~Notepad() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 5'000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }
    HWND Window() const { return window_; }

    // Finds the first top-level window of the process that is visible and has no owner, which
    // leaves out dialogs. A window hidden by the pager would not be found, so the constructor
    // looks it up once and Window() hands out the kept handle.
    static HWND VisibleWindowOf(DWORD processId) {
        std::pair<DWORD, HWND> search{processId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM context) -> BOOL {
                auto* s = reinterpret_cast<std::pair<DWORD, HWND>*>(context);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->first && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
                    s->second = window;
                    // FALSE ends the enumeration at the first match; otherwise a later window of
                    // the process would replace it.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.second;
    }

  private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// Reads the restored position, which can be asked for whether the window is shown or hidden. It
// can be in workspace coordinates, so compare it only with another result of this function and not
// with GetWindowRect.
RECT NormalPosition(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

// A left press alone on the pager at a point of its own, as a click on a cell makes it.
void PressOnPager(HWND control, int x, int y) {
    // SendMessageW returns only after the control has handled the message. That is why tests can
    // check visibility right after a press without pumping first.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The pager's cell centres at its starting size (64 x 64, 2 x 2).
constexpr POINT kCell1{16, 16}, kCell2{48, 16}, kCell3{16, 48};

// Reads from the screen and not from the window, so a window lying on top would be read instead.
// Tests make the form topmost before they use it.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// Moves each channel halfway to 255, with the fraction dropped: 0 becomes 127, 100 becomes 355 *
// 50 / 100 = 177, and 255 stays 255.
COLORREF Lightened(COLORREF c) {
    auto half = [](int v) { return (v + 255) * 50 / 100; };
    return RGB(half(GetRValue(c)), half(GetGValue(c)), half(GetBValue(c)));
}

TEST(PagerPlugin, ExportsItsNameAndBuildsAMarkedFormAndControlThatItTakesAwayAgain) {
    ThemeFolder theme;
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    EXPECT_STREQ(library.getName(), L"TileVWM");
    library.initPlug(nullptr);
    const HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(IsWindow(form));
    ASSERT_TRUE(IsWindow(control));
    EXPECT_EQ(GetParent(control), form);
    // The control carries its form's handle in a window property, so the form can be found from
    // the control alone.
    EXPECT_EQ(GetPropW(control, TSPLUGIN_TAG_PROPERTY), reinterpret_cast<HANDLE>(form));
    EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(form)); // the program shows it where it belongs
    RECT bounds{};
    GetWindowRect(form, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 64);
    EXPECT_EQ(bounds.bottom - bounds.top, 64);
    library.freePlug();
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsWindow(control));
    // After freePlug the export must answer null and not the handle of the destroyed form.
    EXPECT_EQ(library.getForm(), nullptr);
}

TEST(PagerPlugin, ShowsTheCurrentDesktopAsALightenedCellOnScreen) {
    ThemeFolder theme;
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND form = library.getForm(), control = library.getControl();
    // SWP_NOSIZE makes the two zeros for the size meaningless, so the form keeps its 64 x 64. Its
    // corner at (200, 150) is the offset added to the points read below.
    SetWindowPos(form, HWND_TOPMOST, 200, 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    // Same rows in cells 1 and 2: the gradient gives both one colour before the mark.
    auto cell = [](POINT p) { return ScreenPixel(200 + p.x, 150 + p.y); };
    // The expected colour is worked out from cell 2 and not written down, so the check does not
    // depend on the pager's exact shade.
    EXPECT_TRUE(PumpUntil([&] { return cell(kCell1) == Lightened(cell(kCell2)); }))
        << std::hex << cell(kCell1) << " " << cell(kCell2);
    // Needed beside the check above: Lightened leaves white as it is, so two white cells would
    // pass that one with no mark drawn at all.
    EXPECT_NE(cell(kCell1), cell(kCell2));
    // The frame of a pager without texture: white top and left, black bottom and right.
    EXPECT_EQ(ScreenPixel(200, 160), RGB(255, 255, 255));
    // The last column of the form: 200 + 64 - 1 = 263.
    EXPECT_EQ(ScreenPixel(263, 160), RGB(0, 0, 0));
    // Dark blue like the Default theme's tiles, not the system's grey.
    const COLORREF unlit = cell(kCell2);
    // In a grey the channels are equal, so a blue more than 40 above the red rules grey out.
    EXPECT_GT(GetBValue(unlit), GetRValue(unlit) + 40);

    PressOnPager(control, kCell2.x, kCell2.y);
    // The comparison is turned round: now cell 2 must be the lighter one, which also shows that
    // cell 1 has lost its mark.
    EXPECT_TRUE(PumpUntil([&] { return cell(kCell2) == Lightened(cell(kCell1)); }))
        << std::hex << cell(kCell1) << " " << cell(kCell2);
    library.freePlug();
}

TEST(PagerPlugin, MovesAWindowToDesktop2AndBackToItsPlace) {
    ThemeFolder theme;
    Notepad notepad;
    ASSERT_NE(notepad.Window(), nullptr);
    const HWND window = notepad.Window();
    // Gives the window a known place and size on desktop 1 before the pager is loaded, and the
    // next line records it as the position to get back.
    SetWindowPos(window, nullptr, 120, 90, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT place = NormalPosition(window);

    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();

    PressOnPager(control, kCell2.x, kCell2.y);
    EXPECT_FALSE(IsWindowVisible(window)) << "desktop 2 shows the window of desktop 1";
    // Saved at once: a load after a kill finds the window.
    EXPECT_NE(ReadSetting(L"hidden").find(L":"), std::wstring::npos);

    // A window opened on desktop 2 goes when desktop 1 comes back, and returns with desktop 2.
    Notepad second;
    ASSERT_NE(second.Window(), nullptr);
    // Back on desktop 1 the two windows change places: the first is shown and the second, opened
    // while desktop 2 was current, is hidden.
    PressOnPager(control, kCell1.x, kCell1.y);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowVisible(second.Window()));
    const RECT back = NormalPosition(window);
    EXPECT_TRUE(EqualRect(&back, &place))
        << back.left << "," << back.top << " " << back.right << "," << back.bottom;

    // A second trip to desktop 2 shows that the windows keep their desktops after the first round,
    // and it leaves the pager on desktop 2 for the unloading below.
    PressOnPager(control, kCell2.x, kCell2.y);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowVisible(second.Window()));

    // Unloading on desktop 2 brings desktop 1's window back, where it was.
    library.freePlug();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowVisible(second.Window()));
    const RECT after = NormalPosition(window);
    EXPECT_TRUE(EqualRect(&after, &place));
    // With the windows given back the saved list must be empty, or a later load would find entries
    // for windows that are no longer hidden. The library object is still alive here, which
    // ReadSetting needs.
    EXPECT_EQ(ReadSetting(L"hidden"), L"");
}

// A program that stops answering does not hold the switch (and with it the whole program): its
// window goes once it answers again.
TEST(PagerPlugin, AWindowWhoseProgramHangsDoesNotHoldTheSwitch) {
    ThemeFolder theme;
    testing_support::TaskWindow program(L"hanging program");
    ASSERT_NE(program.Window(), nullptr);
    const HWND window = program.Window();
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();

    // It stops taking messages until the system calls it hung.
    program.Hang();
    // Wakes the program on each way out of the test, including a failed ASSERT, which returns
    // early. It is declared after the program and so is destroyed before it.
    struct Wake {
        const testing_support::TaskWindow& program;
        ~Wake() { program.Wake(); }
    } wakeAtEnd{program};
    // The system calls a window hung only after its thread has taken no messages for some seconds,
    // so this waits up to a minute for it. Switching earlier would test a program that is merely
    // slow.
    ASSERT_TRUE(PumpUntil([&] { return IsHungAppWindow(window) != FALSE; }, 60000));

    // A switch that waited for it would wait for ever: a net wakes it after a minute.
    HANDLE switched = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> netted{false};
    // If the press does not return within a minute, this thread wakes the program so that the
    // switch can finish. The test then fails on the flag and does not hang the whole run.
    std::thread net([&] {
        if (WaitForSingleObject(switched, 60000) == WAIT_TIMEOUT) {
            netted = true;
            program.Wake();
        }
    });
    PressOnPager(control, kCell2.x, kCell2.y);
    // Must come before the join. Without the signal the thread would wait its full minute and set
    // the flag even though the switch had returned.
    SetEvent(switched);
    net.join();
    CloseHandle(switched);
    EXPECT_FALSE(netted) << "the switch waited for the hung program";

    program.Wake();
    // Hiding and showing now depend on when the other program handles its messages, so both checks
    // poll and do not look just once.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); })) << "hidden once it answers";
    PressOnPager(control, kCell1.x, kCell1.y);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
    library.freePlug();
}

TEST(PagerPlugin, UnloadingOnDesktop3ShowsTheWindowsOfDesktops1And2) {
    ThemeFolder theme;
    Notepad first;
    ASSERT_NE(first.Window(), nullptr);
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();
    // The second notepad is opened after this switch, so it belongs to desktop 2. Going on to
    // desktop 3 then leaves windows of two different desktops hidden at once, and freePlug has to
    // show both.
    PressOnPager(control, kCell2.x, kCell2.y);
    Notepad second;
    ASSERT_NE(second.Window(), nullptr);
    PressOnPager(control, kCell3.x, kCell3.y);
    EXPECT_FALSE(IsWindowVisible(first.Window()));
    EXPECT_FALSE(IsWindowVisible(second.Window()));
    library.freePlug();
    EXPECT_TRUE(IsWindowVisible(first.Window()));
    EXPECT_TRUE(IsWindowVisible(second.Window()));
}

TEST(PagerPlugin, TheSecondPressOfADoubleClickSwitchesToo) {
    ThemeFolder theme;
    // This window belongs to the test process itself, so the test also shows that the pager
    // switches windows of its own host.
    const HWND window = CreateWindowExW(0, L"STATIC", L"ordinary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                                        200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();
    PressOnPager(control, kCell1.x, kCell1.y); // the current desktop: nothing happens
    EXPECT_TRUE(IsWindowVisible(window));
    // A window class with CS_DBLCLKS gets this message in place of the second button-down. If it
    // were ignored, the second of two quick clicks on different cells would be lost.
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(kCell2.x, kCell2.y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(kCell2.x, kCell2.y));
    EXPECT_FALSE(IsWindowVisible(window));
    // With Shift held the press is the program's (a drag), not a switch.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(kCell1.x, kCell1.y));
    SendMessageW(control, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(kCell1.x, kCell1.y));
    // Still hidden: had the Shift press on cell 1 switched, desktop 1 would be back and the window
    // visible.
    EXPECT_FALSE(IsWindowVisible(window));
    library.freePlug();
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
}

TEST(PagerPlugin, UnloadingLeavesAWindowOnScreenWhereTheUserPutItSince) {
    ThemeFolder theme;
    const HWND window = CreateWindowExW(0, L"STATIC", L"moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                        200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();
    PressOnPager(control, kCell2.x, kCell2.y);
    PressOnPager(control, kCell1.x, kCell1.y);
    ASSERT_TRUE(IsWindowVisible(window));
    // Moves the window after desktop 1 has come back, so a position remembered from the switch,
    // (100, 100), is out of date. Unloading must not put it back there.
    SetWindowPos(window, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    library.freePlug();
    RECT bounds{};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 300);
    EXPECT_EQ(bounds.top, 250);
    DestroyWindow(window);
}

TEST(PagerPlugin, TopmostAndToolWindowsStayOnEveryDesktop) {
    ThemeFolder theme;
    Notepad topmost;
    ASSERT_NE(topmost.Window(), nullptr);
    // Only the topmost flag is changed here; position and size are kept. An ordinary notepad would
    // be hidden by the switch, as in the tests above.
    SetWindowPos(topmost.Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A tool window without a frame edge, as floating palettes are; and one with a frame, which
    // switches like any window.
    const HWND palette = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"palette", WS_POPUP | WS_VISIBLE, 10,
                                         10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    const HWND framedTool = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, L"STATIC", L"framed",
                                            WS_POPUP | WS_CAPTION | WS_VISIBLE, 70, 10, 80, 50, nullptr,
                                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(palette && framedTool);
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    PressOnPager(library.getControl(), kCell2.x, kCell2.y);
    EXPECT_TRUE(IsWindowVisible(topmost.Window()));
    EXPECT_TRUE(IsWindowVisible(palette));
    EXPECT_FALSE(IsWindowVisible(framedTool));
    // The framed tool window was hidden by the switch, so unloading has to bring it back like the
    // others.
    library.freePlug();
    EXPECT_TRUE(IsWindowVisible(framedTool));
    DestroyWindow(palette);
    DestroyWindow(framedTool);
}

TEST(PagerPlugin, ReadsAndWritesItsSettingsInItsSection) {
    const std::string logo = testing_support::ReadBytes(testing_support::TestDataFolder() + L"\\logo.bmp");
    ASSERT_FALSE(logo.empty());
    ThemeFolder theme("[TQVWM]\r\nVWMmode=1\r\ntrans=0\r\n");
    // The picture's full path is known only once the theme folder exists. The settings are
    // therefore written again below with the texture in them, before initPlug reads them.
    const std::wstring texture = theme.Folder().Write(L"pager.bmp", logo);
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    {
        // The texture named in the settings gives the pager and its form its size (64 x 48).
        const std::wstring text = L"[TQVWM]\r\ntexture=" + texture + L"\r\nVWMmode=1\r\ntrans=1\r\n";
        theme.Folder().Write(L"MODULES.INI", std::string(text.begin(), text.end()));
    }
    library.initPlug(nullptr);
    RECT form{};
    GetWindowRect(library.getForm(), &form);
    EXPECT_EQ(form.right - form.left, 64);
    EXPECT_EQ(form.bottom - form.top, 48);
    RECT control{};
    GetClientRect(library.getControl(), &control);
    EXPECT_EQ(control.bottom, 48);
    // Menu commands: stacked cells, transparency off.
    SendMessageW(library.getControl(), WM_COMMAND, 4, 0);
    // The file turned transparency on with trans=1, and this command flips it to 0. Command 4
    // before it took the mode from 1 to 2.
    SendMessageW(library.getControl(), WM_COMMAND, 1, 0);
    library.freePlug();
    EXPECT_EQ(ReadSetting(L"VWMMode"), L"2");
    EXPECT_EQ(ReadSetting(L"trans"), L"0");
    EXPECT_EQ(ReadSetting(L"texture"), texture);
    // No active picture was named in the file or chosen since, so the entry reads as empty.
    EXPECT_EQ(ReadSetting(L"active"), L"");

    // A texture that cannot be read leaves the pager at 64 x 64 without it.
    theme.Folder().Write(L"broken.bmp", "BM not a picture");
    {
        const std::wstring text = L"[TQVWM]\r\ntexture=" + theme.Folder().File(L"broken.bmp") + L"\r\n";
        theme.Folder().Write(L"MODULES.INI", std::string(text.begin(), text.end()));
    }
    // The same loaded module is started a second time after freePlug, so nothing of the first
    // round, such as the 64 x 48 size, may remain.
    library.initPlug(nullptr);
    GetWindowRect(library.getForm(), &form);
    EXPECT_EQ(form.right - form.left, 64);
    EXPECT_EQ(form.bottom - form.top, 64);
    library.freePlug();
    // A texture that could not be read is also dropped from the settings, although the file named
    // it.
    EXPECT_EQ(ReadSetting(L"texture"), L"");
}

std::wstring TestPicture(const wchar_t* name) {
    return testing_support::TestDataFolder() + L"\\" + name;
}

SIZE FormSize(const PagerLibrary& library) {
    RECT bounds{};
    GetWindowRect(library.getForm(), &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Narrows the text one character at a time, which is right only for ASCII, so the paths put into
// the settings must be ASCII as well.
std::string SettingsText(const std::wstring& lines) {
    const std::wstring text = L"[TQVWM]\r\n" + lines;
    return std::string(text.begin(), text.end());
}

// Files dropped on a window as the shell hands them over.
void DropFile(HWND window, const std::wstring& file, bool shiftHeld) {
    // Room for the header, the path and two null characters, one to end the path and one to end
    // the list. A path of 10 characters takes 12 * 2 = 24 bytes after the header.
    const SIZE_T bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    // GHND fills the block with zeros, so both terminators and the header fields not set below are
    // already in place.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the names. It has to match drop + 1, where the
    // path is copied to.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(file.begin(), file.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(memory);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    // The high bit, 0x80, means the key is down. The state is set for this thread's key table, and
    // only for the time of the message.
    keys[VK_SHIFT] = shiftHeld ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0); // the window frees it
    // Puts the earlier Shift state back, or presses sent later could be taken for presses with
    // Shift held.
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
}

TEST(PagerPlugin, ADroppedPictureBecomesTheTextureOrWithShiftTheActivePicture) {
    ThemeFolder theme;
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND control = library.getControl();
    DropFile(control, TestPicture(L"tile_face.bmp"), false);
    EXPECT_EQ(FormSize(library).cx, 80); // the texture's size
    DropFile(control, TestPicture(L"tile_shape.bmp"), true);
    EXPECT_EQ(FormSize(library).cx, 80);
    DropFile(control, TestPicture(L"rose.jpg"), false); // not a bitmap: nothing changes
    library.freePlug();
    // Still the first picture: neither the drop with Shift nor the refused JPEG has replaced the
    // texture.
    EXPECT_EQ(ReadSetting(L"texture"), TestPicture(L"tile_face.bmp"));
    EXPECT_EQ(ReadSetting(L"active"), TestPicture(L"tile_shape.bmp"));
}

TEST(PagerPlugin, TheActivePictureMarksTheCurrentCellWithItsKeyColourLeftOut) {
    // An 80 x 80 face of one colour; the active picture is key colour with one block (5,5)-(30,20).
    ThemeFolder theme(SettingsText(L"texture=" + TestPicture(L"tile_face.bmp") + L"\r\nactive=" +
                                   TestPicture(L"tile_shape.bmp") + L"\r\n"));
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND form = library.getForm();
    SetWindowPos(form, HWND_TOPMOST, 300, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The face is the texture's single colour and the block is the part of the active picture that
    // gets drawn. What lies around the block is key colour and must let the face show.
    const COLORREF face = RGB(0x40, 0x60, 0x80), block = RGB(0x20, 0x40, 0xC0);
    // Desktop 1's mark starts at (1, 1).
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(300 + 10, 200 + 10) == block; }));
    // With the mark at (1, 1), pager point (3, 3) is picture point (2, 2), outside the block, so
    // the face shows. Point (10, 10) is picture point (9, 9), inside it.
    EXPECT_EQ(ScreenPixel(300 + 3, 200 + 3), face);
    // Cells are 80 / 2 = 40 wide, so x = 60 lies in the second one. There point (50, 10) is again
    // picture point (9, 9).
    PressOnPager(library.getControl(), 60, 10); // desktop 2: the mark moves to (41, 1)
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(300 + 50, 200 + 10) == block; }));
    // The first cell must be back to the plain face, so the old mark was painted over and not left
    // behind.
    EXPECT_EQ(ScreenPixel(300 + 10, 200 + 10), face);
    library.freePlug();
}

TEST(PagerPlugin, TransparentCutsTheFormToTheTexturesPicture) {
    // A theme names its own picture by its place in the theme folder.
    ThemeFolder theme(SettingsText(L"texture=shape.bmp\r\ntrans=1\r\n"));
    theme.Folder().Write(L"shape.bmp", testing_support::ReadBytes(TestPicture(L"tile_shape.bmp")));
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND form = library.getForm();
    // GetWindowRgn copies into a region that already exists, so an empty one is made for it and
    // deleted at the end.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the window has no region, that is, nothing has been cut.
    ASSERT_NE(GetWindowRgn(form, shape), ERROR);
    RECT box{};
    GetRgnBox(shape, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 5);
    // The right and bottom edges of a region's box lie one past the last pixel: columns 5 to 30
    // give 31 and rows 5 to 20 give 21.
    EXPECT_EQ(box.right, 31);
    EXPECT_EQ(box.bottom, 21);
    // Off again from the menu: the whole pager.
    SendMessageW(library.getControl(), WM_COMMAND, 1, 0);
    // This time ERROR is the wanted answer: the region was taken off altogether.
    EXPECT_EQ(GetWindowRgn(form, shape), ERROR);
    DeleteObject(shape);
    library.freePlug();
    EXPECT_EQ(ReadSetting(L"trans"), L"0");
    // The name is kept as the theme wrote it and is not turned into a full path, so the theme
    // folder can still be moved.
    EXPECT_EQ(ReadSetting(L"texture"), L"shape.bmp");
}

TEST(PagerPlugin, ReloadSettingsAppliesWhatTheFileSaysNow) {
    ThemeFolder theme;
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    EXPECT_EQ(FormSize(library).cx, 64);
    theme.Folder().Write(L"MODULES.INI",
                         SettingsText(L"texture=" + TestPicture(L"tile_face.bmp") + L"\r\nVWMmode=1\r\n"));
    // Command 999 makes the running pager read the file again. The file was written after
    // initPlug, so the new size can come only from this.
    SendMessageW(library.getControl(), WM_COMMAND, 999, 0);
    EXPECT_EQ(FormSize(library).cx, 80);
    // Side by side now: the second quarter of the width is desktop 2, and "Clear Texture" keeps
    // the size the texture gave.
    SendMessageW(library.getControl(), WM_COMMAND, 5, 0);
    library.freePlug();
    // The mode came from the reloaded file, while the texture named there was cleared by the
    // command just before.
    EXPECT_EQ(ReadSetting(L"VWMMode"), L"1");
    EXPECT_EQ(ReadSetting(L"texture"), L"");
}

TEST(PagerPlugin, ARightPressOpensTheMenuWithTheStateChecked) {
    ThemeFolder theme(SettingsText(L"VWMmode=2\r\ntrans=1\r\n"));
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    library.initPlug(nullptr);
    const HWND form = library.getForm();
    SetWindowPos(form, HWND_TOPMOST, 300, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    struct Seen {
        int count = -1;
        std::vector<UINT> states;
        std::vector<UINT> ids;
    };
    // The timer callback is a lambda without captures, as SetTimer takes a plain function pointer,
    // so it can reach the result only through a static.
    static Seen seen;
    // A static outlives the test, so it is reset in case the test runs more than once in one
    // process.
    seen = Seen{};
    // Runs inside the menu's own loop: reads the open menu, then closes it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        // "#32768" is the system's window class for menus. Until the menu is on screen the
        // callback returns and the timer tries again.
        const HWND menuWindow = FindWindowW(L"#32768", nullptr);
        if (!menuWindow || !IsWindowVisible(menuWindow))
            return;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        // The count starts at -1, so the menu is read once even if the timer fires again before it
        // has closed.
        if (menu && seen.count < 0) {
            seen.count = GetMenuItemCount(menu);
            for (int i = 0; i < seen.count; ++i) {
                seen.states.push_back(GetMenuState(menu, i, MF_BYPOSITION));
                seen.ids.push_back(GetMenuItemID(menu, i));
            }
        }
        // Without this the menu's loop would go on waiting for a user, and the message that opened
        // it would not return.
        EndMenu();
    });
    SendMessageW(library.getControl(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    SendMessageW(library.getControl(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    KillTimer(nullptr, timer);
    // An assertion and not an expectation, since the lines below index the list of states. The ten
    // items include the separators.
    ASSERT_EQ(seen.count, 10);
    auto checked = [](UINT state) { return (state & MF_CHECKED) != 0; };
    auto separator = [](UINT state) { return (state & MF_SEPARATOR) != 0; };
    EXPECT_TRUE(checked(seen.states[0])); // Transparent
    EXPECT_TRUE(separator(seen.states[1]));
    EXPECT_FALSE(checked(seen.states[2])); // Mode 2x2
    EXPECT_FALSE(checked(seen.states[3])); // Mode 4x1
    // The settings ask for mode 2, the third of the three mode items, and the other two must be
    // unchecked.
    EXPECT_TRUE(checked(seen.states[4]));  // Mode 1x4
    EXPECT_TRUE(separator(seen.states[5]));
    EXPECT_TRUE(separator(seen.states[8]));
    library.freePlug();
}

TEST(PagerPlugin, LeavesTheHandleCountsWhereTheyWereAfter50Loads) {
    ThemeFolder theme;
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    auto cycle = [&] {
        library.initPlug(nullptr);
        const HWND form = library.getForm();
        ShowWindow(form, SW_SHOWNOACTIVATE);
        RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PressOnPager(library.getControl(), kCell2.x, kCell2.y);
        PressOnPager(library.getControl(), kCell1.x, kCell1.y);
        library.freePlug();
        // Handles messages still queued from this round, so that they do not disturb the next
        // round or the counts.
        PumpQueued();
    };
    // One round before counting takes in whatever is created once and then kept, which would
    // otherwise look like a leak.
    cycle();
    const unsigned gdi = testing_support::GdiObjects(), user = testing_support::UserObjects();
    for (int i = 0; i < 50; ++i)
        cycle();
    // Two objects of slack allow for small changes from elsewhere, while a single handle lost in
    // each round would add 50.
    EXPECT_LE(testing_support::GdiObjects(), gdi + 2);
    EXPECT_LE(testing_support::UserObjects(), user + 2);
}

// --- A host process of its own that switches to desktop 2 and then ends badly.

// Runs only in the child started below: loads the pager, switches to desktop 2, waits for the word
// from the test and ends as asked.
TEST_CHILD(PagerHost) {
    wchar_t how[32] = {};
    GetEnvironmentVariableW(kChildVariable, how, 32);
    wchar_t goFile[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TILESCAPE_VWM_TEST_GO", goFile, MAX_PATH);
    const std::wstring mode = how;
    // Static for the same reason as above: the exception filter has no captures and reads the path
    // from here.
    static std::wstring chainedFile;
    wchar_t chained[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TILESCAPE_VWM_TEST_CHAINED", chained, MAX_PATH);
    chainedFile = chained;
    // The host's own filter, which the pager's must still ask.
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
        // The process is about to end, so the filter leaves a file as its trace, which the test
        // can look for afterwards.
        HANDLE file = CreateFileW(chainedFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
        // Lets the process end with the exception's code as its exit code, which the test
        // compares. The filter is set before the pager loads, so the pager finds it already in
        // place.
        return EXCEPTION_EXECUTE_HANDLER;
    });
    static PagerLibrary* library = new PagerLibrary; // never freed: the process ends in its use
    // An exit code of its own, different from 4, 5 and the access violation, so a failed load is
    // not taken for one of the planned endings.
    if (!library->Complete())
        ExitProcess(10);
    library->initPlug(nullptr);
    PressOnPager(library->getControl(), kCell2.x, kCell2.y);
    // Stays on desktop 2 until the test has seen its window go and writes the file. The limit of a
    // minute keeps the child from staying for ever if the test dies.
    PumpUntil([&] { return GetFileAttributesW(goFile) != INVALID_FILE_ATTRIBUTES; }, 60'000);
    if (mode == L"crash") {
        // The pointer is to volatile, so the write through null is kept and raises the access
        // violation.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (mode == L"exit") {
        // ExitProcess still notifies the loaded libraries, so the pager gets a chance to act
        // although freePlug was not called.
        ExitProcess(4);
    }
    // Ends the process at once with no notice to its libraries, so the windows stay hidden until
    // another load shows them.
    TerminateProcess(GetCurrentProcess(), 5);
    return 5;
}

// The default values are what a test sees if the child could not be started; hiddenWhileRunning is
// then false, which each caller checks.
struct EndedHost {
    DWORD exitCode = 0;
    bool hiddenWhileRunning = false;
};

// Starts a host, waits until the watched window is hidden, lets the host end in the asked way and
// collects its exit code. The child inherits TLXSCPATH from the caller's ThemeFolder, so both use
// the same settings.
EndedHost RunHost(const wchar_t* how, HWND watched, const TempFolder& temp) {
    EndedHost result;
    const std::wstring go = temp.File(L"go");
    SetEnvironmentVariableW(kChildVariable, how);
    SetEnvironmentVariableW(L"TILESCAPE_VWM_TEST_GO", go.c_str());
    SetEnvironmentVariableW(L"TILESCAPE_VWM_TEST_CHAINED", temp.File(L"chained").c_str());
    testing_support::ChildRun child("PagerHost");
    // The child received its own copy of the environment when it started, so clearing the variable
    // here does not reach it.
    SetEnvironmentVariableW(kChildVariable, nullptr);
    if (!child.Started())
        return result;
    result.hiddenWhileRunning = PumpUntil([&] { return !IsWindowVisible(watched); });
    // Written even if the window was not hidden in time, so that the child ends and the wait below
    // does not run to its limit.
    temp.Write(L"go", "");
    result.exitCode = static_cast<DWORD>(child.WaitForExit());
    return result;
}

TEST(PagerGiveBack, AHostThatCrashesOnDesktop2ShowsTheWindowsAgainAndStillAsksItsOwnFilter) {
    ThemeFolder theme;
    TempFolder temp;
    Notepad notepad;
    ASSERT_NE(notepad.Window(), nullptr);
    const RECT place = NormalPosition(notepad.Window());
    const EndedHost host = RunHost(L"crash", notepad.Window(), temp);
    EXPECT_TRUE(host.hiddenWhileRunning);
    EXPECT_EQ(host.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(notepad.Window()) != FALSE; }));
    const RECT after = NormalPosition(notepad.Window());
    EXPECT_TRUE(EqualRect(&after, &place));
    // The file made by the host's own filter: it shows that the filter was still called with the
    // pager loaded.
    EXPECT_NE(GetFileAttributesW(temp.File(L"chained").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(PagerGiveBack, AHostThatExitsWithoutUnloadingShowsTheWindowsAgain) {
    ThemeFolder theme;
    TempFolder temp;
    Notepad notepad;
    ASSERT_NE(notepad.Window(), nullptr);
    const EndedHost host = RunHost(L"exit", notepad.Window(), temp);
    EXPECT_TRUE(host.hiddenWhileRunning);
    // The host's own code and not 10 or an exception, so the pager's work at exit did not change
    // how the process ended.
    EXPECT_EQ(host.exitCode, 4u);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(notepad.Window()) != FALSE; }));
}

TEST(PagerGiveBack, AfterAKillTheNextLoadShowsTheWindowsStillHidden) {
    ThemeFolder theme;
    TempFolder temp;
    Notepad notepad;
    ASSERT_NE(notepad.Window(), nullptr);
    const EndedHost host = RunHost(L"kill", notepad.Window(), temp);
    EXPECT_TRUE(host.hiddenWhileRunning);
    EXPECT_EQ(host.exitCode, 5u);
    EXPECT_FALSE(IsWindowVisible(notepad.Window())) << "a killed process runs nothing of its own";
    PagerLibrary library;
    ASSERT_TRUE(library.Complete());
    // The killed host left its list in the settings of this theme folder. Starting the pager again
    // is enough to show the windows, with no press needed.
    library.initPlug(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(notepad.Window()) != FALSE; }));
    EXPECT_EQ(ReadSetting(L"hidden"), L"");
    library.freePlug();
}

} // namespace
