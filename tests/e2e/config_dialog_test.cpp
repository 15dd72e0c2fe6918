// The configuration dialog as a user meets it: opened from the main menu, by the skinned menus'
// command and from the desktop menu, a value changed on every page with real keys and clicks, and
// what OK writes and applies; Cancel; and the side panel's search for a setting.
#include "Input.h"
#include "ProgramUnderTest.h"
#include "Screen.h"

#include "support/HookBlock.h"
#include "menus/MenuCascade.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

using namespace e2e;
using testing_support::ReadBytes;

namespace {

// Ids of the dialog's templates.
constexpr int kLinkGeneral = 4001, kLinkTheme = 4002, kLinkSound = 4003, kLinkTaskbar = 4004,
              kLinkTray = 4005;
constexpr int kLinkAbout = 4006, kOk = 4007, kCancel = 4008, kFind = 4009;
constexpr int kPageGeneral = 4011, kPageTheme = 4012, kPageSound = 4013, kPageTaskbar = 4014,
              kPageTray = 4015;
constexpr int kPageAbout = 4016, kMark = 4017;
constexpr int kShowGroups = 4030, kToolTips = 4031, kWorkLeft = 4042, kWorkRight = 4044, kHideDesk = 4046,
              kDeskHotkey = 4047;
constexpr int kDesktopMenu = 4048;
constexpr int kTileFont = 4068, kCaption = 4071, kShadowDepth = 4073, kGroupOpenSound = 4090;
constexpr int kTaskMax = 4106, kTaskX1 = 4107, kTaskX2 = 4108, kStartX = 4116, kEndX = 4117;
constexpr int kGroupSimilar = 4137, kTrayX1 = 4149, kMemory = 4172;

std::string Settings(const std::string& options) {
    return "# TILESCAPE Config File\r\n# test\r\n# DO NOT EDIT !\r\n\r\ncurrent_skin = "
           "Test\r\n\r\n[Options]\r\n" +
           options;
}

// The X names of the keys that type a text of lower-case letters, digits, '-', '.' and blanks.
std::string Typed(const std::string& text) {
    std::string actions;
    for (char c : text) {
        const std::string name = c == ' '   ? "space"
                                 : c == '.' ? "period"
                                 : c == '-' ? "minus"
                                            : std::string(1, c);
        actions += " key " + name + " down key " + name + " up pause 20";
    }
    return actions;
}

std::wstring TextOf(HWND control) {
    wchar_t text[512] = {};
    SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

bool Holds(const std::string& file, const std::string& line) {
    return ("\r\n" + file).find("\r\n" + line + "\r\n") != std::string::npos;
}

class Configuration : public ::testing::Test {
  protected:
    explicit Configuration(const std::string& options = "") : program(Settings(options)) {}
    ~Configuration() override {
        if (program.Running())
            program.Quit();
    }

    std::wstring ThemeFile(const wchar_t* name) const {
        return program.File(std::wstring(L"Themes\\Test\\") + name);
    }

    void Start() {
        program.Start();
        main = program.WaitForMainWindow();
        program.WaitForIdle();
    }

    HWND WaitForDialog() {
        HWND found = nullptr;
        WaitFor([&] {
            found = FindWindowW(L"TConfig", L"Tilescape");
            return found && IsWindowVisible(found) && GetForegroundWindow() == found;
        });
        return found;
    }

    // "Configuration" is the main menu's first item.
    HWND OpenFromTheMainMenu() {
        if (!main || !OpenMainMenu(main))
            return nullptr;
        test_input::PressKey(VK_DOWN);
        test_input::PressKey(VK_RETURN);
        return dialog = WaitForDialog();
    }

    HWND Page(int id) const { return GetDlgItem(dialog, id); }
    HWND Control(int page, int id) const { return GetDlgItem(Page(page), id); }
    void Click(HWND window) { LeftClick(Centre(Rect(window))); }
    bool Checked(HWND box) const { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The link's page comes up.
    void ChoosePage(int link, int page) {
        Click(GetDlgItem(dialog, link));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(Page(page)); })) << page;
    }

