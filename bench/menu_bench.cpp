// The skinned menus: opening the submenu of a large folder, repainting a hovered item, and opening
// the bundled theme's desktop menu, each against the floor it cannot beat measured beside it.
#include "Bench.h"

#include "menus/MenuCascade.h"
#include "menus/MnuWindow.h"
#include "ui/Handles.h"

#include <objbase.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each case opens real menus from the bundled theme through a MenuCascade, takes its best round,
// and prints that time with its ratio to a plain Windows operation measured in the same run. The
// path is the same each time: find the theme, give the cascade an environment, open a root menu
// and check that it opened before touching its windows or items. Missing prerequisites print a
// line and end the case without figures. In the hand-timed rounds, painting is forced before the
// clock stops, while closing menus and draining messages come after it.
std::wstring BenchFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// Drains the queue and returns as soon as it is empty, without waiting. The cases call it after
// opening or closing windows, outside the timed stretch, so that messages left by one round are
// not charged to the next.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The counter has an arbitrary starting point, so only the difference between two calls means
// anything.
double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Paints every window of the cascade and its items now.
void PaintAll(menus::MenuCascade& cascade) {
    // RDW_UPDATENOW paints before the call returns, which puts the painting inside the caller's
    // timing. Without RDW_INVALIDATE, only areas already waiting for a repaint are drawn, so a
    // second call soon after costs little.
    for (menus::TMnuWindow* window : cascade.Windows())
        RedrawWindow(window->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The primary monitor's desktop area without the taskbar. It stays all zero if the query fails.
RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// A folder of `count` empty files in the temporary folder (made once).
std::wstring LargeFolder(int count) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The count is part of the name, so folders of different sizes never mix.
    const std::wstring folder = std::wstring(temp) + L"tilescape-bench-menu-" + std::to_wstring(count);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        // The multiplier scatters the numbers so that creation order is not name order: i = 0, 1
        // and 13 give 100000, 107919 and 102947. As 7919 shares no factor with 100000, names do
        // not repeat for counts up to 100000, and the number keeps six digits.
        const std::wstring file =
            folder + L"\\document " + std::to_wstring(100000 + (i * 7919) % 100000) + L".txt";
        // Files left by an earlier run are kept, so a later run only pays for these queries.
        if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    return folder;
}

// The floor for the submenu case: the best of seven complete searches, from building the pattern
// to closing the search handle.
double ListWithFindFirstFile(const std::wstring& folder) {
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const double start = Now();
        WIN32_FIND_DATAW data;
        int found = 0;
        HANDLE search = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            // FindFirstFileW has already delivered the first entry, so it is counted before the
            // next one is asked for.
            do
                ++found;
            while (FindNextFileW(search, &data));
            FindClose(search);
        }
        best = std::min(best, Now() - start);
    }
    return best;
}

// The pointer is borrowed from the window's item list, so it must not be deleted or used once the
// window drops its items. Null means that no item has Dir set.
menus::TMnuBtn* FirstFolderItem(menus::TMnuWindow& window) {
    for (const auto& item : window.Items())
        if (item->Dir)
            return item.get();
    return nullptr;
}

// The bundled theme beside the benchmark; empty when it has not been built.
std::wstring DefaultTheme() {
    // The path starts from the executable's folder, not the current directory, so the benchmark
    // can be started from anywhere. TLXStart.ini stands for the whole theme: only its presence is
    // tested.
    const std::wstring folder = BenchFolder() + L"\\..\\dist\\Themes\\Default";
    return GetFileAttributesW((folder + L"\\TLXStart.ini").c_str()) == INVALID_FILE_ATTRIBUTES ? L"" : folder;
}

