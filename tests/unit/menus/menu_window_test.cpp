// Menu windows on the screen: a small theme drawn here and a folder tree made here, real pointer
// input at the X server, and the screen's pixels.
#include "menus/MenuCascade.h"
#include "menus/MnuWindow.h"
#include "support/TempFolder.h"
#include "ui/Timer.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace ui_test;
using menus::MenuCascade;
using menus::RootPlacement;
using menus::TMnuBtn;
using menus::TMnuWindow;
using testing_support::TempFolder;

namespace {

constexpr COLORREF TopColor = RGB(20, 120, 40);
constexpr COLORREF ItemColor = RGB(30, 50, 90);
constexpr COLORREF SelectColor = RGB(90, 160, 230);
constexpr COLORREF DividerColor = RGB(60, 60, 60);
constexpr COLORREF BottomColor = RGB(140, 30, 30);
constexpr COLORREF Fuchsia = RGB(255, 0, 255);
constexpr int MenuWidth = 170, TopHeight = 30, ItemHeight = 22, DividerHeight = 8, BottomHeight = 12;

// A 24-bit bitmap file filled with one colour, fuchsia in the corners given.
std::string BitmapBytes(int width, int height, COLORREF color, int fuchsiaCorner = 0) {
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height; // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = stride * height;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int row = height - 1; row >= 0; --row) {
        std::string line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const bool corner = row < fuchsiaCorner && (x < fuchsiaCorner || x >= width - fuchsiaCorner);
            const COLORREF c = corner ? Fuchsia : color;
            line[x * 3] = static_cast<char>(GetBValue(c));
            line[x * 3 + 1] = static_cast<char>(GetGValue(c));
            line[x * 3 + 2] = static_cast<char>(GetRValue(c));
        }
        bytes += line;
    }
    return bytes;
}

// The main window's side: records the MainCommand messages the menus send.
std::vector<std::pair<WPARAM, LPARAM>>& MainCommands() {
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    return commands;
}

// The last marker the main window has handled (see HandleWhatIsPosted).
constexpr UINT MarkerMessage = WM_APP + 300;
WPARAM& HandledMarker() {
    static WPARAM marker = 0;
    return marker;
}

