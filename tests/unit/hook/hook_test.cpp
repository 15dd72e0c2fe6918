// TLXHOOK.DLL on its own, loaded from the program folder as the program loads it: install counting,
// the shared block as a second process sees it, and the reports that real clicks at the X server
// make (over Wine's bare desktop and over a stand-in for the Windows shell's desktop window).
#include "base/Handles.h"
#include "base/Messages.h"
#include "hook/SharedBlock.h"
#include "hook/TlxHook.h"
#include "support/LibraryExports.h"
#include "support/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/XInput.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testing_support::Export;

using namespace test_input;

struct HookLibrary {
    base::UniqueModule module{
        LoadLibraryW((testing_support::TestProgramFolder() + L"\\..\\dist\\TLXHOOK.DLL").c_str())};
    InstallHookFunction install = Export<InstallHookFunction>(module.get(), "InstallHook");
    RemoveHookFunction remove = Export<RemoveHookFunction>(module.get(), "RemoveHook");
    IsHookSetFunction isSet = Export<IsHookSetFunction>(module.get(), "IsHookSet");
    DWORD(WINAPI* monitorMessage)() = Export<DWORD(WINAPI*)()>(module.get(), "GetMonitorMouseMoveMsg");

    bool Complete() const { return module && install && remove && isSet && monitorMessage; }
};

// The shared block as any process can see it, by its name.
hook::SharedBlock ReadBlock() {
    hook::SharedBlock copy{-1, 0, 0, 0};
    base::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, hook::SharedBlockName));
    if (!mapping)
        return copy;
    if (const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof copy)) {
        std::memcpy(&copy, view, sizeof copy);
        UnmapViewOfFile(view);
    }
    return copy;
}

// The second process of the sharing test: it finds the first one's install in the block, counts
// one of its own and takes it back. The exit code says which step failed.
TEST_CHILD(HookSecondProcess) {
    HookLibrary library;
    if (!library.Complete())
        return 10;
    if (!library.isSet())
        return 11;
    if (library.monitorMessage() != RegisterWindowMessageW(hook::MonitorMouseMoveMessageName))
        return 12;
    if (!library.install(TRUE, 0, 0x5678))
        return 13;
    if (!library.remove())
        return 14;
    return 0;
}

// A window of this process to install with: the library takes an install whose report window is
// gone for one that ended without removing its hook.
ui::UniqueWindow LiveReportWindow() {
    return ui::UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            GetModuleHandleW(nullptr), nullptr));
}

DWORD ReportValueOf(const ui::UniqueWindow& window) {
    return HandleToULong(window.get());
}

class HookTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(library.Complete());
        // A test that stopped half-way must not leave its installs to the next one.
        ASSERT_FALSE(library.isSet());
    }
    void TearDown() override {
        while (library.remove()) {
        }
    }

    HookLibrary library;
};

TEST_F(HookTest, CountsInstallsAndRemovesTheHookWithTheLastOne) {
    const ui::UniqueWindow reportWindow = LiveReportWindow();
    const DWORD reportValue = ReportValueOf(reportWindow);
    ASSERT_TRUE(library.install(TRUE, 0, reportValue));
    const hook::SharedBlock first = ReadBlock();
    EXPECT_EQ(first.installCount, 1);
    EXPECT_NE(first.hookHandle, 0u);
    EXPECT_EQ(first.reportValue, reportValue);

    // A second install only counts: the first report value stays.
    ASSERT_TRUE(library.install(TRUE, 0, 0x9999));
    EXPECT_EQ(ReadBlock().installCount, 2);
    EXPECT_EQ(ReadBlock().reportValue, reportValue);
    EXPECT_EQ(ReadBlock().hookHandle, first.hookHandle);

    EXPECT_TRUE(library.remove());
    EXPECT_TRUE(library.isSet());
    EXPECT_TRUE(library.remove());
    EXPECT_FALSE(library.isSet());
    // The old handle stays in the block; the count alone says the hook is gone.
    EXPECT_EQ(ReadBlock().hookHandle, first.hookHandle);

    // Removing past the count changes nothing.
    EXPECT_FALSE(library.remove());
    EXPECT_EQ(ReadBlock().installCount, 0);
    EXPECT_FALSE(library.isSet());

    // And a new install starts over with its own report value.
    ASSERT_TRUE(library.install(TRUE, 0, 0x4321));
    EXPECT_EQ(ReadBlock().reportValue, 0x4321u);
    EXPECT_TRUE(library.remove());
}

TEST_F(HookTest, AnInstallLeftByAProgramThatEndedStartsOver) {
    ui::UniqueWindow gone = LiveReportWindow();
    ASSERT_TRUE(library.install(TRUE, 0, ReportValueOf(gone)));
    const HHOOK leftHook = static_cast<HHOOK>(LongToHandle(static_cast<LONG>(ReadBlock().hookHandle)));
    // The program ends without removing its hook: its window goes and the system drops its hook.
    gone.reset();
    ASSERT_TRUE(UnhookWindowsHookEx(leftHook));

    const ui::UniqueWindow next = LiveReportWindow();
    ASSERT_TRUE(library.install(TRUE, 0, ReportValueOf(next)));
    const hook::SharedBlock block = ReadBlock();
    EXPECT_EQ(block.installCount, 1);
    EXPECT_EQ(block.reportValue, ReportValueOf(next));
    EXPECT_NE(block.hookHandle, 0u);
    EXPECT_TRUE(library.remove());
    EXPECT_FALSE(library.isSet());
}

