// The bundled theme's tiles as the screen shows them: each tile's own pictures are there after the
// start, after a window of another program covered them and went away, after a Shift-drag that
// closes up the dock, and after a theme load; start after start. A window can have the right place
// and shape and still show the wallpaper, so the test reads the screen's pixels.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

using namespace e2e;

namespace {

// "On Top" is off: it raises the main tile and its dock again when another program comes to the
// front, and whether that raise or the covering window's own comes last under Wine depends on the
// machine, not on the painting these tests look at.
const char* const DefaultSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                    "current_skin = Default\r\n\r\n[Options]\r\nHover = 1\r\nusewp = 1\r\n"
                                    "notontop = 1\r\n";

// A tile of the theme: its window and the pictures it shows (its texture, or its hover texture
// while the pointer is on it).
struct ShownTile {
    std::string name;
    HWND window = nullptr;
    const Picture* face = nullptr;
    const Picture* hover = nullptr;
};

// The share of the tile's visible pixels that show its own texture at that spot; a tile drawn
// over by the desktop shows the wallpaper there, which is none of its pictures.
double OwnShare(const Picture& screen, const ShownTile& tile) {
    RECT at{};
    GetWindowRect(tile.window, &at);
    const int width = at.right - at.left, height = at.bottom - at.top;
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(tile.window, shape) != ERROR;
    int inside = 0, own = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (shaped && !PtInRegion(shape, x, y))
                continue;
            const int sx = at.left + x, sy = at.top + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            ++inside;
            const std::uint32_t seen = screen.At(sx, sy);
            for (const Picture* picture : {tile.face, tile.hover})
                if (picture && picture->width > 0 &&
                    picture->At(x * picture->width / width, y * picture->height / height) == seen) {
                    ++own;
                    break;
                }
        }
    DeleteObject(shape);
    return inside ? double(own) / inside : 0.0;
}

// The pointer rests where no tile of the theme lies.
const POINT kRest{520, 560};

class TilesOnScreen : public testing::Test {
  protected:
    // Starts the program with the bundled theme and finds the windows of all its tiles.
    void Start() {
        program = std::make_unique<ProgramUnderTest>(DefaultSettings, L"Default");
        MoveMouse(kRest.x, kRest.y);
        program->Start();
        HWND main = program->WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        FindTiles(L"Default", main);
    }

    // The theme's tiles, found at the places its tile list gives them.
    void FindTiles(const std::wstring& theme, HWND main) {
        const std::wstring folder = program->File(L"Themes\\" + theme + L"\\");
        const auto sections = ReadSections(testing_support::ReadBytes(folder + L"TQAPPS.INI"));
        pictures.clear();
        tiles.clear();
        auto picture = [&](const std::string& name) -> const Picture* {
            if (name.empty())
                return nullptr;
            auto& slot = pictures[name];
            if (!slot)
                slot =
                    std::make_unique<Picture>(LoadPicture(folder + std::wstring(name.begin(), name.end())));
            return slot.get();
        };
        const auto& mainKeys = sections.at("[MainBtn]");
        tiles.push_back(
            {"main tile", main, picture(mainKeys.at("texture")), picture(mainKeys.at("hoverbmp"))});
        for (const auto& [section, keys] : sections) {
            if (section.rfind("[App", 0) != 0 || keys.at("visib") != "1")
                continue;
            const std::string at = keys.at("posbtn");
            const POINT position{std::stoi(at), std::stoi(at.substr(at.find(',') + 1))};
            HWND window = nullptr;
            WaitFor([&] { return (window = TileWindowAt(program->ProcessId(), position)) != nullptr; }, 10s);
            ASSERT_NE(window, nullptr) << keys.at("caption");
            tiles.push_back(
                {keys.at("caption"), window, picture(keys.at("texture")), picture(keys.at("hoverbmp"))});
        }
        ASSERT_GE(tiles.size(), 9u);
        for (const ShownTile& tile : tiles)
            ASSERT_TRUE(tile.face && tile.face->width > 0) << tile.name;
    }

    // The tiles that do not show their own pictures now, with the share of them that does.
    std::string Missing() const {
        const Picture screen = Screenshot();
        std::string missing;
        for (const ShownTile& tile : tiles) {
            const double share = OwnShare(screen, tile);
            if (share < kShown)
                missing += " " + tile.name + " (" + std::to_string(int(share * 100)) + "%)";
        }
        return missing;
    }