LRESULT CALLBACK FakeMainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x2160) {
        MainCommands().push_back({wParam, lParam});
        return 0;
    }
    if (message == MarkerMessage) {
        HandledMarker() = wParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles every message posted to this thread so far: posts a marker behind them and pumps until
// it is handled. True when it was.
bool HandleWhatIsPosted(HWND mainWindow) {
    static WPARAM markers = 0;
    const WPARAM marker = ++markers;
    return PostMessageW(mainWindow, MarkerMessage, marker, 0) &&
           PumpUntil([marker] { return HandledMarker() == marker; }, 30000);
}

ui::UniqueWindow FakeMainWindow() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = FakeMainProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TilescapeMenuTestMain";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    return ui::UniqueWindow(CreateWindowExW(0, L"TilescapeMenuTestMain", L"main", WS_POPUP, 0, 0, 1, 1,
                                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// The screen's pixels in a rectangle of screen coordinates.
ui::DibBitmap ScreenPixels(const RECT& area) {
    ui::DibBitmap pixels(area.right - area.left, area.bottom - area.top);
    ui::WindowDc screen(nullptr);
    if (!pixels.Empty() && screen)
        BitBlt(pixels.Dc(), 0, 0, pixels.Width(), pixels.Height(), screen.get(), area.left, area.top,
               SRCCOPY);
    return pixels;
}

COLORREF ScreenPixel(POINT at) {
    ui::DibBitmap pixels = ScreenPixels(RECT{at.x, at.y, at.x + 1, at.y + 1});
    return PixelAt(pixels, 0, 0);
}

class MenuWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(ReleaseHeldInput());
        // The pointer away from where the menus open: one left over an item would select it.
        ASSERT_TRUE(XInput(XMove({20, 20})));
        MainCommands().clear();
        mainWindow_ = FakeMainWindow();
        theme_.Write(L"top.bmp", BitmapBytes(MenuWidth, TopHeight, TopColor, 4));
        theme_.Write(L"item.bmp", BitmapBytes(MenuWidth, ItemHeight, ItemColor));
        theme_.Write(L"select.bmp", BitmapBytes(MenuWidth, ItemHeight, SelectColor));
        theme_.Write(L"divider.bmp", BitmapBytes(MenuWidth, DividerHeight, DividerColor));
        theme_.Write(L"bottom.bmp", BitmapBytes(MenuWidth, BottomHeight, BottomColor));
        theme_.Write(L"arrow.bmp", BitmapBytes(10, 16, RGB(255, 255, 255), 0));
        WriteSkin("");
        CreateDirectoryW(tree_.File(L"Alpha").c_str(), nullptr);
        CreateDirectoryW(tree_.File(L"Beta").c_str(), nullptr);
        tree_.Write(L"Alpha\\inner.txt", "x");
        tree_.Write(L"Alpha\\second.txt", "x");
        tree_.Write(L"first.txt", "x");
        tree_.Write(L"second.txt", "x");
    }
    void TearDown() override {
        cascade_.CloseAllMenus();
        PumpFor(0);
        CoUninitialize();
    }

    // The fixture's skin; the extra lines come first, as the first of two equal keys is the one read.
    void WriteSkin(const std::string& extra) {
        theme_.Write(L"TLXStart.ini", "[TLXSTARTMENU]\r\n" + extra +
                                          "StartMnuBMP =top.bmp\r\nNormalItemBMP =item.bmp\r\n"
                                          "SelectItemBMP =select.bmp\r\nEndMnuBMP =bottom.bmp\r\n"
                                          "DividerBMP =divider.bmp\r\nDirBMP =arrow.bmp\r\n"
                                          "Transp = 1\r\nShowIcon = 0\r\nSortFiles = 1\r\nOffsetXText =28\r\n"
                                          "FntColor =255,255,255\r\n");
    }

    void SetEnvironment() {
        menus::MenuEnvironment environment;
        environment.mainWindow = mainWindow_.get();
        environment.taskWindows = [this] { return taskWindows_; };
        cascade_.SetEnvironment(environment);
    }

    TMnuWindow& Open(const std::wstring& initText, POINT at = {100, 80}, bool browseFolders = true) {
        SetEnvironment();
        const RECT anchor{at.x, at.y, at.x, at.y};
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        cascade_.OpenRootMenu(theme_.Path(), initText, browseFolders, RootPlacement::AtPoint, anchor, work);
        EXPECT_EQ(cascade_.Count(), 1u);
        TMnuWindow& root = *cascade_.Windows().front();
        // Shown, painted and with its icons in.
        EXPECT_TRUE(PumpUntil([&] { return root.Visible() && Settled(root); }));
        return root;
    }

    static bool Settled(TMnuWindow& window) {
        if (GetUpdateRect(window.Handle(), nullptr, FALSE))
            return false;
        for (const auto& item : window.Items())
            if (item->IconPending())
                return false;
        return true;
    }

    // The middle of an item on the screen.
    static POINT ItemPoint(TMnuWindow&, const TMnuBtn& item, int x = -1) {
        const RECT bounds = item.ScreenBounds();
        return POINT{x < 0 ? (bounds.left + bounds.right) / 2 : bounds.left + x,
                     (bounds.top + bounds.bottom) / 2};
    }

    TMnuBtn* ItemWithPath(TMnuWindow& window, const std::wstring& path) {
        for (const auto& item : window.Items())
            if (item->Path() == path)
                return item.get();
        return nullptr;
    }

    TempFolder theme_;
    TempFolder tree_;
    ui::UniqueWindow mainWindow_;
    std::vector<HWND> taskWindows_;
    MenuCascade cascade_;
};

