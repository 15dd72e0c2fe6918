// The small snapshot: a screen-sized picture reduced with the Hermite filter, against one read of
// the same number of pixels from a bitmap with GetDIBits.
#include "Bench.h"

#include "themes/Resample.h"
#include "themes/SnapshotFiles.h"
#include "ui/Handles.h"

#include <cstdint>
#include <vector>

BENCH_CASE("snapshot: Hermite resample 1024x768 to 174x131 vs GetDIBits of 1024x768") {
    constexpr int width = 1024, height = 768;
    themes::Picture screen{width, height, {}};
    screen.pixels.reserve(std::size_t(width) * height);
    std::uint32_t seed = 11;
    for (int i = 0; i < width * height; ++i) {
        seed = seed * 1103515245u + 12345u;
        screen.pixels.push_back(seed >> 8);
    }
    themes::Picture small{themes::SmallSnapshotWidth, themes::SmallSnapshotHeight, {}};
    const double resample = bench::SecondsPerCall([&] { themes::Stretch(screen, small); }, 1, 40);

    ui::WindowDc screenDc(nullptr);
    ui::UniqueBitmap bitmap(CreateCompatibleBitmap(screenDc.get(), width, height));
    ui::UniqueMemoryDc dc(CreateCompatibleDC(screenDc.get()));
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Real content: a bitmap never drawn on is zero pages that copy faster than any screen.
    SetDIBits(dc.get(), bitmap.get(), 0, height, screen.pixels.data(), &info, DIB_RGB_COLORS);
    const double copy = bench::SecondsPerCall(
        [&] { GetDIBits(dc.get(), bitmap.get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS); }, 1, 40);

    bench::Report("Hermite resample to the small snapshot", resample);
    bench::Report("GetDIBits of a screen-sized bitmap", copy);
    bench::ReportRatio("resample / GetDIBits (goal <= 10)", resample, copy);
}