    // How many tiles show their own pictures now.
    int Shown() const {
        const Picture screen = Screenshot();
        int shown = 0;
        for (const ShownTile& tile : tiles)
            shown += OwnShare(screen, tile) >= kShown ? 1 : 0;
        return shown;
    }

    // Every tile shows, at once or within a short time (the desktop repaints in its own process).
    void ExpectAllShown(const char* when) {
        std::string missing;
        const bool shown = WaitFor([&] { return (missing = Missing()).empty(); }, 5s);
        EXPECT_TRUE(shown) << when << ", not seen:" << missing;
    }

    // A tile shows its texture on most of its pixels; its icon and caption cover the rest.
    static constexpr double kShown = 0.5;

    std::unique_ptr<ProgramUnderTest> program;
    std::map<std::string, std::unique_ptr<Picture>> pictures;
    std::vector<ShownTile> tiles;
};

// Notepad put over the whole screen, above every window, until `covered` says the screen shows
// it; then closed, and gone once its process has ended.
void CoverWithNotepad(const std::function<bool()>& covered) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    wchar_t command[] = L"notepad.exe";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);
    HWND notepad = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        notepad = FindWindowW(L"Notepad", nullptr);
        return notepad && IsWindowVisible(notepad);
    }));
    if (notepad) {
        SetWindowPos(notepad, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), SWP_SHOWWINDOW);
        EXPECT_TRUE(WaitFor(covered, 10s)) << "notepad never covered the tiles";
        PostMessageW(notepad, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    WaitFor([] { return FindWindowW(L"Notepad", nullptr) == nullptr; }, 10s);
}

TEST_F(TilesOnScreen, EveryTileShowsItsOwnPicturesStartAfterStart) {
    // Three starts, each ending with another of the moments that redraw the desktop behind tiles.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        ASSERT_NO_FATAL_FAILURE(Start());
        ExpectAllShown("after the start");
        switch (start) {
        case 0:
            CoverWithNotepad([&] { return Shown() == 0; });
            MoveMouse(kRest.x, kRest.y);
            ExpectAllShown("after a window of another program covered them and closed");
            break;
        case 1: {
            // The dock's first tile dragged away: the tiles under it move up.
            RECT first{};
            GetWindowRect(tiles[1].window, &first);
            const POINT grip{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
            Drag(grip, {grip.x + 380, grip.y + 260}, true);
            XInput(XPath({grip.x + 380, grip.y + 260}, kRest, 4));
            ExpectAllShown("after a Shift-drag that closed up the dock");
            break;
        }
        case 2: {
            // The same theme under another name, handed over as a user opens an archive.
            const std::wstring archive = program->File(L"Night.tlx");
            ASSERT_TRUE(CopyFileW((testing_support::TestDataFolder() + L"\\Night.tlx").c_str(),
                                  archive.c_str(), FALSE));
            ASSERT_EQ(program->RunSecondCopy(L"\"" + archive + L"\""), 0);
            HWND main = FindMainWindow(program->ProcessId());
            ASSERT_NE(main, nullptr);
            ASSERT_NO_FATAL_FAILURE(FindTiles(L"Night", main));
            ExpectAllShown("after a theme load");
            break;
        }
        }
        EXPECT_EQ(program->Quit(), 0);
        program.reset();
    }
}

} // namespace