BENCH_CASE("menu: submenu of a folder of 2000 files") {
    // Repeating this call with the same apartment model on one thread succeeds, so this case and
    // the desktop menu case can each run alone or one after the other.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring theme = DefaultTheme();
    if (theme.empty()) {
        std::printf("  the bundled theme is missing beside the benchmark (..\\dist\\Themes\\Default)\n");
        return;
    }
    const std::wstring folder = LargeFolder(2000);
    menus::MenuCascade cascade;
    cascade.SetEnvironment(menus::MenuEnvironment{});
    const RECT work = WorkArea();
    // The empty rectangle at 50,50 serves as the point to open at. The folder is part of the menu
    // content, and its item is looked up below.
    cascade.OpenRootMenu(theme, L"tq/menu," + folder, true, menus::RootPlacement::AtPoint,
                         RECT{50, 50, 50, 50}, work);
    PumpMessages();
    if (cascade.Count() != 1) {
        std::printf("  the menu did not open\n");
        return;
    }
    // This reference and the item below are used through all the rounds, so the root menu has to
    // stay open until the last one; the rounds close only what lies below level 0.
    menus::TMnuWindow& root = *cascade.Windows().front();
    menus::TMnuBtn* item = FirstFolderItem(root);
    if (!item) {
        std::printf("  no folder item\n");
        return;
    }
    // OpenSubmenu is given no item, so the folder item is selected beforehand, once and outside
    // the timing.
    item->SetSelect(true);
    double best = 1e30;
    std::size_t entries = 0;
    for (int round = 0; round < 7; ++round) {
        const double start = Now();
        root.OpenSubmenu();
        PaintAll(cascade);
        best = std::min(best, Now() - start);
        // Read after the clock has stopped. If no submenu ever opens the count stays 0, and the
        // printed line shows it.
        if (root.Child())
            entries = root.Child()->Entries().size();
        cascade.CloseMenusBelow(0);
        PumpMessages();
    }
    // The same until every icon of the page is in (they come after the first paint).
    double withIcons = 1e30;
    for (int round = 0; round < 3; ++round) {
        const double start = Now();
        root.OpenSubmenu();
        PaintAll(cascade);
        // LoadPendingIcons is called until it returns false, then the second PaintAll draws what
        // the icons left to repaint. This time therefore includes the first paint as well.
        if (menus::TMnuWindow* child = root.Child())
            while (child->LoadPendingIcons()) {
            }
        PaintAll(cascade);
        withIcons = std::min(withIcons, Now() - start);
        cascade.CloseMenusBelow(0);
        PumpMessages();
    }
    const double listing = ListWithFindFirstFile(folder);
    std::printf("  entries listed: %zu\n", entries);
    bench::Report("submenu of 2000 files, opened and painted", best);
    bench::Report("FindFirstFile listing of the same folder", listing);
    bench::ReportRatio("submenu opened and painted / FindFirstFile listing (goal <= 5)", best, listing);
    bench::Report("the same with the page's icons fetched and painted", withIcons);
    bench::ReportRatio("with icons / FindFirstFile listing", withIcons, listing);
    cascade.CloseAllMenus();
    PumpMessages();
}