    void Toggle(int page, int id) {
        HWND box = Control(page, id);
        const bool was = Checked(box);
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return Checked(box) != was; })) << id;
    }

    // Replaces the edit's text as a user does: a click, the end, Shift+Home, then the keys.
    void Type(int page, int id, const std::string& text) {
        HWND edit = Control(page, id);
        Click(edit);
        XInput(" key End down key End up key Shift_L down key Home down key Home up key Shift_L up" +
               Typed(text));
        ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == std::wstring(text.begin(), text.end()); }))
            << id << ": " << std::string(text);
    }

    bool Closed() {
        return WaitFor([&] { return !IsWindow(dialog); });
    }

    ProgramUnderTest program;
    HWND main = nullptr;
    HWND dialog = nullptr;
};

} // namespace

// A value on every page, each written to its file: Tilescape.ini and TASKBAR.INI at OK, the tile
// defaults and the theme's sounds when the program saves its theme. The edge cases of the checks
// come with them: a negative work-area side, X2 before X1, a task width beyond half the strip.
TEST_F(Configuration, OkWritesAValueOfEveryPageWithItsChecks) {
    testing_support::WriteBytes(ThemeFile(L"TASKBAR.INI"), "TaskStop = 400\r\n");
    Start();
    ASSERT_NE(OpenFromTheMainMenu(), nullptr);
    // The general page shows first.
    EXPECT_TRUE(IsWindowVisible(Page(kPageGeneral)));
    EXPECT_FALSE(IsWindowVisible(Page(kPageTheme)));
    Toggle(kPageGeneral, kShowGroups);
    Type(kPageGeneral, kWorkLeft, "-5");
    Type(kPageGeneral, kWorkRight, "800");
    // The hotkey edit takes Ctrl and one key; Shift with a key becomes Ctrl with it.
    HWND hotkey = Control(kPageGeneral, kDeskHotkey);
    Click(hotkey);
    XInput(" key Shift_L down key d down key d up key Shift_L up");
    ASSERT_TRUE(WaitFor([&] {
        return SendMessageW(hotkey, HKM_GETHOTKEY, 0, 0) == MAKEWORD('D', HOTKEYF_CONTROL);
    })) << std::hex
        << SendMessageW(hotkey, HKM_GETHOTKEY, 0, 0);

    ChoosePage(kLinkTheme, kPageTheme);
    EXPECT_FALSE(IsWindowVisible(Page(kPageGeneral)));
    Toggle(kPageTheme, kCaption);
    Type(kPageTheme, kShadowDepth, "3");

    ChoosePage(kLinkSound, kPageSound);
    Type(kPageSound, kGroupOpenSound, "open.wav");

    ChoosePage(kLinkTaskbar, kPageTaskbar);
    Type(kPageTaskbar, kTaskMax, "500");
    Type(kPageTaskbar, kStartX, "0");
    Type(kPageTaskbar, kTaskX1, "30");
    Type(kPageTaskbar, kTaskX2, "10");
    EXPECT_EQ(TextOf(Control(kPageTaskbar, kEndX)), L"400");

    ChoosePage(kLinkTray, kPageTray);
    Toggle(kPageTray, kGroupSimilar);

    ChoosePage(kLinkAbout, kPageAbout);
    const std::wstring memory = TextOf(Control(kPageAbout, kMemory));
    EXPECT_TRUE(memory.ends_with(L"Mo")) << std::string(memory.begin(), memory.end());

    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed());
    // The dialog is gone before the program has saved: both files are waited for.
    std::string settings, taskbar;
    ASSERT_TRUE(WaitFor([&] {
        settings = program.Settings();
        taskbar = ReadBytes(ThemeFile(L"TASKBAR.INI"));
        return Holds(settings, "showgrp = 1") && Holds(taskbar, "grouptask =1");
    })) << settings
        << taskbar;
    EXPECT_TRUE(Holds(settings, "l_area = 0")) << settings; // -5: the left of the work area at start
    EXPECT_TRUE(Holds(settings, "r_area = 800")) << settings;
    EXPECT_TRUE(Holds(settings, "DeskHK = Ctrl+D")) << settings;
    EXPECT_TRUE(Holds(taskbar, "MaxTaskW =200")) << taskbar; // half of 400 - 0
    EXPECT_TRUE(Holds(taskbar, "task_x1 =30")) << taskbar;
    EXPECT_TRUE(Holds(taskbar, "task_x2 =31")) << taskbar;

    EXPECT_EQ(program.Quit(), 0);
    const std::string defaults = ReadBytes(ThemeFile(L"TQDEF.INI"));
    EXPECT_TRUE(Holds(defaults, "DefCap =1")) << defaults;
    EXPECT_TRUE(Holds(defaults, "ShVal = 3")) << defaults;
    const std::string tiles = ReadBytes(ThemeFile(L"TQAPPS.INI"));
    EXPECT_TRUE(Holds(tiles, "sndopen = open.wav")) << tiles;
}