namespace {

const char* const HoverSettings = "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\n"
                                  "current_skin = Test\r\n\r\n[Options]\r\nHover = 1\r\n";

// A 24-bit bitmap file of one colour.
std::string PlainBitmap(int width, int height, COLORREF color) {
    const int stride = (width * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<char>(GetBValue(color));
        row[x * 3 + 1] = static_cast<char>(GetGValue(color));
        row[x * 3 + 2] = static_cast<char>(GetRValue(color));
    }
    for (int y = 0; y < height; ++y)
        bytes += row;
    return bytes;
}

// A tile section: caption, place, parent, command; a texture pair when given.
std::string Section(int index, int number, POINT at, int parent, int typeApp, const std::string& texture,
                    const std::string& hover) {
    std::ostringstream s;
    s << "\r\n[App" << index << "]\r\nnumbtn = " << number << "\r\nstick2 = " << parent
      << "\r\nstick2dock = 0\r\nvisib = 1\r\nposbtn = " << at.x << "," << at.y << "\r\ncaption = Tile "
      << number << "\r\nshowcap = " << (texture.empty() ? 1 : 0)
      << "\r\nicosize = " << (texture.empty() ? 32 : 80)
      << "\r\ntransp = 0\r\nborder = 0\r\nsize2ico = 0\r\ntexture = " << texture << "\r\nHoverBMP = " << hover
      << "\r\nTypeApp = " << typeApp << "\r\n";
    return s.str();
}

std::string TileListWith(const std::string& themeKeys, const std::string& tiles) {
    return "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\nresolY= "
           "768\r\n" +
           themeKeys + "\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n" + tiles;
}

COLORREF ScreenPixel(POINT at) {
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

POINT Middle(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct Tooltip {
    HWND window = nullptr;
    std::wstring text;
};

// The tooltip window the process shows now, with its text.
Tooltip ShownTooltip(DWORD process) {
    Tooltip found;
    for (HWND window : ShownWindows(process, L"tooltips_class32")) {
        wchar_t text[256] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                            &ignored);
        found.window = window;
        found.text = text;
        break;
    }
    return found;
}

} // namespace

TEST(TileTooltips, HoveringATileOrTheMainTileShowsItsCaption) {
    ProgramUnderTest program(HoverSettings);
    testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"),
                                TileListWith("", Section(0, 1, {300, 300}, -1, 0, "", "")));
    MoveMouse(kRest.x, kRest.y);
    program.Start();
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    HWND tile = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tile = TileWindowAt(program.ProcessId(), {300, 300})) != nullptr; }));
    const std::pair<HWND, const wchar_t*> cases[] = {{tile, L"Tile 1"}, {main, L"Main"}};
    for (const auto& [window, caption] : cases) {
        const POINT middle = Middle(window);
        XInput(XPath(kRest, middle, 4) + XMove({middle.x + 1, middle.y}));
        Tooltip tip;
        EXPECT_TRUE(WaitFor([&] { return (tip = ShownTooltip(program.ProcessId())).text == caption; }, 10s))
            << "shown: \"" << std::string(tip.text.begin(), tip.text.end()) << "\"";
        XInput(XPath(middle, kRest, 4));
        EXPECT_TRUE(WaitFor([&] { return ShownTooltip(program.ProcessId()).window == nullptr; }, 10s));
    }
    EXPECT_EQ(program.Quit(), 0);
}

// A group closed under the pointer by a double click on one of its tiles: the tile takes its own
// look again, and the parent's clicks open and close the group as before.
TEST(TileHover, ATileHiddenUnderThePointerLeavesItsHoverState) {
    constexpr COLORREF face = RGB(30, 120, 60), hovered = RGB(200, 40, 40);
    ProgramUnderTest program(HoverSettings);
    testing_support::WriteBytes(program.File(L"Themes\\Test\\face.bmp"), PlainBitmap(60, 40, face));
    testing_support::WriteBytes(program.File(L"Themes\\Test\\hovered.bmp"), PlainBitmap(60, 40, hovered));
    // Tile 2 is the group's "Minimize All" tile.
    testing_support::WriteBytes(
        program.File(L"Themes\\Test\\TQAPPS.INI"),
        TileListWith("closegrp = 1\r\n", Section(0, 1, {300, 150}, -1, 0, "", "") +
                                             Section(1, 2, {300, 260}, 1, 50, "face.bmp", "hovered.bmp")));
    MoveMouse(kRest.x, kRest.y);
    program.Start();
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    HWND parent = nullptr, child = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        parent = TileWindowAt(program.ProcessId(), {300, 150});
        child = TileWindowAt(program.ProcessId(), {300, 260});
        return parent && child;
    }));
    const POINT onChild = Middle(child), onParent = Middle(parent);
    XInput(XPath(kRest, onChild, 4));
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(onChild) == hovered; }, 5s)) << "the hover look shows";

    // Each click is stamped once it is over: a click made a double-click time after the start of
    // the one before may still follow its end closely enough to pair with it.
    DoubleClick(onChild);
    PaceClick();
    ASSERT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr;
        },
        5s))
        << "the double click closes the group";

    LeftClick(onParent);
    PaceClick();
    HWND reopened = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (reopened = TileWindowAt(program.ProcessId(), {300, 260})) != nullptr;
        },
        5s))
        << "a click on the parent opens the group again";
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(onChild) == face; }, 5s))
        << "the tile shows its own look, not the hover look: " << std::hex << ScreenPixel(onChild);

    LeftClick(onParent);
    EXPECT_TRUE(WaitFor(
        [&] {
            return TileWindowAt(program.ProcessId(), {300, 260}) == nullptr;
        },
        5s))
        << "the next click on the parent closes the group";

    EXPECT_EQ(program.Quit(), 0);
}
