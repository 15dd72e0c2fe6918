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
    // The seed is fixed, so each run of the benchmark times the same picture.
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so the value is taken from
        // bits 16 and up; the remainder then gives 0 to range - 1.
        return static_cast<int>((seed >> 16) % range);
    };
    runs = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.Row(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF00FF;
        // A row opens with 0 to 2 key pixels, so a run may touch the left edge.
        int x = next(3);
        while (x < width) {
            // The end is exclusive and clipped to the row: from x = 1022 a run of 4 would end at
            // 1026 and is cut to 1024.
            const int end = std::min(width, x + 1 + next(4));
            for (int i = x; i < end; ++i)
                row[i] = 0x204060;
            ++runs;
            // At least one key pixel follows each run, so neighbours never merge and the count
            // stays exact. A run and its gap average 2.5 + 2 = 4.5 pixels, which makes some 227
            // runs in a row of 1024.
            x = end + 1 + next(3);
        }
    }
    return bitmap;
}

// The plain way for comparison: batches of 2000 runs made with ExtCreateRegion and united in turn.
ui::UniqueRegion RegionInSequentialBatches(ui::DibBitmap& bitmap) {
    // CombineRgn writes into a region that already exists, so the union starts from an empty one.
    ui::UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
    std::vector<RECT> batch;
    auto flush = [&] {
        // The rectangles follow the header in one block: 2000 of them take 32 + 2000 * 16 = 32032
        // bytes.
        std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + batch.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        header->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(batch.size()),
                       static_cast<DWORD>(batch.size() * sizeof(RECT)), RECT{}};
        std::copy(batch.begin(), batch.end(), reinterpret_cast<RECT*>(header->Buffer));
        ui::UniqueRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header));
        // The result is both source and target, so each union works through all the runs gathered
        // so far, and later batches cost more than early ones.
        CombineRgn(result.get(), result.get(), part.get(), RGN_OR);
        batch.clear();
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.Row(y));
        // The loop header has no step, because both branches of the body move x themselves.
        for (int x = 0; x < bitmap.Width();) {
            // The top byte of a 32-bit pixel carries no colour and is masked off before the
            // comparison.
            if ((row[x] & 0xFFFFFF) == 0xFF00FF) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < bitmap.Width() && (row[x] & 0xFFFFFF) != 0xFF00FF)
                ++x;
            // Right and bottom are exclusive: opaque pixels 3 and 4 of row 7 become {3, 7, 5, 8}.
            batch.push_back(RECT{start, y, x, y + 1});
            if (batch.size() == 2000)
                flush();
        }
    }
    // The last runs, too few to fill a batch, are still waiting here.
    flush();
    return result;
}

// GetDIBits of the bitmap's pixels at 32 bits, the copy every shape starts from.
double PixelCopy(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    // The negative height asks for rows from the top down. At 32 bits a row needs no padding, so
    // width * height values hold the picture exactly.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Small pictures get more calls, to keep the timed span measurable: 100 x 100 gives 200, while
    // 1024 x 768 gives 2 and is raised to 5. Neither dimension may be zero.
    const int iterations = std::max(5, 2'000'000 / (width * height));
    return bench::SecondsPerCall(
        [&] { GetDIBits(dc.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS); }, iterations);
}

// The shape of a picture of the program's own, as a tile builds it from its face.
double Shape(ui::DibBitmap& picture) {
    const int iterations = std::max(5, 200'000 / (picture.Width() * picture.Height()));
    // The region is released inside the timed call, so freeing it counts as part of the cost.
    return bench::SecondsPerCall(
        [&] { ui::UniqueRegion region = composants::RegionFromBitmap(picture, composants::clFuchsia, 0); },
        iterations);
}

std::wstring DefaultThemeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\..\\dist\\Themes\\Default\\";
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
    // The bitmap goes in by its handle here, whereas Shape passes the DibBitmap itself.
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
    // The key colour covers everything first; whatever the shapes below leave uncovered falls
    // outside the region.
    FillRect(skin.Dc(), &all, key.get());
    {
        ui::SelectedObject brush(skin.Dc(), face.get());
        RoundRect(skin.Dc(), 10, 10, 1014, 758, 300, 300);
        // The ellipse lies wholly inside the rounded rectangle and has the same fill, so it opens
        // no hole.
        Ellipse(skin.Dc(), 400, 300, 620, 460);
    }
    // GDI may still hold the drawing calls in its batch; they must reach the bitmap's memory
    // before its pixels are read directly.
    GdiFlush();
    const double copy = PixelCopy(skin.Handle(), 1024, 768);
    const double shape = Shape(skin);
    bench::Report("GetDIBits copy of the pixels", copy);
    bench::Report("RegionFromBitmap", shape);
    bench::ReportRatio("RegionFromBitmap / pixel copy", shape, copy);
}

BENCH_CASE("Region of each picture of the Default theme") {
    const std::wstring folder = DefaultThemeFolder();
    for (const wchar_t* name : {L"main.bmp", L"tile.bmp", L"group.bmp", L"orb.bmp"}) {
        // Zero sizes without LR_DEFAULTSIZE keep the picture's own dimensions, and
        // LR_CREATEDIBSECTION keeps the file's colour depth instead of converting to the
        // display's.
        ui::UniqueBitmap loaded(static_cast<HBITMAP>(LoadImageW(
            nullptr, (folder + name).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        if (!loaded) {
            std::printf("  %ls is missing beside the benchmark (..\\dist\\Themes\\Default)\n", name);
            continue;
        }
        BITMAP header{};
        GetObject(loaded.get(), sizeof header, &header);
        const int width = header.bmWidth, height = std::abs(header.bmHeight);
        const double copy = PixelCopy(loaded.get(), width, height);
        // The conversion to 32 bits happens before Shape starts timing, while PixelCopy reads the
        // bitmap as loaded and includes any conversion in its time.
        ui::DibBitmap face = ui::DibBitmap::FromBitmap(loaded.get(), 32);
        const double shape = Shape(face);
        char what[96];
        std::snprintf(what, sizeof what, "%ls %dx%d: RegionFromBitmap / pixel copy", name, width, height);
        bench::ReportRatio(what, shape, copy);
    }
}
