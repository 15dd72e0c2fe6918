// The resource monitor plug-in with the Default theme's look: one update (sampling the processor
// and memory figures, composing the bars and graph, copying the frame to the screen) against one
// copy of a bitmap of its size to the same window; and the processor time it costs when nothing
// but its timer runs, beside the same message loop without it.
#include "Bench.h"

#include "base/Handles.h"
#include "plugins/TilescapePlugin.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"

#include <cstdlib>
#include <string>

namespace {

std::wstring BenchFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A copy of the Default theme's monitor settings and picture, so that the monitor's own saving
// does not touch the program folder.
std::wstring ThemeCopy() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring theme = std::wstring(temp) + L"tilescape-bench-rescpu";
    CreateDirectoryW(theme.c_str(), nullptr);
    const std::wstring source = BenchFolder() + L"\\..\\dist\\Themes\\Default\\";
    for (const wchar_t* name : {L"MODULES.INI", L"monitor.bmp"})
        CopyFileW((source + name).c_str(), (theme + L"\\" + name).c_str(), FALSE);
    return theme;
}

struct LoadedMonitor {
    LoadedMonitor() {
        SetEnvironmentVariableW(L"TLXSCPATH", ThemeCopy().c_str());
        module.reset(LoadLibraryW((BenchFolder() + L"\\..\\dist\\plugins\\TQResCPU.dll").c_str()));
        auto init = Export<TsInitPlugProc>("InitPlug");
        free = Export<TsFreePlugProc>("FreePlug");
        if (!init || !free)
            return;
        init(nullptr);
        form = Export<TsGetFormProc>("GetForm")();
        control = Export<TsGetControlProc>("GetControl")();
        if (form)
            SetWindowPos(form, HWND_TOPMOST, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    ~LoadedMonitor() {
        if (free)
            free();
    }
    template <class Function> Function Export(const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module.get(), name)));
    }
    base::UniqueModule module;
    TsFreePlugProc free = nullptr;
    HWND form = nullptr;
    HWND control = nullptr;
};

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

// Processor time of this process while its message loop runs for `seconds`.
double BusySecondsWhileIdle(double seconds) {
    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernelBefore, &userBefore);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - GetTickCount64()), QS_ALLINPUT);
        Pump();
    }
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernelAfter, &userAfter);
    auto value = [](const FILETIME& time) {
        return double((ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return value(kernelAfter) - value(kernelBefore) + value(userAfter) - value(userBefore);
}

} // namespace

BENCH_CASE("rescpu: one update against one BitBlt of its size") {
    LoadedMonitor monitor;
    if (!monitor.control) {
        std::printf("  the plug-in did not load\n");
        return;
    }
    Pump();
    RECT client{};
    GetClientRect(monitor.control, &client);
    ui::DibBitmap source(client.right, client.bottom);
    // Many short rounds, the best of them: on a shared machine a longer round is seldom left alone.
    const double update =
        bench::SecondsPerCall([&] { SendMessageW(monitor.control, WM_TIMER, 1, 0); }, 50, 40);
    const double copy = bench::SecondsPerCall(
        [&] {
            ui::WindowDc dc(monitor.control);
            BitBlt(dc.get(), 0, 0, client.right, client.bottom, source.Dc(), 0, 0, SRCCOPY);
        },
        50, 40);
    std::printf("  size %ld x %ld\n", client.right, client.bottom);
    bench::Report("one update (sample, compose, copy to the screen)", update);
    bench::Report("one BitBlt of its size to the same window", copy);
    bench::ReportRatio("update / BitBlt (goal <= 20)", update, copy);
}

BENCH_CASE("rescpu: idle processor time") {
    // TILESCAPE_BENCH_IDLE_SECONDS shortens the measurement (60 s by default).
    const char* asked = std::getenv("TILESCAPE_BENCH_IDLE_SECONDS");
    const double seconds = asked && std::atof(asked) > 0 ? std::atof(asked) : 60.0;
    const double floor = BusySecondsWhileIdle(seconds);
    double busy = 0;
    {
        LoadedMonitor monitor;
        if (!monitor.control) {
            std::printf("  the plug-in did not load\n");
            return;
        }
        busy = BusySecondsWhileIdle(seconds);
    }
    std::printf("  %.0f s each\n", seconds);
    std::printf("  %-58s %12.4f %%\n", "message loop alone, share of one core", floor / seconds * 100);
    std::printf("  %-58s %12.4f %%\n", "with the monitor shown and sampling (goal < 0.3)",
                busy / seconds * 100);
}
