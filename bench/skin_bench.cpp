// Window shapes from full-screen key-coloured pictures, against the pixel copy they start from.
#include "Bench.h"

#include "Composants/Skin.h"
#include "ui/DibBitmap.h"

#include <algorithm>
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

// The plain way for comparison: batches of 2000 runs made with ExtCreateRegion and united in turn.
ui::UniqueRegion RegionInSequentialBatches(ui::DibBitmap& bitmap) {
    ui::UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
    std::vector<RECT> batch;
    auto flush = [&] {
        std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + batch.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        header->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(batch.size()),
                       static_cast<DWORD>(batch.size() * sizeof(RECT)), RECT{}};
        std::copy(batch.begin(), batch.end(), reinterpret_cast<RECT*>(header->Buffer));
        ui::UniqueRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header));
        CombineRgn(result.get(), result.get(), part.get(), RGN_OR);
        batch.clear();
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.Row(y));
        for (int x = 0; x < bitmap.Width();) {
            if ((row[x] & 0xFFFFFF) == 0xFF00FF) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < bitmap.Width() && (row[x] & 0xFFFFFF) != 0xFF00FF)
                ++x;
            batch.push_back(RECT{start, y, x, y + 1});
            if (batch.size() == 2000)
                flush();
        }
    }
    flush();
    return result;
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
    const double sequential = bench::SecondsPerCall([&] { RegionInSequentialBatches(screen); }, 1, 1);
    bench::Report("GetDIBits copy of the pixels", copy);
    bench::Report("RegionFromBitmap", shape);
    bench::Report("2000-run batches united in turn (for comparison)", sequential);
    bench::ReportRatio("RegionFromBitmap / pixel copy", shape, copy);
    bench::ReportRatio("batches united in turn / RegionFromBitmap", sequential, shape);
}

BENCH_CASE("Region from a 1024x768 skin with a rounded shape") {
    ui::DibBitmap skin(1024, 768, 32);
    ui::UniqueBrush key(CreateSolidBrush(composants::clFuchsia));
    ui::UniqueBrush face(CreateSolidBrush(RGB(40, 90, 160)));
    RECT all{0, 0, 1024, 768};
    FillRect(skin.Dc(), &all, key.get());
    {
        ui::SelectedObject brush(skin.Dc(), face.get());
        RoundRect(skin.Dc(), 10, 10, 1014, 758, 300, 300);
        Ellipse(skin.Dc(), 400, 300, 620, 460);
    }
    const double shape = bench::SecondsPerCall(
        [&] {
            ui::UniqueRegion region = composants::RegionFromBitmap(skin.Handle(), composants::clFuchsia, 0);
        },
        10);
    bench::Report("RegionFromBitmap", shape);
}
