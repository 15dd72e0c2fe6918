// The theme's tiles on the desktop as a user finds them: where they come up, on this screen and
// on a smaller one, and what the program writes back when it quits.
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace e2e;

namespace {

const char* const TestSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                 "current_skin = Test\r\n\r\n[Options]\r\n";

std::vector<RECT> TileRectangles(DWORD processId) {
    std::vector<RECT> rectangles;
    for (HWND host : ShownTileWindows(processId)) {
        RECT rect{};
        GetWindowRect(host, &rect);
        rectangles.push_back(rect);
    }
    return rectangles;
}

bool HasTileAt(const std::vector<RECT>& tiles, int x, int y) {
    for (const RECT& tile : tiles)
        if (tile.left == x && tile.top == y)
            return true;
    return false;
}

std::string TileList(int resolX, const std::string& tiles) {
    return "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= " +
           std::to_string(resolX) + "\r\nresolY= 768\r\n\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n" +
           tiles;
}

std::string Tile(int number, int x, int y) {
    return "\r\n[App" + std::to_string(number) + "]\r\nnumbtn = " + std::to_string(number + 1) +
           "\r\nstick2 = -1\r\nstick2dock = 0\r\nposbtn = " + std::to_string(x) + "," + std::to_string(y) +
           "\r\ncaption = Tile " + std::to_string(number) + "\r\nshowcap = 1\r\nicosize = 32\r\n";
}

} // namespace

TEST(Tiles, ComeUpWhereTheThemePutThem) {
    ProgramUnderTest program(TestSettings);
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"),
                                TileList(1024, Tile(0, 100, 200) + Tile(1, 300, 50)));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    std::vector<RECT> tiles = TileRectangles(program.ProcessId());
    EXPECT_EQ(tiles.size(), 2u);
    EXPECT_TRUE(HasTileAt(tiles, 100, 200));
    EXPECT_TRUE(HasTileAt(tiles, 300, 50));
    RECT mainRect{};
    GetWindowRect(main, &mainRect);
    EXPECT_EQ(mainRect.left, 10);
    EXPECT_EQ(mainRect.top, 10);
    EXPECT_EQ(program.Quit(), 0);
}

TEST(Tiles, AThemeFromAWiderScreenKeepsItsDistanceToTheRightEdge) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ProgramUnderTest program(TestSettings);
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"),
                                TileList(1600, Tile(0, 1500, 100)));
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    std::vector<RECT> tiles = TileRectangles(program.ProcessId());
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].left, 924);
    EXPECT_EQ(tiles[0].top, 100);
    EXPECT_EQ(program.Quit(), 0);
}

// Windows ends the process after the session's end without destroying its windows: what a quit
// saves is saved when the session ends.
TEST(Tiles, TheSessionsEndSavesWhatAQuitSaves) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ProgramUnderTest program(TestSettings);
    const std::wstring list = program.File(L"Themes\\Test\\TQAPPS.INI");
    // From a wider screen: the tile moves in, which only a save keeps.
    testing_support::WriteBytes(list, TileList(1600, Tile(0, 1500, 100)));
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(
        SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 20000, &answer));
    EXPECT_TRUE(answer);
    ASSERT_TRUE(
        SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 20000, &answer));
    program.Kill();
    const std::string saved = testing_support::ReadBytes(list);
    EXPECT_NE(saved.find("posbtn = 924,100"), std::string::npos) << saved;
    EXPECT_EQ(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.1024")), saved);
}

