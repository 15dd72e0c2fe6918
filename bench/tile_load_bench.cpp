// Loading a theme's tiles, from reading TQAPPS.INI to every tile made and painted on the desktop.
// A theme of hundreds of tiles comes up at every start and every theme change, so the cost of one
// tile must not grow with the number of tiles already there.
#include "Bench.h"

#include "Composants/LumeBtn.h"
#include "base/IniFile.h"
#include "desktop/IconLoading.h"
#include "tiles/TileListFile.h"
#include "tiles/Tiles.h"

#include <string>
#include <utility>
#include <vector>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ProgramPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The bundled theme's own pictures, so that textures, shapes and icons are what users load.
constexpr const wchar_t* Textures[] = {L"tile.bmp", L"group.bmp", L"orb.bmp", L"main.bmp"};
constexpr const wchar_t* HoverTextures[] = {L"tile-hover.bmp", L"group-hover.bmp", L"orb-hover.bmp",
                                            L"main-hover.bmp"};
constexpr const wchar_t* Icons[] = {L"notepad.ico", L"computer.ico", L"folder.ico", L"find.ico", L"run.ico"};

// A theme folder with `tileCount` tiles; empty when the bundled theme has not been built.
std::wstring MakeTheme(int tileCount) {
    const std::wstring source = ProgramFolder() + L"\\..\\dist\\Themes\\Default\\";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tilescape-bench-load-" + std::to_wstring(tileCount);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<const wchar_t*> files(std::begin(Textures), std::end(Textures));
    files.insert(files.end(), std::begin(HoverTextures), std::end(HoverTextures));
    files.insert(files.end(), std::begin(Icons), std::end(Icons));
    for (const wchar_t* name : files)
        if (!CopyFileW((source + name).c_str(), (folder + L"\\" + name).c_str(), FALSE))
            return {};

    tiles::TileListFile list;
    for (int i = 0; i < tileCount; ++i) {
        tiles::TileRecord tile;
        tile.NumBtn = i + 1;
        tile.Stick2 = 0;
        tile.PosX = (i % 8) * 124;
        tile.PosY = (i / 8 % 19) * 40;
        tile.Caption = L"Tile " + std::to_wstring(i);
        tile.ShowCap = true;
        tile.Shadow = i % 2 == 0;
        tile.Outline = i % 3 == 0;
        tile.TxtPlace = 0;
        tile.Size2Ico = false;
        tile.Transp = true;
        tile.ExePath = L"C:\\windows\\notepad.exe";
        tile.Texture = folder + L"\\" + Textures[i % std::size(Textures)];
        tile.HoverBMP = folder + L"\\" + HoverTextures[i % std::size(HoverTextures)];
        tile.IconPath = folder + L"\\" + Icons[i % std::size(Icons)];
        tile.IcoSize = 24;
        tile.Font.name = L"Tahoma";
        list.tiles.push_back(tile);
    }
    const std::wstring path = folder + L"\\TQAPPS.INI";
    tiles::FormatTileList(list, 1024, 768, 2).Save(path);
    return path;
}