TEST_F(HookTest, ReportsTheRegisteredMonitorMessage) {
    const DWORD message = library.monitorMessage();
    EXPECT_GE(message, 0xC000u);
    EXPECT_EQ(message, RegisterWindowMessageW(hook::MonitorMouseMoveMessageName));
    EXPECT_EQ(ReadBlock().monitorMessage, message);
}

TEST_F(HookTest, TwoProcessesShareOneBlock) {
    const ui::UniqueWindow reportWindow = LiveReportWindow();
    ASSERT_TRUE(library.install(TRUE, 0, ReportValueOf(reportWindow)));
    testing_support::ChildRun second("HookSecondProcess");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(), 0);

    // The second process's install and removal leave this one's as it was.
    EXPECT_TRUE(library.isSet());
    EXPECT_EQ(ReadBlock().installCount, 1);
    EXPECT_EQ(ReadBlock().reportValue, ReportValueOf(reportWindow));
    EXPECT_TRUE(library.remove());
    EXPECT_FALSE(library.isSet());
}

// What a window of this process received.
struct Received {
    std::vector<std::pair<WPARAM, LPARAM>> reports; // TileNotify
    int leftButtonUps = 0;
    int rightButtonUps = 0;
    // Set, the handler of a report hands the main window's name on to `successor` and then does
    // not return until the event is set, as a hung program would.
    HANDLE hangUntil = nullptr;
    HWND successor = nullptr;
};

LRESULT CALLBACK NotingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* received = reinterpret_cast<Received*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (received && message == base::TileNotifyMessage) {
        received->reports.emplace_back(wParam, lParam);
        if (received->hangUntil) {
            SetWindowTextW(window, L"hung");
            SetWindowTextW(received->successor, base::MainWindowCaption);
            WaitForSingleObject(received->hangUntil, 60000);
        }
        return 0;
    }
    if (received && message == WM_LBUTTONUP)
        ++received->leftButtonUps;
    if (received && message == WM_RBUTTONUP)
        ++received->rightButtonUps;
    return DefWindowProcW(window, message, wParam, lParam);
}

ui::UniqueWindow NotingWindow(const wchar_t* className, const wchar_t* caption, Received& received,
                              DWORD style, const RECT& bounds, HWND parent = nullptr) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NotingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    ui::UniqueWindow window(CreateWindowExW(parent ? 0 : WS_EX_TOPMOST, className, caption, style,
                                            bounds.left, bounds.top, bounds.right - bounds.left,
                                            bounds.bottom - bounds.top, parent, nullptr,
                                            GetModuleHandleW(nullptr), nullptr));
    SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
    return window;
}

// Stands in for the program's main window: the hook finds it by its class and caption.
ui::UniqueWindow MainWindowStandIn(Received& received) {
    return NotingWindow(base::MainWindowClass, base::MainWindowCaption, received, WS_POPUP,
                        RECT{0, 0, 10, 10});
}

std::pair<WPARAM, LPARAM> Report(base::TileNotifyCode code) {
    return {base::ToWParam(code), 0};
}

std::string ClickAt(POINT at, int button) {
    return XMoveOnto(at) + XClick(button);
}

constexpr POINT BareDesktop{600, 450};

TEST_F(HookTest, ReportsButtonReleasesOverTheBareDesktopOnly) {
    // Wine has no "Progman": its bare desktop is the system's desktop window itself.
    ASSERT_EQ(FindWindowW(L"Progman", L"Program Manager"), nullptr);
    ASSERT_EQ(WindowFromPoint(BareDesktop), GetDesktopWindow());

    Received main;
    ui::UniqueWindow mainWindow = MainWindowStandIn(main);
    Received other;
    const RECT otherBounds{100, 100, 300, 250};
    ui::UniqueWindow otherWindow =
        NotingWindow(L"TilescapeHookTestOther", L"", other, WS_POPUP | WS_VISIBLE, otherBounds);
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint({150, 150}) == otherWindow.get(); }));
    ASSERT_TRUE(library.install(TRUE, 0, HandleToULong(mainWindow.get())));

    // A middle click and a move over the desktop, and a left and a right click on another window
    // report nothing; the window still gets its clicks. Then a right click on the bare desktop.
    PaceClick();
    ASSERT_TRUE(XInput(ClickAt(BareDesktop, 2) + XMove({620, 470}) + XMove(BareDesktop) +
                       ClickAt({150, 150}, 1) + ClickAt({160, 160}, 3) + ClickAt(BareDesktop, 3)));
    ASSERT_TRUE(PumpUntil(
        [&] { return !main.reports.empty() && other.leftButtonUps == 1 && other.rightButtonUps == 1; }));
    EXPECT_EQ(main.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick)}));

    // A later click's report comes after any the clicks above could have made.
    PaceClick();
    ASSERT_TRUE(XInput(ClickAt(BareDesktop, 1)));
    ASSERT_TRUE(PumpUntil([&] { return main.reports.size() >= 2; }));
    EXPECT_EQ(main.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick),
                                         Report(base::TileNotifyCode::DesktopLeftClick)}));
    ASSERT_TRUE(WaitUntilReleased());
}

