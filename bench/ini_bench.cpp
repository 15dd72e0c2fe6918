// Reading a whole theme: every key of a 300-tile tile list through the settings reader, beside
// reading that file's bytes once.
#include "Bench.h"

#include "base/IniFile.h"
#include "base/Text.h"
#include "ui/Handles.h"

#include <string>
#include <string_view>

namespace {

const wchar_t* const TileKeys[] = {
    L"numbtn",   L"stick2",  L"stick2dock", L"visib",    L"posbtn",   L"transp",    L"border",  L"shadow",
    L"caption",  L"showcap", L"icopath",    L"txtplace", L"offsetxt", L"exepath",   L"param",   L"texture",
    L"HoverBMP", L"icosize", L"size2ico",   L"Outline",  L"OutColor", L"Color",     L"fntname", L"fntsize",
    L"fntcol",   L"fntHcol", L"FntBold",    L"FntItal",  L"TypeApp",  L"recipient", L"ZOrder"};

std::string TileList(int tiles) {
    std::string text = "# TILESCAPE Apps List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n";
    for (int i = 0; i < tiles; ++i) {
        std::string n = std::to_string(i);
        text += "\r\n[App" + n + "]\r\nnumbtn = " + std::to_string(i + 1) +
                "\r\nstick2 = -1\r\nstick2dock = 0\r\n"
                "visib = 1\r\nposbtn = " +
                std::to_string(i * 7 % 1000) + "," + std::to_string(i * 13 % 700) +
                "\r\ntransp = 0\r\nborder = 1\r\nshadow = 1\r\ncaption = Tile number " + n +
                "\r\nshowcap = 1\r\nicopath = C:\\Program Files\\App" + n +
                "\\app.exe\r\ntxtplace = 1\r\n"
                "offsetxt = -1\r\nexepath = C:\\Program Files\\App" +
                n +
                "\\app.exe\r\nparam = \r\n"
                "texture = tile" +
                std::to_string(i % 150) + ".bmp\r\nHoverBMP = hover" + std::to_string(i % 40) +
                ".bmp\r\nicosize = 32\r\nsize2ico = 0\r\nOutline = 1\r\n"
                "OutColor= 0,0,0\r\nColor= 192,192,192\r\nfntname = Tahoma\r\nfntsize = 8\r\nfntcol= "
                "255,255,255\r\n"
                "fntHcol= 255,255,0\r\nFntBold = 0\r\nFntItal = 0\r\nTypeApp = 0\r\nrecipient = 0\r\nZOrder "
                "= 0\r\n";
    }
    return text;
}

std::wstring WriteTemp(const std::wstring& name, const std::string& bytes) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    base::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return path;
}

void ReadFileOnce(const std::wstring& path, std::string& into) {
    base::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    GetFileSizeEx(file.get(), &size);
    into.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file.get(), into.data(), static_cast<DWORD>(into.size()), &read, nullptr);
}

// The reader as it would be without an index: open the file and scan it from the top for every
// value. Only for comparison.
std::wstring ScanForValue(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
    std::string bytes;
    ReadFileOnce(path, bytes);
    std::wstring text = base::DecodeFileText(bytes);
    std::wstring wantedHeader = base::ToLower(section), wantedKey = base::ToLower(key);
    bool inSection = false;
    for (const std::wstring& line : base::SplitLines(text)) {
        if (line.empty() || line[0] == L'#' || line[0] == L';')
            continue;
        if (!inSection) {
            inSection = base::ToLower(line) == wantedHeader;
            continue;
        }
        size_t equals = line.find(L'=');
        if (equals != std::wstring::npos && base::ToLower(base::Trim(line.substr(0, equals))) == wantedKey)
            return base::Trim(line.substr(equals + 1));
    }
    return {};
}

} // namespace

BENCH_CASE("ini: every key of a 300-tile list") {
    const int tiles = 300;
    std::string text = TileList(tiles);
    // A theme folder holding a hundred of the textures the tiles name; the others are missing.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring themeFolder = std::wstring(temp) + L"tilescape-bench-theme";
    CreateDirectoryW(themeFolder.c_str(), nullptr);
    for (int i = 0; i < 100; ++i)
        WriteTemp(L"tilescape-bench-theme\\tile" + std::to_wstring(i) + L".bmp", "BM");
    std::wstring file = WriteTemp(L"tilescape-bench-theme\\TQAPPS.INI", text);

    size_t calls = 0;
    double whole = bench::SecondsPerCall(
        [&] {
            base::ForgetIniFile(file); // the whole load: reading and indexing the file, then every value
            base::IniReadBatch batch;
            calls = 0;
            for (int i = 0; i < tiles; ++i) {
                std::wstring section = L"[App" + std::to_wstring(i) + L"]";
                for (const wchar_t* key : TileKeys) {
                    // The keys that name files are read with expansion, as the loader reads them.
                    std::wstring_view name = key;
                    bool path =
                        name == L"icopath" || name == L"exepath" || name == L"texture" || name == L"HoverBMP";
                    base::ReadIniValue(file, section, key,
                                       path ? std::wstring_view(themeFolder) : std::wstring_view());
                    ++calls;
                }
            }
        },
        1, 3);
    std::string bytes;
    double once = bench::SecondsPerCall([&] { ReadFileOnce(file, bytes); }, 20);
    double parse = bench::SecondsPerCall(
        [&] {
            base::ForgetIniFile(file);
            base::ReadIniValue(file, L"[App0]", L"numbtn");
        },
        5);
    // Rescanning for each value: measured on every tenth tile and scaled to the whole list.
    double scanning = bench::SecondsPerCall(
                          [&] {
                              for (int i = 0; i < tiles; i += 10)
                                  for (const wchar_t* key : TileKeys)
                                      ScanForValue(file, L"[App" + std::to_wstring(i) + L"]", key);
                          },
                          1, 1) *
                      10;
    std::printf("  file: %zu bytes, %zu values read\n", text.size(), calls);
    bench::Report("read every key through ReadIniValue (one batch)", whole);
    bench::Report("per ReadIniValue call", whole / double(calls));
    bench::Report("first value of the file (read and index it)", parse);
    bench::Report("read the file's bytes once", once);
    bench::ReportRatio("first value / file once", parse, once);
    bench::Report("the same values, rescanning the file for each", scanning);
    bench::ReportRatio("every key / file once", whole, once);
    bench::ReportRatio("rescanning / file once", scanning, once);
    for (int i = 0; i < 100; ++i)
        DeleteFileW((themeFolder + L"\\tile" + std::to_wstring(i) + L".bmp").c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(themeFolder.c_str());
}

BENCH_CASE("ini: cost of one file attribute query") {
    std::wstring file = WriteTemp(L"tilescape-bench-attr.ini", "[A]\r\nkey = 1\r\n");
    WIN32_FILE_ATTRIBUTE_DATA info{};
    bench::Report("GetFileAttributesExW",
                  bench::SecondsPerCall(
                      [&] { GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &info); }, 2000));
    bench::Report("GetFileAttributesW",
                  bench::SecondsPerCall([&] { GetFileAttributesW(file.c_str()); }, 2000));
    std::wstring lower = L"C:\\users\\Somebody\\Temp\\TQAPPS.INI";
    bench::Report("CharLowerBuffW of a path", bench::SecondsPerCall(
                                                  [&] {
                                                      std::wstring copy = lower;
                                                      CharLowerBuffW(copy.data(),
                                                                     static_cast<DWORD>(copy.size()));
                                                  },
                                                  2000));
    DeleteFileW(file.c_str());
}