TEST(Tiles, TheBundledThemeIsWrittenBackByteForByte) {
    ProgramUnderTest program(TestSettings);
    // The Default theme as shipped, copied under the test theme's name.
    const std::filesystem::path shipped = std::filesystem::path(program.Folder()) / L"Themes" / L"Default";
    const std::filesystem::path test = std::filesystem::path(program.Folder()) / L"Themes" / L"Test";
    for (const auto& file : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(file.path(), test / file.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string tileList = testing_support::ReadBytes((shipped / L"TQAPPS.INI").wstring());
    const std::string defaults = testing_support::ReadBytes((shipped / L"TQDEF.INI").wstring());
    const std::string plugins = testing_support::ReadBytes((shipped / L"TQPLUG.INI").wstring());
    ASSERT_FALSE(tileList.empty());
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_GE(TileRectangles(program.ProcessId()).size(), 8u);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(testing_support::ReadBytes((test / L"TQAPPS.INI").wstring()), tileList);
    EXPECT_EQ(testing_support::ReadBytes((test / L"TQAPPS.1024").wstring()), tileList);
    EXPECT_EQ(testing_support::ReadBytes((test / L"TQDEF.ini").wstring()), defaults);
    EXPECT_EQ(testing_support::ReadBytes((test / L"TQPLUG.INI").wstring()), plugins);
    EXPECT_EQ(testing_support::ReadBytes((test / L"TQPLUG.1024").wstring()), plugins);
}

TEST(Tiles, EachScreenWidthKeepsItsOwnLayout) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ProgramUnderTest program(TestSettings);
    // The layout last used is for another width; this width's copy says otherwise.
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), TileList(1024, Tile(0, 500, 500)));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.1024"), TileList(1024, Tile(0, 40, 300)));
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    std::vector<RECT> tiles = TileRectangles(program.ProcessId());
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].left, 40);
    EXPECT_EQ(tiles[0].top, 300);
    EXPECT_EQ(program.Quit(), 0);
}

// A tile list that another program holds through the whole start (a scanner, a backup tool) is
// waited for, then named; the run goes on without its tiles and the quit leaves the file alone.
TEST(Tiles, ATileListThatStaysHeldIsNamedAndNeverWrittenOver) {
    ProgramUnderTest program(TestSettings);
    const std::string original = TileList(1024, Tile(0, 100, 200) + Tile(1, 300, 50));
    const std::wstring list = program.File(L"Themes\\Test\\TQAPPS.INI");
    testing_support::WriteBytes(list, original);
    HANDLE held = CreateFileW(list.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId(), 60s);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, list + L" cannot be read (another program may be holding it).\r\n"
                               L"The defaults are used for now, and the file is left as it is.");
    box.Press(IDOK);
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_FALSE(HasTileAt(TileRectangles(program.ProcessId()), 300, 50));
    EXPECT_EQ(program.Quit(), 0);
    CloseHandle(held);
    EXPECT_EQ(testing_support::ReadBytes(list), original);
}

TEST(Tiles, ANumberThatIsNotOneStopsTheLoadingThereAndSaysSo) {
    ProgramUnderTest program(TestSettings);
    std::string broken = Tile(1, 300, 50);
    broken.replace(broken.find("posbtn = 300,50"), 15, "posbtn = 3o0,50");
    const std::string original = TileList(1024, Tile(0, 100, 200) + broken + Tile(2, 500, 60));
    const std::wstring list = program.File(L"Themes\\Test\\TQAPPS.INI");
    testing_support::WriteBytes(list, original);
    program.Start();
    MessageDialog box = WaitForMessageBox(program.ProcessId());
    ASSERT_NE(box.window, nullptr);
    // Saving writes only the tiles that were read, so the file as it was is kept beside it first.
    EXPECT_EQ(box.text,
              L"'3o0' is not a valid integer value\r\nThe file as it was is kept as " + list + L".bad");
    EXPECT_EQ(testing_support::ReadBytes(list + L".bad"), original);
    box.Press(IDOK);
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // The tile read before the bad value comes up after the message; the loading stopped at the
    // bad one, so once the start is over there is that tile alone.
    EXPECT_TRUE(WaitFor([&] { return !TileRectangles(program.ProcessId()).empty(); }));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &ignored);
    std::vector<RECT> tiles = TileRectangles(program.ProcessId());
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_TRUE(HasTileAt(tiles, 100, 200));
    EXPECT_EQ(FindWindowW(L"TSplash", nullptr), nullptr); // the status window closed
    EXPECT_EQ(program.Quit(), 0);
    // Quitting saved the tile that was read; the original text survives in the kept copy.
    EXPECT_EQ(testing_support::ReadBytes(list + L".bad"), original);
    const std::string saved = testing_support::ReadBytes(list);
    EXPECT_NE(saved.find("\r\n[App0]\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("[App1]"), std::string::npos);
}
