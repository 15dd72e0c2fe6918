// What the resource monitor shows, decided without a window: the processor load from two readings
// of the system times, memory percentages, the hint text, the gradient bars and the scrolling graph
// drawn into plain 32-bit pixels, and the steps of "Defrag Memory".
#pragma once

#include "plugins/rescpu/MonitorSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rescpu {

inline constexpr COLORREF KeyColour = RGB(255, 0, 255); // transparent in the graph and the window shape

// The system's idle, kernel (idle included) and user times, summed over the processors.
struct CpuTimes {
    std::uint64_t idle = 0, kernel = 0, user = 0;
};

// The load between one reading and the next, in percent; the first reading gives no figure, nor
// does a reading in which no time passed.
class CpuLoadMeter {
  public:
    std::optional<int> Next(const CpuTimes& times);

  private:
    std::optional<CpuTimes> previous_;
};

// Used share in percent, rounded; 0 when the total is 0.
int UsedPercent(std::uint64_t total, std::uint64_t available);

// A memory or swap figure in kilobytes.
struct MemoryFigures {
    std::uint64_t totalKb = 0, availableKb = 0;
    int Percent() const { return UsedPercent(totalKb, availableKb); }
};

// What one tick measured; a part that the view does not need stays empty.
struct Sample {
    bool cpuMeasured = false; // the view needed the processor load
    std::optional<int> cpu;   // no figure on the first tick
    std::optional<MemoryFigures> memory;
    std::optional<MemoryFigures> swap;
};

// Readings given in place of the machine's own, in percent; a part left empty is read from
// the machine.
struct SetReadings {
    std::optional<int> cpu, memory, swap;
    bool operator==(const SetReadings&) const = default;
};

// Reads "cpu=50 memory=1 swap=100": parts apart by spaces, each a name (any letter case) and a
// whole number from 0 to 100. A part with another name or value is left out.
SetReadings ParseSetReadings(std::wstring_view text);

// The reading after `previous` that CpuLoadMeter turns into `percent` (0 to 100): a fixed stretch
// of time of which that share was busy. From a reading with no idle time it starts afresh, so that
// the next one gives a figure.
CpuTimes CpuTimesAt(const CpuTimes& previous, int percent);

// A memory or swap figure of which `percent` (0 to 100) is used, out of SetReadingTotalKb.
inline constexpr std::uint64_t SetReadingTotalKb = 1000 * 1024;
MemoryFigures MemoryFiguresAt(int percent);

// The hint's lines, joined by carriage returns.
std::wstring HintText(const Sample& sample);

// 32-bit pixels, blue green red and an unused byte, rows `stride` bytes apart, top row first.
struct Canvas {
    std::uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
    // Outside the canvas: nothing happens, or the key colour is read.
    void Set(int x, int y, COLORREF colour);
    COLORREF Get(int x, int y) const;
};

// Colour of step n of a gradient spread over `length` steps.
COLORREF GradientColour(const Gradient& gradient, int step, int length);
// How many steps of the bar a percentage fills.
int BarLevel(const Area& area, bool vertical, int percent);
// A horizontal bar fills columns from the left; a vertical one rows from the bottom; the rest of
// the rectangle is left as it was.
void DrawBar(Canvas& canvas, const Area& area, bool vertical, const Gradient& gradient, int percent);

// The scrolling processor graph: its newest column on the right, the key colour where nothing is.
class Graph {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changes the size keeping the top-left pixels; new pixels are the key colour.
    void Resize(int width, int height);
    void Clear(); // all key colour
    // One tick: scrolls left (two pixels for the line, one for filled columns) and draws the newest
    // level of `percent`.
    void Advance(int percent, bool line, const Gradient& gradient);
    COLORREF Get(int x, int y) const;
    // Copies every pixel that is not the key colour to the canvas at (left, top).
    void DrawOnto(Canvas& canvas, int left, int top) const;

  private:
    void Set(int x, int y, COLORREF colour);
    void Scroll(int by);
    std::vector<COLORREF> pixels_;
    int width_ = 0, height_ = 0;
    int previousTop_ = -1;
};

// Graph sides above this are cut to it: the graph is kept in memory pixel by pixel.
inline constexpr int MaxGraphSide = 2048;

// "Defrag Memory": how many one-megabyte blocks a run takes, and the share done after `done` blocks.
int DefragBlockCount(std::uint64_t totalPhysicalKb);
int DefragPercent(int done, std::uint64_t totalPhysicalKb);

} // namespace rescpu