TEST_F(MenuWindowTest, ARootMenuShowsItsPicturesOnTheScreen) {
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    // Two folders first, then two files.
    ASSERT_EQ(root.Entries().size(), 4u);
    EXPECT_EQ(root.Entries()[0], tree_.File(L"Alpha"));
    EXPECT_EQ(root.Entries()[2], tree_.File(L"first.txt"));
    const RECT bounds = root.Form().Bounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 80);
    EXPECT_EQ(bounds.right - bounds.left, MenuWidth);
    EXPECT_EQ(bounds.bottom - bounds.top, TopHeight + 4 * ItemHeight + BottomHeight);
    ASSERT_EQ(root.Items().size(), 4u);
    EXPECT_TRUE(root.Items()[0]->Dir);
    EXPECT_FALSE(root.Items()[2]->Dir);
    EXPECT_EQ(root.Items()[2]->Caption(), L"first");

    // The top, an item's background right of its caption, and the bottom, as the screen shows them.
    auto at = [&](int x, int y) { return ScreenPixel(POINT{bounds.left + x, bounds.top + y}); };
    // The screen may show the window in parts (the X server exposes it piece by piece on a busy
    // machine): wait until every part is there, then check each.
    EXPECT_TRUE(PumpUntil([&] {
        return at(MenuWidth - 8, TopHeight + ItemHeight * 3 + 3) == ItemColor && at(8, 3) == TopColor &&
               at(MenuWidth - 8, TopHeight - 3) == TopColor &&
               at(MenuWidth / 2, TopHeight + 4 * ItemHeight + 6) == BottomColor;
    }));
    EXPECT_EQ(at(8, 3), TopColor);
    EXPECT_EQ(at(MenuWidth - 8, TopHeight - 3), TopColor);
    EXPECT_EQ(at(MenuWidth - 8, TopHeight + 3), ItemColor);
    EXPECT_EQ(at(MenuWidth / 2, TopHeight + 4 * ItemHeight + 6), BottomColor);
    // The caption is drawn on the item.
    ui::DibBitmap caption = ScreenPixels(RECT{bounds.left + 28, bounds.top + TopHeight + 2 * ItemHeight,
                                              bounds.left + 80, bounds.top + TopHeight + 3 * ItemHeight});
    EXPECT_GT(
        CountPixels(caption, {0, 0, 52, ItemHeight}, [](COLORREF c) { return c == RGB(255, 255, 255); }), 10);
    // The fuchsia corners are cut off the window.
    EXPECT_FALSE(PtInRegion(ui::UniqueRegion([&] {
                                HRGN region = CreateRectRgn(0, 0, 0, 0);
                                GetWindowRgn(root.Handle(), region);
                                return region;
                            }())
                                .get(),
                            1, 1));
}

TEST_F(MenuWindowTest, HoveringAFolderOpensItsSubmenuBesideIt) {
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    TMnuBtn* alpha = ItemWithPath(root, tree_.File(L"Alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(ItemPoint(root, *alpha))));
    ASSERT_TRUE(PumpUntil([&] { return cascade_.Count() == 2 && cascade_.Windows()[1]->Visible(); }));
    TMnuWindow& child = *cascade_.Windows()[1];
    EXPECT_EQ(root.Child(), &child);
    EXPECT_EQ(child.Level(), 3);
    EXPECT_TRUE(alpha->Fixed());
    EXPECT_EQ(child.InitDir(), tree_.File(L"Alpha") + L"\\");
    ASSERT_EQ(child.Entries().size(), 2u);
    // Beside the parent, its first item level with the opener.
    const RECT parentBounds = root.Form().Bounds(), childBounds = child.Form().Bounds();
    EXPECT_EQ(childBounds.left, parentBounds.right);
    EXPECT_EQ(childBounds.top, parentBounds.top + alpha->Top - TopHeight);
    // The selected picture shows under the pointer's item, the child's top beside it.
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenPixel({parentBounds.right - 8, parentBounds.top + alpha->Top + 3}) == SelectColor;
    }));
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenPixel({childBounds.left + 8, childBounds.top + 3}) == TopColor;
    }));

    // A file item of the root closes the submenu again.
    TMnuBtn* file = ItemWithPath(root, tree_.File(L"first.txt"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(XInput(XMove(ItemPoint(root, *file))));
    EXPECT_TRUE(PumpUntil([&] { return cascade_.Count() == 1; }));
    EXPECT_FALSE(alpha->Fixed());
    EXPECT_EQ(root.Child(), nullptr);
}

TEST_F(MenuWindowTest, AClickOnAFileItemRunsItAndAsksToHideTheMenus) {
    // A content list naming a file that does not exist: the shell fails quietly, the menus hide.
    TMnuWindow& root = Open(L"tq/menu,c:\\no such folder\\nothing.tilescape-test");
    ASSERT_EQ(root.Items().size(), 1u);
    PaceClick();
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(ItemPoint(root, *root.Items()[0])) + XClick()));
    ASSERT_TRUE(PumpUntil([] { return !MainCommands().empty(); }));
    EXPECT_EQ(MainCommands()[0].first, 10u);
    EXPECT_EQ(MainCommands()[0].second, 0);
}