// A shadow depth given on the theme page: every tile whose caption has a shadow is painted again
// with it at OK. The tile lies below the dialog, so that only its own painting changes it.
TEST_F(Configuration, ANewShadowDepthRepaintsTheShadowedTiles) {
    testing_support::WriteBytes(
        ThemeFile(L"TQAPPS.INI"),
        "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\nresolY= 768\r\n"
        "\r\n[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\n"
        "\r\n[App0]\r\nnumbtn = 1\r\nstick2 = -1\r\nvisib = 1\r\nposbtn = 700,650\r\ncaption = Shadowed "
        "caption\r\nshowcap = 1\r\n"
        "shadow = 1\r\nsize2ico = 1\r\nFntSize = 14\r\nFntCol = 255,255,255\r\nicosize = 32\r\n");
    Start();
    HWND tile = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND shown : ShownTileWindows(program.ProcessId()))
            if (Rect(shown).left == 700 && Rect(shown).top == 650)
                tile = shown;
        return tile != nullptr;
    }));
    const Picture before = Screenshot(Rect(tile));
    ASSERT_NE(OpenFromTheMainMenu(), nullptr);
    ChoosePage(kLinkTheme, kPageTheme);
    Type(kPageTheme, kShadowDepth, "4");
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitFor([&] { return Screenshot(Rect(tile)).pixels != before.pixels; }));
    EXPECT_EQ(program.Quit(), 0);
}

// Opened by the skinned menus' command; a change and then Cancel: nothing is written or applied.
TEST_F(Configuration, CancelWritesAndAppliesNothing) {
    Start();
    ASSERT_NE(main, nullptr);
    const std::string before = program.Settings();
    PostMessageW(main, 0x2160, 3, 0);
    ASSERT_NE(dialog = WaitForDialog(), nullptr);
    Toggle(kPageGeneral, kShowGroups);
    Click(GetDlgItem(dialog, kCancel));
    ASSERT_TRUE(Closed());
    // Escape is a cancel too.
    PostMessageW(main, 0x2160, 3, 0);
    ASSERT_NE(dialog = WaitForDialog(), nullptr);
    EXPECT_FALSE(Checked(Control(kPageGeneral, kShowGroups)));
    Toggle(kPageGeneral, kShowGroups);
    test_input::PressKey(VK_ESCAPE);
    ASSERT_TRUE(Closed());
    program.WaitForIdle();
    EXPECT_EQ(program.Settings(), before);
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_TRUE(Holds(program.Settings(), "showgrp = 0")) << program.Settings();
}

// A font chosen with the tile font button is the tiles' at once: a cancel afterwards keeps it.
TEST_F(Configuration, AFontChosenIsKeptThoughTheDialogIsCancelled) {
    Start();
    ASSERT_NE(OpenFromTheMainMenu(), nullptr);
    ChoosePage(kLinkTheme, kPageTheme);
    HWND button = Control(kPageTheme, kTileFont);
    Click(button);
    HWND chooser = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        chooser = FindWindowW(L"#32770", L"Font");
        return chooser && IsWindowVisible(chooser) && GetForegroundWindow() == chooser;
    }));
    // From the name to the size, a new size, and OK.
    XInput(" key Tab down key Tab up pause 30 key Tab down key Tab up pause 30" + Typed("20") +
           " key Return down key Return up");
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(chooser); }));
    ASSERT_TRUE(WaitFor([&] { return TextOf(button).ends_with(L" (20)"); }));
    Click(GetDlgItem(dialog, kCancel));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(program.Quit(), 0);
    const std::string defaults = ReadBytes(ThemeFile(L"TQDEF.INI"));
    EXPECT_TRUE(Holds(defaults, "FntSize =20")) << defaults;
}

