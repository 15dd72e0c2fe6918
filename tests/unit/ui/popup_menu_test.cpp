// Popup menus opened for real and driven from another thread as a user would: clicks on item
// rectangles, arrow keys, mnemonics and a submenu; the owner-drawn items as they appear.
#include "UiTestSupport.h"
#include "ui/Form.h"
#include "ui/PopupMenu.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ui_test;

namespace {

constexpr COLORREF green = RGB(0, 200, 0), magenta = RGB(255, 0, 255);

// Passes the menu messages to the popup menus, as every owner must, and counts our answers.
class MenuOwner : public ui::Form {
  public:
    MenuOwner() : Form(Options()) { Show(true); }
    int measured = 0, drawn = 0;
    UINT smallestHeight = 1000;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (ui::PopupMenu::HandleOwnerMessage(message, wParam, lParam, result)) {
            if (message == WM_MEASUREITEM) {
                ++measured;
                smallestHeight =
                    std::min(smallestHeight, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight);
            }
            drawn += message == WM_DRAWITEM;
            return result;
        }
        return DefaultHandling(message, wParam, lParam);
    }

  private:
    static ui::FormOptions Options() {
        ui::FormOptions options;
        options.bounds = {600, 500, 700, 560};
        return options;
    }
};

struct OpenMenu {
    HWND window;
    HMENU menu;
};

struct MenuSearch {
    HMENU other; // a menu to pass over (the parent of a submenu)
    OpenMenu found{};
};

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<MenuSearch*>(parameter);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || wcscmp(className, L"#32768") != 0 || !IsWindowVisible(window))
        return TRUE;
    auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    if (!menu || menu == search->other)
        return TRUE;
    search->found = {window, menu};
    return FALSE;
}

RECT ItemRect(HMENU menu, int position) {
    RECT rect{};
    GetMenuItemRect(nullptr, menu, position, &rect);
    return rect;
}

bool Highlighted(HMENU menu, int position) {
    const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
    return state != static_cast<UINT>(-1) && (state & MF_HILITE);
}