TEST_F(MenuWindowTest, APagedFolderPagesDownAndUpByItsScrollItem) {
    for (int i = 0; i < 100; ++i)
        tree_.Write(L"file" + std::to_wstring(1000 + i) + L".txt", "x");
    TMnuWindow& root = Open(tree_.Path() + L"\\", POINT{100, 0});
    ASSERT_TRUE(root.Paged());
    const int entries = static_cast<int>(root.Entries().size());
    const int pageSize = root.PageSize();
    ASSERT_GT(pageSize, 5);
    ASSERT_LT(pageSize, entries);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(pageSize, (work.bottom - work.top - TopHeight - BottomHeight) / ItemHeight - 1);
    EXPECT_LE(root.Form().Bounds().bottom, work.bottom);
    ASSERT_EQ(static_cast<int>(root.Items().size()), pageSize + 1);
    ASSERT_TRUE(root.Items().back()->IsScrollItem());

    auto clickScroll = [&](int x) {
        PaceClick();
        const POINT at = ItemPoint(root, *root.Items().back(), x);
        return XInput(XMoveOnto(at) + XClick());
    };
    // The down arrow: the next page.
    ASSERT_TRUE(clickScroll(28 + 4));
    ASSERT_TRUE(PumpUntil([&] { return root.PageOffset() == pageSize; }));
    EXPECT_EQ(root.Items().front()->Path(), root.Entries()[pageSize]);
    EXPECT_EQ(root.Items().front()->EntryIndex(), pageSize);
    // Down to the last page, which is a full one.
    const int lastOffset = entries - pageSize;
    for (int step = 0; step < 10 && root.PageOffset() != lastOffset; ++step) {
        const int before = root.PageOffset();
        ASSERT_TRUE(clickScroll(28 + 4));
        ASSERT_TRUE(PumpUntil([&] { return root.PageOffset() != before; }));
    }
    EXPECT_EQ(root.PageOffset(), lastOffset);
    EXPECT_EQ(root.Items()[pageSize - 1]->Path(), root.Entries().back());
    // The up arrow: one page back.
    ASSERT_TRUE(clickScroll(28 + 20));
    ASSERT_TRUE(PumpUntil([&] { return root.PageOffset() == std::max(0, lastOffset - pageSize); }));
    EXPECT_EQ(root.Items().front()->EntryIndex(), root.PageOffset());
}

TEST_F(MenuWindowTest, Click2OpenOpensAndClosesSubmenusByClicks) {
    WriteSkin("Click2Open = 1\r\n");
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    TMnuBtn* alpha = ItemWithPath(root, tree_.File(L"Alpha"));
    ASSERT_NE(alpha, nullptr);
    const POINT at = ItemPoint(root, *alpha);
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(at)));
    // Hovering opens nothing: the item shows hovered, and what its hover posted is handled.
    ASSERT_TRUE(PumpUntil([&] { return alpha->Select(); }));
    ASSERT_TRUE(HandleWhatIsPosted(mainWindow_.get()));
    EXPECT_EQ(cascade_.Count(), 1u);
    EXPECT_FALSE(alpha->Fixed());
    PaceClick();
    ASSERT_TRUE(XInput(XMoveOnto(at) + XClick()));
    ASSERT_TRUE(PumpUntil([&] { return cascade_.Count() == 2; }));
    EXPECT_TRUE(alpha->Fixed());
    PaceClick();
    ASSERT_TRUE(XInput(XMoveOnto(at) + XClick()));
    ASSERT_TRUE(PumpUntil([&] { return cascade_.Count() == 1; }));
    EXPECT_FALSE(alpha->Fixed());
    EXPECT_TRUE(MainCommands().empty());
}