// The search: typing shows the page of the first setting that holds the text in its caption, hint
// or key and marks it; Enter goes to the next one, round to the first; Escape clears the search.
TEST_F(Configuration, TheSearchShowsAndMarksTheSettingAndEnterGoesToTheNext) {
    Start();
    ASSERT_NE(OpenFromTheMainMenu(), nullptr);
    HWND find = GetDlgItem(dialog, kFind);
    Click(find);
    auto markedAround = [&](int page, int id) {
        HWND mark = Control(page, kMark);
        if (!mark || !IsWindowVisible(mark) || !IsWindowVisible(Page(page)))
            return false;
        const RECT control = Rect(Control(page, id)), top = Rect(mark);
        if (top.left >= control.left || top.right <= control.right || top.bottom > control.top)
            return false;
        // Drawn: the mark's row on the screen has the mark's colour (230, 80, 0).
        const Picture row = Screenshot({top.left, top.top, top.right, top.top + 1});
        for (int x = 0; x < row.width; ++x)
            if (row.At(x, 0) != 0xE65000)
                return false;
        return true;
    };

    // A caption, letter case aside.
    XInput(Typed("tooltips"));
    EXPECT_TRUE(WaitFor([&] { return markedAround(kPageGeneral, kToolTips); }));
    // A hint: "Toggle hide/show desktop icons" is the hotkey's, but "Hide Desktop Icons" comes first.
    XInput(" key Escape down key Escape up");
    ASSERT_TRUE(WaitFor([&] { return TextOf(find).empty() && !Control(kPageGeneral, kMark); }));
    XInput(Typed("desktop icons"));
    EXPECT_TRUE(WaitFor([&] { return markedAround(kPageGeneral, kHideDesk); }));
    // A key, on another page; Enter goes on to the next match and round again.
    XInput(" key Escape down key Escape up" + Typed("x1"));
    EXPECT_TRUE(WaitFor([&] { return markedAround(kPageTaskbar, kTaskX1); }));
    XInput(" key Return down key Return up");
    EXPECT_TRUE(WaitFor([&] { return markedAround(kPageTray, kTrayX1); }));
    XInput(" key Return down key Return up");
    EXPECT_TRUE(WaitFor([&] { return markedAround(kPageTaskbar, kTaskX1); }));
    // Enter and Escape in the search never ended the dialog.
    EXPECT_TRUE(IsWindow(dialog));
    Click(GetDlgItem(dialog, kCancel));
    ASSERT_TRUE(Closed());
}

// The desktop menu switched on from the dialog: the hook is installed at OK and a right click on
// the bare desktop opens the menu; its "Configuration" command opens the dialog again, where
// switching the menu off removes the hook.
TEST_F(Configuration, TheDesktopMenuComesAndGoesWithItsCheckBox) {
    Start();
    ASSERT_NE(OpenFromTheMainMenu(), nullptr);
    Toggle(kPageGeneral, kDesktopMenu);
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed());
    // The dialog is gone before the program has applied it: the hook is waited for.
    int installed = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<hook::SharedBlock> block = testing_support::HookBlock();
        installed = testing_support::InstallCount(block);
        return block && block->hookHandle != 0 && block->reportValue == HandleToULong(main);
    }));

    constexpr POINT bare{700, 500};
    ASSERT_EQ(WindowFromPoint(bare), GetDesktopWindow());
    PaceClick();
    XInput(XMove(bare) + " button 3 down button 3 up");
    WaitUntilReleased();
    std::vector<HWND> menus;
    ASSERT_TRUE(WaitFor(
        [&] { return !(menus = ShownWindows(program.ProcessId(), menus::MenuWindowClass)).empty(); }));
    EXPECT_TRUE(Holds(program.Settings(), "deskpopup = 1")) << program.Settings();
    // What the menu's "Configuration" item sends once the menus have hidden.
    PostMessageW(main, 0x2160, 10, 0);
    PostMessageW(main, 0x2160, 3, 0);
    ASSERT_NE(dialog = WaitForDialog(), nullptr);
    EXPECT_TRUE(Checked(Control(kPageGeneral, kDesktopMenu)));
    Toggle(kPageGeneral, kDesktopMenu);
    Click(GetDlgItem(dialog, kOk));
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitFor([&] { return Holds(program.Settings(), "deskpopup = 0"); })) << program.Settings();
    // The hook went with it: its install is counted off.
    EXPECT_TRUE(WaitFor(
        [&] { return testing_support::InstallCount(testing_support::HookBlock()) == installed - 1; }));
    EXPECT_EQ(program.Quit(), 0);
}
