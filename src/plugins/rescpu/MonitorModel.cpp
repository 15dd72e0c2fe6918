// The resource monitor's figures and pictures in plain pixels.
#include "plugins/rescpu/MonitorModel.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace rescpu {

namespace {

// a * b / c rounded to the nearest, halves away from zero (the system's MulDiv).
int MultiplyDivide(int a, int b, int c) {
    // A zero divisor gives 0, so a gradient of zero length yields its start colour instead of
    // dividing by zero.
    if (c == 0)
        return 0;
    // The product is taken in 64 bits, since two large ints would overflow before the division
    // brings the value down again.
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Adding half the divisor to the absolute value before dividing rounds halves away from zero:
    // 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and -5 becomes -3 once the sign is put back.
    const long long magnitude =
        (std::llabs(product) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The share s is out of 255 but can reach 256 when step equals length, so the sum may overshoot:
// from 0 to 255 with s = 256 gives 256, which the clamp brings back to 255.
int Component(int start, int end, int s) {
    return std::clamp(start + MultiplyDivide(end - start, s, 255), 0, 255);
}

} // namespace

std::optional<int> CpuLoadMeter::Next(const CpuTimes& times) {
    const std::optional<CpuTimes> previous = previous_;
    // Stored before the early returns, so a reading that gives no figure still becomes the base of
    // the next one.
    previous_ = times;
    // An idle time of 0 stands for no usable reading; ReadCpuTimes returns zeros when the system
    // call fails.
    if (!previous || previous->idle == 0)
        return std::nullopt;
    const double idle = double(times.idle - previous->idle);
    // Kernel time already holds the idle time, so kernel plus user is the whole stretch. With idle
    // up by 75, kernel by 80 and user by 20, the total is 100 and the load 25 percent.
    const double total = double(times.kernel - previous->kernel) + double(times.user - previous->user);
    // The times are unsigned, so an idle time that ran backwards has wrapped to a huge difference
    // above; it is caught here before that value is used.
    if (times.idle < previous->idle || total <= 0)
        return std::nullopt;
    return std::clamp(static_cast<int>(std::lround(100.0 - 100.0 * idle / total)), 0, 100);
}

int UsedPercent(std::uint64_t total, std::uint64_t available) {
    // More available than total would wrap the unsigned subtraction below, so it counts as nothing
    // used. A total of 1000 with 250 available gives 75.
    if (total == 0 || available > total)
        return 0;
    return static_cast<int>(std::lround(double(total - available) / double(total) * 100.0));
}

SetReadings ParseSetReadings(std::wstring_view text) {
    SetReadings readings;
    size_t at = 0;
    while (at < text.size()) {
        // The last part has no space after it; find then returns npos, which min turns into the
        // end of the text.
        const size_t end = std::min(text.find(L' ', at), text.size());
        const std::wstring_view part = text.substr(at, end - at);
        // Steps over the space. Two spaces in a row make an empty part, which has no equals sign
        // and is skipped.
        at = end + 1;
        const size_t equals = part.find(L'=');
        if (equals == std::wstring_view::npos)
            continue;
        const std::wstring_view number = part.substr(equals + 1);
        // At most three digits and nothing else: signs and fractions are refused, and the sum
        // below cannot overflow. Leading zeros pass, so "007" reads as 7.
        if (number.empty() || number.size() > 3 ||
            !std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            continue;
        int value = 0;
        for (wchar_t c : number)
            value = value * 10 + (c - L'0');
        if (value > 100)
            continue;
        const std::wstring name = base::ToLower(part.substr(0, equals));
        // A name given twice keeps its last valid value: "cpu=10 cpu=20" gives 20.
        if (name == L"cpu")
            readings.cpu = value;
        else if (name == L"memory")
            readings.memory = value;
        else if (name == L"swap")
            readings.swap = value;
    }
    return readings;
}

CpuTimes CpuTimesAt(const CpuTimes& previous, int percent) {
    // With a stretch of 100 units, one unit is one percent and no rounding creeps in. From {100,
    // 100, 0}, 30 percent gives {170, 170, 30}: idle grew by 70 of 100, which the meter reads as
    // 30.
    constexpr std::uint64_t stretch = 100;
    const std::uint64_t busy = static_cast<std::uint64_t>(std::clamp(percent, 0, 100));
    // CpuLoadMeter refuses a previous reading whose idle time is 0, so the fresh start has some
    // idle time even when the share is 100 percent.
    const CpuTimes from = previous.idle == 0 ? CpuTimes{stretch, stretch, 0} : previous;
    // The kernel time holds the idle time; the busy time is counted as user time.
    return {from.idle + stretch - busy, from.kernel + stretch - busy, from.user + busy};
}

MemoryFigures MemoryFiguresAt(int percent) {
    // One percent is 10240 KB exactly, so dividing first loses nothing and UsedPercent returns the
    // percentage that was put in.
    const std::uint64_t used =
        SetReadingTotalKb / 100 * static_cast<std::uint64_t>(std::clamp(percent, 0, 100));
    return {SetReadingTotalKb, SetReadingTotalKb - used};
}

std::wstring HintText(const Sample& sample) {
    std::wstring hint = L"INFORMATIONS :";
    // A measured load without a figure, as on the first tick, leaves the number out and shows "CPU
    // LOAD : %".
    if (sample.cpuMeasured)
        hint += L"\rCPU LOAD : " + (sample.cpu ? std::to_wstring(*sample.cpu) : std::wstring()) + L"%";
    auto megabytes = [](std::uint64_t kb) { return std::to_wstring(kb / 1024); };
    if (sample.memory)
        hint += L"\rFREE RAM : " + megabytes(sample.memory->availableKb) + L"MB /" +
                megabytes(sample.memory->totalKb) + L"MB";
    if (sample.swap)
        hint += L"\rSWAP : " + megabytes(sample.swap->availableKb) + L"MB /" +
                megabytes(sample.swap->totalKb) + L"MB";
    return hint;
}

void Canvas::Set(int x, int y, COLORREF colour) {
    // Drawing code relies on this check for clipping and may pass coordinates outside the canvas.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // The row offset is widened before multiplying so that it cannot overflow an int. The fourth
    // byte of the pixel is left untouched.
    std::uint8_t* pixel = bits + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
    pixel[0] = GetBValue(colour);
    pixel[1] = GetGValue(colour);
    pixel[2] = GetRValue(colour);
}

COLORREF Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return KeyColour;
    const std::uint8_t* pixel = bits + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

COLORREF GradientColour(const Gradient& gradient, int step, int length) {
    // The step becomes a share of 256: step 30 of 60 gives s = 128, so a component running from 0
    // to 255 becomes 128. The last step, 59, gives 252, just short of the end colour.
    const int s = MultiplyDivide(256, step, length);
    return RGB(Component(GetRValue(gradient.start), GetRValue(gradient.end), s),
               Component(GetGValue(gradient.start), GetGValue(gradient.end), s),
               Component(GetBValue(gradient.start), GetBValue(gradient.end), s));
}

int BarLevel(const Area& area, bool vertical, int percent) {
    // The length is held in 64 bits so the product cannot overflow. The division cuts off the
    // fraction, 60 pixels at 33 percent giving 19, and a negative length fills nothing.
    const long long length = vertical ? area.h : area.w;
    return static_cast<int>(std::max(0ll, length * percent / 100));
}

void DrawBar(Canvas& canvas, const Area& area, bool vertical, const Gradient& gradient, int percent) {
    const int length = vertical ? area.h : area.w;
    const int level = BarLevel(area, vertical, percent);
    // Adding to 0ll makes the sums 64-bit; positions and sizes come from the settings and could
    // overflow an int near its limits.
    const long long left = std::max(area.x, 0),
                    right = std::min<long long>(0ll + area.x + area.w, canvas.width);
    const long long top = std::max(area.y, 0),
                    bottom = std::min<long long>(0ll + area.y + area.h, canvas.height);
    // Only the steps that land on the canvas: a bar may reach far past it.
    const long long end = 0ll + (vertical ? area.y : area.x) + (vertical ? area.h : 0);
    long long first = 0, last = level; // steps [first, last)
    if (vertical) {
        // Step n lies on row end - n. Rows below the canvas are skipped by raising the first step,
        // and rows above it by capping the last step at end, which is row 0.
        first = std::max(first, end - (canvas.height - 1));
        last = std::min(last, end + 1);
    } else {
        // Step n lies on column end + n, where end is the left edge. A bar starting at x = -10
        // begins with step 10, and one at x = 2 on a 64-pixel canvas stops before step 62.
        first = std::max(first, -end);
        last = std::min(last, canvas.width - end);
    }
    for (long long n = first; n < last; ++n) {
        // The colour depends on the unclipped step and the full length, so a bar partly off the
        // canvas keeps the gradient it would have in full view.
        const COLORREF colour = GradientColour(gradient, static_cast<int>(n), length);
        if (vertical) {
            const long long y = end - n;
            for (long long x = left; x < right; ++x)
                canvas.Set(static_cast<int>(x), static_cast<int>(y), colour);
        } else {
            const long long x = end + n;
            for (long long y = top; y < bottom; ++y)
                canvas.Set(static_cast<int>(x), static_cast<int>(y), colour);
        }
    }
}

void Graph::Resize(int width, int height) {
    width = std::clamp(width, 0, MaxGraphSide);
    height = std::clamp(height, 0, MaxGraphSide);
    // An unchanged size returns at once, which lets the monitor call this on every tick without
    // losing the picture.
    if (width == width_ && height == height_)
        return;
    std::vector<COLORREF> resized(static_cast<size_t>(width) * height, KeyColour);
    // Rows are copied one by one because the old and new row lengths differ; width_ must keep the
    // old value until the copy is done.
    for (int y = 0; y < std::min(height, height_); ++y)
        std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, std::min(width, width_),
                    resized.begin() + static_cast<size_t>(y) * width);
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void Graph::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), KeyColour);
}