POINT Centre(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The user's part, played while the menu is open: a timer on this thread runs one step per tick
// (the menu's own loop dispatches it), and a step is retried until it reports done. Waiting inside
// a tick would take the menu's input away from it, so steps never block. Past the deadline the
// menu is closed and the failure kept.
// How long one step may take: generous, since a busy machine delays Wine's input a lot.
constexpr DWORD StepTimeoutMs = 30000;

class MenuUser {
  public:
    using Step = std::function<bool()>;
    explicit MenuUser(std::vector<std::pair<std::string, Step>> steps)
        : steps_(std::move(steps)), deadline_(GetTickCount() + StepTimeoutMs),
          timer_(
              20, [this] { Tick(); }, true) {}
    std::vector<std::string> failures;

  private:
    void Tick() {
        if (closed_)
            return;
        if (next_ >= steps_.size()) {
            // Every step was made; a menu still open a while later means the last one was lost,
            // and a menu left open would hold the test for ever.
            if (static_cast<LONG>(GetTickCount() - deadline_) > 0) {
                failures.push_back("menu closed after the last step");
                closed_ = true;
                EndMenu();
            }
            return;
        }
        if (steps_[next_].second()) {
            ++next_;
            deadline_ = GetTickCount() + StepTimeoutMs;
        } else if (static_cast<LONG>(GetTickCount() - deadline_) > 0) {
            failures.push_back(steps_[next_].first);
            closed_ = true;
            EndMenu();
        }
    }
    std::vector<std::pair<std::string, Step>> steps_;
    std::size_t next_ = 0;
    bool closed_ = false;
    DWORD deadline_;
    ui::Timer timer_;
};

// Steps that find menus, move onto items (done once the item shows highlighted, so that a click
// after it lands there), click and press keys.
MenuUser::Step FindMenu(OpenMenu& found) {
    return [&found] {
        MenuSearch search{nullptr};
        EnumWindows(FindMenuWindow, reinterpret_cast<LPARAM>(&search));
        found = search.found;
        return found.window != nullptr;
    };
}

// Plays input at the X server without holding up the menu's loop: starts on the first tick (a
// click once the double-click time since the last one has passed) and is done once the X server
// has it all. A failed run never finishes, so the step runs out of time under its name.
MenuUser::Step Play(std::function<std::string()> actions, bool click = false) {
    auto run = std::make_shared<std::unique_ptr<XInputRun>>();
    return [actions = std::move(actions), click, run] {
        if (!*run) {
            if (click && !ClickIsDue())
                return false;
            *run = std::make_unique<XInputRun>(actions());
        }
        if ((*run)->State() != 0)
            return false;
        if (click) // from when the X server has the click
            NoteClick();
        return true;
    };
}

MenuUser::Step PointAt(const OpenMenu& open, int position) {
    MenuUser::Step move =
        Play([&open, position] { return XMoveOnto(Centre(ItemRect(open.menu, position))); });
    return [move, &open, position] { return move() && Highlighted(open.menu, position); };
}

MenuUser::Step WaitHighlighted(const OpenMenu& open, int position) {
    return [&open, position] { return Highlighted(open.menu, position); };
}

// A left click where the pointer is.
MenuUser::Step ClickHere() {
    return Play([] { return XClick(); }, true);
}

MenuUser::Step Press(WORD key) {
    return [key] {
        PressKey(key);
        return true;
    };
}

struct Fixture {
    Fixture() : images(20, 20), menu(&images), submenu(std::make_shared<ui::PopupMenu>(&images)) {
        ui::DibBitmap picture(20, 20);
        ui::UniqueBrush brush(CreateSolidBrush(green));
        RECT all{0, 0, 20, 20};
        FillRect(picture.Dc(), &all, brush.get());
        images.Add(picture.Handle(), magenta);

        auto record = [this](ui::MenuItem& item) { chosen.push_back(item.name); };
        menu.Add({L"open", L"&Open", 0, 1, false, true, record, nullptr});          // 0
        menu.Add({L"line", L"-", -1, 0, false, true, nullptr, nullptr});            // 1
        menu.Add({L"disabled", L"&Disabled", 0, 2, false, false, record, nullptr}); // 2
        menu.Add({L"checked", L"&Checked", -1, 3, true, true, record, nullptr});    // 3
        menu.Add({L"more", L"&More", -1, 4, false, true, record, submenu});         // 4
        submenu->Add({L"deep", L"D&eep", -1, 5, false, true, record, nullptr});
        // Nothing left held by an earlier program, and the pointer away from where the menus
        // open, so that only the test's own moves pick items.
        EXPECT_TRUE(ReleaseHeldInput());
        EXPECT_TRUE(XInput(XMove({100, 100})));
    }
    ui::ImageList images;
    ui::PopupMenu menu;
    std::shared_ptr<ui::PopupMenu> submenu;
    MenuOwner owner;
    std::vector<std::wstring> chosen;
};

} // namespace

TEST(PopupMenu, ItemsAreDrawnByUsAndAClickRunsTheChosenItemAfterTheMenuClosed) {
    Fixture fixture;
    bool openDuringClick = true;
    fixture.menu.Find(L"open")->onClick = [&](ui::MenuItem& item) {
        openDuringClick = fixture.menu.IsOpen();
        fixture.chosen.push_back(item.name);
    };
    OpenMenu open;
    // Pixels of the left part (image and check column) of an item as the menu window shows it.
    auto countInItem = [&](int position, const std::function<bool(COLORREF)>& test) {
        RECT item = ItemRect(open.menu, position), window{};
        GetWindowRect(open.window, &window);
        ui::DibBitmap pixels(window.right - window.left, window.bottom - window.top);
        ui::WindowDc dc(open.window);
        BitBlt(pixels.Dc(), 0, 0, pixels.Width(), pixels.Height(), dc.get(), 0, 0, SRCCOPY);
        OffsetRect(&item, -window.left, -window.top);
        item.right = std::min<LONG>(item.left + 30, pixels.Width());
        return CountPixels(pixels, item, test);
    };
    auto isGreen = [](COLORREF c) { return c == green; };
    auto isGreyImage = [](COLORREF c) {
        return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && c != GetSysColor(COLOR_MENU) &&
               c != 0;
    };
    auto isText = [](COLORREF c) { return c == GetSysColor(COLOR_MENUTEXT); };
    MenuUser user({
        {"menu shown", FindMenu(open)},
        {"image of the first item", [&] { return countInItem(0, isGreen) >= 300; }},
        {"disabled image in grey",
         [&] { return countInItem(2, isGreen) == 0 && countInItem(2, isGreyImage) >= 200; }},
        {"check mark", [&] { return countInItem(3, isText) >= 5; }},
        {"point at the first item", PointAt(open, 0)},
        {"click it", ClickHere()},
    });
    fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
    EXPECT_EQ(user.failures, std::vector<std::string>{});
    EXPECT_EQ(fixture.chosen, std::vector<std::wstring>{L"open"});
    EXPECT_FALSE(openDuringClick);
    EXPECT_FALSE(fixture.menu.IsOpen());
    // Our answers sized the items (four of them) to hold the 20-pixel images, and drew them.
    EXPECT_GE(fixture.owner.measured, 4);
    EXPECT_GE(fixture.owner.smallestHeight, 20u);
    EXPECT_GE(fixture.owner.drawn, 4);
    // The menu is gone with the popup.
    ASSERT_NE(open.menu, nullptr);
    EXPECT_FALSE(IsMenu(open.menu));
}