tiles::TileContext Context() {
    tiles::TileContext context;
    context.hover = true;
    context.shadowDepth = 2;
    context.fit.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    context.fit.savedOn = SIZE{1024, 768};
    context.programPath = ProgramPath();
    return context;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct LoadResult {
    double seconds = 1e30;      // best round
    double readSeconds = 0;     // of that round: reading the tile list
    double makeSeconds = 0;     // making the tiles (windows, looks, shapes, shown)
    double paintSeconds = 0;    // painting them
    double plainSeconds = 1e30; // best round of the plain windows of the same places and shapes
    bool allPainted = true;
};

// The floor: plain popup windows of the tiles' places, sizes and shapes, created, shaped and shown
// and painted as the tiles are, with nothing of a tile in them.
LRESULT CALLBACK PlainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

struct PlainPlace {
    RECT rect;
    ui::UniqueRegion shape;
};

double TimePlainWindows(const std::vector<PlainPlace>& places) {
    static const bool registered = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = PlainWindowProcedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        description.lpszClassName = L"TilescapeBenchPlain";
        return RegisterClassExW(&description) != 0;
    }();
    if (!registered)
        return 0;
    std::vector<ui::UniqueWindow> windows;
    windows.reserve(places.size());
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (const PlainPlace& place : places) {
        const RECT& r = place.rect;
        windows.emplace_back(CreateWindowExW(
            WS_EX_TOOLWINDOW, L"TilescapeBenchPlain", L"", WS_POPUP | WS_CLIPCHILDREN, r.left, r.top,
            r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(shape, place.shape.get(), nullptr, RGN_COPY);
        if (!SetWindowRgn(windows.back().get(), shape, FALSE))
            DeleteObject(shape);
        ShowWindow(windows.back().get(), SW_SHOWNOACTIVATE);
    }
    for (const ui::UniqueWindow& window : windows)
        RedrawWindow(window.get(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QueryPerformanceCounter(&end);
    windows.clear();
    PumpMessages();
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

// One load, timed; the tiles are taken down afterwards, outside the timing; then the plain windows
// of the same places and shapes.
void TimeLoad(const std::wstring& path, LoadResult& result) {
    const tiles::TileContext context = Context();
    LARGE_INTEGER frequency, start, read, made, end;
    QueryPerformanceFrequency(&frequency);
    tiles::TileList tiles;
    base::ForgetIniFile(path); // the file is read and parsed as at a theme change
    QueryPerformanceCounter(&start);
    tiles::TileListFile list;
    {
        base::IniReadBatch batch;
        tiles::ReadTileList(path, 1024, 768, {}, nullptr, list);
    }
    QueryPerformanceCounter(&read);
    for (const tiles::TileRecord& record : list.tiles)
        tiles.AddTile(record, context);
    QueryPerformanceCounter(&made);
    for (const auto& entry : tiles.Entries())
        RedrawWindow(entry->Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QueryPerformanceCounter(&end);
    auto seconds = [&](const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
        return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
    };
    if (seconds(start, end) < result.seconds) {
        result.seconds = seconds(start, end);
        result.readSeconds = seconds(start, read);
        result.makeSeconds = seconds(read, made);
        result.paintSeconds = seconds(made, end);
    }
    // The tile remembers its caption as its hint when it paints: proof the paint was timed.
    if (tiles.Entries().size() != list.tiles.size())
        result.allPainted = false;
    std::vector<PlainPlace> places;
    for (const auto& entry : tiles.Entries()) {
        if (entry->Tile->Hint() != entry->Tile->Caption())
            result.allPainted = false;
        PlainPlace place{};
        GetWindowRect(entry->Form->Handle(), &place.rect);
        place.shape.reset(CreateRectRgn(0, 0, 0, 0));
        if (GetWindowRgn(entry->Form->Handle(), place.shape.get()) == ERROR)
            place.shape.reset(
                CreateRectRgn(0, 0, place.rect.right - place.rect.left, place.rect.bottom - place.rect.top));
        places.push_back(std::move(place));
    }
    tiles.RemoveAllTiles();
    PumpMessages();
    const double plain = TimePlainWindows(places);
    if (plain < result.plainSeconds)
        result.plainSeconds = plain;
}

} // namespace

BENCH_CASE("load: a theme of 30 and of 300 textured tiles, read, made and painted") {
    composants::SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
    const std::wstring small = MakeTheme(30);
    const std::wstring large = MakeTheme(300);
    if (small.empty() || large.empty()) {
        std::printf("  the bundled theme is missing beside the benchmark (..\\dist\\Themes\\Default)\n");
        return;
    }
    LoadResult smallLoad, largeLoad;
    TimeLoad(small, smallLoad); // the first windows of a process cost more (classes, fonts, caches)
    smallLoad = {};
    // Alternating rounds: a busy moment of the machine weighs on both sizes alike.
    for (int round = 0; round < 5; ++round) {
        TimeLoad(small, smallLoad);
        TimeLoad(large, largeLoad);
    }
    if (!smallLoad.allPainted || !largeLoad.allPainted)
        std::printf("  WARNING: some tiles were not made or not painted within the timing\n");
    const double smallPerTile = smallLoad.seconds / 30;
    const double largePerTile = largeLoad.seconds / 300;
    bench::Report("load 30 tiles, per tile", smallPerTile);
    bench::Report("load 300 tiles, per tile", largePerTile);
    bench::ReportRatio("per tile, 300 / 30 (no growth: about 1)", largePerTile, smallPerTile);
    bench::Report("  of which reading the tile list", largeLoad.readSeconds / 300);
    bench::Report("  of which making the tiles", largeLoad.makeSeconds / 300);
    bench::Report("  of which painting them", largeLoad.paintSeconds / 300);
    bench::Report("plain popup of the same place and shape, 30, per window", smallLoad.plainSeconds / 30);
    bench::Report("plain popup of the same place and shape, 300, per window", largeLoad.plainSeconds / 300);
    bench::ReportRatio("load per tile / plain popup, 30", smallLoad.seconds, smallLoad.plainSeconds);
    bench::ReportRatio("load per tile / plain popup, 300", largeLoad.seconds, largeLoad.plainSeconds);
}