COLORREF Graph::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return KeyColour;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Graph::Set(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Graph::Scroll(int by) {
    for (int y = 0; y < height_; ++y) {
        auto row = pixels_.begin() + static_cast<size_t>(y) * width_;
        // With a shift as wide as the row nothing survives, and row + by would point past the end
        // of the row.
        if (by >= width_) {
            std::fill(row, row + width_, KeyColour);
            continue;
        }
        // Source and target overlap, which a forward copy allows because the target begins before
        // the source.
        std::copy(row + by, row + width_, row);
        std::fill(row + width_ - by, row + width_, KeyColour);
    }
}

void Graph::Advance(int percent, bool line, const Gradient& gradient) {
    if (width_ == 0 || height_ == 0)
        return;
    Scroll(line ? 2 : 1);
    const int x = width_ - 1;
    // The level in pixels, cut down to a whole number: a height of 28 at 50 percent gives 14.
    const int h = height_ * percent / 100;
    if (!line) {
        // The colour follows the height of the pixel, not the level, so a given row has the same
        // colour in every filled column drawn with this gradient and height.
        for (int n = 0; n < h; ++n)
            Set(x, height_ - n, GradientColour(gradient, n, height_));
        for (int y = height_ - h; y >= 0; --y)
            Set(x, y, KeyColour);
        return;
    }
    // The line is drawn in columns x - 2 and x - 1. The next scroll moves them to x - 4 and x - 3,
    // directly left of the next pair, so the strokes join up.
    for (int column = x - 2; column <= x; ++column)
        for (int y = 0; y < height_; ++y)
            Set(column, y, KeyColour);
    const int t = height_ - h;
    const int p = previousTop_;
    // A previous top of -1 means that no line level has been recorded yet, so there is nothing to
    // join.
    if (p >= 0) {
        const COLORREF colour = gradient.end;
        // A rising load splits the climb between the two columns: from row 21 to row 10, k is 5,
        // the left column takes rows 21 to 16 and the right one 15 to 10. The falling case below
        // mirrors this.
        if (p > t) {
            const int k = (p - t) / 2;
            for (int i = 0; i <= k; ++i) {
                Set(x - 2, p - i, colour);
                Set(x - 1, p - i - k - 1, colour);
            }
        } else if (p < t) {
            const int k = (t - p) / 2;
            for (int i = 0; i <= k; ++i) {
                Set(x - 2, p + i, colour);
                Set(x - 1, p + i + k + 1, colour);
            }
        } else {
            Set(x - 2, p, colour);
            Set(x - 1, p, colour);
        }
    }
    // The clamp keeps the stored row from going negative, which would read as having no previous
    // level.
    previousTop_ = std::clamp(t, 0, height_);
}

void Graph::DrawOnto(Canvas& canvas, int left, int top) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const COLORREF colour = pixels_[static_cast<size_t>(y) * width_ + x];
            // Skipping the key colour lets the monitor's face show through wherever the graph is
            // empty.
            if (colour != KeyColour)
                canvas.Set(left + x, top + y, colour);
        }
}

int DefragBlockCount(std::uint64_t totalPhysicalKb) {
    // The minimum is taken in 64 bits before the cast. A machine with 8192 MB is capped at 1024
    // blocks.
    return static_cast<int>(std::min<std::uint64_t>(totalPhysicalKb / 1024, 1024));
}

int DefragPercent(int done, std::uint64_t totalPhysicalKb) {
    const std::uint64_t megabytes = totalPhysicalKb / 1024;
    if (megabytes == 0)
        return 100;
    // The share is of the whole physical memory, not of the capped block count: 1024 blocks out of
    // 8192 MB end the run at 13 percent.
    return static_cast<int>(std::lround(double(done) * 100.0 / double(megabytes)));
}

} // namespace rescpu
