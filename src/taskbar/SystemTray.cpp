// The notification area lifted out of the Windows taskbar into the tray windows of the program:
// taking and giving back, the shape that follows the icons, the texture with the icons' shadow,
// the Shift drag and the hot key.
#include "taskbar/SystemTray.h"

#include "Composants/LumeBtnFiles.h"
#include "Composants/Skin.h"
#include "base/Paths.h"
#include "taskbar/Watchdog.h"
#include "ui/DibBitmap.h"
#include "ui/Form.h"
#include "ui/Handles.h"
#include "watch/WatchBlock.h"

#include <algorithm>

namespace taskbar {

namespace {

constexpr wchar_t shellTrayClass[] = L"Shell_TrayWnd";
constexpr wchar_t trayClass[] = L"TrayNotifyWnd";
constexpr wchar_t clockClass[] = L"TrayClockWClass";

// What is taken from the Windows taskbar, in plain storage so that the crash path can give it back
// without the heap or a lock. `taken` is set last when taking and cleared first when giving back.
struct TakenWindows {
    HWND shellTray;
    HWND tray;
    HWND clock;       // null when the clock stayed in the tray window
    POINT clockPlace; // the clock's place in the tray window
};
TakenWindows takenWindows{};
volatile LONG taken = 0;
volatile LONG hiddenAtStart = 0;

// The Windows taskbar: a "Shell_TrayWnd" that holds a notification area. Wine keeps a
// "Shell_TrayWnd" of its own without one, which is no taskbar to take or to show.
HWND FindShellTray() {
    HWND candidate = nullptr;
    while ((candidate = FindWindowExW(nullptr, candidate, shellTrayClass, nullptr)) != nullptr)
        if (FindWindowExW(candidate, nullptr, trayClass, nullptr))
            return candidate;
    return nullptr;
}

void Record(const TakenWindows& windows) {
    takenWindows = windows;
    WatchTaken(windows.shellTray, windows.tray, windows.clock, windows.clockPlace, hiddenAtStart != 0);
    InterlockedExchange(&taken, 1);
}

// Gives back what is recorded; shows the Windows taskbar when asked. Nothing but system calls.
void GiveBack(bool showShellTray) noexcept {
    if (InterlockedExchange(&taken, 0) == 0)
        return;
    const TakenWindows windows = takenWindows;
    if (IsWindow(windows.shellTray)) {
        if (IsWindow(windows.tray)) {
            SetParent(windows.tray, windows.shellTray);
            if (windows.clock && IsWindow(windows.clock)) {
                SetParent(windows.clock, windows.tray);
                SetWindowPos(windows.clock, nullptr, windows.clockPlace.x, windows.clockPlace.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
            }
        }
        if (showShellTray)
            ShowWindowAsync(windows.shellTray, SW_SHOWNA);
    }
    // The watchdog's record goes once everything is back: a program killed half-way leaves the rest
    // to the watchdog, and giving back twice changes nothing.
    WatchGivenBack();
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

RECT WindowBounds(HWND window) {
    RECT bounds{};
    if (window)
        GetWindowRect(window, &bounds);
    return bounds;
}

// The window takes the region as its shape (and owns it from then on).
void SetShape(HWND window, ui::UniqueRegion region) {
    if (window && region && SetWindowRgn(window, region.get(), TRUE))
        region.release();
}

ui::UniqueRegion RectangleRegion(int left, int top, int right, int bottom) {
    return ui::UniqueRegion(CreateRectRgn(left, top, right, bottom));
}

void FillKey(ui::DibBitmap& bitmap) {
    if (HDC dc = bitmap.Dc()) {
        ui::UniqueBrush brush(CreateSolidBrush(composants::clFuchsia));
        RECT all{0, 0, bitmap.Width(), bitmap.Height()};
        FillRect(dc, &all, brush.get());
    }
}

// Where the cursor was when the message being handled was sent.
POINT MessagePoint() {
    const DWORD position = GetMessagePos();
    return POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

void PlaceTopmost(HWND window, bool topmost) {
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

void RecordTaskbarHiddenAtStart() {
    const HWND shellTray = FindShellTray();
    InterlockedExchange(&hiddenAtStart, shellTray && IsWindowVisible(shellTray) ? 0 : 1);
}

bool TaskbarHiddenAtStart() {
    return hiddenAtStart != 0;
}

void GiveBackTaskbarNow() noexcept {
    GiveBack(hiddenAtStart == 0);
}

// One of the two tray windows: hands paint (the outer one), the mouse and the shell's restart to
// the tray.
class TrayWindow : public ui::Form {
  public:
    TrayWindow(const ui::FormOptions& options, SystemTray::Impl& tray, bool outer)
        : ui::Form(options), tray_(tray), outer_(outer) {}

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    SystemTray::Impl& tray_;
    bool outer_;
};

struct SystemTray::Impl {
    Impl(TrayHost& host, TaskbarSettings& settings);

    TrayHost& host;
    TaskbarSettings& settings;
    std::unique_ptr<TrayWindow> form;     // TrayForm
    std::unique_ptr<TrayWindow> hostForm; // TrayHostForm, a child of TrayForm
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    const UINT hostMouse = RegisterWindowMessageW(watch::HostMouseMessageName);

    // The window that holds the notification area: the watchdog's, a top-level window kept just
    // above TrayForm where TrayHostForm would be, so that a kill of the program does not destroy the
    // notification area with it; TrayHostForm when there is no watchdog.
    HWND watchdogHost = nullptr;
    bool hostIsWatchdogs = false;
    RECT hostPlace{}; // in TrayForm's client area: left, top, width, height

    HWND shellTray = nullptr;
    HWND tray = nullptr;
    HWND clock = nullptr;
    bool clockWasVisible = false;
    bool embedded = false; // taken at least once
    bool running = false;  // between Start and Stop
    RECT trayRect{};
    RECT previous{};
    bool pending = false;
    int steps = 0;
    bool regionWanted = false;
    ui::DibBitmap mask;
    POINT dragPoint{};
    bool dragging = false;

    bool TrayIsOurs() const { return taken && tray && IsWindow(tray) && GetParent(tray) == HostWindow(); }
    HWND HostWindow() const { return watchdogHost ? watchdogHost : hostForm->Handle(); }
    RECT HostBounds() const { return WindowBounds(HostWindow()); }
    void MoveHost(int left, int top, int width, int height);
    void SyncHost();
    void UseOwnHost();
    bool HasTexture() const { return !settings.SysText.empty() && base::FileExists(settings.SysText); }
    RECT MeasureTray() const { return tray && IsWindow(tray) ? WindowBounds(tray) : RECT{}; }

    void Take();
    void UpdateTrayShape();
    ui::UniqueRegion BuildTrayRegion();
    void PaintTray(HDC dc);
    void MouseDown(HWND window, POINT cursor, WPARAM keys);
    void MouseMove(POINT cursor, WPARAM keys);
    void MouseUp();
    void Restarted();
};

SystemTray::Impl::Impl(TrayHost& host, TaskbarSettings& settings) : host(host), settings(settings) {
    ui::FormOptions outer;
    outer.className = SystemTray::TrayFormClass;
    outer.bounds = RECT{0, 0, 0, 0};
    form = std::make_unique<TrayWindow>(outer, *this, true);
    ui::FormOptions inner;
    inner.className = SystemTray::TrayHostFormClass;
    inner.child = true;
    inner.owner = form->Handle();
    inner.bounds = RECT{0, 0, 0, 0};
    hostForm = std::make_unique<TrayWindow>(inner, *this, false);
}

// Places the host window in TrayForm's client area.
void SystemTray::Impl::MoveHost(int left, int top, int width, int height) {
    hostPlace = RECT{left, top, width, height};
    if (hostIsWatchdogs)
        SyncHost();
    else
        hostForm->Move(left, top, width, height);
}

// The watchdog's window follows TrayForm as a child would: placed on it, shown and hidden with
// it, just above it in the z-order.
void SystemTray::Impl::SyncHost() {
    if (!hostIsWatchdogs || !watchdogHost || !IsWindow(watchdogHost))
        return;
    const HWND outer = form->Handle();
    const RECT bounds = form->Bounds();
    const bool topmost = (GetWindowLongPtrW(outer, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topmost != ((GetWindowLongPtrW(watchdogHost, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0))
        PlaceTopmost(watchdogHost, topmost);
    const HWND above = GetWindow(outer, GW_HWNDPREV);
    UINT flags = SWP_NOACTIVATE | (IsWindowVisible(outer) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    HWND after = above ? above : HWND_TOP;
    if (above == watchdogHost)
        flags |= SWP_NOZORDER;
    SetWindowPos(watchdogHost, after, bounds.left + hostPlace.left, bounds.top + hostPlace.top,
                 hostPlace.right, hostPlace.bottom, flags);
}

void SystemTray::Impl::UseOwnHost() {
    watchdogHost = nullptr;
    hostIsWatchdogs = false;
}

// StartTaskbar's steps for the tray. Nothing to take (plain Wine) leaves everything as it is.
void SystemTray::Impl::Take() {
    const HWND shell = FindShellTray();
    if (!shell)
        return;
    shellTray = shell;
    tray = FindWindowExW(shell, nullptr, trayClass, nullptr);
    clock = FindWindowExW(tray, nullptr, clockClass, nullptr);
    clockWasVisible = clock && IsWindowVisible(clock);
    steps = 0;

    previous.left = previous.top = -10;
    embedded = true;
    trayRect = MeasureTray();

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int trayHeight = Height(trayRect);
    if (settings.trayx > screenWidth)
        settings.trayx = 0;
    if (settings.trayy > screenHeight)
        settings.trayy = screenHeight - trayHeight;
    form->Move(-settings.trayx, settings.trayy, screenWidth, trayHeight);
    if (!HasTexture())
        settings.tray_iconY = 0;
    // The watchdog's window when it runs (it is started here when it does not run yet).
    if (HWND watchdogs = StartWatchdog(form->Handle(), true)) {
        watchdogHost = watchdogs;
        hostIsWatchdogs = true;
    } else {
        UseOwnHost();
    }
    MoveHost(0, settings.tray_iconY, screenWidth, trayHeight);

    // Recorded before the Windows taskbar is hidden and the first window moves, so that the crash path finds
    // whatever was taken. The clock keeps its place on the screen: in the host window it sits where it sat in
    // the tray.
    TakenWindows record{shellTray, tray, nullptr, {}};
    POINT clockInHost{};
    if (clockWasVisible) {
        const RECT clockBounds = WindowBounds(clock);
        POINT inTray{clockBounds.left, clockBounds.top};
        ScreenToClient(tray, &inTray);
        record.clock = clock;
        record.clockPlace = inTray;
        // The tray keeps its place in its parent: the clock goes where it shows in the tray.
        POINT trayInParent{trayRect.left, trayRect.top};
        ScreenToClient(shellTray, &trayInParent);
        clockInHost = POINT{trayInParent.x + inTray.x, trayInParent.y + inTray.y};
    }
    Record(record);
    ShowWindow(shellTray, SW_HIDE);
    SetParent(tray, HostWindow());
    if (clockWasVisible) {
        SetParent(clock, HostWindow());
        SetWindowPos(clock, HWND_TOP, clockInHost.x, clockInHost.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

    trayRect = MeasureTray();
    const RECT hostBounds = HostBounds();
    SetShape(form->Handle(),
             RectangleRegion(trayRect.left - hostBounds.left, 0, Width(hostBounds), trayHeight));
    if (!hostIsWatchdogs)
        hostForm->Show();
    if (settings.tray)
        form->Show();
    else
        form->Hide();
    SyncHost();
    pending = true;
}

void SystemTray::Impl::UpdateTrayShape() {
    if (!embedded || !pending)
        return;
    ++steps;
    const RECT formBounds = form->Bounds();
    const RECT hostBounds = HostBounds();
    const int trayHeight = Height(trayRect);
    if (!settings.traytrans) {
        const int left = trayRect.left - formBounds.left - 6;
        SetShape(form->Handle(), RectangleRegion(left, 0, Width(formBounds) - 3, trayHeight + 4));
        SetShape(HostWindow(), RectangleRegion(left, 0, Width(formBounds) - 3, trayHeight + 4));
        pending = false;
        previous = trayRect;
        return;
    }
    previous = trayRect;
    MoveHost(hostBounds.left - formBounds.left, hostBounds.top - formBounds.top, Width(hostBounds),
             trayHeight);
    const int left = trayRect.left - hostBounds.left;
    if (steps == 1) {
        SetShape(form->Handle(), RectangleRegion(left, 0, Width(formBounds), trayHeight + 2));
        SetShape(HostWindow(), RectangleRegion(left, 0, Width(hostBounds), trayHeight));
        PlaceTopmost(form->Handle(), true);
        SyncHost();
    } else if (steps >= 3) {
        ui::UniqueRegion region = BuildTrayRegion();
        regionWanted = true;
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        if (region)
            SetShape(HasTexture() ? HostWindow() : form->Handle(), std::move(region));
        PlaceTopmost(form->Handle(), false);
        SyncHost();
        steps = 0;
        pending = false;
    }
}

// The shape of the icons: the tray's picture with its background taken away by a flood fill from
// its top-left corner, at the tray's place in the host window. Leaves the silhouette in `mask`.
ui::UniqueRegion SystemTray::Impl::BuildTrayRegion() {
    if (!tray || !IsWindow(tray) || IsRectEmpty(&trayRect))
        return {};
    const int width = Width(trayRect), height = Height(trayRect);
    const RECT hostBounds = HostBounds();
    ui::DibBitmap work(GetSystemMetrics(SM_CXSCREEN), height, 32);
    mask = ui::DibBitmap(width, height, 24);
    if (work.Empty() || mask.Empty())
        return {};
    FillKey(work);
    FillKey(mask);
    {
        ui::WindowDc trayDc(tray);
        if (trayDc)
            BitBlt(mask.Dc(), 1, 1, width - 2, height - 2, trayDc.get(), 1, 1, SRCCOPY);
    }
    composants::VisitedGrid visited(width + 5, height + 5);
    const std::uint8_t* seed = mask.Row(1) + 3;
    composants::FloodFillToKey(mask, 1, 1, visited, 0.1, RGB(seed[2], seed[1], seed[0]));

    // Where the tray lies in the host window (it is the host's child).
    BitBlt(work.Dc(), trayRect.left - hostBounds.left, trayRect.top - hostBounds.top, width, height,
           mask.Dc(), 0, 0, SRCCOPY);

    const COLORREF shadow = composants::ColorToRgb(host.ShadowColour());
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = mask.Row(y);
        for (int x = 0; x < width; ++x, row += 3)
            if (!(row[0] == 0xFF && row[1] == 0x00 && row[2] == 0xFF)) {
                row[0] = GetBValue(shadow);
                row[1] = GetGValue(shadow);
                row[2] = GetRValue(shadow);
            }
    }
    regionWanted = true;
    return composants::RegionFromBitmap(work);
}

// The texture behind the icons, right-aligned, with the icons' soft shadow; shapes the tray window
// from it when a new shape is wanted.
void SystemTray::Impl::PaintTray(HDC dc) {
    if (Width(trayRect) <= 0 || !settings.traytrans || !HasTexture())
        return;
    SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SyncHost();
    ui::DibBitmap texture = composants::LoadTextureBitmap(settings.SysText);
    if (texture.Empty())
        return; // an unreadable texture paints nothing and keeps the window as it is
    int x1 = settings.tray_x1, x2 = settings.tray_x2;
    if (x1 == -1 || x2 == -1) {
        x1 = 10;
        x2 = texture.Width() - 10;
    }
    composants::StretchSection(texture, x1, x2, Width(trayRect) + x1);

    const RECT formBounds = form->Bounds();
    ui::DibBitmap canvas(Width(formBounds), texture.Height(), 32);
    if (canvas.Empty())
        return;
    FillKey(canvas);
    if (Height(formBounds) != texture.Height())
        form->Move(formBounds.left, formBounds.top, Width(formBounds), texture.Height());

    if (settings.shtray && !mask.Empty()) {
        TransparentBlt(texture.Dc(), x1 - 2, settings.tray_iconY + 2, mask.Width(), mask.Height(), mask.Dc(),
                       0, 0, mask.Width(), mask.Height(), composants::clFuchsia);
        composants::BlurRect(texture, x1 - 1, settings.tray_iconY + 3, x1 + mask.Width(),
                             mask.Height() + settings.tray_iconY + 3);
    }
    const int left = Width(HostBounds()) - texture.Width();
    BitBlt(canvas.Dc(), left, 0, texture.Width(), texture.Height(), texture.Dc(), 0, 0, SRCCOPY);
    BitBlt(dc, left, 0, texture.Width(), texture.Height(), texture.Dc(), 0, 0, SRCCOPY);
    if (regionWanted) {
        SetShape(form->Handle(), composants::RegionFromBitmap(canvas));
        regionWanted = false;
    }
}

// `window` takes the capture for the drag; null when the watchdog's window, which forwards its
// mouse here, holds it.
void SystemTray::Impl::MouseDown(HWND window, POINT cursor, WPARAM keys) {
    if (!(keys & MK_SHIFT))
        return;
    dragPoint = cursor;
    dragging = true;
    if (window)
        SetCapture(window);
    host.OpenStatusWindow();
}

void SystemTray::Impl::MouseMove(POINT cursor, WPARAM keys) {
    if (!dragging || !(keys & MK_SHIFT) || !(keys & MK_LBUTTON))
        return;
    const RECT bounds = form->Bounds();
    const int left = bounds.left + cursor.x - dragPoint.x;
    const int top = bounds.top + cursor.y - dragPoint.y;
    SetWindowPos(form->Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SyncHost();
    dragPoint = cursor;
    if (host.StatusWindowOpen()) {
        const RECT measured = MeasureTray();
        const int x = GetSystemMetrics(SM_CXSCREEN) + left + measured.left - measured.right - 14;
        host.SetStatusText(L"X = " + std::to_wstring(x) + L" Y = " + std::to_wstring(top));
    }
    previous = MeasureTray();
}

void SystemTray::Impl::MouseUp() {
    if (!dragging)
        return;
    dragging = false;
    if (GetCapture() == form->Handle() || GetCapture() == hostForm->Handle())
        ReleaseCapture();
    if (host.StatusWindowOpen())
        host.CloseStatusWindow();
    previous = MeasureTray();
    const RECT bounds = form->Bounds();
    settings.trayx = -bounds.left;
    settings.trayy = bounds.top;
}

LRESULT TrayWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (outer_) {
            ui::PaintDc paint(Handle());
            tray_.PaintTray(paint.Dc());
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        tray_.MouseDown(Handle(), MessagePoint(), wParam);
        return 0;
    case WM_MOUSEMOVE:
        tray_.MouseMove(MessagePoint(), wParam);
        return 0;
    case WM_LBUTTONUP:
        tray_.MouseUp();
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != Handle())
            tray_.MouseUp();
        return 0;
    case WM_WINDOWPOSCHANGED:
        // Raised (a click on the texture) or moved by anyone: the watchdog's window with the icons
        // stays on top of it, as a child window would.
        if (outer_ && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
            tray_.SyncHost();
        break;
    default:
        // The mouse on the notification area in the watchdog's window, forwarded.
        if (outer_ && message == tray_.hostMouse && message != 0) {
            const POINT cursor{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const WPARAM keys = HIWORD(wParam);
            switch (LOWORD(wParam)) {
            case WM_LBUTTONDOWN:
                tray_.MouseDown(nullptr, cursor, keys);
                break;
            case WM_MOUSEMOVE:
                tray_.MouseMove(cursor, keys);
                break;
            case WM_LBUTTONUP:
                tray_.MouseUp();
                break;
            default:
                break;
            }
            return 0;
        }
        // Explorer started again: the tray window, a top-level window of ours, hears it itself.
        if (outer_ && message == tray_.taskbarCreated && message != 0) {
            tray_.Restarted();
            return 0;
        }
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

SystemTray::SystemTray(TrayHost& host, TaskbarSettings& settings)
    : impl_(std::make_unique<Impl>(host, settings)) {}

SystemTray::~SystemTray() {
    if (taken && takenWindows.tray == impl_->tray)
        GiveBackTaskbarNow();
    // The host goes before the outer window, with nothing of the shell's left inside.
    impl_->hostForm.reset();
    impl_->form.reset();
}

void SystemTray::Start() {
    // Taken already (a theme load or a screen change starts again): give it back quietly first, so
    // that it is found in the Windows taskbar and placed by the current settings.
    if (impl_->TrayIsOurs())
        GiveBack(false);
    impl_->running = true;
    impl_->Take();
}

void SystemTray::Stop() {
    impl_->running = false;
    impl_->form->Hide();
    impl_->SyncHost();
    if (impl_->embedded)
        GiveBackTaskbarNow();
    // The watchdog and its window go once the taskbar has stopped.
    impl_->UseOwnHost();
    impl_->mask = ui::DibBitmap();
    impl_->pending = false;
    impl_->dragging = false;
}

void SystemTray::PositionWatch() {
    Impl& t = *impl_;
    if (!t.embedded || !t.running || !t.TrayIsOurs())
        return;
    t.trayRect = t.MeasureTray();
    if (t.settings.tray && !t.host.StatusWindowOpen() &&
        (t.trayRect.left != t.previous.left || t.trayRect.bottom != t.previous.bottom || t.pending)) {
        if (!t.pending)
            t.steps = 0;
        t.pending = true;
        t.UpdateTrayShape();
    }
}

bool SystemTray::ShapePending() const {
    return impl_->embedded && impl_->running && impl_->pending;
}

void SystemTray::PlaceIcons() {
    Impl& t = *impl_;
    if (!t.HasTexture())
        t.settings.tray_iconY = 0;
    if (t.hostForm) {
        const RECT bounds = t.HostBounds();
        t.MoveHost(0, t.settings.tray_iconY, bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
}

void SystemTray::ToggleTray() {
    Impl& t = *impl_;
    t.trayRect = t.MeasureTray();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const RECT bounds = t.form->Bounds();
    if (t.settings.trayx > screenWidth) {
        t.settings.trayx = 0;
        t.form->Move(0, bounds.top, Width(bounds), Height(bounds));
    }
    if (t.settings.trayy > screenHeight) {
        t.settings.trayy = screenHeight - Height(t.trayRect);
        const RECT moved = t.form->Bounds();
        t.form->Move(moved.left, t.settings.trayy, Width(moved), Height(moved));
    }
    if (t.settings.tray) {
        t.settings.tray = false;
        t.form->Hide();
    } else {
        t.settings.tray = true;
        t.previous.left = -10;
        // Nothing taken (plain Wine): there is nothing to show.
        if (t.TrayIsOurs())
            t.form->Show();
    }
    t.SyncHost();
}

void SystemTray::OnTaskbarCreated() {
    impl_->Restarted();
}

void SystemTray::Impl::Restarted() {
    Impl& t = *this;
    if (!t.running)
        return;
    // Heard twice (from the main window and from the tray window) or a broadcast without a
    // restart: the taskbar only has to stay hidden.
    if (t.TrayIsOurs() && IsWindow(t.shellTray)) {
        if (IsWindowVisible(t.shellTray))
            ShowWindow(t.shellTray, SW_HIDE);
        return;
    }
    // The old windows went with the old Explorer; whatever of them is alive goes back.
    GiveBack(false);
    t.tray = t.clock = t.shellTray = nullptr;
    t.Take();
}

bool SystemTray::Embedded() const {
    return impl_->embedded;
}

POINT SystemTray::TrayWindowPosition() const {
    const RECT bounds = impl_->form->Bounds();
    return POINT{bounds.left, bounds.top};
}

HWND SystemTray::TrayForm() const {
    return impl_->form->Handle();
}

} // namespace taskbar
