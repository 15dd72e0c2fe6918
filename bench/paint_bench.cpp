// Painting one tile with everything on it (texture, icon, caption with shadow and outline), against
// the plain copy of a bitmap of its size that every paint ends with; and what part of a paint
// goes into rebuilding the window shape when a change asks for one.
#include "Bench.h"

#include "Composants/LumeBtn.h"
#include "desktop/IconLoading.h"
#include "ui/DibBitmap.h"

#include <cstdint>
#include <string>

namespace {

// Writes a bitmap file, dresses a real tile with it, and times the tile drawing itself into an
// off-screen picture. Three figures come from the same target: a bare copy, a paint with the shape
// kept, and a paint after InvalidateShape. The difference between the last two is taken as the
// cost of rebuilding the shape.
constexpr int kSide = 64;

// A shaped texture: a disc on the key colour, written as a 24-bit bitmap file.
std::wstring WriteTexture() {
    // Bitmap rows are padded to a multiple of four bytes. Here 64 pixels of 3 bytes make 192,
    // which needs no padding, so the pixels take 12288 bytes and the file, with 54 bytes of
    // headers, 12342.
    const int stride = ui::DibStride(kSide, 24);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = kSide;
    info.biHeight = kSide;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = stride * kSide;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int y = 0; y < kSide; ++y) {
        std::string row(stride, '\0');
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            // On the middle row dx runs from -29 to 29, so the disc covers x = 3 to 61. A corner
            // gives 32² + 32² = 2048, well over 900, and takes the key colour.
            const bool inside = dx * dx + dy * dy < 30 * 30;
            // The bytes go blue, green, red: the disc is RGB(64, 96, 128) and the key colour
            // RGB(255, 0, 255).
            row[x * 3] = static_cast<char>(inside ? 0x80 : 0xFF);
            row[x * 3 + 1] = static_cast<char>(inside ? 0x60 : 0x00);
            row[x * 3 + 2] = static_cast<char>(inside ? 0x40 : 0xFF);
        }
        bytes += row;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"tilescape-bench-tile.bmp";
    base::UniqueFile out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return path;
}

std::wstring Notepad() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\system32\\notepad.exe";
}

} // namespace

BENCH_CASE("paint: one 64x64 tile against a 64x64 copy") {
    // The loaders are installed before the tile is given its icon path.
    composants::SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
    // Declared before the tile so that it outlives it: locals are destroyed in reverse order.
    ui::UniqueWindow host(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100,
                                          kSide, kSide, nullptr, nullptr, GetModuleHandleW(nullptr),
                                          nullptr));
    composants::TLumeBtn tile(host.get());
    tile.SetTexture(WriteTexture());
    tile.SetIconSize(32);
    tile.SetIconPath(Notepad());
    tile.SetCaption(L"Notes");
    tile.SetShowCaption(true);
    tile.SetShadow(true);
    tile.SetOutlined(true);
    tile.SetOutlineColor(RGB(255, 255, 255));
    tile.SetTransForm(true);
    std::printf("  tile %dx%d, icon %s\n", tile.Width(), tile.Height(),
                tile.IconHandle() ? "loaded" : "MISSING");

    ui::DibBitmap target(kSide, kSide);
    auto paint = [&] {
        // The message is sent, not posted, so the paint is finished when the call returns, and it
        // goes to the given device context instead of the screen.
        SendMessageW(tile.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target.Dc()), PRF_CLIENT);
    };
    ui::DibBitmap source(kSide, kSide);
    source.Dc();
    const double copy = bench::SecondsPerCall(
        [&] {
            BitBlt(target.Dc(), 0, 0, kSide, kSide, source.Dc(), 0, 0, SRCCOPY);
            GdiFlush();
        },
        20000);
    const double clean = bench::SecondsPerCall(paint, 300);
    const double dirty = bench::SecondsPerCall(
        [&] {
            // Done inside the timed call because one paint uses up the request; otherwise only the
            // first of the 300 would rebuild the shape.
            tile.InvalidateShape();
            paint();
        },
        300);
    bench::Report("64x64 BitBlt", copy);
    bench::Report("tile paint, shape kept", clean);
    bench::Report("tile paint, shape rebuilt", dirty);
    bench::ReportRatio("tile paint / BitBlt", clean, copy);
    bench::ReportRatio("shape rebuilt / shape kept", dirty, clean);
    // With 50 us for a dirty paint and 20 us for a clean one, the share is 100 * 30 / 50 = 60 %.
    std::printf("  %-58s %12.1f %%\n", "share of a dirty paint spent on the shape",
                100.0 * (dirty - clean) / dirty);
}