TEST(PopupMenu, KeyboardChoosesByArrowsAndMnemonicsButNeverADisabledItem) {
    struct Case {
        const char* name;
        std::vector<std::pair<WORD, int>> keys; // a key, then the item highlighted after it (-1: none)
        std::vector<std::wstring> chosen;
    } cases[] = {
        {"arrows pass the separator", {{VK_DOWN, 2}, {VK_DOWN, 3}, {VK_RETURN, -1}}, {L"checked"}},
        {"Enter on a disabled item", {{VK_DOWN, 2}, {VK_RETURN, -1}, {VK_ESCAPE, -1}}, {}},
        {"mnemonic", {{'C', -1}}, {L"checked"}},
        {"mnemonic of a disabled item", {{'D', 0}, {VK_ESCAPE, -1}}, {}},
        {"mnemonics into the submenu", {{'M', -1}, {'E', -1}}, {L"deep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        OpenMenu open;
        // The first Down shows that the menu has the keyboard.
        std::vector<std::pair<std::string, MenuUser::Step>> steps{{"menu shown", FindMenu(open)},
                                                                  {"down", Press(VK_DOWN)},
                                                                  {"first item", WaitHighlighted(open, 0)}};
        for (const auto& [key, highlighted] : c.keys) {
            steps.push_back({"key", Press(key)});
            if (highlighted >= 0)
                steps.push_back({"item " + std::to_string(highlighted), WaitHighlighted(open, highlighted)});
        }
        MenuUser user(std::move(steps));
        fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
        PumpFor(0);
        EXPECT_EQ(user.failures, std::vector<std::string>{});
        EXPECT_EQ(fixture.chosen, c.chosen);
    }
}

TEST(PopupMenu, AClickOnADisabledItemChoosesNothing) {
    Fixture fixture;
    OpenMenu root;
    MenuUser user({
        {"menu shown", FindMenu(root)},
        {"point at the disabled item", PointAt(root, 2)},
        {"click it", ClickHere()},
        {"escape", Press(VK_ESCAPE)},
    });
    fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
    PumpFor(0);
    EXPECT_EQ(user.failures, std::vector<std::string>{});
    EXPECT_EQ(fixture.chosen, std::vector<std::wstring>{});
}

TEST(PopupMenu, ClicksReachSubmenuItems) {
    Fixture fixture;
    OpenMenu root, sub;
    MenuUser user({
        {"menu shown", FindMenu(root)},
        {"point at the submenu item", PointAt(root, 4)},
        {"click it", ClickHere()},
        {"submenu shown",
         [&] {
             sub.menu = GetSubMenu(root.menu, 4);
             RECT item{};
             return sub.menu && GetMenuItemRect(nullptr, sub.menu, 0, &item) && item.right > item.left;
         }},
        {"point at the submenu's item", PointAt(sub, 0)},
        {"click it", ClickHere()},
    });
    fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
    EXPECT_EQ(user.failures, std::vector<std::string>{});
    EXPECT_EQ(fixture.chosen, std::vector<std::wstring>{L"deep"});
}

TEST(PopupMenu, TimersTickWhileTheMenuIsOpenAndCanCloseIt) {
    Fixture fixture;
    int ticks = 0;
    ui::Timer closer(30, [&] {
        if (++ticks == 3)
            EndMenu();
    });
    closer.SetEnabled(true);
    fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(fixture.chosen.empty());
}

TEST(PopupMenu, FindSearchesSubmenusAndForeignOwnerDrawnItemsAreNotOurs) {
    Fixture fixture;
    ASSERT_NE(fixture.menu.Find(L"deep"), nullptr);
    EXPECT_EQ(fixture.menu.Find(L"deep")->tag, 5);
    EXPECT_EQ(fixture.menu.Find(L"nothing"), nullptr);

    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 1, 0, 0, reinterpret_cast<ULONG_PTR>(&fixture)};
    LRESULT result = 0;
    EXPECT_FALSE(
        ui::PopupMenu::HandleOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), result));
    EXPECT_FALSE(ui::PopupMenu::HandleOwnerMessage(WM_PAINT, 0, 0, result));
}

