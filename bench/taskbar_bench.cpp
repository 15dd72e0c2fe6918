// The task tick: one tick over 50 task windows when nothing changed, against the floor it cannot
// beat, one EnumWindows over the same windows.
#include "Bench.h"

#include "taskbar/TaskWindows.h"
#include "taskbar/Taskbar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A program around the taskbar that has nothing to offer but a window.
class BenchHost : public taskbar::TaskbarHost {
  public:
    explicit BenchHost(HWND main) : main_(main) {}
    HWND MainWindow() const override { return main_; }
    std::wstring ThemeFolder() const override { return L""; }
    bool MenusVisible() const override { return false; }
    void CloseAllMenus() override {}
    void OpenTaskList(const std::wstring&, bool, const RECT&) override {}
    void HideMenus() override {}
    void StartDesktopTileFromTask(const taskbar::DesktopTileFromTask&) override {}
    void DragDesktopTile(ui::ShiftState) override {}
    void EndDesktopTileDrag(ui::ShiftState) override {}
    bool TileHover() const override { return false; }
    SIZE RecordedResolution() const override { return SIZE{}; }
    bool DialogOpen() const override { return false; }
    void SaveAppsReporting() override {}
    const ui::ImageList* MenuImages() const override { return nullptr; }
    ui::MenuLook OwnMenuLook() const override { return ui::MenuLook::Plain; }
    bool StatusWindowOpen() const override { return false; }
    void OpenStatusWindow() override {}
    void SetStatusText(const std::wstring&) override {}
    void CloseStatusWindow() override {}
    COLORREF ShadowColour() const override { return RGB(100, 100, 100); }
    void ReserveWorkArea(const std::optional<RECT>&) override {}

  private:
    HWND main_;
};

// Fifty plain application windows of this process, shown, each with its own caption.
struct TaskWindows {
    std::vector<HWND> windows;
    TaskWindows() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BenchTaskWindow";
        RegisterClassW(&windowClass);
        for (int i = 0; i < 50; ++i) {
            const std::wstring caption = L"Bench task " + std::to_wstring(i);
            HWND window =
                CreateWindowExW(0, L"BenchTaskWindow", caption.c_str(), WS_OVERLAPPEDWINDOW, 20 + i * 4,
                                20 + i * 4, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ShowWindow(window, SW_SHOWNOACTIVATE);
            windows.push_back(window);
        }
        PumpMessages();
    }
    ~TaskWindows() {
        for (HWND window : windows)
            DestroyWindow(window);
        PumpMessages();
    }
};

BENCH_CASE("taskbar: one tick, 50 tasks, nothing changed") {
    TaskWindows tasks;
    HWND main = CreateWindowExW(WS_EX_TOOLWINDOW, L"BenchTaskWindow", L"main", WS_POPUP, 0, 0, 10, 10,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    BenchHost host(main);
    auto bar = std::make_unique<taskbar::Taskbar>(host);
    bar->Settings().grouptask = false;
    bar->Start();
    // The tiles are made and laid out by the first ticks; after that nothing changes.
    for (int i = 0; i < 5; ++i) {
        bar->Tick();
        PumpMessages();
    }
    std::printf("  (%zu task tiles)\n", bar->Tasks().size());
    auto tickOnce = [&] {
        bar->Tick();
        PumpMessages();
    };
    auto enumerateOnce = [] {
        int count = 0;
        EnumWindows(
            [](HWND, LPARAM counter) -> BOOL {
                ++*reinterpret_cast<int*>(counter);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
    };
    auto scanOnce = [] { taskbar::TaskWindows(); };
    // Measured in turns, best of each: on a machine shared with other work a burst of load then
    // weighs on all of them alike.
    double tick = 1e30, enumerate = 1e30, scan = 1e30;
    for (int turn = 0; turn < 15; ++turn) {
        tick = std::min(tick, bench::SecondsPerCall(tickOnce, 40, 1));
        enumerate = std::min(enumerate, bench::SecondsPerCall(enumerateOnce, 40, 1));
        scan = std::min(scan, bench::SecondsPerCall(scanOnce, 40, 1));
    }
    bench::Report("one task tick, nothing changed", tick);
    bench::Report("TaskWindows(): the task window rule on each window", scan);
    bench::Report("one EnumWindows over the same windows", enumerate);
    bench::ReportRatio("tick / EnumWindows (goal <= 3)", tick, enumerate);
    bar->Stop();
    bar.reset();
    DestroyWindow(main);
}

} // namespace
