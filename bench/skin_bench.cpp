// Window shapes from full-screen key-coloured pictures, against the pixel copy they start from.
#include "Bench.h"

#include "Composants/Skin.h"
#include "ui/DibBitmap.h"

#include <cstdint>
#include <vector>

namespace {

// Runs of 1 to 4 opaque pixels between 1 to 3 key pixels, changing from row to row: about 200
// runs per row, the worst a real skin comes near.
ui::DibBitmap BusyScreen(int width, int height, std::size_t& runs) {
    ui::DibBitmap bitmap(width, height, 32);
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    runs = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.Row(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF00FF;
        int x = next(3);
        while (x < width) {
            const int end = std::min(width, x + 1 + next(4));
            for (int i = x; i < end; ++i)
                row[i] = 0x204060;
            ++runs;
            x = end + 1 + next(3);
        }
    }
    return bitmap;
}

} // namespace

BENCH_CASE("Region from a busy 1024x768 bitmap") {
    std::size_t runs = 0;
    ui::DibBitmap screen = BusyScreen(1024, 768, runs);
    std::printf("  %zu runs\n", runs);

    std::vector<std::uint32_t> pixels(1024 * 768);
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1024, -768, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const double copy = bench::SecondsPerCall(
        [&] { GetDIBits(dc.get(), screen.Handle(), 0, 768, pixels.data(), &info, DIB_RGB_COLORS); }, 20);
    const double shape = bench::SecondsPerCall(
        [&] {
            ui::UniqueRegion region = composants::RegionFromBitmap(screen.Handle(), composants::clFuchsia, 0);
        },
        5);
    bench::Report("GetDIBits copy of the pixels", copy);
    bench::Report("RegionFromBitmap", shape);
    bench::ReportRatio("RegionFromBitmap / pixel copy", shape, copy);
}
