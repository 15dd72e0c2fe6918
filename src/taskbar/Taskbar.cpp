// The running taskbar: the task list (one TWinInfo per task tile), the task tick, the task tiles'
// set-up and mouse presses, the member list of a group and the window menu of the tiles.
#include "taskbar/Taskbar.h"

#include "Composants/LumeBtn.h"
#include "base/Paths.h"
#include "base/IniValues.h"
#include "base/Log.h"
#include "desktop/DesktopWindows.h"
#include "taskbar/TaskLayout.h"
#include "taskbar/TaskWindows.h"
#include "taskbar/Watchdog.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>

namespace taskbar {

namespace {

constexpr wchar_t TaskFormClass[] = L"TTaskTile";
constexpr wchar_t IconByHandle[] = L"icobyhandle";
constexpr COLORREF clFuchsia = RGB(255, 0, 255);
constexpr int ScreenDpi = 96;

// --- Windows parked away -------------------------------------------------------------------
// A minimized task window is moved three screens away; every such move is recorded here, in
// fixed storage, so that the windows can be brought back from anywhere the program ends, the
// crash path included, and copied into the watchdog's block, for a program that is killed.
struct ParkedWindow {
    HWND window;
    LONG left, top; // where it was put
    int dx, dy;     // how far it was moved
};
constexpr std::size_t MaxParked = 1024;
ParkedWindow g_parked[MaxParked];
std::size_t g_parkedCount = 0;

void ForgetParked(HWND window) {
    for (std::size_t i = 0; i < g_parkedCount; ++i) {
        if (g_parked[i].window == window) {
            const ParkedWindow& last = g_parked[g_parkedCount - 1];
            g_parked[i] = last;
            WatchParked(i, last.window, last.left, last.top, last.dx, last.dy);
            WatchParkedCount(--g_parkedCount);
            return;
        }
    }
}

void RecordParked(HWND window, LONG left, LONG top, int dx, int dy) {
    ForgetParked(window);
    if (g_parkedCount < MaxParked) {
        g_parked[g_parkedCount] = ParkedWindow{window, left, top, dx, dy};
        // The entry first, then the count: the watchdog never reads one that is half written.
        WatchParked(g_parkedCount, window, left, top, dx, dy);
        WatchParkedCount(++g_parkedCount);
    }
}

bool OnThisThread(HWND window) {
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// Moves a window by (dx, dy), keeping its size, without waiting for another program.
void MoveWindowBy(HWND window, const RECT& from, int dx, int dy) {
    UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (!OnThisThread(window))
        flags |= SWP_ASYNCWINDOWPOS;
    SetWindowPos(window, nullptr, from.left + dx, from.top + dy, 0, 0, flags);
}

// --- Other programs' windows ------------------------------------------------------------------

std::wstring WindowCaption(HWND window) {
    wchar_t caption[256] = L"";
    GetWindowTextW(window, caption, 256);
    return caption;
}

std::wstring WindowClassName(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring HandleText(HWND window) {
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
}

// A system command; a program that does not answer is not waited for.
void SystemCommand(HWND window, WPARAM command) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_SYSCOMMAND, command, 0, SMTO_ABORTIFHUNG, 2000, &result);
}

// The window's own icon (not ours to destroy); null when it has none or does not answer.
HICON QueryWindowIcon(HWND window, WPARAM which) {
    DWORD_PTR icon = 0;
    if (!SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_ABORTIFHUNG, 500, &icon))
        return nullptr;
    return reinterpret_cast<HICON>(icon);
}

std::wstring ProgramPath(HWND window) {
    try {
        return GetWindowExePath(window);
    } catch (...) {
        return L"";
    }
}

bool Contains(const std::vector<HWND>& list, HWND window) {
    return std::find(list.begin(), list.end(), window) != list.end();
}

// The keys of a mouse message, with Shift and Ctrl as the keyboard holds them now: under Wine a
// program whose window is not the focus is told of no key in its mouse messages, and a press on a
// task tile comes while another program's window has the focus.
ui::ShiftState WithHeldKeys(ui::ShiftState shift) {
    if (GetAsyncKeyState(VK_SHIFT) < 0)
        shift |= ui::ssShift;
    if (GetAsyncKeyState(VK_CONTROL) < 0)
        shift |= ui::ssCtrl;
    return shift;
}

bool NamesFolder(const std::wstring& caption) {
    return (!caption.empty() && caption.back() == L':') || composants::IsFolderPath(caption);
}

SIZE ScreenSize() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The host window of a task tile. It keeps its own rectangle and shown state as the system reports them, so
// that a tick that changes nothing asks the system nothing about the tiles' windows.
class TaskForm : public ui::Form {
  public:
    TaskForm() : ui::Form(Options()) { GetWindowRect(Handle(), &bounds_); }

