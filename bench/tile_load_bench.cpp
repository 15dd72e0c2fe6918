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
    double seconds = 1e30; // best round
    bool allPainted = true;
};

// One load, timed; the tiles are taken down afterwards, outside the timing.
void TimeLoad(const std::wstring& path, LoadResult& result) {
    const tiles::TileContext context = Context();
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    tiles::TileList tiles;
    base::ForgetIniFile(path); // the file is read and parsed as at a theme change
    QueryPerformanceCounter(&start);
    tiles::TileListFile list;
    {
        base::IniReadBatch batch;
        tiles::ReadTileList(path, 1024, 768, {}, nullptr, list);
    }
    for (const tiles::TileRecord& record : list.tiles)
        tiles.AddTile(record, context);
    for (const auto& entry : tiles.Entries())
        RedrawWindow(entry->Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (seconds < result.seconds)
        result.seconds = seconds;
    // The tile remembers its caption as its hint when it paints: proof the paint was timed.
    if (tiles.Entries().size() != list.tiles.size())
        result.allPainted = false;
    for (const auto& entry : tiles.Entries())
        if (entry->Tile->Hint() != entry->Tile->Caption())
            result.allPainted = false;
    tiles.RemoveAllTiles();
    PumpMessages();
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
}
