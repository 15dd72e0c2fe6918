// The monitor's window layer: creation, the timer tick, painting, the mouse, dropped files, the
// menu and the stepped "Defrag Memory" run.
#include "plugins/rescpu/ResourceMonitor.h"

#include "Composants/Skin.h"
#include "base/Paths.h"
#include "base/PictureFiles.h"
#include "base/Text.h"
#include "plugins/rescpu/MonitorMenu.h"
#include "ui/WindowClass.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <stdexcept>

namespace rescpu {

namespace {

constexpr wchar_t formClass[] = L"TQResCPUForm";
constexpr wchar_t controlClass[] = L"TLumeStat";
constexpr UINT_PTR sampleTimer = 1;
constexpr UINT_PTR defragTimer = 2;
constexpr int startSize = 64;
// One megabyte, the unit in which DefragBlockCount and DefragPercent count.
constexpr SIZE_T defragBlockBytes = 1 << 20;
// One defrag step takes blocks for about this long before the message loop runs again.
constexpr DWORD defragSliceMs = 30;

// Null until WM_NCCREATE has stored the pointer; the control's slot is cleared again at
// WM_NCDESTROY.
ResourceMonitor* MonitorOf(HWND window) {
    return reinterpret_cast<ResourceMonitor*>(GetWindowLongPtrW(window, 0));
}

void RegisterClasses(WNDPROC formProcedure, WNDPROC controlProcedure) {
    WNDCLASSEXW form{};
    form.lpfnWndProc = formProcedure;
    // Room for the monitor pointer that MonitorOf reads at offset 0. The control's class is copied
    // from this one and gets the same room.
    form.cbWndExtra = sizeof(void*);
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = formClass;
    WNDCLASSEXW control = form;
    control.lpfnWndProc = controlProcedure;
    // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, so a double
    // click opens the system properties once, not twice.
    control.style = CS_DBLCLKS;
    control.lpszClassName = controlClass;
    if (!ui::RegisterWindowClass(form) || !ui::RegisterWindowClass(control))
        throw std::runtime_error("window classes");
}

// A class cannot be unregistered while a window of it exists, so both windows have to be destroyed
// before this call.
void UnregisterClasses() {
    UnregisterClassW(controlClass, ui::CodeModule());
    UnregisterClassW(formClass, ui::CodeModule());
}

// The canvas points into the bitmap and owns nothing, so it must not outlive the bitmap or its
// replacement. For an empty bitmap it has size zero, and its Set then does nothing.
Canvas CanvasOf(ui::DibBitmap& bitmap) {
    if (bitmap.Empty())
        return {};
    return {bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride()};
}

CpuTimes ReadCpuTimes() {
    FILETIME idle{}, kernel{}, user{};
    // The zeros returned on failure have an idle time of 0, which CpuLoadMeter takes as a reading
    // without a figure.
    if (!GetSystemTimes(&idle, &kernel, &user))
        return {};
    auto value = [](const FILETIME& time) {
        return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return {value(idle), value(kernel), value(user)};
}

std::optional<MEMORYSTATUSEX> MemoryStatus() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure carries its own size.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return status;
}

// TILESCAPE_MACHINE_READINGS, when set, gives readings in place of the machine's own, read again
// at each tick: "cpu=50 memory=1 swap=100" (percent; a part left out reads the machine, see
// ParseSetReadings). Tests set it to see the bars and the hint at known figures.
SetReadings SetReadingsFromEnvironment() {
    wchar_t value[256] = {};
    const DWORD length = GetEnvironmentVariableW(L"TILESCAPE_MACHINE_READINGS", value, 256);
    // Zero means unset or empty. When the text does not fit, the call returns the size it needs,
    // so a length of 256 or more means the buffer holds no usable text.
    if (length == 0 || length >= 256)
        return {};
    return ParseSetReadings(std::wstring_view(value, length));
}

void DrawCentredText(HDC dc, HFONT font, COLORREF colour, RECT area, const std::wstring& text) {
    ui::SelectedObject selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

ResourceMonitor::ResourceMonitor(HMODULE module) : module_(module), store_(module) {
    RegisterClasses(&FormProcedure, &ControlProcedure);
    // The last argument reaches FormProcedure in WM_NCCREATE, where it is stored in the window.
    // The form must exist before the control, which is its child.
    form_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, formClass, L"TileCPURes", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                startSize, startSize, nullptr, nullptr, ui::CodeModule(), this));
    if (!form_)
        throw std::runtime_error("form");
    // While this call runs control_ is still unset, so ControlProcedure passes the creation
    // messages to the default handling and no method meets a half-built monitor.
    control_.reset(CreateWindowExW(0, controlClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, startSize, startSize,
                                   form_.get(), nullptr, ui::CodeModule(), this));
    if (!control_)
        throw std::runtime_error("control");
    // Ties the control to its form by handle; the destructor removes the property before the
    // window goes.
    SetPropW(control_.get(), TSPLUGIN_TAG_PROPERTY, reinterpret_cast<HANDLE>(form_.get()));
    DragAcceptFiles(control_.get(), TRUE);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, form_.get(), nullptr, ui::CodeModule(),
                                   nullptr));
    // The monitor works without a tooltip, so a failure here is not an error.
    if (tooltip_) {
        TTTOOLINFOW tool{};
        // The size without the structure's last field, which version 5 of the common controls also
        // accepts.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // The tool is named by window handle rather than by a rectangle, and the tooltip watches
        // the control's mouse messages by itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = form_.get();
        tool.uId = reinterpret_cast<UINT_PTR>(control_.get());
        // The text is asked for through a notification to the form, which FormProcedure answers
        // from hint_.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // Setting a maximum width is what makes a tooltip honour line breaks; without it the hint
        // would be a single line.
        SendMessageW(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
    }
    // Makes the bitmaps first, because FillSettings ends in a repaint that draws into them.
    Resize(startSize, startSize);
    UpdateFont();
    FillSettings();
}

