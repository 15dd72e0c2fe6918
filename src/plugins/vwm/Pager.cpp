// The pager control: switching, painting, its menu and dropped pictures.
#include "plugins/vwm/Pager.h"

#include "Composants/LumeBtnFiles.h"
#include "Composants/Skin.h"
#include "base/Paths.h"
#include "plugins/TilescapePlugin.h"
#include "plugins/vwm/GiveBack.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

namespace vwm {

namespace {

// The pager's side in pixels before it has a picture, and again after a named picture fails to
// load.
constexpr int kStartSize = 64;

// The Default theme's tile blue, top to bottom.
constexpr COLORREF kFaceTop = RGB(0x2c, 0x5f, 0x9e);
constexpr COLORREF kFaceBottom = RGB(0x0e, 0x24, 0x48);

// EnumWindows calls this for each top-level window, with the pager's form and the list to fill
// passed as a pair behind context. Both paths return TRUE, since FALSE would end the enumeration
// and leave later windows out of the snapshot.
BOOL CALLBACK AddWindow(HWND window, LPARAM context) {
    auto* state = reinterpret_cast<std::pair<HWND, std::vector<WindowRecord>*>*>(context);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    if (!TakesPartInSwitching(exStyle, window == state->first))
        return TRUE;
    WindowRecord record;
    record.handle = window;
    wchar_t caption[256]{};
    GetWindowTextW(window, caption, 255);
    record.caption = caption;
    record.thread = GetWindowThreadProcessId(window, nullptr);
    record.visible = IsWindowVisible(window) != FALSE;
    record.enabled = IsWindowEnabled(window) != FALSE;
    record.minimized = IsIconic(window) != FALSE;
    GetWindowRect(window, &record.rectangle);
    // GetWindowPlacement fails unless length already holds the structure's size. The placement
    // saved here is what SetPlacementAgain hands back later.
    record.placement.length = sizeof record.placement;
    GetWindowPlacement(window, &record.placement);
    state->second->push_back(std::move(record));
    return TRUE;
}

// The test PruneHidden applies to the table. An entry fails it once its window is gone, its handle
// names a window of another thread, or the window is visible again.
bool StillHiddenByUs(HWND window, DWORD thread) {
    return IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == thread &&
           !IsWindowVisible(window);
}

// Showing or hiding another program's window waits until that program has done it; one that does
// not answer would freeze the pager, and the program with it. Its window is asked without waiting;
// it follows once it answers again. (A program that answers is waited for, so that the next switch
// finds its windows as they are.)
void ShowWithoutHanging(HWND window, int command) {
    if (IsHungAppWindow(window))
        ShowWindowAsync(window, command);
    else
        ShowWindow(window, command);
}

// Shows one remembered window in its saved place and takes it out of the hidden table. Switching
// and Release both bring remembered windows back through here, which keeps the table in step with
// what is still hidden.
void SetPlacementAgain(const WindowRecord& record) {
    if (!IsWindow(record.handle) || GetWindowThreadProcessId(record.handle, nullptr) != record.thread)
        return; // gone (or the handle is another window's now)
    if (IsHungAppWindow(record.handle)) {
        // SW_HIDE as the saved command would leave the window hidden, so it becomes SW_SHOWNORMAL;
        // another command, such as SW_SHOWMINIMIZED, passes unchanged.
        const UINT show = record.placement.showCmd == SW_HIDE ? SW_SHOWNORMAL : record.placement.showCmd;
        ShowWindowAsync(record.handle, static_cast<int>(show));
        NoteShown(record.handle);
        return;
    }
    WINDOWPLACEMENT placement = record.placement;
    placement.length = sizeof placement;
    if (!SetWindowPlacement(record.handle, &placement)) {
        // Some systems set no placement on another program's window (Wine): hiding left the window
        // where it was, so showing it in its saved state puts it back.
        const UINT show = placement.showCmd == SW_HIDE ? SW_SHOWNORMAL : placement.showCmd;
        ShowWindow(record.handle, static_cast<int>(show));
    }
    NoteShown(record.handle);
}

bool HasBmpName(const std::wstring& file) {
    std::wstring lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower.find(L".bmp") != std::wstring::npos;
}

// Blends from top to bottom, one colour per row. Dividing by height - 1 lets the last row reach
// kFaceBottom exactly, and a single row divides by 1 instead of 0. With 64 rows, red is 44 at y =
// 0, 44 + (14 - 44) * 31 / 63 = 30 at y = 31, and 14 at y = 63.
void FillFace(ui::DibBitmap& face) {
    const int height = face.Height();
    for (int y = 0; y < height; ++y) {
        const int span = height > 1 ? height - 1 : 1;
        auto mix = [&](int shift) {
            const int top = (kFaceTop >> shift) & 0xFF, bottom = (kFaceBottom >> shift) & 0xFF;
            return static_cast<std::uint8_t>(top + (bottom - top) * y / span);
        };
        // A COLORREF keeps red in its lowest byte, hence the shifts 0, 8 and 16, while the
        // bitmap's pixels store blue first.
        const std::uint8_t red = mix(0), green = mix(8), blue = mix(16);
        std::uint8_t* row = face.Row(y);
        for (int x = 0; x < face.Width(); ++x) {
            std::uint8_t* pixel = row + x * face.BytesPerPixel();
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
}

// Draws a one-pixel raised edge, white at the top and left, black at the right and bottom. The
// sides follow the horizontal lines, so the top-right corner, white at first, ends black. Nothing
// is clipped here: the face must not be empty, which Paint checks beforehand.
void DrawFrame(ui::DibBitmap& face) {
    const int w = face.Width(), h = face.Height();
    auto put = [&](int x, int y, std::uint8_t value) {
        std::uint8_t* pixel = face.Row(y) + x * face.BytesPerPixel();
        pixel[0] = pixel[1] = pixel[2] = value;
    };
    for (int x = 0; x < w; ++x) {
        put(x, 0, 255);
        put(x, h - 1, 0);
    }
    for (int y = 0; y < h; ++y) {
        put(0, y, 255);
        put(w - 1, y, 0);
    }
    put(0, h - 1, 255); // the top-left colour wins at the corner the two sides share
}

// Moves each colour byte halfway to white: 0 becomes 127, 100 becomes 177 and 255 stays. The area
// is first cut to the bitmap, because the pixel addresses below are not checked.
void Lighten(ui::DibBitmap& face, const RECT& area) {
    const int right = std::min<int>(area.right, face.Width());
    const int bottom = std::min<int>(area.bottom, face.Height());
    for (int y = std::max<int>(area.top, 0); y < bottom; ++y) {
        std::uint8_t* row = face.Row(y);
        for (int x = std::max<int>(area.left, 0); x < right; ++x) {
            std::uint8_t* pixel = row + x * face.BytesPerPixel();
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>((pixel[c] + 255) * 50 / 100);
        }
    }
}

// A picture named without a drive or share is the theme's own, in the theme folder (TLXSCPATH), so
// that the settings travel with the theme.
std::wstring ThemePicture(const std::wstring& file) {
    // The size test comes first so that file[1] is in range. An empty name must come back empty:
    // joined to the folder it would no longer mean "no picture".
    const bool absolute = file.size() >= 2 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'));
    if (file.empty() || absolute)
        return file;
    wchar_t folder[MAX_PATH] = {};
    // The result is 0 when the variable is not set, and the size needed when the value does not
    // fit the buffer. Either way the name is left as it was.
    const DWORD length = GetEnvironmentVariableW(L"TLXSCPATH", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return file;
    std::wstring path(folder, length);
    if (path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + file;
}

} // namespace

std::vector<WindowRecord> SnapshotWindows(HWND pagerForm) {
    std::vector<WindowRecord> windows;
    std::pair<HWND, std::vector<WindowRecord>*> state{pagerForm, &windows};
    // EnumWindows returns after the last callback, so the pointer to the local state stays valid
    // throughout.
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&state));
    return windows;
}

Pager::Pager(HWND form) : ui::Control(form, RECT{0, 0, kStartSize, kStartSize}), form_(form) {
    // Asks the shell to send WM_DROPFILES to the control, which HandleMessage passes to DropFiles.
    DragAcceptFiles(Handle(), TRUE);
}

Pager::~Pager() {
    Release();
}

void Pager::SetCurrentDesktop(int desktop) {
    if (desktop == current_ || desktop < 1 || desktop > kDesktops)
        return;
    // Windows shown again by someone else since are no longer ours to give back.
    PruneHidden(StillHiddenByUs);
    DesktopMemory& leaving = desktops_[current_ - 1];
    // The snapshot and the foreground window are taken before anything is hidden; taken later,
    // this desktop would be remembered with its windows already hidden.
    leaving.Remember(SnapshotWindows(form_), GetForegroundWindow());
    const SwitchPlan plan = PlanSwitch(leaving, desktops_[desktop - 1], excluded_);
    for (const WindowRecord& record : plan.hide) {
        if (!IsWindow(record.handle))
            continue;
        // Noted before it is hidden, so that the table already names the window if the program
        // ends in between. A window that was hidden already is not noted, since it was not hidden
        // by this switch.
        if (IsWindowVisible(record.handle))
            NoteHidden(record.handle, record.thread);
        ShowWithoutHanging(record.handle, SW_HIDE);
    }
    for (const WindowRecord& record : plan.restore)
        SetPlacementAgain(record);
    // This follows the restores because the window may have been hidden until then. It may also
    // have been destroyed since it was remembered.
    if (plan.foreground && IsWindow(plan.foreground))
        SetForegroundWindow(plan.foreground);
    // Set before Repaint, so that the mark is drawn in the new cell. onSwitched runs last, when
    // the current desktop and the table both reflect the switch.
    current_ = desktop;
    MarkHeldWindows();
    Repaint();
    if (onSwitched)
        onSwitched();
}

void Pager::Release() {
    if (released_)
        return;
    // Set at once, so that the destructor does nothing after an explicit Release.
    released_ = true;
    const auto visibleNow = [](HWND window) { return IsWindowVisible(window) != FALSE; };
    // Windows with a remembered placement go first. SetPlacementAgain takes each one it shows out
    // of the table, which leaves GiveBackAll the rest. The memories are cleared afterwards because
    // PlanRelease reads them.
    for (const WindowRecord& record : PlanRelease(desktops_, excluded_, visibleNow))
        SetPlacementAgain(record);
    // Whatever the memories did not cover (a window hidden by us and forgotten by a snapshot).
    GiveBackAll();
    for (DesktopMemory& desktop : desktops_)
        desktop = DesktopMemory{};
    MarkHeldWindows();
}

void Pager::MarkHeldWindows() {
    if (!form_ || !IsWindow(form_))
        return;
    // The value 1 just has to differ from null, which GetPropW returns for a property that is not
    // set.
    if (HiddenCount() > 0)
        SetPropW(form_, TSPLUGIN_HOLDS_WINDOWS_PROPERTY, reinterpret_cast<HANDLE>(1));
    else
        RemovePropW(form_, TSPLUGIN_HOLDS_WINDOWS_PROPERTY);
}

void Pager::Resize(int width, int height) {
    // The flags make the call ignore the zero position and the null window, so the size alone
    // changes. The form gets the same size to keep fitting the pager.
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    if (form_)
        SetWindowPos(form_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void Pager::SetTexture(const std::wstring& file) {
    if (file == texture_)
        return;
    texture_ = file;
    // The old picture goes first, so an empty name or a missing file leaves none and Paint falls
    // back to the blue face, at the current size. A file that exists but does not load also clears
    // the name and resets the size.
    textureBitmap_ = ui::DibBitmap();
    const std::wstring picture = ThemePicture(texture_);
    if (!picture.empty() && base::FileExists(picture)) {
        textureBitmap_ = composants::LoadTextureBitmap(picture);
        if (textureBitmap_.Empty()) {
            texture_.clear();
            Resize(kStartSize, kStartSize);
        } else {
            Resize(textureBitmap_.Width(), textureBitmap_.Height());
        }
    }
    // Needed even though the flag is unchanged: the form's shape was cut from the previous
    // picture. It repaints as well.
    SetTransparent(transparent_);
}

void Pager::SetActiveTexture(const std::wstring& file) {
    activeTexture_ = file;
    Repaint();
}

void Pager::SetMode(PagerMode mode) {
    mode_ = mode;
    Repaint();
}

void Pager::SetTransparent(bool on) {
    // The flag is kept even without a picture, so that SetTexture can apply it to the next one.
    transparent_ = on;
    if (form_)
        SetWindowRgn(form_, nullptr, TRUE);
    Repaint();
    if (on && form_ && !textureBitmap_.Empty()) {
        ui::UniqueRegion shape = composants::RegionFromBitmap(textureBitmap_);
        // Ownership moves on success alone; after a failure shape still holds the region and frees
        // it.
        if (shape && SetWindowRgn(form_, shape.get(), TRUE))
            shape.release(); // the system owns it now
    }
}

void Pager::Paint(HDC dc, const RECT& client) {
    const int w = client.right, h = client.bottom;
    // The pager is composed in face_ and copied to the screen in one step, so unfinished stages do
    // not show. The bitmap is kept between paints and rebuilt when the size changes.
    if (face_.Width() != w || face_.Height() != h)
        face_ = ui::DibBitmap(w, h, 32);
    if (face_.Empty() || !face_.Dc())
        return;
    if (!textureBitmap_.Empty() && textureBitmap_.Dc()) {
        SetStretchBltMode(face_.Dc(), COLORONCOLOR);
        StretchBlt(face_.Dc(), 0, 0, w, h, textureBitmap_.Dc(), 0, 0, textureBitmap_.Width(),
                   textureBitmap_.Height(), SRCCOPY);
    } else {
        FillFace(face_);
        // The frame belongs to the pager without a texture name. A named texture with no picture
        // loaded gets the plain blue.
        if (texture_.empty())
            DrawFrame(face_);
    }
    ui::DibBitmap active;
    const std::wstring activePicture = ThemePicture(activeTexture_);
    // The active picture is loaded at each paint, which is why SetActiveTexture just stores the
    // name and repaints.
    if (!activePicture.empty() && base::FileExists(activePicture))
        active = composants::LoadTextureBitmap(activePicture);
    if (!active.Empty() && active.Dc()) {
        // The mark keeps its own size and is not scaled to the cell; its fuchsia pixels let the
        // face show through. In a 64 x 64 grid, desktop 4's mark starts at (33, 33).
        const POINT at = ActiveMarkAt(mode_, w, h, current_);
        TransparentBlt(face_.Dc(), at.x, at.y, active.Width(), active.Height(), active.Dc(), 0, 0,
                       active.Width(), active.Height(), composants::clFuchsia);
    } else {
        Lighten(face_, CellInterior(mode_, w, h, current_));
    }
    BitBlt(dc, 0, 0, w, h, face_.Dc(), 0, 0, SRCCOPY);
}

void Pager::RunCommand(int command) {
    switch (command) {
    case cmdTransparent:
        SetTransparent(!transparent_);
        break;
    case cmdModeGrid:
        SetMode(PagerMode::Grid);
        break;
    case cmdModeRow:
        SetMode(PagerMode::Row);
        break;
    case cmdModeColumn:
        SetMode(PagerMode::Column);
        break;
    case cmdClearTexture:
        SetTexture(L"");
        break;
    case cmdClearActiveTexture:
        SetActiveTexture(L"");
        break;
    case cmdReloadSettings:
        // Calling an empty std::function throws, so an unset handler is skipped.
        if (onReloadSettings)
            onReloadSettings();
        break;
    default:
        break;
    }
}

void Pager::OpenMenu() {
    struct Row {
        const wchar_t* caption;
        int command;
        bool checked;
    };
    const Row rows[] = {
        {L"Transparent", cmdTransparent, transparent_},
        {L"-", 0, false},
        {L"Mode 2x2", cmdModeGrid, mode_ == PagerMode::Grid},
        {L"Mode 4x1", cmdModeRow, mode_ == PagerMode::Row},
        {L"Mode 1x4", cmdModeColumn, mode_ == PagerMode::Column},
        {L"-", 0, false},
        {L"Clear Texture", cmdClearTexture, false},
        {L"Clear Active Texture", cmdClearActiveTexture, false},
        {L"-", 0, false},
        {L"Reload Settings", cmdReloadSettings, false},
    };
    ui::PopupMenu menu;
    int chosen = 0;
    for (const Row& row : rows) {
        ui::MenuItem item;
        item.caption = row.caption;
        item.tag = row.command;
        item.checked = row.checked;
        // The click just records the command, which runs after Popup has returned. Rows with
        // command 0 get no handler and leave chosen at 0.
        if (row.command)
            item.onClick = [&chosen](ui::MenuItem& clicked) { chosen = static_cast<int>(clicked.tag); };
        menu.Add(std::move(item));
    }
    POINT at{};
    GetCursorPos(&at);
    // Kept in a local because the check after Popup must not touch members of a pager that may be
    // destroyed.
    const HWND window = Handle();
    menu.Popup(window, at.x, at.y);
    // The pager may have gone while the menu was open.
    if (chosen && Form::FromHandle(window) == this)
        RunCommand(chosen);
}

void Pager::DropFiles(HDROP drop) {
    ui::UniqueDrop owned(drop);
    // With no buffer the call returns the name's length without its terminator, hence the extra
    // character below and the resize that drops it. The first dropped file is used, the others are
    // ignored.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0 || length == 0)
        return;
    std::wstring file(length + 1, L'\0');
    DragQueryFileW(drop, 0, file.data(), length + 1);
    file.resize(length);
    if (!HasBmpName(file))
        return;
    // A negative state means the key is down: Shift makes the file the active picture instead of
    // the texture.
    if (GetKeyState(VK_SHIFT) < 0)
        SetActiveTexture(file);
    else
        SetTexture(file);
}

LRESULT Pager::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ui::PopupMenu::HandleOwnerMessage(message, wParam, lParam, result))
        return result;
    const HWND window = Handle();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a quick pair is a press too
        // The left button alone switches; then the press goes on as any (the program's drag).
        if ((wParam & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) == 0 && GetKeyState(VK_MENU) >= 0) {
            // The coordinates are signed 16-bit values, so 0xFFFF must read as -1 and not 65535.
            // CellAt answers 0 for a point outside the cells, and no switch follows.
            const int desktop = CellAt(mode_, Width(), Height(), static_cast<short>(LOWORD(lParam)),
                                       static_cast<short>(HIWORD(lParam)));
            if (desktop)
                SetCurrentDesktop(desktop);
        }
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if ((wParam & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON)) == 0) {
            OpenMenu();
            // The menu may have led to the pager's destruction, so the base class must not be
            // called on it then.
            if (Form::FromHandle(window) != this)
                return 0;
        }
        break;
    case WM_COMMAND:
        // lParam is 0 for menu and accelerator commands; a control's notification carries its
        // window there and goes to the base class.
        if (lParam == 0) {
            RunCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        break;
    }
    return ui::Control::HandleMessage(message, wParam, lParam);
}

} // namespace vwm