TEST_F(MenuWindowTest, DraggingTheTitleMovesTheMenu) {
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    const RECT before = root.Form().Bounds();
    const POINT title{before.left + 20, before.top + 10};
    auto isAt = [&](int dx, int dy) {
        const RECT now = root.Form().Bounds();
        return now.left == before.left + dx && now.top == before.top + dy;
    };
    // The screen shows the bottom picture moved by dx, dy (down), and no longer where it was.
    const int height = before.bottom - before.top;
    auto shownAt = [&](int dx, int dy) {
        return ScreenPixel({before.left + dx + MenuWidth / 2, before.top + dy + height - 6}) == BottomColor &&
               ScreenPixel({before.left + MenuWidth / 2, before.top + height - 6}) != BottomColor;
    };
    // Each step comes to rest on the screen before the next: under Wine a pointer event made while
    // the moved window has not reached the X server yet is placed one step too far.
    PaceClick();
    ASSERT_TRUE(XInput(XMove(title) + XButton(1, true) + XMove({title.x + 20, title.y + 15})));
    EXPECT_TRUE(PumpUntil([&] { return isAt(20, 15) && shownAt(20, 15); }));
    ASSERT_TRUE(XInput(XMove({title.x + 40, title.y + 30})));
    EXPECT_TRUE(PumpUntil([&] { return isAt(40, 30) && shownAt(40, 30); }));
    ASSERT_TRUE(XInput(XButton(1, false)));
    ASSERT_TRUE(WaitUntilReleased());
    // The release ends the drag: the pointer's next move, onto an item of the moved menu, hovers
    // that item and moves nothing.
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() != root.Handle(); }));
    TMnuBtn& item = *root.Items()[2];
    ASSERT_TRUE(XInput(XMove(ItemPoint(root, item))));
    EXPECT_TRUE(PumpUntil([&] { return item.Select(); }));
    EXPECT_TRUE(isAt(40, 30));
    EXPECT_EQ(root.Left(), before.left + 40);
    EXPECT_EQ(root.Top(), before.top + 30);
}

TEST_F(MenuWindowTest, ASkinWithoutPicturesStillShowsReadableItems) {
    theme_.Write(L"TLXStart.ini", "[TLXSTARTMENU]\r\nStartMnuBMP =gone-top.bmp\r\nNormalItemBMP =gone.bmp\r\n"
                                  "SelectItemBMP =gone-select.bmp\r\nEndMnuBMP =gone-end.bmp\r\n"
                                  "DividerBMP =gone-div.bmp\r\nDirBMP =gone-arrow.bmp\r\nTransp = 1\r\n");
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    const RECT bounds = root.Form().Bounds();
    EXPECT_EQ(bounds.right - bounds.left, 130);
    EXPECT_EQ(bounds.bottom - bounds.top, 4 * 20);
    for (const auto& item : root.Items()) {
        EXPECT_EQ(item->Width(), 130);
        EXPECT_EQ(item->Height(), 20);
    }
    // Hovering paints the selected item without its picture, and the captions are there.
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(ItemPoint(root, *root.Items()[2]))));
    ASSERT_TRUE(PumpUntil([&] { return root.Items()[2]->Select(); }));
    const COLORREF menu = GetSysColor(COLOR_MENU);
    int shown = 0;
    EXPECT_TRUE(PumpUntil([&] {
        ui::DibBitmap pixels = ScreenPixels(bounds);
        shown = CountPixels(pixels, {30, 40, 100, 60}, [&](COLORREF c) { return c != menu; });
        return shown > 10;
    })) << shown;
}

TEST_F(MenuWindowTest, OpeningAndClosingLeavesNoWindowsOrGdiObjectsBehind) {
    for (int i = 0; i < 3; ++i)
        tree_.Write(L"Alpha\\more" + std::to_wstring(i) + L".lnk", "not a real link");
    WriteSkin("ShowIcon = 1\r\nshadow = 1\r\nMaxPixElmt =20\r\n");
    // A live time item, a divider, folders with icons and a submenu, shortened captions with hints.
    const std::wstring content = L"tq/menu,28,0," + tree_.Path() + L"\\alpha," + tree_.Path();
    auto cycle = [&] {
        TMnuWindow& root = Open(content);
        for (const auto& item : root.Items())
            item->Repaint();
        // The submenu of the folder item, as hovering opens it.
        for (const auto& item : root.Items())
            if (item->Dir) {
                item->SetSelect(true);
                root.OpenSubmenu();
                break;
            }
        EXPECT_EQ(cascade_.Count(), 2u);
        // Every icon fetched before the menus go.
        EXPECT_TRUE(PumpUntil([&] {
            for (TMnuWindow* window : cascade_.Windows())
                for (const auto& item : window->Items())
                    if (item->IconPending())
                        return false;
            return true;
        }));
        EXPECT_TRUE(cascade_.Windows()[1]->Items().front()->HasIcon());
        cascade_.CloseAllMenus();
        PumpFor(0);
    };
    cycle();
    cycle();
    const unsigned windows = UserObjects(), gdi = GdiObjects();
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_EQ(UserObjects(), windows);
    EXPECT_EQ(GdiObjects(), gdi);
}