ResourceMonitor::~ResourceMonitor() {
    if (control_) {
        KillTimer(control_.get(), sampleTimer);
        KillTimer(control_.get(), defragTimer);
        RemovePropW(control_.get(), TSPLUGIN_TAG_PROPERTY);
    }
    // Runs while the control still exists and frees the blocks of a run that was cut short.
    EndDefrag();
    // Destroying the form would also destroy its child and the tooltip it owns, so these two go
    // first and their handles are not destroyed a second time. The classes follow once no window
    // uses them.
    tooltip_.reset();
    control_.reset();
    form_.reset();
    UnregisterClasses();
}

std::wstring ResourceMonitor::TexturePath() const {
    // A theme names its own pictures by their place in the theme folder.
    const std::wstring& texture = settings_.texture;
    // A drive letter or a leading double backslash counts as absolute; a single leading backslash
    // does not and is joined to the theme folder.
    const bool absolute =
        texture.size() >= 2 && (texture[1] == L':' || (texture[0] == L'\\' && texture[1] == L'\\'));
    if (absolute || texture.empty())
        return texture;
    wchar_t themeFolder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"TLXSCPATH", themeFolder, MAX_PATH);
    // Without a usable theme folder the name is returned as it is, relative to the current
    // directory.
    if (length == 0 || length >= MAX_PATH)
        return texture;
    std::wstring folder(themeFolder, length);
    // The length is above zero here, so back() has a character to look at.
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + texture;
}

void ResourceMonitor::FillSettings() {
    // Reading goes into a copy, so an exception on the way leaves the settings in force untouched.
    MonitorSettings next = settings_;
    ReadSettings([this](const wchar_t* key) { return store_.Read(SettingsSection, key); }, next);
    const std::wstring texture = next.texture;
    const bool fast = next.fast;
    // The current texture and speed are put back so that their setters make the change: SetTexture
    // does nothing when the name equals the one in settings_. Transparency is not part of a reload
    // and keeps its present value.
    next.texture = settings_.texture;
    next.fast = settings_.fast;
    next.transparent = settings_.transparent;
    settings_ = next;
    UpdateFont();
    SetFast(fast);
    // A changed texture can resize the monitor and switch transparency off when its file cannot be
    // used.
    SetTexture(texture);
    // Needed even after the setters, since SetTexture returns without drawing when the name has
    // not changed.
    Repaint();
}

void ResourceMonitor::SaveSettings() {
    // Sampling stops before the settings are written, and the hint turns to INACTIVE.
    SetStart(false);
    WriteSettings(
        [this](const wchar_t* key, const std::wstring& value) { store_.Write(SettingsSection, key, value); },
        settings_);
}

