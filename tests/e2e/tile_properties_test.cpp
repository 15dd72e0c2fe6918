// The tile properties dialog as a user meets it: opened from the tile menu's "Properties" on a
// tile or on the main tile, its fields edited with real keys and clicks, and what OK and "Apply
// Changes" give the tile seen on the screen and in the saved tile list.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// Ids of the dialog's templates.
constexpr int kTabApp = 3502, kApply = 3503, kOk = 3504, kCancel = 3505, kFrame = 3506;
constexpr int kPageLook = 3510, kPageAction = 3511;
constexpr int kCaption = 3600, kIcon = 3611, kLeft = 3615, kTop = 3616, kDecorative = 3624;
constexpr int kProgram = 3700, kPath = 3701, kParameters = 3703, kPopupMenu = 3704, kMenuEditor = 3705;
constexpr int kDocumentType = 3706, kTypes = 3707;
// Ids of the menu editor's template.
constexpr int kEditorTabLook = 3001, kEditorTabOptions = 3002, kEditorOk = 3004, kEditorPageContent = 3012;
constexpr int kEditorCommands = 3400, kEditorCurrent = 3404, kEditorClearAll = 3408;

const char* const Settings =
    "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = Test\r\n\r\n[Options]\r\n";

struct PropertiesTile {
    POINT at{};
    int TypeApp = 0;
    std::string exepath;
};

std::string TileListText(const PropertiesTile& tile) {
    std::ostringstream s;
    s << "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\nresolY= "
         "768\r\n"
         "\r\n[MainBtn]\r\ncaption = Main\r\nShowCap = 1\r\nPos =10,10\r\n"
         "\r\n[App0]\r\nnumbtn = 1\r\nstick2 = -1\r\nstick2dock = 0\r\nvisib = 1\r\nposbtn = "
      << tile.at.x << "," << tile.at.y
      << "\r\ncaption = Tile 1\r\nshowcap = 1\r\nicosize = 32\r\nsize2ico = 1\r\nTypeApp = " << tile.TypeApp
      << "\r\nexepath = " << tile.exepath << "\r\nicopath =\r\n";
    return s.str();
}

// Keys by their X names, each pressed and let go.
std::string Keys(std::initializer_list<const char*> names) {
    std::string actions;
    for (const char* name : names)
        actions += std::string(" key ") + name + " down key " + name + " up pause 30";
    return actions;
}

// The keys that type a text of lower-case letters, digits, blanks and dots.
std::string Typed(const std::string& text) {
    std::string actions;
    for (char c : text) {
        const std::string name = c == ' ' ? "space" : c == '.' ? "period" : std::string(1, c);
        actions += " key " + name + " down key " + name + " up pause 20";
    }
    return actions;
}

std::size_t CountOf(const Picture& picture, std::uint32_t colour) {
    return static_cast<std::size_t>(std::count(picture.pixels.begin(), picture.pixels.end(), colour));
}

bool Same(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Whether the control has the keyboard focus of its program.
bool HasFocus(HWND control) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &gui) && gui.hwndFocus == control;
}

std::wstring TextOf(HWND control) {
    // Asked of the control itself: the system keeps no copy of an edit's text for other processes.
    wchar_t text[512] = {};
    SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

class TileProperties : public ::testing::Test {
  protected:
    TileProperties() : program(Settings) {}
    ~TileProperties() override {
        if (program.Running())
            program.Quit();
    }

    HWND Start(const PropertiesTile& tile) {
        testing_support::WriteBytes(program.File(L"Themes\\Test\\TQAPPS.INI"), TileListText(tile));
        program.Start();
        main = program.WaitForMainWindow();
        WaitForTileWindowAt(program.ProcessId(), tile.at);
        program.WaitForIdle();
        return WaitForTileWindowAt(program.ProcessId(), tile.at, 5s);
    }

    HWND OpenMenuOf() {
        const std::vector<HWND> menus = ShownWindows(program.ProcessId(), L"#32768");
        return menus.empty() ? nullptr : menus.front();
    }

    HWND WaitForDialog(const wchar_t* className) {
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindWindowW(className, L"Tilescape");
            return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
        });
        return dialog;
    }

    // A right click on the tile, then "Properties", the menu's first item.
    HWND OpenOn(HWND tile) {
        const POINT at = Centre(Rect(tile));
        PaceClick();
        XInput(XMove(at) + " pause 100 button 3 down button 3 up");
        WaitUntilReleased();
        if (!WaitFor([&] { return OpenMenuOf() != nullptr; }, 10s))
            return nullptr;
        XInput(Keys({"Down", "Return"}));
        return WaitForDialog(L"TProp");
    }

    // The main tile's menu comes with the keyboard's menu request; "Properties" is its first item.
    HWND OpenOnTheMainTile() {
        HWND mainTile = FindWindowExW(main, nullptr, L"TilescapeControl", nullptr);
        if (!mainTile)
            return nullptr;
        LeftClick(Centre(Rect(main)));
        XInput(XMove({900, 700}));
        PostMessageW(mainTile, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(mainTile), -1);
        if (!WaitFor([&] { return OpenMenuOf() != nullptr; }, 10s))
            return nullptr;
        XInput(Keys({"Down", "Return"}));
        return WaitForDialog(L"TProp");
    }

    static HWND Control(HWND dialog, int page, int id) { return GetDlgItem(GetDlgItem(dialog, page), id); }
    void Click(HWND window) { LeftClick(Centre(Rect(window))); }
    // Clicks into an edit, selects what it holds and types the new text over it.
    void Retype(HWND edit, const std::string& text) {
        Click(edit);
        WaitFor([&] { return HasFocus(edit); });
        XInput(Keys({"End"}) + " key Shift_L down" + Keys({"Home"}) + " key Shift_L up" + Typed(text));
        WaitUntilReleased();
    }
    bool ShowsPage(HWND dialog, int page) {
        return WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, page)) != FALSE; });
    }
    bool Closed(HWND dialog) {
        return WaitFor([&] { return !IsWindow(dialog); });
    }
    std::map<std::string, std::string> SavedTile() {
        return SavedTileSections(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI")))[1];
    }
    IniSections Saved() {
        return ReadSections(testing_support::ReadBytes(program.File(L"Themes\\Test\\TQAPPS.INI")));
    }

    ProgramUnderTest program;
    HWND main = nullptr;
};

} // namespace

