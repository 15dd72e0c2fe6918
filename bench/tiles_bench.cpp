// Reading a tile list: a list three times as long must cost about three times as much, since a
// theme with hundreds of tiles is read at every start and every screen change.
#include "Bench.h"

#include "base/IniFile.h"
#include "tiles/TileListFile.h"

#include <string>

namespace {

std::wstring WriteList(int tileCount) {
    tiles::TileListFile list;
    for (int i = 0; i < tileCount; ++i) {
        tiles::TileRecord tile;
        tile.NumBtn = i + 1;
        tile.PosX = i * 7 % 1000;
        tile.PosY = i * 13 % 700;
        tile.Caption = L"Tile number " + std::to_wstring(i);
        tile.ExePath = L"C:\\Program Files\\App" + std::to_wstring(i) + L"\\app.exe";
        tile.IconPath = tile.ExePath;
        tile.Texture = L"tile" + std::to_wstring(i % 150) + L".bmp";
        list.tiles.push_back(tile);
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"tilescape-bench-tiles";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + L"\\TQAPPS" + std::to_wstring(tileCount) + L".INI";
    tiles::FormatTileList(list, 1024, 768, 1).Save(path);
    return path;
}

double SecondsToRead(const std::wstring& path) {
    return bench::SecondsPerCall(
        [&] {
            base::ForgetIniFile(path); // the whole load, parsing included
            tiles::TileListFile list;
            tiles::ReadTileList(path, 1024, 768, {}, nullptr, list);
        },
        3);
}

} // namespace

BENCH_CASE("tiles: reading a tile list of 100 and of 300 tiles") {
    const std::wstring small = WriteList(100);
    const std::wstring large = WriteList(300);
    const double smallSeconds = SecondsToRead(small);
    const double largeSeconds = SecondsToRead(large);
    bench::Report("read 100 tiles", smallSeconds);
    bench::Report("read 300 tiles", largeSeconds);
    bench::ReportRatio("300 tiles / 100 tiles (linear: about 3)", largeSeconds, smallSeconds);
}
