// The resource monitor's settings: what it shows, where and in which colours, with the start values
// of a new monitor, and how they travel through the plug-in settings section "[TQCPURES]".
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace rescpu {

// Which parts the monitor shows (bits of the view set).
inline constexpr int ViewCpuBar = 1, ViewMemoryBar = 2, ViewSwapBar = 4, ViewGraph = 8;
inline constexpr int ViewBars = ViewCpuBar | ViewMemoryBar | ViewSwapBar;

// A bar or graph rectangle: left, top, width, height in the monitor's pixels.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};

struct Gradient {
    COLORREF start = 0, end = 0;
    bool operator==(const Gradient&) const = default;
};

struct MonitorSettings {
    int view = ViewBars | ViewGraph;
    Gradient cpu{RGB(0, 255, 0), RGB(255, 64, 48)};
    bool verticalCpu = false;
    Gradient memory{RGB(255, 64, 48), RGB(0, 255, 0)};
    bool verticalMemory = false;
    Gradient swap{RGB(0, 128, 255), RGB(0, 255, 128)};
    bool verticalSwap = false;
    Gradient graph{RGB(0, 124, 112), RGB(104, 224, 216)};
    COLORREF percentColour = RGB(0, 0, 0);
    bool percent = false;
    bool emptyGraph = false; // the graph as a line instead of filled columns
    bool transparent = false;
    bool fast = false;
    std::wstring fontName = L"small";
    int fontSize = 5;
    std::wstring texture;
    Area cpuArea{2, 4, 60, 7};
    Area memoryArea{2, 15, 60, 7};
    Area swapArea{2, 25, 60, 7};
    Area graphArea{2, 35, 61, 28};
    bool operator==(const MonitorSettings&) const = default;
};

inline constexpr wchar_t SettingsSection[] = L"[TQCPURES]";

using ReadSetting = std::function<std::wstring(const wchar_t* key)>;
using WriteSetting = std::function<void(const wchar_t* key, const std::wstring& value)>;

// Applies the stored settings over `settings` (all keys but "trans", which only a new monitor
// reads). A colour value that is not three integers is skipped: that colour stays as it was and
// the keys after it are still read.
void ReadSettings(const ReadSetting& read, MonitorSettings& settings);
// Writes every key, "trans" included, in the letter case the monitor writes them.
void WriteSettings(const WriteSetting& write, const MonitorSettings& settings);
// The stored transparency: on only for "1".
bool ReadTransparency(const ReadSetting& read);

} // namespace rescpu