TEST_F(TileProperties, OnATileItShowsTheTileAndOkGivesItTheEditedLookPlaceAndAction) {
    HWND tile = Start({{300, 300}, 0, "notepad.exe"});
    ASSERT_NE(tile, nullptr);
    HWND dialog = OpenOn(tile);
    ASSERT_NE(dialog, nullptr) << "Properties in the tile menu opens the dialog";
    EXPECT_TRUE(ShowsPage(dialog, kPageLook));
    EXPECT_EQ(TextOf(Control(dialog, kPageLook, kCaption)), L"Tile 1");
    EXPECT_EQ(TextOf(Control(dialog, kPageLook, kLeft)), L"300");
    EXPECT_EQ(TextOf(Control(dialog, kPageLook, kTop)), L"300");
    EXPECT_TRUE(HasFocus(Control(dialog, kPageLook, kCaption)));
    // The preview shows the tile: its caption's pixels stand out from the frame around it.
    HWND frame = GetDlgItem(dialog, kFrame);
    HWND preview = FindWindowExW(frame, nullptr, L"TilescapeControl", nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const Picture shot = Screenshot(Rect(preview));
        return !shot.pixels.empty() &&
               CountOf(shot, shot.At(0, 0)) < static_cast<std::size_t>(shot.width * shot.height) * 9 / 10;
    }));

    Retype(Control(dialog, kPageLook, kCaption), "renamed");
    Retype(Control(dialog, kPageLook, kLeft), "400");
    Click(GetDlgItem(dialog, kTabApp));
    ASSERT_TRUE(ShowsPage(dialog, kPageAction));
    EXPECT_EQ(SendMessageW(Control(dialog, kPageAction, kProgram), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOf(Control(dialog, kPageAction, kPath)), L"notepad.exe");
    Retype(Control(dialog, kPageAction, kParameters), "readme.txt");
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));

    // The tile moved where the field said; the dialog saved nothing, the quit does.
    EXPECT_NE(WaitForTileWindowAt(program.ProcessId(), {400, 300}, 10s), nullptr);
    EXPECT_EQ(program.Quit(), 0);
    auto saved = SavedTile();
    EXPECT_EQ(saved["caption"], "renamed");
    EXPECT_EQ(saved["posbtn"], "400,300");
    EXPECT_EQ(saved["param"], "readme.txt");
    EXPECT_EQ(saved["exepath"], "notepad.exe");
    EXPECT_EQ(saved["typeapp"], "0");
}

TEST_F(TileProperties, OnTheMainTileOnlyItsLookCanChangeAndCancelKeepsWhatWasApplied) {
    ASSERT_NE(Start({{300, 300}, 0, "notepad.exe"}), nullptr);
    HWND mainTile = FindWindowExW(main, nullptr, L"TilescapeControl", nullptr);
    ASSERT_NE(mainTile, nullptr);
    const Picture before = Screenshot(Rect(mainTile));
    HWND dialog = OpenOnTheMainTile();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTabApp)));
    EXPECT_FALSE(IsWindowEnabled(Control(dialog, kPageLook, kLeft)));
    EXPECT_FALSE(IsWindowEnabled(Control(dialog, kPageLook, kDecorative)));
    EXPECT_EQ(TextOf(Control(dialog, kPageLook, kCaption)), L"Main");

    Retype(Control(dialog, kPageLook, kCaption), "start here");
    Click(GetDlgItem(dialog, kApply));
    // The main tile shows its new caption while the dialog is still open.
    EXPECT_TRUE(WaitFor([&] { return !Same(Screenshot(Rect(mainTile)), before); }));
    Click(GetDlgItem(dialog, kCancel));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(Saved()["[MainBtn]"]["caption"], "start here");
}