// Opens the submenu of the first item with this path as hovering does, without the pointer.
TMnuWindow* OpenSubmenuOf(TMnuWindow& window, const std::wstring& path) {
    for (const auto& item : window.Items())
        if (item->Path() == path) {
            item->SetSelect(true);
            window.OpenSubmenu();
            item->SetSelect(false);
            return window.Child();
        }
    return nullptr;
}

TEST_F(MenuWindowTest, WhatATaskListSwitchesStaysWithIt) {
    ui::UniqueWindow task = PlainWindow(RECT{600, 500, 700, 560});
    SetWindowTextW(task.get(), L"A task");
    taskWindows_ = {task.get()};
    // The desktop menu with the Tasks item and a folder: the task list turns folder browsing off
    // and task mode on for itself, not for the folder opened from the same menu afterwards.
    TMnuWindow& root = Open(L"tq/menu,18," + tree_.Path());
    TMnuWindow* tasks = OpenSubmenuOf(root, L"TQ/TSK");
    ASSERT_NE(tasks, nullptr);
    EXPECT_TRUE(tasks->Flags().TaskMode);
    EXPECT_FALSE(tasks->Flags().BrowseFolders);
    ASSERT_EQ(tasks->Items().size(), 1u);
    EXPECT_EQ(tasks->Items()[0]->Caption(), L"A task");
    std::wstring lowered = tree_.Path(); // content-list paths are lower-cased
    CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    TMnuWindow* folder = OpenSubmenuOf(root, lowered);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(cascade_.Count(), 2u);
    EXPECT_FALSE(folder->Flags().TaskMode);
    EXPECT_TRUE(folder->Flags().BrowseFolders);
    ASSERT_FALSE(folder->Items().empty());
    EXPECT_TRUE(folder->Items()[0]->Dir) << "the folder Alpha still opens a submenu";

    // A member list of a task tile turns Click2Open on and lists windows; the next root menu
    // starts from the skin and the opener's choice again.
    TMnuWindow& list =
        Open(L"TQ/TASK," + std::to_wstring(reinterpret_cast<UINT_PTR>(task.get())), {100, 80}, false);
    EXPECT_TRUE(list.Flags().TaskMode);
    EXPECT_TRUE(cascade_.Skin().Click2Open);
    TMnuWindow& next = Open(tree_.Path() + L"\\");
    EXPECT_FALSE(next.Flags().TaskMode);
    EXPECT_TRUE(next.Flags().BrowseFolders);
    EXPECT_FALSE(cascade_.Skin().Click2Open);
    EXPECT_TRUE(next.Items()[0]->Dir);
}

TEST_F(MenuWindowTest, AHoverThatArrivesAfterTheMenusWereHiddenOpensNothing) {
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    ASSERT_EQ(cascade_.Count(), 1u);
    TMnuBtn* alpha = ItemWithPath(root, tree_.File(L"Alpha"));
    ASSERT_NE(alpha, nullptr);
    alpha->SetSelect(true);
    cascade_.HideAll();
    root.OpenSubmenu();
    EXPECT_EQ(cascade_.Count(), 1u);
    EXPECT_EQ(root.Child(), nullptr);
}

TEST_F(MenuWindowTest, AClickOnAMinimizedTaskRestoresItAndHidesTheMenus) {
    ui::UniqueWindow task = PlainWindow(RECT{600, 500, 700, 560});
    SetWindowTextW(task.get(), L"A task");
    ShowWindow(task.get(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(task.get()) != FALSE; }));
    TMnuWindow& list =
        Open(L"TQ/TASK," + std::to_wstring(reinterpret_cast<UINT_PTR>(task.get())), {100, 80}, false);
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0]->Tag, task.get());
    PaceClick();
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(ItemPoint(list, *list.Items()[0])) + XClick()));
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(task.get()); }));
    ASSERT_TRUE(PumpUntil([] { return !MainCommands().empty(); }));
    EXPECT_EQ(MainCommands()[0].first, 10u);
}