TEST(PopupMenu, OpeningAndClosingMenusLeavesNoHandles) {
    Fixture fixture;
    auto cycle = [&] {
        ui::Timer closer(
            10, [] { EndMenu(); }, true);
        fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
        PumpFor(0);
    };
    cycle();
    const unsigned gdi = GdiObjects(), user = UserObjects();
    for (int i = 0; i < 10; ++i)
        cycle();
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(UserObjects(), user);
}

TEST(PopupMenu, TheFlatLookDrawsAGreyGutterBesideALightTextAreaAndItsOwnSeparators) {
    Fixture fixture;
    fixture.menu.SetLook(ui::MenuLook::Flat);
    OpenMenu open;
    // One pixel of the menu window, at a point given relative to an item's rectangle.
    auto pixel = [&](int position, int dx, int dy) {
        RECT item = ItemRect(open.menu, position), window{};
        GetWindowRect(open.window, &window);
        ui::DibBitmap pixels(window.right - window.left, window.bottom - window.top);
        ui::WindowDc dc(open.window);
        BitBlt(pixels.Dc(), 0, 0, pixels.Width(), pixels.Height(), dc.get(), 0, 0, SRCCOPY);
        const int x = item.left - window.left + (dx >= 0 ? dx : item.right - item.left + dx);
        const int y = item.top - window.top + (dy >= 0 ? dy : (item.bottom - item.top) / 2);
        return PixelAt(pixels, x, y);
    };
    auto separatorY = [&] {
        const RECT item = ItemRect(open.menu, 1);
        return (item.bottom - item.top + 1) / 2;
    };
    constexpr int gutter = ui::flat_menu::GutterWidth;
    MenuUser user({
        {"menu shown", FindMenu(open)},
        {"gutter of an item without picture", [&] { return pixel(4, 1, 1) == RGB(219, 216, 209); }},
        {"gutter's last column", [&] { return pixel(4, gutter - 1, 1) == RGB(219, 216, 209); }},
        {"text area", [&] { return pixel(4, gutter + 1, 1) == RGB(249, 248, 247); }},
        {"picture in the gutter", [&] { return pixel(0, 2 + 10, 1 + 10) == green; }},
        {"separator line from 27 pixels on",
         [&] {
             return pixel(1, ui::flat_menu::SeparatorStart + 2, separatorY()) == RGB(209, 209, 209) &&
                    pixel(1, ui::flat_menu::SeparatorStart - 3, separatorY()) == RGB(249, 248, 247) &&
                    pixel(1, 2, separatorY()) == RGB(219, 216, 209);
         }},
        {"check mark's frame", [&] { return pixel(3, 3, 3) == RGB(0, 0, 0); }},
        {"point at the first item", PointAt(open, 0)},
        {"selected text area", [&] { return pixel(0, gutter + 6, -1) == RGB(182, 189, 210); }},
        {"escape", Press(VK_ESCAPE)},
    });
    fixture.menu.Popup(fixture.owner.Handle(), 620, 300);
    PumpFor(0);
    EXPECT_EQ(user.failures, std::vector<std::string>{});
    EXPECT_EQ(fixture.chosen, std::vector<std::wstring>{});
}