// A child window that paints one copy of a picture: the floor of a repaint through the window system.
ui::DibBitmap* copySource = nullptr;
LRESULT CALLBACK CopyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // BeginPaint and EndPaint mark the area as painted; without them Windows would keep sending
    // WM_PAINT. With copySource null the window is validated but nothing is drawn.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (copySource)
            BitBlt(dc, 0, 0, copySource->Width(), copySource->Height(), copySource->Dc(), 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

BENCH_CASE("menu: hovered item repaint") {
    const std::wstring theme = DefaultTheme();
    if (theme.empty()) {
        std::printf("  the bundled theme is missing beside the benchmark (..\\dist\\Themes\\Default)\n");
        return;
    }
    menus::MenuCascade cascade;
    cascade.SetEnvironment(menus::MenuEnvironment{});
    cascade.OpenRootMenu(theme, L"tq/menu,10,11,12,13", true, menus::RootPlacement::AtPoint,
                         RECT{50, 50, 50, 50}, WorkArea());
    PumpMessages();
    // Both front() calls below need an element, hence the test for a window and for at least one
    // item.
    if (cascade.Count() != 1 || cascade.Windows().front()->Items().empty()) {
        std::printf("  the menu did not open\n");
        return;
    }
    menus::TMnuWindow& menu = *cascade.Windows().front();
    menus::TMnuBtn& item = *menu.Items().front();
    const int width = item.Width(), height = item.Height();
    std::printf("  item %dx%d\n", width, height);

    // The item's own painting, into a picture as the tiles' paint is measured.
    item.SetSelect(true);
    ui::DibBitmap target(width, height, 32);
    const double paint = bench::SecondsPerCall(
        [&] {
            // GDI may queue drawing calls and return early. GdiFlush makes the queued work finish
            // inside the measured call, and the BitBlt floor is flushed in the same way so that
            // the two compare.
            item.PaintTo(target.Dc(), 0, 0);
            GdiFlush();
        },
        500);
    ui::DibBitmap source(width, height, 32);
    // Asked for once before the timing, so any setup on first use stays out of the loop.
    source.Dc();
    const double blit = bench::SecondsPerCall(
        [&] {
            BitBlt(target.Dc(), 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY);
            GdiFlush();
        },
        2000);
    // The same after its caption changed (a live item's tick): the face is composed again.
    const std::wstring caption = item.Caption();
    const double composed = bench::SecondsPerCall(
        [&] {
            item.SetCaption(caption);
            item.PaintTo(target.Dc(), 0, 0);
            GdiFlush();
        },
        200);
    bench::Report("hovered item painted", paint);
    bench::Report("hovered item composed again and painted", composed);
    bench::Report("BitBlt of the item's size", blit);
    bench::ReportRatio("hovered item paint / BitBlt (goal <= 20)", paint, blit);
    bench::ReportRatio("hovered item composed and painted / BitBlt", composed, blit);

    // The pointer going on and off the item, painted by the menu's window, against a plain child
    // window of the same size and place that copies a picture at each repaint.
    const double hover = bench::SecondsPerCall(
                             [&] {
                                 // One call makes two changes, off and on, so the result is
                                 // halved: 200 calls cover 400 changes. The item ends selected, as
                                 // it began. There is no paint call here, so the figure covers
                                 // what SetSelect does before it returns.
                                 item.SetSelect(false);
                                 item.SetSelect(true);
                             },
                             200) /
                         2;
    // The static initialiser runs once per process; registering the same class name a second time
    // would fail.
    static const bool registered = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = CopyProcedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"TilescapeBenchMenuCopy";
        return RegisterClassExW(&description) != 0;
    }();
    (void)registered;
    // Set before the window exists, so that its first paint already has a picture. The pointer is
    // borrowed from a local bitmap, so the window is destroyed and the pointer cleared before this
    // case returns.
    copySource = &source;
    const RECT bounds = item.Bounds();
    ui::UniqueWindow plain(CreateWindowExW(0, L"TilescapeBenchMenuCopy", L"", WS_CHILD | WS_VISIBLE,
                                           bounds.left, bounds.top, width, height, menu.Handle(), nullptr,
                                           GetModuleHandleW(nullptr), nullptr));
    // Nothing else makes this window dirty, so RDW_INVALIDATE is needed here; with RDW_UPDATENOW
    // alone there would be nothing to paint.
    const double plainRepaint = bench::SecondsPerCall(
        [&] { RedrawWindow(plain.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }, 200);
    plain.reset();
    copySource = nullptr;
    bench::Report("hover on or off, repainted by the window", hover);
    bench::Report("plain child window repainted with one copy", plainRepaint);
    bench::ReportRatio("hover repaint / plain window repaint", hover, plainRepaint);
    cascade.CloseAllMenus();
    PumpMessages();
}

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        // Only the area that needs painting is filled. The brush belongs to the system and must
        // not be deleted.
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_MENU));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A plain popup window of the size, created, shown in front and painted.
double PlainPopup(int width, int height) {
    static const bool registered = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = PlainProcedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"TilescapeBenchMenuPlain";
        return RegisterClassExW(&description) != 0;
    }();
    // Zero means that nothing was measured.
    if (!registered)
        return 0;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const double start = Now();
        // Each round needs a new window because creation is part of the cost. Destroying it and
        // draining its messages come after the time is taken.
        ui::UniqueWindow window(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"TilescapeBenchMenuPlain",
                                                L"", WS_POPUP, 50, 50, width, height, nullptr, nullptr,
                                                GetModuleHandleW(nullptr), nullptr));
        ShowWindow(window.get(), SW_SHOW);
        SetForegroundWindow(window.get());
        RedrawWindow(window.get(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        best = std::min(best, Now() - start);
        window.reset();
        PumpMessages();
    }
    return best;
}

BENCH_CASE("menu: the bundled theme's desktop menu") {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring theme = DefaultTheme();
    if (theme.empty()) {
        std::printf("  the bundled theme is missing beside the benchmark (..\\dist\\Themes\\Default)\n");
        return;
    }
    menus::MenuCascade cascade;
    cascade.SetEnvironment(menus::MenuEnvironment{});
    // The menu's content is read once, before the rounds, so it is not part of the timed opening.
    const std::wstring content = L"tq/menu," + menus::ReadDeskRootMenu(theme);
    double best = 1e30;
    int width = 0, height = 0;
    for (int round = 0; round < 7; ++round) {
        const double start = Now();
        cascade.OpenRootMenu(theme, content, true, menus::RootPlacement::AtPoint, RECT{50, 50, 50, 50},
                             WorkArea());
        PaintAll(cascade);
        best = std::min(best, Now() - start);
        // The size is taken while the menu is still open, for the plain popup to match. It also
        // serves as the success test: width stays 0 if no round ended with exactly one window, and
        // the case then stops before reporting.
        if (cascade.Count() == 1) {
            width = cascade.Windows().front()->Width();
            height = cascade.Windows().front()->Height();
        }
        cascade.CloseAllMenus();
        PumpMessages();
    }
    if (width == 0) {
        std::printf("  the menu did not open\n");
        return;
    }
    const double plain = PlainPopup(width, height);
    bench::Report("desktop menu opened (skin read, built, shown, painted)", best);
    bench::Report("plain popup of the same size, created, shown, painted", plain);
    bench::ReportRatio("desktop menu / plain popup (goal <= 3)", best, plain);
}

} // namespace