    const RECT& Rect() const { return bounds_; }
    bool Shown() const { return shown_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_WINDOWPOSCHANGED) {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            GetWindowRect(Handle(), &bounds_);
            if (position->flags & SWP_SHOWWINDOW)
                shown_ = true;
            if (position->flags & SWP_HIDEWINDOW)
                shown_ = false;
        }
        return DefaultHandling(message, wParam, lParam);
    }

  private:
    static ui::FormOptions Options() {
        ui::FormOptions options;
        options.className = TaskFormClass;
        options.borderless = true;
        options.toolWindow = true;
        options.bounds = RECT{0, 0, 120, 48};
        return options;
    }

    RECT bounds_{};
    bool shown_ = false;
};

} // namespace

void ReturnParkedWindowsNow() noexcept {
    for (std::size_t i = 0; i < g_parkedCount; ++i) {
        const ParkedWindow& parked = g_parked[i];
        RECT now{};
        // Only a window still where it was put goes back: one moved since is left where it is.
        if (!IsWindow(parked.window) || !GetWindowRect(parked.window, &now) || now.left != parked.left ||
            now.top != parked.top)
            continue;
        SetWindowPos(parked.window, nullptr, parked.left - parked.dx, parked.top - parked.dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    }
    g_parkedCount = 0;
    // Cleared once they are back: a program killed on the way leaves them to the watchdog, which
    // moves only the windows still where they were put.
    WatchParkedCount(0);
}

// One task tile: the window it stands for (or a group's windows) and the tile on its own window.
struct TWinInfo {
    std::unique_ptr<TaskForm> Form;
    std::wstring ExePath;
    HWND Wnd = nullptr; // null for a group
    bool group = false;
    std::wstring WndClass;
    bool Active = false;
    std::unique_ptr<composants::TLumeBtn> Tile;
    int X = 0, Y = 0;
    std::vector<HWND> Members; // a group's windows
    std::wstring hint;         // a group's name

    ~TWinInfo() {
        if (Form)
            Form->Hide();
        Members.clear();
        Tile.reset();
        Form.reset();
    }
};

struct Taskbar::Impl {
    Impl(Taskbar& owner)
        : bar(owner), host(owner.host_), settings(owner.settings_), tray(owner.host_, owner.settings_) {}

    Taskbar& bar;
    TaskbarHost& host;
    TaskbarSettings& settings;
    SystemTray tray;
    std::vector<std::unique_ptr<TWinInfo>> TaskList;
    std::vector<HWND> WindowList;
    std::vector<std::wstring> captions; // of WindowList's windows, from the same scan
    std::vector<HWND> ownForms;         // the tiles' windows, sorted
    // The task tick: at once (and a few times more while a new window settles) when a window event
    // comes, every 100 ms while the tray's shape is being updated, and otherwise as a slow scan for
    // what the system does not report.
    ui::Timer TimeTask{desktop::WindowScanInterval(), [this] { bar.Tick(); }};
    unsigned tickInterval = desktop::WindowScanInterval();
    ui::Timer soon{EventDelayMs, [this] { SoonTick(); }};
    int settleTicks = 0;
    int holds = 0;
    std::unique_ptr<desktop::WindowEvents> windowEvents;
    bool running = false;
    bool ticking = false;
    std::intptr_t nextTag = 1;
    // A desktop tile made from a task tile is being dragged by that task tile's mouse.
    bool draggingDesktopTile = false;
    const composants::TLumeBtn* dragSource = nullptr;
    ui::PopupMenu appMenu;
    std::intptr_t menuTileTag = 0; // the task tile the window menu was opened on
    // Where an automatic start (OfY -1) put the bar, and for which screen height: the setting itself
    // stays automatic, so that it is saved as the user left it.
    std::optional<int> automaticStartY;
    int automaticForHeight = 0;
    std::optional<RECT> reserved; // the work area last asked of the host

    // Asks the host for the work area the strip leaves, when it changed.
    void ReserveStrip() {
        std::vector<RECT> tiles;
        for (const auto& entry : TaskList)
            if (IsWindowVisible(entry->Form->Handle()))
                tiles.push_back(entry->Form->Rect());
        const std::optional<RECT> area = StripWorkArea(Frame(), tiles);
        if (area.has_value() == reserved.has_value() && (!area || EqualRect(&*area, &*reserved)))
            return;
        reserved = area;
        host.ReserveWorkArea(area);
    }

    static constexpr unsigned EventDelayMs = 10;     // a burst of events makes one tick
    static constexpr unsigned SettleMs = 100;        // the ticks after it, as a new window shows
    static constexpr int SettleTicks = 4;            // ... up to 300 ms after the event
    static constexpr unsigned TrayShapeTickMs = 100; // while the tray's shape steps are under way

    void OnWindowEvent() {
        if (!running)
            return;
        settleTicks = SettleTicks;
        soon.SetInterval(EventDelayMs);
        soon.SetEnabled(true);
    }
    void SoonTick() {
        if (holds > 0) {
            soon.SetEnabled(false); // the hold's end ticks again
            return;
        }
        if (--settleTicks > 0)
            soon.SetInterval(SettleMs);
        else
            soon.SetEnabled(false);
        bar.Tick();
    }
    // After each tick: the pace of the next one.
    void PaceTicks() {
        const unsigned wanted = tray.ShapePending() ? TrayShapeTickMs : desktop::WindowScanInterval();
        if (wanted != tickInterval) {
            tickInterval = wanted;
            TimeTask.SetInterval(wanted);
        }
    }

    // Holds the task tick off while a press is handled or a task is added.
    class TickHold {
      public:
        explicit TickHold(Impl& impl) : impl_(impl) {
            ++impl_.holds;
            impl_.TimeTask.SetEnabled(false);
        }
        ~TickHold() {
            if (--impl_.holds > 0)
                return;
            impl_.TimeTask.SetEnabled(impl_.running);
            // What was pressed has likely changed a window: the ticks come at once.
            impl_.OnWindowEvent();
        }

      private:
        Impl& impl_;
    };

    TWinInfo* FindByTile(const composants::TLumeBtn* tile) {
        for (auto& entry : TaskList)
            if (entry->Tile.get() == tile)
                return entry.get();
        return nullptr;
    }
    TWinInfo* FindByTag(std::intptr_t tag) {
        for (auto& entry : TaskList)
            if (entry->Tile && entry->Tile->Tag == tag)
                return entry.get();
        return nullptr;
    }

    bool IsGroup(const TWinInfo& entry) const { return entry.group; }

    void Repaint(TWinInfo& entry) {
        composants::TLumeBtn& tile = *entry.Tile;
        if (settings.transp) {
            tile.SetBlended(false);
            tile.SetTransForm(true);
        } else {
            tile.Invalidate();
        }
    }

    void SetFontColour(composants::TLumeBtn& tile, COLORREF colour) {
        if (tile.Font().color == colour)
            return;
        composants::TileFont font = tile.Font();
        font.color = colour;
        tile.SetFont(font);
    }

    composants::TileFont TaskFont() const {
        composants::TileFont font;
        LOGFONTW& description = font.description;
        description.lfHeight = -MulDiv(settings.FntSize, ScreenDpi, 72);
        description.lfWeight = settings.FntBold ? FW_BOLD : FW_NORMAL;
        description.lfItalic = settings.FntItal ? TRUE : FALSE;
        description.lfCharSet = DEFAULT_CHARSET;
        wcsncpy_s(description.lfFaceName, LF_FACESIZE, settings.FntName.c_str(), _TRUNCATE);
        font.color = settings.FntCol;
        return font;
    }

    BarFrame Frame() const {
        BarFrame frame;
        frame.OfX = settings.OfX;
        frame.screen = ScreenSize();
        frame.OfY = settings.OfY;
        if (settings.OfY == -1 && automaticStartY && automaticForHeight == frame.screen.cy)
            frame.OfY = *automaticStartY;
        frame.space = settings.space;
        frame.vertical = settings.vertical;
        return frame;
    }

    std::vector<TaskSlot> Slots() const {
        std::vector<TaskSlot> slots;
        slots.reserve(TaskList.size());
        for (const auto& entry : TaskList) {
            const RECT& bounds = entry->Form->Rect();
            slots.push_back({entry->X, entry->Y, bounds.right - bounds.left, bounds.bottom - bounds.top});
        }
        return slots;
    }

    void MoveForm(TWinInfo& entry, int x, int y) {
        entry.X = x;
        entry.Y = y;
        SetWindowPos(entry.Form->Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // --- the tick's passes ---

    void RemoveEntry(std::size_t index) {
        // A task tile that goes while a desktop tile is dragged out of it hears no release: the drag
        // ends here, where the tile is.
        if (draggingDesktopTile && TaskList[index]->Tile.get() == dragSource) {
            draggingDesktopTile = false;
            host.EndDesktopTileDrag(WithHeldKeys(ui::CurrentShiftState()));
        }
        const std::vector<POINT> closed = CloseGap(Slots(), index, Frame());
        TaskList.erase(TaskList.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t i = index; i < TaskList.size(); ++i) {
            TWinInfo& entry = *TaskList[i];
            if (closed[i].x != entry.X || closed[i].y != entry.Y)
                MoveForm(entry, closed[i].x, closed[i].y);
        }
    }

    // A group whose program still has windows: its members that are gone leave it. False when none
    // is left (the group is then gone as well).
    bool PruneGroup(TWinInfo& entry) {
        const std::size_t before = entry.Members.size();
        std::erase_if(entry.Members, [this](HWND member) { return !Contains(WindowList, member); });
        if (entry.Members.size() == before)
            return true;
        composants::TLumeBtn& tile = *entry.Tile;
        if (entry.Members.empty())
            return false;
        if (entry.Members.size() == 1) {
            entry.Wnd = entry.Members.front();
            entry.group = false;
            entry.Members.clear();
            entry.hint.clear();
            tile.SetCaption(WindowCaption(entry.Wnd));
        } else {
            const GroupCaption caption = MakeGroupCaption(entry.Members.size(), tile.Caption());
            entry.hint = caption.hint;
            tile.SetCaption(caption.caption);
        }
        Repaint(entry);
        return true;
    }

    void RemovalPass() {
        std::vector<std::pair<HWND, std::wstring>> paths; // looked up once per pass
        auto pathOf = [&paths](HWND window) -> const std::wstring& {
            for (const auto& known : paths)
                if (known.first == window)
                    return known.second;
            paths.emplace_back(window, ProgramPath(window));
            return paths.back().second;
        };
        for (std::size_t i = 0; i < TaskList.size();) {
            TWinInfo& entry = *TaskList[i];
            bool present = entry.Wnd && Contains(WindowList, entry.Wnd);
            if (!present && settings.grouptask && IsGroup(entry)) {
                for (HWND window : WindowList) {
                    if (pathOf(window) == entry.ExePath) {
                        present = PruneGroup(entry);
                        break;
                    }
                }
            }
            if (present) {
                ++i;
                continue;
            }
            RemoveEntry(i);
            i = 0;
        }
    }

    bool Known(HWND window) const {
        for (const auto& entry : TaskList) {
            if (entry->Wnd == window)
                return true;
            if (settings.grouptask && Contains(entry->Members, window))
                return true;
        }
        return false;
    }

    void AdditionPass() {
        const std::vector<HWND> windows = WindowList; // AddTask may not change it, but be safe
        for (HWND window : windows)
            if (!Known(window))
                AddTask(window);
    }

    void CaptionPass() {
        for (auto& entryPtr : TaskList) {
            TWinInfo& entry = *entryPtr;
            if (IsGroup(entry) || !entry.Wnd)
                continue;
            const auto listed = std::find(WindowList.begin(), WindowList.end(), entry.Wnd);
            if (listed == WindowList.end())
                continue;
            const std::wstring& caption = captions[static_cast<std::size_t>(listed - WindowList.begin())];
            composants::TLumeBtn& tile = *entry.Tile;
            if (caption == tile.Caption())
                continue;
            tile.SetCaption(caption);
            if (entry.WndClass == L"CabinetWClass" || entry.WndClass == L"IEFrame") {
                if (HICON icon = QueryWindowIcon(entry.Wnd, settings.icosize >= 1 ? ICON_BIG : ICON_SMALL)) {
                    tile.SetIconHandle(icon);
                    tile.SetIconPath(IconByHandle);
                } else {
                    tile.SetIconPath(ProgramPath(entry.Wnd));
                }
            }
            Repaint(entry);
        }
    }

    void Unblend(composants::TLumeBtn& tile) {
        if (settings.blend && tile.Blended())
            tile.SetBlended(false);
    }
    void Blend(composants::TLumeBtn& tile) {
        if (settings.blend && !tile.Blended())
            tile.SetBlended(true);
    }
    // The texture of a tile that is or is no longer the active one.
    void Retexture(TWinInfo& entry, const std::wstring& texture, COLORREF fontColour) {
        composants::TLumeBtn& tile = *entry.Tile;
        if (texture.empty() || texture == tile.Texture())
            return;
        tile.ForgetMouseIn();
        SetFontColour(tile, fontColour);
        tile.SetTexture(texture);
        Repaint(entry);
    }

    // The active mark against the foreground window; windows just minimized are parked three
    // screens away, windows found that far away are brought back.
    void ActivePass(HWND foreground) {
        std::optional<SIZE> screenSize; // asked for only when a window moves
        auto screen = [&screenSize]() {
            if (!screenSize)
                screenSize = ScreenSize();
            return *screenSize;
        };
        for (auto& entryPtr : TaskList) {
            TWinInfo& entry = *entryPtr;
            composants::TLumeBtn& tile = *entry.Tile;
            if (IsGroup(entry)) {
                if (foreground && Contains(entry.Members, foreground)) {
                    Blend(tile);
                    Retexture(entry, settings.ActiveText, settings.FntColH);
                } else {
                    Unblend(tile);
                    Retexture(entry, settings.Texture, settings.FntCol);
                }
                continue;
            }
            const bool minimized = entry.Wnd && IsIconic(entry.Wnd);
            if (entry.Wnd && entry.Wnd == foreground && !minimized) {
                SetFontColour(tile, settings.FntColH);
                entry.Active = true;
                Blend(tile);
                Retexture(entry, settings.ActiveText, settings.FntColH);
                continue;
            }
            SetFontColour(tile, settings.FntCol);
            if (!entry.Active)
                continue;
            if (minimized) {
                // Just minimized: its frame goes three screens away.
                RECT at{};
                if (GetWindowRect(entry.Wnd, &at) && at.left < 3 * screen().cx) {
                    MoveWindowBy(entry.Wnd, at, 3 * screen().cx, 3 * screen().cy);
                    RecordParked(entry.Wnd, at.left + 3 * screen().cx, at.top + 3 * screen().cy,
                                 3 * screen().cx, 3 * screen().cy);
                    StartWatchdog(nullptr, false);
                }
                entry.Active = false;
                Unblend(tile);
                Retexture(entry, settings.Texture, settings.FntCol);
                if (settings.caption && !tile.ShowCaption()) {
                    tile.SetShowCaption(true);
                    if (settings.transp)
                        Repaint(entry);
                    else if (settings.Texture.empty())
                        tile.Invalidate();
                }
                continue;
            }
            // It lost the focus, unless one of its own windows (a dialog) has it.
            if (foreground && GetWindow(foreground, GW_OWNER) == entry.Wnd)
                continue;
            RECT at{};
            if (entry.Wnd && GetWindowRect(entry.Wnd, &at) && at.left - 3 * screen().cx > 0) {
                MoveWindowBy(entry.Wnd, at, -3 * screen().cx, -3 * screen().cy);
                ForgetParked(entry.Wnd);
            }
            entry.Active = false;
            Unblend(tile);
            Retexture(entry, settings.Texture, settings.FntCol);
        }
    }

    void FitWidthPass() {
        if (TaskList.empty())
            return;
        const WidthFit fit = FitWidths(Slots(), settings.taskstop - settings.OfX, settings.space,
                                       TaskList.back()->Tile->IconSize(), settings.MaxTaskW);
        if (fit.groupingOn)
            settings.grouptask = true;
        for (std::size_t i = 0; i < fit.tiles.size() && i < TaskList.size(); ++i) {
            TWinInfo& entry = *TaskList[i];
            const TaskSlot& slot = fit.tiles[i];
            entry.Tile->SetDesiredWidth(slot.width);
            if (slot.x != entry.X)
                MoveForm(entry, slot.x, entry.Y);
        }
    }

    void ShowForms() {
        for (auto& entry : TaskList) {
            if (entry->Form->Shown())
                continue;
            entry->Tile->UpdateFace(); // shaped while hidden
            entry->Form->Show(false);
        }
    }

    // --- adding a window ---

    void AddTask(HWND window);
    void SetUpTile(TWinInfo& entry);
    void AttachHandlers(composants::TLumeBtn& tile);

    // --- presses and menus ---

    void TaskMouseDown(composants::TLumeBtn& sender, ui::ShiftState shift);
    void ShowTaskList(TWinInfo& entry);
    void MakeDesktopTile(TWinInfo& entry);
    void OpenAppMenu(composants::TLumeBtn& sender, POINT at);
    void GestionFen(int tag, std::intptr_t tileTag);
};

void Taskbar::Impl::AddTask(HWND window) {
    TickHold hold(*this);
    const std::wstring exePath = ProgramPath(window);
    if (settings.grouptask) {
        for (auto& entryPtr : TaskList) {
            TWinInfo& entry = *entryPtr;
            if (entry.ExePath != exePath)
                continue;
            composants::TLumeBtn& tile = *entry.Tile;
            if (!IsGroup(entry)) {
                entry.Members = {entry.Wnd};
                const std::wstring name = GroupName(exePath, WindowCaption(window));
                entry.hint = name;
                tile.SetCaption(name);
                entry.Wnd = nullptr;
                entry.group = true;
            }
            if (!Contains(entry.Members, window)) {
                entry.Members.push_back(window);
                const GroupCaption caption = MakeGroupCaption(entry.Members.size(), tile.Caption());
                entry.hint = caption.hint;
                tile.SetCaption(caption.caption);
                Repaint(entry);
            }
            return;
        }
    }

    auto entry = std::make_unique<TWinInfo>();
    entry->Wnd = window;
    entry->ExePath = exePath;
    entry->Form = std::make_unique<TaskForm>();
    entry->Tile = std::make_unique<composants::TLumeBtn>(entry->Form->Handle());
    composants::TLumeBtn& tile = *entry->Tile;
    tile.SetBtType(composants::btTask);
    tile.SetCaption(WindowCaption(window));
    entry->WndClass = WindowClassName(window);
    entry->Active = !IsIconic(window);
    SetUpTile(*entry);

    // The start point, repaired for this tile's size, and the new tile's place on the bar.
    const RECT bounds = entry->Form->Rect();
    const SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    const POINT start = RepairStartPoint(Frame(), size, host.RecordedResolution());
    settings.OfX = start.x;
    if (settings.OfY == -1) {
        automaticStartY = start.y;
        automaticForHeight = ScreenSize().cy;
    } else
        settings.OfY = start.y;
    const NewTaskPlace place = PlaceNewTask(Frame(), Slots(), settings.MaxTaskW);
    tile.SetDesiredWidth(place.desiredWidth);
    tile.Tag = nextTag++;
    MoveForm(*entry, place.x, place.y);
    tile.SetTransForm(settings.transp);
    const std::size_t index = std::min(place.index, TaskList.size());
    TaskList.insert(TaskList.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

void Taskbar::Impl::SetUpTile(TWinInfo& entry) {
    composants::TLumeBtn& tile = *entry.Tile;
    // 1. Offsets, caption and its effects, the stretchable section.
    tile.OffsetX = settings.ico_ofx;
    tile.OffsetY = settings.ico_ofy;
    tile.SetOffsetYT(settings.cap_ofy);
    tile.SetNoCaption(!settings.caption);
    tile.SetShowCaption(settings.caption);
    tile.SetOutlineColor(settings.OutColor);
    tile.SetOutlined(settings.outline);
    tile.SetShadowVal(static_cast<std::uint8_t>(settings.shval));
    tile.SetShadow(settings.shadow);
    tile.SX1 = settings.task_x1;
    tile.SX2 = settings.task_x2;
    tile.MaxTextW = settings.MaxTextW;
    tile.ShadowCol = host.ShadowColour();
    // 2. Textures that exist, and the desktop tiles' hover option.
    tile.SetTexture(base::FileExists(settings.Texture) ? settings.Texture : L"");
    tile.SetHoverTexture(base::FileExists(settings.HoverText) ? settings.HoverText : L"");
    tile.SetHover(host.TileHover());
    // 3. Border, handlers, icon size.
    tile.SetBorder(settings.border);
    AttachHandlers(tile);
    tile.SetIconSize(settings.IconEdge());
    // 4. The icon: the one the user gave the program, else the window's own, else the program's.
    std::optional<std::wstring> assigned;
    try {
        assigned = AssignedTaskIcon(host.ThemeFolder(), entry.ExePath);
    } catch (...) {
    }
    if (assigned) {
        tile.SetIconPath(*assigned);
    } else {
        HICON icon = nullptr;
        const bool askBig =
            settings.icosize == 1 ||
            (settings.icosize > 1 && (entry.WndClass == L"#32770" || entry.WndClass == L"CabinetWClass"));
        if (askBig)
            icon = QueryWindowIcon(entry.Wnd, ICON_BIG);
        else if (settings.icosize == 0)
            icon = QueryWindowIcon(entry.Wnd, ICON_SMALL);
        if (icon) {
            tile.SetIconHandle(icon);
            tile.SetIconPath(IconByHandle);
        } else {
            tile.SetIconPath(entry.ExePath);
        }
    }
    // 5. Colour and font.
    tile.SetColor(settings.transp && tile.Texture().empty() ? clFuchsia : settings.Color);
    tile.SetFont(TaskFont());
    // 6. On its window, which takes its size; files may be dropped on it.
    SetWindowPos(tile.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DragAcceptFiles(tile.Handle(), TRUE);
    tile.SetSizeToIcon(false);
    tile.AdjustSize();
}

void Taskbar::Impl::AttachHandlers(composants::TLumeBtn& tile) {
    composants::TLumeBtn* sender = &tile;
    tile.Mouse().down = [this, sender](ui::MouseButton, ui::ShiftState shift, int, int) {
        TaskMouseDown(*sender, WithHeldKeys(shift));
    };
    tile.Mouse().move = [this](ui::ShiftState shift, int, int) {
        if (draggingDesktopTile)
            host.DragDesktopTile(WithHeldKeys(shift));
    };
    tile.Mouse().up = [this](ui::MouseButton, ui::ShiftState shift, int, int) {
        if (!draggingDesktopTile)
            return;
        draggingDesktopTile = false;
        host.EndDesktopTileDrag(WithHeldKeys(shift));
    };
    tile.Mouse().contextMenu = [this, sender](POINT at, bool) { OpenAppMenu(*sender, at); };
}

void Taskbar::Impl::TaskMouseDown(composants::TLumeBtn& sender, ui::ShiftState shift) {
    TickHold hold(*this);
    TWinInfo* found = FindByTile(&sender);
    if (!found)
        return;
    TWinInfo& entry = *found;
    TaskPressState state;
    state.group = settings.grouptask && IsGroup(entry);
    if (IsGroup(entry) && !state.group && shift != (ui::ssShift | ui::ssLeft))
        return; // a group left from when grouping was on has no window of its own
    state.minimized = entry.Wnd && IsIconic(entry.Wnd);
    state.active = entry.Active;
    state.menusVisible = host.MenusVisible();
    for (HWND member : entry.Members)
        state.memberMinimized = state.memberMinimized || IsIconic(member);

    switch (DecideTaskPress(shift, state)) {
    case TaskPress::ShowList:
        ShowTaskList(entry);
        break;
    case TaskPress::CloseMenus:
        host.CloseAllMenus();
        break;
    case TaskPress::Restore:
        ReleaseCapture();
        SystemCommand(entry.Wnd, SC_RESTORE);
        SetForegroundWindow(entry.Wnd);
        entry.Active = true;
        Repaint(entry);
        break;
    case TaskPress::Minimize:
        SystemCommand(entry.Wnd, SC_MINIMIZE);
        break;
    case TaskPress::Activate:
        ReleaseCapture();
        SetForegroundWindow(entry.Wnd);
        break;
    case TaskPress::Close:
        ReleaseCapture();
        CloseTopWindow(entry.Wnd);
        break;
    case TaskPress::DesktopTile:
        MakeDesktopTile(entry);
        break;
    case TaskPress::RestoreMembers:
    case TaskPress::MinimizeMembers: {
        const WPARAM command =
            DecideTaskPress(shift, state) == TaskPress::RestoreMembers ? SC_RESTORE : SC_MINIMIZE;
        const std::vector<HWND> members = entry.Members;
        for (HWND member : members)
            SystemCommand(member, command);
        host.HideMenus();
        break;
    }
    case TaskPress::HideMenus:
        host.HideMenus();
        break;
    case TaskPress::Nothing:
        break;
    }
}

void Taskbar::Impl::ShowTaskList(TWinInfo& entry) {
    if (host.MenusVisible())
        host.CloseAllMenus();
    if (entry.Members.empty())
        return;
    std::wstring initText = L"TQ/TASK";
    for (HWND member : entry.Members)
        initText += L"," + HandleText(member);
    const bool browse = GetAsyncKeyState(VK_CONTROL) < 0;
    host.OpenTaskList(initText, browse, entry.Form->Rect());
}

void Taskbar::Impl::MakeDesktopTile(TWinInfo& entry) {
    composants::TLumeBtn& tile = *entry.Tile;
    const std::wstring caption = tile.Caption();
    const HWND program =
        IsGroup(entry) ? (entry.Members.empty() ? nullptr : entry.Members.front()) : entry.Wnd;
    DesktopTileFromTask seed;
    if (tile.IconPath() != IconByHandle) {
        seed.icon = tile.IconPath();
        seed.path = NamesFolder(caption) ? caption : ProgramPath(program);
    } else {
        seed.icon = NamesFolder(caption) ? caption : ProgramPath(program);
        seed.path = seed.icon;
    }
    seed.caption = caption;
    seed.position = POINT{entry.X, entry.Y};
    // The colour the tile shows, never the key colour a transparent tile is drawn with (a
    // transparent task tile without texture is all key colour: the bar's colour stands in).
    seed.color = tile.OpaqueColor() == clFuchsia ? settings.Color : tile.OpaqueColor();
    seed.border = tile.Border();
    seed.sizeToIcon = tile.SizeToIcon();
    seed.bold = tile.Font().description.lfWeight >= FW_BOLD;
    seed.italic = tile.Font().description.lfItalic != 0;
    draggingDesktopTile = true;
    dragSource = &tile;
    host.StartDesktopTileFromTask(seed);
}

void Taskbar::Impl::OpenAppMenu(composants::TLumeBtn& sender, POINT at) {
    // The menu runs its own message loop: the tick waits, so that no tile goes meanwhile.
    TickHold hold(*this);
    menuTileTag = sender.Tag;
    appMenu.Clear();
    for (const AppMenuItem& item : AppMenuItems()) {
        ui::MenuItem menuItem;
        menuItem.name = item.name;
        menuItem.caption = item.caption;
        menuItem.tag = item.tag;
        if (item.tag != 0)
            menuItem.onClick = [this](ui::MenuItem& chosen) {
                GestionFen(static_cast<int>(chosen.tag), menuTileTag);
            };
        appMenu.Add(std::move(menuItem));
    }
    appMenu.SetLook(host.OwnMenuLook());
    appMenu.Popup(host.MainWindow(), at.x, at.y);
}

void Taskbar::Impl::GestionFen(int tag, std::intptr_t tileTag) {
    TWinInfo* entry = FindByTag(tileTag);
    if (tag == 6) {
        if (entry && entry->Wnd)
            CloseTopWindow(entry->Wnd);
        return;
    }
    if (tag >= 1 && tag <= 3 && settings.grouptask && entry && !entry->Members.empty()) {
        const std::vector<HWND> members = entry->Members;
        for (HWND member : members) {
            if (tag == 1)
                SystemCommand(member, SC_MINIMIZE);
            else if (tag == 2)
                SystemCommand(member, SC_RESTORE);
            else
                CloseTopWindow(member);
        }
        return;
    }
    switch (tag) {
    case 1:
        AllWindowsCommand(AllWindows::Minimize);
        break;
    case 2:
        AllWindowsCommand(AllWindows::Restore);
        break;
    case 3:
        AllWindowsCommand(AllWindows::Close);
        break;
    case 4:
        TileWindows(nullptr, MDITILE_HORIZONTAL, nullptr, 0, nullptr);
        break;
    case 5:
        TileWindows(nullptr, MDITILE_VERTICAL, nullptr, 0, nullptr);
        break;
    default:
        break;
    }
}

// --- Taskbar ----------------------------------------------------------------------------------

Taskbar::Taskbar(TaskbarHost& host) : host_(host), impl_(std::make_unique<Impl>(*this)) {}

Taskbar::~Taskbar() {
    if (impl_->running)
        Stop();
    else
        ReturnParkedWindowsNow();
}

std::optional<std::wstring> Taskbar::LoadSettings(const std::wstring& themeFolder, SIZE screen) {
    settings_ = DefaultTaskbarSettings(screen);
    settingsReadInPart_ = false;
    try {
        LitTaskbarConfig(themeFolder, screen, settings_);
    } catch (const base::ConversionError& error) {
        // The keys before the bad value are read, the others keep their defaults.
        settingsReadInPart_ = true;
        return error.Message();
    }
    return std::nullopt;
}

bool Taskbar::SaveSettings(const std::wstring& themeFolder, int screenWidth) const {
    if (settingsReadInPart_) {
        base::Log(TaskbarFile(themeFolder) + L" not saved: it could not be read whole");
        return false;
    }
    // The tray window is where the tray was put only once it was taken; until then the settings
    // keep their own place.
    const POINT tray =
        impl_->tray.Embedded() ? impl_->tray.TrayWindowPosition() : POINT{-settings_.trayx, settings_.trayy};
    return SavTaskbarConfig(themeFolder, settings_, tray, screenWidth);
}

void Taskbar::Start() {
    OpenWatchBlock();
    impl_->tray.Start();
    impl_->running = true;
    impl_->TimeTask.SetEnabled(true);
    impl_->windowEvents =
        std::make_unique<desktop::WindowEvents>([this](DWORD, HWND) { impl_->OnWindowEvent(); });
    impl_->OnWindowEvent(); // the first tick at once
}

void Taskbar::Stop() {
    impl_->windowEvents.reset();
    impl_->soon.SetEnabled(false);
    impl_->TimeTask.SetEnabled(false);
    impl_->running = false;
    if (impl_->reserved) {
        impl_->reserved.reset();
        host_.ReserveWorkArea(std::nullopt);
    }
    impl_->draggingDesktopTile = false;
    impl_->tray.Stop();
    ReturnParkedWindowsNow();
    StopWatchdog();
    // ClearTasks: from the last to the first.
    while (!impl_->TaskList.empty())
        impl_->TaskList.pop_back();
    impl_->WindowList.clear();
}

bool Taskbar::Running() const {
    return impl_->running;
}

void Taskbar::Tick() {
    Impl& impl = *impl_;
    if (!impl.running || impl.ticking)
        return;
    impl.ticking = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{impl.ticking};

    impl.tray.PositionWatch();
    // The tiles' own windows are tool windows, never tasks: the scan passes them over.
    impl.ownForms.clear();
    for (const auto& entry : impl.TaskList)
        impl.ownForms.push_back(entry->Form->Handle());
    std::sort(impl.ownForms.begin(), impl.ownForms.end());
    if (ScanTaskWindows(impl.WindowList, &impl.captions, &impl.ownForms)) {
        impl.RemovalPass();
        impl.AdditionPass();
    }
    impl.CaptionPass();
    // Nothing in the tick changes the foreground window: it is read once, for the active mark and
    // for LastForegroundWindow.
    const HWND foreground = GetForegroundWindow();
    impl.ActivePass(foreground);
    if (!settings_.vertical)
        impl.FitWidthPass();
    impl.ShowForms();
    impl.ReserveStrip();
    lastForeground_ = foreground;
    impl.PaceTicks();
}

void Taskbar::ToggleTray() {
    impl_->tray.ToggleTray();
}

void Taskbar::PlaceTrayIcons() {
    impl_->tray.PlaceIcons();
}

void Taskbar::OnTaskbarCreated() {
    impl_->tray.OnTaskbarCreated();
}

void Taskbar::OnTaskTileDrop(std::intptr_t tag) {
    if (host_.DialogOpen())
        return;
    TWinInfo* entry = impl_->FindByTag(tag);
    if (!entry)
        return;
    try {
        AssignTaskIcon(host_.ThemeFolder(), entry->Tile->IconPath(), entry->WndClass, entry->ExePath);
    } catch (...) {
    }
    impl_->Repaint(*entry);
    host_.SaveAppsReporting();
}

std::vector<TaskView> Taskbar::Tasks() const {
    std::vector<TaskView> views;
    for (const auto& entry : impl_->TaskList) {
        TaskView view;
        view.window = entry->Wnd;
        view.members = entry->Members;
        view.form = entry->Form->Handle();
        view.caption = entry->Tile->Caption();
        view.hint = entry->hint;
        view.exePath = entry->ExePath;
        view.position = POINT{entry->X, entry->Y};
        view.active = entry->group ? Contains(entry->Members, lastForeground_) : entry->Active;
        view.tag = entry->Tile->Tag;
        views.push_back(std::move(view));
    }
    return views;
}

void Taskbar::WindowCommand(int tag, std::intptr_t tileTag) {
    impl_->GestionFen(tag, tileTag);
}

HWND Taskbar::TrayForm() const {
    return impl_->tray.TrayForm();
}

} // namespace taskbar