void ResourceMonitor::FitForm() {
    RECT control{};
    GetWindowRect(control_.get(), &control);
    // The form takes over the control's size and keeps its place, its position in the window order
    // and the activation.
    SetWindowPos(form_.get(), nullptr, 0, 0, control.right - control.left, control.bottom - control.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ResourceMonitor::ApplyStoredTransparency() {
    SetTransparent(
        ReadTransparency([this](const wchar_t* key) { return store_.Read(SettingsSection, key); }));
}

void ResourceMonitor::Resize(int width, int height) {
    // The control is sized first because FitForm copies its size to the form.
    SetWindowPos(control_.get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitForm();
    // Both bitmaps are always made with the same size; ComposeFrame copies rows from one to the
    // other and relies on that. The new frame has no picture until the next ComposeFrame.
    background_ = ui::DibBitmap(width, height);
    frame_ = ui::DibBitmap(width, height);
    RenderFace();
}

void ResourceMonitor::UpdateFont() {
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height rather than the cell height. Size 6 at 96
    // dots per inch gives 6 * 96 / 72 = 8, so -8.
    const int height = -MulDiv(settings_.fontSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    LOGFONTW description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    // The structure was zeroed, so leaving the last character alone keeps the name terminated;
    // longer names are cut to 31 characters.
    wcsncpy(description.lfFaceName, settings_.fontName.c_str(), LF_FACESIZE - 1);
    font_.reset(CreateFontIndirectW(&description));
}

void ResourceMonitor::RenderFace() {
    if (background_.Empty())
        return;
    HDC dc = background_.Dc();
    const int width = background_.Width(), height = background_.Height();
    if (!texture_.Empty()) {
        // This mode drops or repeats pixels instead of blending them, so the key colour in a
        // texture stays exact and can still be recognised when the window shape is made.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, width, height, texture_.Dc(), 0, 0, texture_.Width(), texture_.Height(),
                   SRCCOPY);
        return;
    }
    RECT all{0, 0, width, height};
    ui::UniqueBrush silver(CreateSolidBrush(RGB(192, 192, 192)));
    FillRect(dc, &all, silver.get());
    Canvas canvas = CanvasOf(background_);
    // A raised edge: white along the top, black along the bottom. It is drawn after the fill,
    // which would otherwise cover it.
    for (int x = 0; x < width; ++x) {
        canvas.Set(x, 0, RGB(255, 255, 255));
        canvas.Set(x, height - 1, RGB(0, 0, 0));
    }
    for (int y = 0; y < height; ++y) {
        // The corners are settled here: bottom left stays black and top right stays white, so the
        // side columns do not undo the rows drawn before.
        canvas.Set(0, y, y == height - 1 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        canvas.Set(width - 1, y, y == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
}

void ResourceMonitor::ComposeFrame() {
    if (frame_.Empty() || background_.Empty())
        return;
    Canvas canvas = CanvasOf(frame_);
    const Canvas face = CanvasOf(background_);
    // Each frame starts from a fresh copy of the face, which wipes the bars, graph and text of the
    // last one.
    for (int y = 0; y < canvas.height; ++y)
        std::memcpy(canvas.bits + std::ptrdiff_t(y) * canvas.stride,
                    face.bits + std::ptrdiff_t(y) * face.stride, static_cast<size_t>(canvas.width) * 4);
    // The references point into settings_, so these entries are good for this call alone.
    struct Bar {
        int bit;
        std::optional<int> figure;
        const Area& area;
        bool vertical;
        const Gradient& gradient;
    };
    const std::optional<int> memory =
        sample_.memory ? std::optional<int>(sample_.memory->Percent()) : std::optional<int>();
    const std::optional<int> swap =
        sample_.swap ? std::optional<int>(sample_.swap->Percent()) : std::optional<int>();
    const Bar bars[] = {
        {ViewCpuBar, sample_.cpu, settings_.cpuArea, settings_.verticalCpu, settings_.cpu},
        {ViewMemoryBar, memory, settings_.memoryArea, settings_.verticalMemory, settings_.memory},
        {ViewSwapBar, swap, settings_.swapArea, settings_.verticalSwap, settings_.swap},
    };
    // A part that has no figure yet is drawn at 0 percent, which leaves its bar empty.
    for (const Bar& bar : bars)
        if (settings_.view & bar.bit)
            DrawBar(canvas, bar.area, bar.vertical, bar.gradient, bar.figure.value_or(0));
    if (settings_.view & ViewGraph)
        graph_.DrawOnto(canvas, settings_.graphArea.x, settings_.graphArea.y);
    if (!settings_.percent)
        return;
    // The figures need a second pass after the graph, so that neither a bar nor the graph covers a
    // text that overlaps it.
    for (const Bar& bar : bars) {
        if (!(settings_.view & bar.bit))
            continue;
        const RECT area{bar.area.x, bar.area.y, bar.area.x + bar.area.w, bar.area.y + bar.area.h};
        const std::wstring text = (bar.figure ? std::to_wstring(*bar.figure) : std::wstring()) + L"%";
        DrawCentredText(frame_.Dc(), font_.get(), settings_.percentColour, area, text);
    }
    // GDI may still hold the text in its batch, while the frame's pixels are also read directly in
    // memory; flushing puts the text there first.
    GdiFlush();
}

void ResourceMonitor::Present() {
    // A hidden control needs no drawing: WM_PAINT copies the same frame when it shows again.
    if (!IsWindowVisible(control_.get()) || frame_.Empty())
        return;
    ui::WindowDc dc(control_.get());
    if (dc)
        BitBlt(dc.get(), 0, 0, frame_.Width(), frame_.Height(), frame_.Dc(), 0, 0, SRCCOPY);
}

void ResourceMonitor::Repaint() {
    ComposeFrame();
    Present();
}

void ResourceMonitor::SetHint(const std::wstring& hint) {
    // The tooltip asks for the text when it shows (TTN_GETDISPINFO): handing it every new figure
    // would cost far more than the rest of a tick.
    hint_.clear();
    for (wchar_t c : hint) {
        // HintText parts its lines with single carriage returns; the tooltip gets the pair of
        // carriage return and line feed.
        if (c == L'\r')
            hint_ += L"\r\n";
        else
            hint_ += c;
    }
    // A tip already on screen keeps its old text until told to ask again.
    if (tooltip_ && IsWindowVisible(tooltip_.get()))
        SendMessageW(tooltip_.get(), TTM_UPDATE, 0, 0);
}

void ResourceMonitor::SetStart(bool start) {
    // Asking for the present state changes nothing, so a repeated start does not wipe the graph.
    if (start == start_)
        return;
    start_ = start;
    if (start) {
        // The first sample comes one interval later; until then the repaint below shows the last
        // sample's bars and an empty graph.
        SetTimer(control_.get(), sampleTimer, settings_.fast ? 500 : 1000, nullptr);
        graph_.Clear();
    } else {
        KillTimer(control_.get(), sampleTimer);
        SetHint(L"INACTIVE");
    }
    Repaint();
}

void ResourceMonitor::SetFast(bool fast) {
    settings_.fast = fast;
    // Setting a timer that already has this number replaces its interval. While stopped, the new
    // speed is just kept, and SetStart uses it later.
    if (start_)
        SetTimer(control_.get(), sampleTimer, fast ? 500 : 1000, nullptr);
}

void ResourceMonitor::SetTransparent(bool transparent) {
    settings_.transparent = transparent;
    RECT control{};
    GetClientRect(control_.get(), &control);
    // The full rectangle replaces any earlier shape, so turning transparency off shows the whole
    // window and a resized form is not clipped to its old region. The system takes over the region
    // handed in.
    SetWindowRgn(form_.get(), CreateRectRgnIndirect(&control), IsWindowVisible(form_.get()));
    // Must come before the shape is built: the region is taken from the frame, which this brings
    // up to date with the bars, graph and text.
    Repaint();
    if (!transparent)
        return;
    ui::UniqueRegion shape = composants::RegionFromBitmap(frame_);
    // Ownership passes to the system when the call succeeds; otherwise shape still owns the region
    // and frees it.
    if (shape && SetWindowRgn(form_.get(), shape.get(), IsWindowVisible(form_.get())))
        shape.release(); // the system owns it now
}

void ResourceMonitor::SetTexture(const std::wstring& texture) {
    if (texture == settings_.texture)
        return;
    // Set before the load because TexturePath reads the name from the settings.
    settings_.texture = texture;
    texture_ = ui::DibBitmap();
    const std::wstring path = TexturePath();
    // The file is checked before LoadImageW gets to parse it.
    if (!path.empty() && base::IsSoundBitmapFile(path)) {
        ui::UniqueBitmap loaded(static_cast<HBITMAP>(
            LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        if (loaded)
            texture_ = ui::DibBitmap::FromBitmap(loaded.get());
    }
    // No name, a refused file or a failed load end up here alike. The name is forgotten, so
    // choosing the same file later tries again, and the plain face is drawn at the present size.
    if (texture_.Empty()) {
        settings_.texture.clear();
        settings_.transparent = false;
        RenderFace();
    } else {
        // The monitor takes the size of its texture; Resize also redraws the face.
        Resize(texture_.Width(), texture_.Height());
    }
    // In either case the window region is made anew, because the old one fits the previous size
    // and picture.
    if (settings_.transparent) {
        SetTransparent(false);
        SetTransparent(true);
    } else {
        SetTransparent(false);
    }
}

void ResourceMonitor::Tick() {
    // During a defrag run the frame shows its progress, which a tick would paint over. While
    // hidden nothing is measured, so the first load after that covers the whole time since the
    // last reading.
    if (defragBusy_ || !IsWindowVisible(control_.get()))
        return;
    const SetReadings set = SetReadingsFromEnvironment();
    Sample sample;
    // The graph draws the processor load too, so either part calls for the measurement.
    sample.cpuMeasured = (settings_.view & (ViewCpuBar | ViewGraph)) != 0;
    if (sample.cpuMeasured) {
        // The last reading is kept so that a set percentage can be added on top of it;
        // CpuLoadMeter works from differences and would find none in a fixed reading.
        cpuTimes_ = set.cpu ? CpuTimesAt(cpuTimes_, *set.cpu) : ReadCpuTimes();
        sample.cpu = cpuMeter_.Next(cpuTimes_);
    }
    const bool memory = (settings_.view & ViewMemoryBar) != 0, swap = (settings_.view & ViewSwapBar) != 0;
    std::optional<MEMORYSTATUSEX> status;
    // One system call serves both parts and is left out when neither needs the machine's own
    // figures.
    if ((memory && !set.memory) || (swap && !set.swap))
        status = MemoryStatus();
    auto figures = [](DWORDLONG total, DWORDLONG available) {
        return MemoryFigures{total / 1024, available / 1024};
    };
    // If the system call failed, the part gets a total of 0, which shows as 0 percent and 0MB.
    if (memory)
        sample.memory = set.memory ? MemoryFiguresAt(*set.memory)
                        : status   ? figures(status->ullTotalPhys, status->ullAvailPhys)
                                   : MemoryFigures{};
    if (swap)
        sample.swap = set.swap ? MemoryFiguresAt(*set.swap)
                      : status ? figures(status->ullTotalPageFile, status->ullAvailPageFile)
                               : MemoryFigures{};
    sample_ = sample;
    SetHint(HintText(sample_));
    if (settings_.view & ViewGraph) {
        // Takes up a graph area changed by a reload and costs next to nothing when the size is the
        // same.
        graph_.Resize(settings_.graphArea.w, settings_.graphArea.h);
        // A tick without a figure still moves the graph on, with a level of 0.
        graph_.Advance(sample_.cpu.value_or(0), settings_.emptyGraph, settings_.graph);
    }
    Repaint();
}

void ResourceMonitor::ShowMenu(POINT at) {
    struct Builder {
        // Calls itself for submenus, so entries may be nested to any depth. It returns null when
        // the menu cannot be created.
        static HMENU Build(const std::vector<MenuEntry>& entries) {
            HMENU menu = CreatePopupMenu();
            if (!menu)
                return nullptr;
            for (const MenuEntry& entry : entries) {
                if (entry.caption == L"-") {
                    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                } else if (!entry.submenu.empty()) {
                    HMENU submenu = Build(entry.submenu);
                    // An attached submenu belongs to its parent and is destroyed with it; one that
                    // could not be attached has no owner and must be destroyed here.
                    if (submenu && !AppendMenuW(menu, MF_POPUP | MF_STRING,
                                                reinterpret_cast<UINT_PTR>(submenu), entry.caption.c_str()))
                        DestroyMenu(submenu);
                } else {
                    AppendMenuW(menu, MF_STRING | (entry.checked ? MF_CHECKED : 0), entry.command,
                                entry.caption.c_str());
                }
            }
            return menu;
        }
    };
    ui::UniqueMenu menu(Builder::Build(MonitorMenu(settings_, start_)));
    if (!menu)
        return;
    // The chosen command comes back as WM_COMMAND once the menu has closed.
    TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, control_.get(), nullptr);
}

void ResourceMonitor::RunCommand(int command) {
    // Commands that merely change a setting are done here, and the repaint shows the result; the
    // switch handles those that need a method of the monitor.
    if (ToggleSetting(command, settings_)) {
        Repaint();
        return;
    }
    switch (command) {
    case StartStop:
        SetStart(!start_);
        break;
    case ClearTexture:
        // An empty name takes SetTexture's path for a missing picture, back to the plain face and
        // with transparency off.
        SetTexture(L"");
        break;
    case Transparent:
        SetTransparent(!settings_.transparent);
        break;
    case DefragMemory:
        StartDefrag();
        break;
    case FastSpeed:
        SetFast(!settings_.fast);
        break;
    case ReloadSettings:
        FillSettings();
        break;
    // Numbers without a case are ignored.
    default:
        break;
    }
}

void ResourceMonitor::StartDefrag() {
    if (defragBusy_) {
        // Choosing it again during a run cancels that run.
        EndDefrag();
        Repaint();
        return;
    }
    const std::optional<MEMORYSTATUSEX> status = MemoryStatus();
    // If the memory status cannot be read, the total is 0 and so is the target; the first step
    // then finishes at once and reports 100 percent.
    defragPhysicalKb_ = status ? status->ullTotalPhys / 1024 : 0;
    defragTarget_ = DefragBlockCount(defragPhysicalKb_);
    // From here on Tick does nothing until EndDefrag clears the flag.
    defragBusy_ = true;
    // The blocks are taken a few at a time on a timer, so that the program keeps answering and an
    // unload during the run finds no loop of ours on the stack.
    SetTimer(control_.get(), defragTimer, 1, nullptr);
}

void ResourceMonitor::DefragStep() {
    // Killing a timer does not take back a message already queued, so a step can still arrive
    // after the run has ended.
    if (!defragBusy_) {
        KillTimer(control_.get(), defragTimer);
        return;
    }
    const DWORD started = GetTickCount();
    bool exhausted = false;
    // The step ends when the target is reached, the time slice is used up or an allocation fails.
    // The unsigned subtraction stays right when the tick count wraps round to 0.
    while (static_cast<int>(defragBlocks_.size()) < defragTarget_ &&
           GetTickCount() - started < defragSliceMs) {
        void* block =
            VirtualAlloc(nullptr, defragBlockBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE | PAGE_NOCACHE);
        if (!block) {
            exhausted = true; // the system has no more to give: the run ends here
            break;
        }
        // Writing to the block makes the system back its pages with real memory; reserved and
        // committed pages take none until they are touched.
        std::memset(block, 0, defragBlockBytes);
        // Blocks are held until the run ends, so their count is also the progress.
        defragBlocks_.push_back(block);
    }
    const int done = static_cast<int>(defragBlocks_.size());
    const bool finished = exhausted || done >= defragTarget_;
    // Progress is shown when at least one bar is in the view; with the graph alone the run leaves
    // the picture as it is.
    if (settings_.view & ViewBars) {
        const std::wstring text = L"Defrag " + std::to_wstring(DefragPercent(done, defragPhysicalKb_)) + L"%";
        if (!background_.Empty() && !frame_.Empty()) {
            // The face is copied over the whole frame, so the progress text replaces bars and
            // graph instead of lying on top of them.
            BitBlt(frame_.Dc(), 0, 0, frame_.Width(), frame_.Height(), background_.Dc(), 0, 0, SRCCOPY);
            DrawCentredText(frame_.Dc(), font_.get(), settings_.percentColour,
                            RECT{0, 0, frame_.Width(), frame_.Height()}, text);
            GdiFlush();
            Present();
        }
        SetHint(text);
    }
    // The blocks are given back at once, and the repaint brings back the bars from the last
    // sample.
    if (finished) {
        EndDefrag();
        Repaint();
    }
}

// Shared by a finished run, a cancelled one and the destructor. With no run under way there are no
// blocks to free and the call does no harm.
void ResourceMonitor::EndDefrag() {
    if (control_)
        KillTimer(control_.get(), defragTimer);
    // Releasing needs a size of 0 and the address that VirtualAlloc returned; it frees the whole
    // block.
    for (void* block : defragBlocks_)
        VirtualFree(block, 0, MEM_RELEASE);
    defragBlocks_.clear();
    defragBusy_ = false;
}

LRESULT CALLBACK ResourceMonitor::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer passed to CreateWindowExW arrives here, before the messages that look it up.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Reports the background as done, which spares a flash of colour before the control is
    // painted.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        ResourceMonitor* monitor = MonitorOf(window);
        if (monitor && header->code == TTN_GETDISPINFOW && header->hwndFrom == monitor->tooltip_.get()) {
            // The tooltip gets a pointer into the monitor's own string, not a copy, which is why
            // the hint is kept in a member.
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = monitor->hint_.data();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ResourceMonitor::ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    ResourceMonitor* monitor = MonitorOf(window);
    // Clears the slot so that a later message finds no monitor; the local pointer fetched above
    // still serves for this one.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, 0, 0);
    // The window also has to be the one in control_, which leaves out the messages sent while
    // CreateWindowExW is still running.
    if (!monitor || monitor->control_.get() != window)
        return DefWindowProcW(window, message, wParam, lParam);
    // An exception must not travel through the system's message dispatch, so it ends here and the
    // message gets the default handling.
    try {
        return monitor->HandleControlMessage(message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT ResourceMonitor::HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = control_.get();
    switch (message) {
    // WM_PAINT copies the complete frame, so erasing first would just add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        // Made even when the frame is empty: the painting has to begin and end, or the system
        // would keep sending WM_PAINT.
        ui::PaintDc paint(window);
        if (!frame_.Empty())
            BitBlt(paint.Dc(), 0, 0, frame_.Width(), frame_.Height(), frame_.Dc(), 0, 0, SRCCOPY);
        return 0;
    }
    case WM_COMMAND:
        // Menu choices have zero in both places; notifications from controls and accelerator keys
        // do not and are dropped.
        if (HIWORD(wParam) == 0 && lParam == 0)
            RunCommand(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == sampleTimer)
            Tick();
        else if (wParam == defragTimer)
            DefragStep();
        return 0;
    case WM_RBUTTONDOWN:
        // A plain right click without Shift, Ctrl, Alt or another button opens the menu; anything
        // else goes to the default handling. GetKeyState is negative while the Alt key is down.
        if ((wParam & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON)) == 0 && GetKeyState(VK_MENU) >= 0) {
            // The menu is placed in screen coordinates, which the cursor position already has.
            POINT at{};
            GetCursorPos(&at);
            ShowMenu(at);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // The same test as for the right button: a click with a modifier key or a second button
        // held does not open the properties.
        if ((wParam & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) == 0 && GetKeyState(VK_MENU) >= 0) {
            // The system properties.
            ShellExecuteW(nullptr, L"open", L"rundll32.exe", L"shell32.dll,Control_RunDLL sysdm.cpl", nullptr,
                          SW_SHOWNORMAL);
            return 0;
        }
        break;
    case WM_DROPFILES: {
        // Owns the drop handle, so it is released on each way out of this case.
        ui::UniqueDrop drop(reinterpret_cast<HDROP>(wParam));
        // Index 0 is the first file, and others dropped with it are ignored. Without a buffer the
        // call returns the length, not counting the terminator.
        const UINT length = DragQueryFileW(drop.get(), 0, nullptr, 0);
        if (length == 0)
            return 0;
        // One character more for the terminator that the call writes; the resize below cuts it off
        // again.
        std::wstring file(length + 1, L'\0');
        DragQueryFileW(drop.get(), 0, file.data(), length + 1);
        file.resize(length);
        // The name need only contain ".bmp" somewhere, in any letter case; SetTexture then checks
        // the file itself.
        if (base::ToLower(file).find(L".bmp") != std::wstring::npos)
            SetTexture(file);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace rescpu