// The hook's decision as the desktop's thread makes it when it takes a release from its queue,
// called on this thread: the report (a sent message) reaches the main window stand-in before the
// call returns, so a release that is not reported is seen at once. (A real click is taken by the
// desktop's thread some time after the X server has it, too late to tell which install saw it.)
TEST_F(HookTest, ReportsNothingWithoutAReportValue) {
    Received main;
    ui::UniqueWindow mainWindow = MainWindowStandIn(main);
    const auto callback = Export<HOOKPROC>(library.module.get(), "MouseHookCallBack");
    ASSERT_NE(callback, nullptr);
    ASSERT_EQ(WindowFromPoint(BareDesktop), GetDesktopWindow());
    MOUSEHOOKSTRUCT release{};
    release.pt = BareDesktop;

    ASSERT_TRUE(library.install(TRUE, 0, 0));
    callback(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&release));
    EXPECT_TRUE(main.reports.empty());

    // The same release with a report value is reported.
    ASSERT_TRUE(library.remove());
    ASSERT_TRUE(library.install(TRUE, 0, HandleToULong(mainWindow.get())));
    callback(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&release));
    EXPECT_EQ(main.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick)}));
}

// Where the Windows shell's "Progman" exists, that window is the desktop: a click on it is
// reported, one on its icon view (a child) is not, nor one on the system's desktop window.
TEST_F(HookTest, TakesTheShellsProgmanWindowForTheDesktop) {
    Received main;
    ui::UniqueWindow mainWindow = MainWindowStandIn(main);
    Received shell;
    ui::UniqueWindow progman =
        NotingWindow(L"Progman", L"Program Manager", shell, WS_POPUP | WS_VISIBLE, RECT{500, 300, 900, 700});
    ui::UniqueWindow iconView = NotingWindow(L"SHELLDLL_DefView", L"", shell, WS_CHILD | WS_VISIBLE,
                                             RECT{0, 200, 400, 400}, progman.get());
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint({600, 350}) == progman.get(); }));
    ASSERT_EQ(WindowFromPoint({600, 600}), iconView.get());
    ASSERT_TRUE(library.install(TRUE, 0, HandleToULong(mainWindow.get())));

    PaceClick();
    ASSERT_TRUE(XInput(ClickAt({200, 600}, 3) + ClickAt({600, 600}, 3) + ClickAt({600, 350}, 3)));
    ASSERT_TRUE(PumpUntil([&] { return !main.reports.empty() && shell.rightButtonUps == 2; }));
    EXPECT_EQ(main.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick)}));
    // A later left click on the desktop is reported after anything the clicks above made.
    PaceClick();
    ASSERT_TRUE(XInput(ClickAt({600, 350}, 1)));
    ASSERT_TRUE(PumpUntil([&] { return main.reports.size() >= 2; }));
    EXPECT_EQ(main.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick),
                                         Report(base::TileNotifyCode::DesktopLeftClick)}));
    ASSERT_TRUE(WaitUntilReleased());
}

// The report runs on the clicked program's thread: a main window that does not answer holds the
// desktop only for a moment. The hung window hands its name on to a second one, which gets the
// report of the next click while the first still hangs: it hangs until that report has come.
TEST_F(HookTest, AHungMainWindowDoesNotHoldTheDesktop) {
    Received next;
    ui::UniqueWindow nextWindow =
        NotingWindow(base::MainWindowClass, L"next", next, WS_POPUP, RECT{0, 0, 10, 10});
    base::UniqueKernelHandle stopHanging(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Received hung;
    hung.hangUntil = stopHanging.get();
    hung.successor = nextWindow.get();

    base::UniqueKernelHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND hungWindow = nullptr;
    std::thread hungThread([&] {
        ui::UniqueWindow window = MainWindowStandIn(hung);
        hungWindow = window.get();
        SetEvent(created.get());
        PumpUntil([&] { return !hung.reports.empty(); }, 30000);
    });
    WaitForSingleObject(created.get(), 10000);
    ASSERT_TRUE(library.install(TRUE, 0, HandleToULong(hungWindow)));

    PaceClick();
    const bool played = XInput(ClickAt(BareDesktop, 3) + " pause 200" + ClickAt({650, 500}, 1));
    const bool nextReported = PumpUntil([&] { return !next.reports.empty(); });
    SetEvent(stopHanging.get());
    hungThread.join();
    ASSERT_TRUE(played);
    ASSERT_EQ(hung.reports, (std::vector{Report(base::TileNotifyCode::DesktopRightClick)}));
    ASSERT_TRUE(nextReported);
    EXPECT_EQ(next.reports, (std::vector{Report(base::TileNotifyCode::DesktopLeftClick)}));
    ASSERT_TRUE(WaitUntilReleased());
}

} // namespace
