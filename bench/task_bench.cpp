// The task tracking tick runs ten times a second for as long as the taskbar is on, and a tick that
// finds nothing changed must cost little more than looking at the windows once. The floor it is
// measured against: one EnumWindows over the same windows, with a callback that only counts.
#include "Bench.h"

#include "taskbar/TaskWindows.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Top-level windows that count as tasks (visible, a caption, no owner), made in this process and
// shown without activation; all destroyed when the object goes.
class BenchTaskWindows {
  public:
    explicit BenchTaskWindows(int count) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);
        for (int i = 0; i < count; ++i) {
            const std::wstring title = L"Bench task " + std::to_wstring(i + 1);
            HWND window =
                CreateWindowExW(0, ClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 40 + i * 8, 40 + i * 6, 300,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ShowWindow(window, SW_SHOWNOACTIVATE);
            windows_.push_back(window);
        }
        Pump();
    }
    ~BenchTaskWindows() {
        for (HWND window : windows_)
            DestroyWindow(window);
        Pump();
    }
    BenchTaskWindows(const BenchTaskWindows&) = delete;
    BenchTaskWindows& operator=(const BenchTaskWindows&) = delete;

    const std::vector<HWND>& Windows() const { return windows_; }

    static constexpr wchar_t ClassName[] = L"TilescapeBenchTaskWindow";

  private:
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    std::vector<HWND> windows_;
};

// One EnumWindows over every top-level window, counting them: the least a tick can do.
void EnumerateOnce() {
    int count = 0;
    EnumWindows(
        [](HWND, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
}

// The best time per call of each, measured in turns: on a machine shared with other work a burst of
// load then weighs on both alike, and the ratio holds.
std::vector<double> InTurns(const std::vector<std::function<void()>>& calls, int iterations = 50,
                            int turns = 15) {
    std::vector<double> best(calls.size(), 1e30);
    for (int turn = 0; turn < turns; ++turn)
        for (size_t i = 0; i < calls.size(); ++i)
            best[i] = std::min(best[i], bench::SecondsPerCall(calls[i], iterations, 1));
    return best;
}

} // namespace

BENCH_CASE("tasks: one EnumWindows over 50 task windows (the floor of a tracking tick)") {
    const BenchTaskWindows windows(50);
    const size_t tasks = taskbar::TaskWindows().size();
    std::printf("  %-58s %12zu\n", "task windows found (50 made here, others of the session)", tasks);
    const std::vector<double> seconds = InTurns({EnumerateOnce, [] { taskbar::TaskWindows(); }});
    const double floor = seconds[0];
    const double collect = seconds[1];
    bench::Report("one EnumWindows, counting", floor);
    bench::Report("TaskWindows(): the task window rule on each", collect);
    bench::ReportRatio("TaskWindows() / EnumWindows", collect, floor);
}