TEST_F(TileProperties, ADecorativeTileHasNoApplicationSettings) {
    HWND tile = Start({{300, 300}, 0, "notepad.exe"});
    ASSERT_NE(tile, nullptr);
    HWND dialog = OpenOn(tile);
    ASSERT_NE(dialog, nullptr);
    HWND tab = GetDlgItem(dialog, kTabApp);
    EXPECT_TRUE(IsWindowEnabled(tab));
    HWND decorative = Control(dialog, kPageLook, kDecorative);
    Click(decorative);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(tab); }))
        << "a decorative tile has no application settings";
    Click(decorative);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(tab) != FALSE; }));
    Click(decorative);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(tab); }));
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(SavedTile()["typeapp"], "255");
}

TEST_F(TileProperties, AnIconNamedByAnExtensionShowsItsProgramsIconAndKeepsTheExtension) {
    HWND tile = Start({{300, 300}, 0, ""});
    ASSERT_NE(tile, nullptr);
    const Picture before = Screenshot(Rect(tile));
    HWND dialog = OpenOn(tile);
    ASSERT_NE(dialog, nullptr);
    Retype(Control(dialog, kPageLook, kIcon), ".ini");
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    // The tile had only its caption; it now shows an icon above it: taller, other pixels.
    EXPECT_TRUE(WaitFor([&] {
        const RECT now = Rect(tile);
        return now.bottom - now.top > before.height && !Same(Screenshot(now), before);
    }));
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(SavedTile()["icopath"], ".ini") << "the extension is kept, not the program it stands for";
}

TEST_F(TileProperties, ChoosingADocumentTypeFillsThePathWithItsExtension) {
    testing_support::WriteBytes(
        program.File(L"TlXAppExt.ini"),
        "# types\r\n.txt = Text document\r\n.htm = Web page\r\n.doc = Word document\r\n");
    HWND tile = Start({{300, 300}, 0, "notepad.exe"});
    ASSERT_NE(tile, nullptr);
    HWND dialog = OpenOn(tile);
    ASSERT_NE(dialog, nullptr);
    Click(GetDlgItem(dialog, kTabApp));
    ASSERT_TRUE(ShowsPage(dialog, kPageAction));
    HWND types = Control(dialog, kPageAction, kTypes);
    EXPECT_FALSE(IsWindowEnabled(types));
    Click(Control(dialog, kPageAction, kDocumentType));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(types) != FALSE; }));
    ASSERT_EQ(SendMessageW(types, LB_GETCOUNT, 0, 0), 3);
    RECT entry{};
    SendMessageW(types, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
    MapWindowPoints(types, nullptr, reinterpret_cast<POINT*>(&entry), 2);
    LeftClick(Centre(entry));
    EXPECT_TRUE(WaitFor([&] { return TextOf(Control(dialog, kPageAction, kPath)) == L".doc"; }))
        << TextOf(Control(dialog, kPageAction, kPath));
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    auto saved = SavedTile();
    EXPECT_EQ(saved["typeapp"], "102");
    EXPECT_EQ(saved["exepath"], ".doc");
}

TEST_F(TileProperties, APopupMenuTilesContentIsEditedInTheMenuEditorsTileMode) {
    HWND tile = Start({{300, 300}, 254, "5"});
    ASSERT_NE(tile, nullptr);
    HWND dialog = OpenOn(tile);
    ASSERT_NE(dialog, nullptr);
    Click(GetDlgItem(dialog, kTabApp));
    ASSERT_TRUE(ShowsPage(dialog, kPageAction));
    EXPECT_EQ(SendMessageW(Control(dialog, kPageAction, kPopupMenu), BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(Control(dialog, kPageAction, kMenuEditor));
    HWND editor = WaitForDialog(L"TMnuEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(ShowsPage(editor, kEditorPageContent));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kEditorTabLook)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kEditorTabOptions)));
    HWND current = Control(editor, kEditorPageContent, kEditorCurrent);
    ASSERT_EQ(SendMessageW(current, LB_GETCOUNT, 0, 0), 1);
    Click(Control(editor, kEditorPageContent, kEditorClearAll));
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(current, LB_GETCOUNT, 0, 0) == 0; }));
    HWND commands = Control(editor, kEditorPageContent, kEditorCommands);
    RECT entry{};
    SendMessageW(commands, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
    MapWindowPoints(commands, nullptr, reinterpret_cast<POINT*>(&entry), 2);
    DoubleClick(Centre(entry));
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(current, LB_GETCOUNT, 0, 0) == 1; }));
    Click(GetDlgItem(editor, kEditorOk));
    ASSERT_TRUE(Closed(editor));
    EXPECT_TRUE(WaitFor([&] { return TextOf(Control(dialog, kPageAction, kPath)) == L"2"; }))
        << TextOf(Control(dialog, kPageAction, kPath));
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(program.Quit(), 0);
    auto saved = SavedTile();
    EXPECT_EQ(saved["typeapp"], "254");
    EXPECT_EQ(saved["exepath"], "2");
}