TEST_F(MenuWindowTest, AShortenedCaptionKeepsItsFullTextAsHint) {
    tree_.Write(L"a rather long file name for a menu.txt", "x");
    WriteSkin("MaxPixElmt =60\r\n");
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    TMnuBtn* item = ItemWithPath(root, tree_.File(L"a rather long file name for a menu.txt"));
    ASSERT_NE(item, nullptr);
    // Shortened at its first paint.
    EXPECT_TRUE(PumpUntil([&] { return !item->Hint().empty(); }));
    EXPECT_EQ(item->Hint(), L"a rather long file name for a menu");
    ASSERT_GT(item->Caption().size(), 3u);
    EXPECT_EQ(item->Caption().substr(item->Caption().size() - 3), L"...");
    EXPECT_LT(item->Caption().size(), item->Hint().size());
    // With no room at all the caption is the ellipsis alone, and painting ends.
    WriteSkin("MaxPixElmt =0\r\n");
    TMnuWindow& none = Open(tree_.Path() + L"\\");
    for (const auto& each : none.Items())
        each->Repaint();
    for (const auto& each : none.Items())
        EXPECT_EQ(each->Caption(), L"...");
}

TEST_F(MenuWindowTest, ARightClickShowsTheShellMenuOfTheItem) {
    TMnuWindow& root = Open(tree_.Path() + L"\\");
    TMnuBtn* file = ItemWithPath(root, tree_.File(L"first.txt"));
    ASSERT_NE(file, nullptr);
    // The shell's menu runs its own loop: a timer sees it there and closes it.
    bool shown = false;
    ui::Timer watch(50, [&] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu && IsWindowVisible(menu)) {
            shown = true;
            EndMenu();
        }
    });
    watch.SetEnabled(true);
    PaceClick();
    ASSERT_TRUE(XInput(XMove({20, 20}) + XMove(ItemPoint(root, *file)) + XClick(3)));
    EXPECT_TRUE(PumpUntil([&] { return shown; }));
    ASSERT_TRUE(WaitUntilReleased());
    // Nothing was chosen: the menu stays as it was.
    EXPECT_TRUE(root.Visible());
    EXPECT_TRUE(MainCommands().empty());
}

TEST_F(MenuWindowTest, ALiveTimeItemTicksWhileShown) {
    // The items' clock, moved on by the test.
    menus::LiveMoment now;
    now.local = SYSTEMTIME{2026, 12, 4, 31, 23, 59, 59, 0};
    now.locale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    struct ClockBack {
        menus::LiveClockFn previous;
        ~ClockBack() { menus::SetLiveClock(std::move(previous)); }
    } clockBack{menus::SetLiveClock([&] { return now; })};

    TMnuWindow& root = Open(L"tq/menu,28");
    ASSERT_EQ(root.Items().size(), 1u);
    TMnuBtn& time = *root.Items()[0];
    EXPECT_TRUE(time.IsLive());
    EXPECT_TRUE(time.LiveTicking());
    EXPECT_EQ(time.Caption(), L"11:59:59 PM");
    // The item's row as the screen shows it: its caption written (white) on the item picture, and
    // the same twice.
    const RECT row = time.ScreenBounds();
    auto paintedRow = [&](ui::DibBitmap& pixels) {
        pixels = ScreenPixels(row);
        return CountPixels(pixels, {0, 0, pixels.Width(), pixels.Height()},
                           [](COLORREF c) { return c == RGB(255, 255, 255); }) > 10;
    };
    ui::DibBitmap before, previous;
    auto same = [](ui::DibBitmap& a, ui::DibBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (PixelAt(a, x, y) != PixelAt(b, x, y))
                    return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] {
        std::swap(previous, before);
        return paintedRow(before) && !previous.Empty() && same(before, previous);
    }));

    // Past midnight, the caption and the row on the screen follow.
    now.local = SYSTEMTIME{2027, 1, 5, 1, 0, 0, 0, 0};
    EXPECT_TRUE(PumpUntil([&] { return time.Caption() == L"12:00:00 AM"; }, 30000)) << time.Caption();
    ui::DibBitmap after;
    EXPECT_TRUE(PumpUntil([&] { return paintedRow(after) && !same(after, before); }, 30000));

    // Hidden with the others, it stops; nothing runs for menus nobody sees.
    EXPECT_TRUE(time.LiveTicking());
    cascade_.HideAll();
    EXPECT_FALSE(time.LiveTicking());
}

} // namespace
