// The tile desk's life: the main tile, loading and capturing the tile list, the "On Top" stacking,
// the theme debug mode, blinks and the notifications tiles send to the main window.
#include "tiles/TileDesk.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "desktop/DesktopWindows.h"
#include "desktop/ShellLaunch.h"
#include "base/Text.h"
#include "tiles/ElementList.h"
#include "ui/StatusWindow.h"

namespace tiles {

using base::TileNotifyCode;

TileDesk::TileDesk(DeskHost& host, const base::Session& session)
    : host_(host), session_(session), blinkTimer_(100, [this] {
          if (!blinking_ || blinkHalves_ <= 0) {
              blinkTimer_.SetEnabled(false);
              return;
          }
          --blinkHalves_;
          blinking_->SetBlended(blinkHalves_ % 2 == 1);
          blinking_->Repaint();
          if (blinkHalves_ == 0) {
              blinking_ = nullptr;
              blinkTimer_.SetEnabled(false);
          }
      }) {
    NBtn = std::make_unique<composants::TLumeBtn>(host.MainWindow());
    NBtn->SetCaption(L"Tilescape");
    NBtn->SetIconSize(48);
    NBtn->SetIconPos(composants::icoCenter);
    NBtn->SetBorder(false);
    NBtn->SetHover(false);
    NBtn->SetPreviewMode(true);
    NBtn->ShowHint = true;
    NBtn->Tag = -1;
    NBtn->Mouse().down = [this](ui::MouseButton button, ui::ShiftState shift, int, int) {
        NBtnMouseDown(button, shift);
    };
    NBtn->Mouse().move = [this](ui::ShiftState shift, int, int) { NBtnMouseMove(shift); };
    NBtn->Mouse().up = [this](ui::MouseButton button, ui::ShiftState, int, int) {
        if (button == ui::MouseButton::Left)
            mainPressed_ = false;
    };
    // A right press opens the main menu, which takes the release: the tile menu comes up on the
    // main tile when its context menu is asked for otherwise (the menu key, Shift+F10).
    // A right press on the main tile opens the main menu, so only the keyboard's request (the menu
    // key, Shift+F10) opens the tile menu there: the release that follows a main menu closed
    // before it came must not bring the tile menu up in its place.
    NBtn->Mouse().contextMenu = [this](POINT at, bool fromKeyboard) {
        if (fromKeyboard)
            OpenBtMnu(*NBtn, at);
    };
}

TileDesk::~TileDesk() {
    RemoveAllTiles();
}

RECT TileDesk::MainBounds() const {
    RECT at{};
    GetWindowRect(host_.MainWindow(), &at);
    return at;
}

TileContext TileDesk::MakeTileContext() const {
    TileContext context;
    context.NoToolTips = session_.settings.NoToolTips;
    context.hover = session_.settings.hover;
    context.HoverCol = session_.settings.HoverCol;
    context.shadowDepth = defaults_.shval;
    context.shadowColour = defaults_.ShadowCol;
    context.onTopChecked = OnTop();
    context.themeDebugMode = session_.ThemeDebugMode;
    context.fit.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    context.fit.savedOn = SIZE{theme_.resolx, theme_.resoly};
    context.programPath = base::ProgramPath();
    context.associatedProgram = [](std::wstring_view file) { return desktop::FindAssociatedProgram(file); };
    context.attachHandlers = [this](composants::TLumeBtn& tile) {
        const_cast<TileDesk*>(this)->AttachTileHandlers(tile);
    };
    return context;
}

void TileDesk::Load(const TileListFile& list) {
    theme_ = list.theme;
    const TileContext context = MakeTileContext();
    NBtn->ShowHint = !context.NoToolTips;
    // A shown main window is hidden while it takes its new look: it is resized and reshaped while
    // nobody sees it, and the desktop behind it has nothing to redraw over it.
    const HWND main = host_.MainWindow();
    const bool shown = IsWindowVisible(main) != FALSE;
    if (shown)
        ShowWindow(main, SW_HIDE);
    mainTileShift_ = ApplyMainTile(*NBtn, list.main, context).shift;
    NBtn->UpdateFace();
    if (shown)
        ShowWindow(main, SW_SHOWNOACTIVATE);
    for (const TileRecord& record : list.tiles)
        tiles_.AddTile(record, context);
}

TileListFile TileDesk::Capture() const {
    TileListFile list;
    list.theme = theme_;
    const RECT at = MainBounds();
    list.main = CurrentMainTile(*NBtn, POINT{at.left, at.top});
    list.tiles = tiles_.CurrentRecords();
    return list;
}

void TileDesk::RemoveAllTiles() {
    if (blinking_ && blinking_ != NBtn.get()) {
        blinking_ = nullptr;
        blinkTimer_.SetEnabled(false);
    }
    CurrentTile = nullptr;
    dragging_ = false;
    tiles_.RemoveAllTiles();
}

void TileDesk::ApplyOnTop() {
    const int order = OnTop() ? 1 : 0;
    desktop::SetWindowOrder(host_.MainWindow(), order);
    for (const auto& entry : tiles_.Entries())
        if (entry->record.Stick2 >= 0 && entry->record.Stick2Dock && entry->Window())
            desktop::SetWindowOrder(entry->Window(), order);
}

void TileDesk::KeepOnTop() {
    if (!OnTop())
        return;
    for (const auto& entry : tiles_.Entries()) {
        HWND window = entry->Window();
        if (window && IsWindowVisible(window) && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            desktop::RaiseTopmost(window);
    }
    desktop::RaiseTopmost(host_.MainWindow());
}

void TileDesk::ApplyTileOptions() {
    const base::GlobalSettings& settings = session_.settings;
    const auto apply = [&](composants::TLumeBtn& tile, bool shown) {
        tile.SetHover(settings.hover);
        tile.SetHoverColor(settings.HoverCol);
        if (shown)
            tile.ShowHint = !settings.NoToolTips;
        if (tile.Shadow())
            tile.SetShadowVal(static_cast<std::uint8_t>(defaults_.shval));
    };
    for (const auto& entry : tiles_.Entries())
        if (entry->Tile)
            apply(*entry->Tile, entry->Window() && IsWindowVisible(entry->Window()));
    apply(*NBtn, true);
}

void TileDesk::DebugModeChanged() {
    composants::SetTileDebugNotifications(session_.ThemeDebugMode);
    debugSelection_ = -1;
    if (!session_.ThemeDebugMode) {
        ui::StatusWindow::Close();
        return;
    }
    // Every tile shows, so that any of them can be picked.
    for (auto& entry : tiles_.Entries())
        if (!entry->record.Visib)
            OpenTile(*entry);
    ui::StatusWindow::Show(L"", L"Debug Mode");
}

void TileDesk::StartBlink(composants::TLumeBtn& tile, int times, unsigned halfMs) {
    if (blinking_) {
        blinking_->SetBlended(false);
        blinking_->Repaint();
    }
    blinking_ = &tile;
    // The first half shows now; each tick shows the next one, the last leaves the tile plain.
    blinkHalves_ = times * 2 - 1;
    tile.SetBlended(true);
    tile.Repaint();
    blinkTimer_.SetInterval(halfMs);
    blinkTimer_.SetEnabled(true);
}

void TileDesk::BlinkMainTile() {
    StartBlink(*NBtn, 7, 123);
}

bool TileDesk::OnTileNotify(WPARAM wParam, LPARAM lParam) {
    const auto code = static_cast<INT_PTR>(wParam);
    if (code == static_cast<INT_PTR>(TileNotifyCode::DesktopRightClick) ||
        code == static_cast<INT_PTR>(TileNotifyCode::DesktopLeftClick)) {
        if (session_.ThemeDebugMode) {
            debugSelection_ = -1;
            ui::StatusWindow::SetText(L"Click to select child");
        } else {
            // The program closes the menus and opens the desktop menu; a left click closes groups.
            if (code == static_cast<INT_PTR>(TileNotifyCode::DesktopLeftClick) && theme_.autoclose)
                CloseOtherGroups(nullptr);
            return false;
        }
    } else if (code == static_cast<INT_PTR>(TileNotifyCode::DebugHover)) {
        if (TAppBtn* entry = SelectTileByWindow(reinterpret_cast<HWND>(lParam));
            entry && ui::StatusWindow::IsOpen() && debugSelection_ == -1)
            ui::StatusWindow::SetText(L"NB : " + std::to_wstring(entry->record.NumBtn) + L" StickTo : " +
                                      std::to_wstring(entry->record.Stick2));
    } else if (code >= 1) {
        // A file was dropped on a tile: its icon now comes from its own path.
        if (TAppBtn* entry = SelectTileByWindow(reinterpret_cast<HWND>(wParam))) {
            entry->record.ExtIcon.clear();
            if (entry->record.Stick2Dock)
                RestackMainDock();
        }
    }
    return true;
}

TAppBtn& TileDesk::AddPlugIn(HWND form, const std::wstring& caption, const TileRecord& record, bool place) {
    auto entry = std::make_unique<TAppBtn>();
    entry->record = record;
    entry->PlugInForm = form;
    entry->Caption = caption;
    if (place)
        SetWindowPos(form, nullptr, record.PosX, record.PosY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (OnTop() && record.Stick2Dock && record.Stick2 >= 0)
        desktop::SetWindowOrder(form, 1);
    if (record.Visib)
        ShowWindow(form, SW_SHOWNOACTIVATE);
    tiles_.Entries().push_back(std::move(entry));
    return *tiles_.Entries().back();
}

TAppBtn* TileDesk::FindPlugIn(std::wstring_view caption) {
    for (auto& entry : tiles_.Entries())
        if (entry->IsPlugIn() && base::EqualsIgnoreCase(entry->Caption, caption))
            return entry.get();
    return nullptr;
}

void TileDesk::RemovePlugIn(const TAppBtn& entry) {
    if (CurrentTile == &entry) {
        CurrentTile = nullptr;
        dragging_ = false;
    }
    tiles_.RemoveTile(entry);
}

void TileDesk::ReleaseStuckTo(int n) {
    if (n < 1)
        return; // 0 is the main tile, whose dock stays
    for (auto& entry : tiles_.Entries()) {
        if (entry->record.Stick2 != n)
            continue;
        if (!entry->record.Visib) {
            OpenTile(*entry);
            if (HWND window = entry->Window())
                BringWindowToTop(window);
        }
        entry->record.Stick2 = -1;
        entry->record.Stick2Dock = false;
    }
}

std::vector<int> TileDesk::Numbers() const {
    std::vector<int> numbers;
    for (const auto& entry : tiles_.Entries())
        numbers.push_back(entry->record.NumBtn);
    return numbers;
}

int TileDesk::FreeNumber() const {
    return tiles::FreeTileNumber(tiles_.Entries(), [](const auto& entry) { return entry->record.NumBtn; });
}

} // namespace tiles
