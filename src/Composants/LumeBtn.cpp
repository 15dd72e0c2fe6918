// The tile control's properties and what writing each one sets off: a new size, a new shape of
// the host window, a repaint; the icon loader and the hover states.
#include "Composants/LumeBtn.h"

#include "Composants/GifAnimation.h"
#include "Composants/LumeBtnFiles.h"
#include "Composants/Skin.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <commctrl.h>
#include <algorithm>
#include <iterator>
#include <vector>
#include <shellapi.h>

namespace composants {

namespace {

IconLoaders g_iconLoaders;
DropServices g_dropServices;
bool g_debugNotifications = false;

constexpr wchar_t IconByHandle[] = L"icobyhandle";

} // namespace

void SetIconLoaders(const IconLoaders& loaders) {
    g_iconLoaders = loaders;
}
void SetTileDebugNotifications(bool on) {
    g_debugNotifications = on;
}

void SetDropServices(const DropServices& services) {
    g_dropServices = services;
}

namespace {

// The whole name, however long: a fixed buffer would cut long paths into wrong ones.
std::wstring DroppedFile(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring name(length, L'\0');
    if (length)
        DragQueryFileW(drop, index, name.data(), length + 1);
    return name;
}

} // namespace

bool IsFolderPath(const std::wstring& path) {
    // A drive root counts whether or not a disk is in it.
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, L":\\") == 0)
        return true;
    std::wstring lookup = path;
    if (!lookup.empty() && lookup.back() == L'\\')
        lookup.pop_back();
    return base::FolderExists(lookup);
}

TileFont DefaultTileFont() {
    TileFont font;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font.description = metrics.lfMessageFont;
    } else {
        font.description.lfHeight = -11;
        wcscpy_s(font.description.lfFaceName, L"Tahoma");
    }
    return font;
}

namespace {

// A child window needs a parent: tiles without a host wait on this hidden window, which is never
// shown, sized or shaped on their behalf.
HWND ParkingWindow() {
    static ui::Form parking([] {
        ui::FormOptions options;
        options.className = L"TTileParking";
        options.bounds = RECT{0, 0, 0, 0};
        return options;
    }());
    return parking.Handle();
}

// One tooltip window for every tile of the thread; each tile is a tool of it, its text asked for
// when the tip is about to show, so that it is always the tile's caption of the moment.
HWND TooltipWindow() {
    thread_local ui::UniqueWindow tip([] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        // Always: tiles belong to a program that is never the active one.
        HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        if (window)
            SendMessageW(window, TTM_SETMAXTIPWIDTH, 0, 400);
        return window;
    }());
    return tip.get();
}

// The tiles of this thread, for the repaints after the desktop was redrawn.
std::vector<TLumeBtn*>& LiveTiles() {
    thread_local std::vector<TLumeBtn*> tiles;
    return tiles;
}

// The other windows painted again with the tiles.
std::function<std::vector<HWND>()>& WindowsRepaintedWithTiles() {
    thread_local std::function<std::vector<HWND>()> windows;
    return windows;
}

// When the repaints come after a request, in milliseconds from the one before. The desktop draws
// its wallpaper again in its own process and in its own time: on a busy machine that can be well
// over a second after the change, so the last repaints come a few seconds after it.
constexpr unsigned kRepaintSteps[] = {100, 300, 600, 1000, 2000};

class TileRepaints {
  public:
    // Started once and stopped: the thread's timer window and list are made before this object, so
    // they are still there when it goes at the thread's end.
    TileRepaints() { timer_.SetEnabled(false); }

    void Request() {
        step_ = 0;
        timer_.SetInterval(kRepaintSteps[0]);
        timer_.SetEnabled(true);
    }

  private:
    void Tick() {
        for (TLumeBtn* tile : LiveTiles())
            if (HWND host = GetParent(tile->Handle()); host && IsWindowVisible(host))
                tile->Repaint();
        if (const auto& others = WindowsRepaintedWithTiles())
            for (HWND window : others())
                if (IsWindowVisible(window))
                    RedrawWindow(window, nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (++step_ >= std::size(kRepaintSteps)) {
            timer_.SetEnabled(false);
            return;
        }
        timer_.SetInterval(kRepaintSteps[step_]);
    }

    std::size_t step_ = 0;
    ui::Timer timer_{kRepaintSteps[0], [this] { Tick(); }, true};
};

TOOLINFOW ToolOf(HWND tile) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tile hands its mouse messages to the tooltip itself: a subclassed window pays for the
    // subclass on every message it gets, paints included.
    tool.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    tool.hwnd = tile;
    tool.uId = reinterpret_cast<UINT_PTR>(tile);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    return tool;
}

} // namespace

void SetWindowsRepaintedWithTiles(std::function<std::vector<HWND>()> windows) {
    WindowsRepaintedWithTiles() = std::move(windows);
}

void RepaintTilesSoon() {
    thread_local TileRepaints repaints;
    repaints.Request();
}

TLumeBtn::TLumeBtn(HWND parent)
    : ui::Control(parent ? parent : ParkingWindow(), RECT{0, 0, 48 + 14, 48 + 14}) {
    AddTooltip();
    LiveTiles().push_back(this);
}

TLumeBtn::~TLumeBtn() {
    auto& tiles = LiveTiles();
    tiles.erase(std::remove(tiles.begin(), tiles.end(), this), tiles.end());
    RemoveTooltip();
}

void TLumeBtn::AddTooltip() {
    HWND tip = TooltipWindow();
    if (!tip || !Handle())
        return;
    TOOLINFOW tool = ToolOf(Handle());
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TLumeBtn::RemoveTooltip() {
    HWND tip = TooltipWindow();
    if (!tip || !Handle())
        return;
    TOOLINFOW tool = ToolOf(Handle());
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TLumeBtn::PointerGone() {
    const HWND window = Handle();
    if (!window)
        return;
    if (HWND tip = TooltipWindow())
        SendMessageW(tip, TTM_POP, 0, 0);
    // A press on the tile captured the mouse; its release goes to the host's window at the X
    // server, and a host that is gone never passes it on: the next click anywhere would come here.
    if (GetCapture() == window)
        ReleaseCapture();
    const bool wasIn = entered_;
    entered_ = false;
    PointerLeft();
    if (wasIn && Form::FromHandle(window) == this)
        MouseLeave();
}

void TLumeBtn::SetHost(HWND host) {
    if (!Handle())
        return;
    // A tile leaving its host (a group closing under the pointer) hears of no leave otherwise.
    PointerGone();
    SetParent(Handle(), host ? host : ParkingWindow());
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TLumeBtn::HostWindow() const {
    HWND parent = Handle() ? GetParent(Handle()) : nullptr;
    return parent == ParkingWindow() ? nullptr : parent;
}

void TLumeBtn::SetTexture(const std::wstring& value) {
    if (value == texture_)
        return;
    texture_ = value;
    if (!mouseIn_)
        curTexture_ = value;
    if (value.empty()) {
        regionDirty_ = true;
        SetSizeToIcon(true);
        Changed();
    }
}

void TLumeBtn::SetHoverTexture(const std::wstring& value) {
    if (value == hoverTexture_)
        return;
    hoverTexture_ = value;
    if (value.empty() && gifHover_) {
        StopGifHover();
        Changed();
    }
}

void TLumeBtn::InvalidateShape() {
    regionDirty_ = true;
    Invalidate();
}

void TLumeBtn::Changed() {
    faceStale_ = true;
    Invalidate();
}

bool TLumeBtn::StartGifHover() {
    hoverAnimation_ = GifAnimation::FromFile(hoverTexture_);
    if (!hoverAnimation_)
        return false;
    gifHover_ = true;
    hoverFrame_ = 0;
    hoverTimer_.SetInterval(static_cast<unsigned>(hoverAnimation_->Delay(0)));
    hoverTimer_.SetEnabled(hoverAnimation_->FrameCount() > 1);
    Invalidate();
    return true;
}

void TLumeBtn::StopGifHover() {
    hoverTimer_.SetEnabled(false);
    hoverAnimation_.reset();
    gifHover_ = false;
}

void TLumeBtn::NextHoverFrame() {
    if (!hoverAnimation_)
        return;
    hoverFrame_ = (hoverFrame_ + 1) % hoverAnimation_->FrameCount();
    hoverTimer_.SetInterval(static_cast<unsigned>(hoverAnimation_->Delay(hoverFrame_)));
    Invalidate();
}

void TLumeBtn::SetIconSize(int value) {
    if (value == iconSize_)
        return;
    iconSize_ = value;
    regionDirty_ = true;
    SetIconPath(iconPath_);
    AdjustSize();
}

void TLumeBtn::SetIconPos(TIconPos value) {
    if (value == iconPos_)
        return;
    iconPos_ = value;
    Changed();
}

void TLumeBtn::SetSizeToIcon(bool value) {
    // A tile without texture has nothing to measure but its icon and caption.
    const bool effective = texture_.empty() ? true : value;
    if (effective == sizeToIcon_)
        return;
    sizeToIcon_ = effective;
    AdjustSize();
    regionDirty_ = true;
    Changed();
}

void TLumeBtn::SetBorder(bool value) {
    if (value == border_)
        return;
    border_ = value;
    AdjustSize();
    regionDirty_ = true;
    Changed();
}

void TLumeBtn::SetTransForm(bool value) {
    // Always acts: re-applying it is how callers make a new texture take effect.
    transForm_ = value;
    ApplyColor(value ? clFuchsia : savedColor_, true);
    AdjustSize();
    regionDirty_ = true;
    Changed();
}

void TLumeBtn::SetBlended(bool value) {
    if (btType_ == btDecor || value == blended_)
        return;
    blended_ = value;
    // A blink must not rebuild the window shape on every step.
    regionDirty_ = false;
    Changed();
}

void TLumeBtn::SetShowCaption(bool value) {
    if (value == showCaption_)
        return;
    showCaption_ = value;
    regionDirty_ = true;
    Changed();
}

void TLumeBtn::SetGroupe(TGroupeState value) {
    if (value == groupe_)
        return;
    groupe_ = value;
    Changed();
}

void TLumeBtn::ApplyColor(COLORREF value, bool fromTransForm) {
    color_ = value;
    if (!fromTransForm)
        savedColor_ = value;
    Changed();
}

void TLumeBtn::SetColor(COLORREF value) {
    if (value == color_)
        return;
    ApplyColor(value, false);
}

void TLumeBtn::SetOutlined(bool value) {
    if (value == outlined_)
        return;
    outlined_ = value;
    Changed();
}

void TLumeBtn::SetHoverColor(COLORREF value) {
    if (value == color_)
        return;
    hoverColor_ = value;
    if (blended_)
        Changed();
}

void TLumeBtn::SetOutlineColor(COLORREF value) {
    if (value == outlineColor_)
        return;
    outlineColor_ = value;
    Changed();
}

void TLumeBtn::SetBtType(TButtonType value) {
    if (value == btType_)
        return;
    btType_ = value;
    Changed();
}

void TLumeBtn::SetNoCaption(bool value) {
    if (value == noCaption_)
        return;
    noCaption_ = value;
    Changed();
}

void TLumeBtn::SetIconHandle(HICON value) {
    if (value == icon_.get())
        return;
    icon_.reset(value ? CopyIcon(value) : nullptr);
    Changed();
}

void TLumeBtn::SetPreviewMode(bool value) {
    if (value == previewMode_)
        return;
    previewMode_ = value;
    if (value)
        AdjustSize();
}

void TLumeBtn::SetOffsetXT(int value) {
    if (value == offsetXT_)
        return;
    offsetXT_ = value;
    Changed();
}

void TLumeBtn::SetOffsetYT(int value) {
    if (value == offsetYT_)
        return;
    offsetYT_ = value;
    Changed();
}

void TLumeBtn::SetShadow(bool value) {
    if (value == shadow_)
        return;
    shadow_ = value;
    Changed();
}

void TLumeBtn::SetShadowVal(std::uint8_t value) {
    if (value == 0)
        value = 1;
    if (value == shadowVal_)
        return;
    shadowVal_ = value;
    Changed();
}

void TLumeBtn::SetDesiredWidth(int value) {
    if (value == desiredWidth_)
        return;
    desiredWidth_ = value;
    AdjustSize();
    regionDirty_ = true;
    Changed();
}

void TLumeBtn::SetCaption(const std::wstring& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Form::SetCaption(value);
    Changed();
}

void TLumeBtn::SetFont(const TileFont& value) {
    font_ = value;
    Changed();
}

bool TLumeBtn::Enabled() const {
    return Handle() && IsWindowEnabled(Handle());
}

void TLumeBtn::SetEnabled(bool value) {
    if (Handle() && value != Enabled()) {
        EnableWindow(Handle(), value);
        Changed();
    }
}

void TLumeBtn::SetIconPath(const std::wstring& value) {
    if (value == iconPath_ && icon_ && !regionDirty_)
        return;
    iconPath_ = value;
    faceStale_ = true;
    if (value.empty() || value == IconByHandle)
        return;
    // A program named without its folder is loaded from where the system finds it, and keeps its
    // name; a missing icon file falls back on the tile's own target.
    std::wstring source = iconPath_;
    if (!base::FileExists(source) && !IsFolderPath(source)) {
        source = base::FindProgramFile(iconPath_);
        if (source.empty()) {
            iconPath_ = Path;
            const std::wstring target = base::FindProgramFile(Path);
            source = target.empty() ? Path : target;
        }
    }
    const IconSourceKind kind = IconSourceOf(source);
    if (kind == IconSourceKind::None)
        return;
    const IconLoader loader =
        kind == IconSourceKind::IconFile ? g_iconLoaders.fromIconFile : g_iconLoaders.fromModule;
    ui::UniqueIcon found;
    if (loader)
        for (const auto& [size, depth] : IconLoadAttempts(iconSize_)) {
            found = loader(source, size, depth);
            if (found)
                break;
        }
    icon_ = std::move(found);
    Changed();
}

ui::UniqueFont TLumeBtn::CreatePaintFont() const {
    LOGFONTW description = font_.description;
    description.lfQuality = ANTIALIASED_QUALITY;
    return ui::UniqueFont(CreateFontIndirectW(&description));
}

SIZE TLumeBtn::MeasureText(const std::wstring& text) const {
    SIZE size{0, 0};
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    ui::UniqueFont font = CreatePaintFont();
    if (!dc || !font)
        return size;
    ui::SelectedObject selected(dc.get(), font.get());
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void TLumeBtn::AdjustSize() {
    const HWND host = HostWindow();
    if (base::ToLower(curTexture_).find(L".gif") != std::wstring::npos || !host)
        return;
    texWidth_ = 120;
    texHeight_ = 20;
    if (const auto texture = CachedTextureBitmap(curTexture_)) {
        texWidth_ = texture->Width();
        texHeight_ = texture->Height();
    }
    TileSizeInputs in;
    in.type = btType_;
    in.textureWidth = texWidth_;
    in.textureHeight = texHeight_;
    in.hasTexture = !curTexture_.empty();
    in.desiredWidth = desiredWidth_;
    in.iconSize = iconSize_;
    in.sizeToIcon = sizeToIcon_;
    in.captionShown = showCaption_ && !caption_.empty();
    in.iconPos = iconPos_;
    in.hasIconPath = !iconPath_.empty();
    if (in.captionShown && sizeToIcon_)
        in.caption = MeasureText(caption_);
    in.previewMode = previewMode_;
    const SIZE size = TileSize(in);
    // Moving a window costs far more than asking its size: only a new size is given.
    auto resize = [&size](HWND window) {
        RECT now{};
        GetWindowRect(window, &now);
        if (now.right - now.left != size.cx || now.bottom - now.top != size.cy)
            SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    resize(Handle());
    if (!previewMode_)
        resize(host);
}

void TLumeBtn::MouseEnter() {
    if (g_debugNotifications)
        base::SendTileNotify(base::ToWParam(base::TileNotifyCode::DebugHover), static_cast<LPARAM>(Tag));
    if (!hover_ || btType_ == btDecor)
        return;
    mouseIn_ = true;
    if (hoverTexture_.empty() || texture_.empty()) {
        Changed();
    } else if (base::ToLower(hoverTexture_).find(L".gif") != std::wstring::npos &&
               base::FileExists(hoverTexture_)) {
        // A GIF that cannot be played leaves the tile's own face, with the hover caption colour.
        if (!StartGifHover())
            Changed();
    } else {
        gifHover_ = false;
        curTexture_ = hoverTexture_;
        SetTransForm(transForm_);
    }
}

void TLumeBtn::MouseLeave() {
    // Whatever changed while the pointer was in (Hover switched off, textures cleared), the
    // animation ends with it.
    if (gifHover_) {
        StopGifHover();
        Changed();
    }
    if (hover_ && btType_ != btDecor) {
        mouseIn_ = false;
        if (!texture_.empty() && !hoverTexture_.empty()) {
            curTexture_ = texture_;
            SetTransForm(transForm_);
        } else {
            Changed();
        }
    }
    mouseIn_ = false;
}

void TLumeBtn::DropOnRecipient(HDROP drop) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::weak_ptr<bool> alive = alive_;
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&pending);
        DispatchMessageW(&pending);
    }
    if (alive.expired()) {
        // The tile went away meanwhile (its theme was reloaded): the drop has no target left.
        SetCursor(previous);
        return;
    }
    const bool targetIsFolder = IsFolderPath(Path);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const std::wstring file = DroppedFile(drop, index);
        const bool shift = (ui::CurrentShiftState() & ui::ssShift) != 0;
        const RecipientDrop action = DecideRecipientDrop(file, Path, targetIsFolder, shift);
        switch (action.kind) {
        case RecipientDrop::CopyInto:
        case RecipientDrop::MoveInto:
            if (g_dropServices.fileOperation)
                g_dropServices.fileOperation(nullptr, file + L"|", action.destination,
                                             action.kind == RecipientDrop::MoveInto ? 3 : 1);
            break;
        case RecipientDrop::OpenWithAssociated:
        case RecipientDrop::OpenWithProgram: {
            std::wstring program = Path;
            if (action.kind == RecipientDrop::OpenWithAssociated)
                program =
                    g_dropServices.associatedProgram ? g_dropServices.associatedProgram(L"h" + Path) : L"";
            if (!program.empty() && g_dropServices.open)
                g_dropServices.open(program, file, L"");
            break;
        }
        case RecipientDrop::Nothing:
            break;
        }
    }
    SetCursor(previous);
}

void TLumeBtn::DropFiles(HDROP drop) {
    if (!drop)
        return;
    ui::UniqueDrop release(drop);
    if (Recipient) {
        DropOnRecipient(drop);
        return;
    }
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0)
        return;
    const std::wstring file = DroppedFile(drop, 0);
    const ui::ShiftState keys = ui::CurrentShiftState();
    const DropOutcome outcome = DecideDrop(file, btType_, keys & ui::ssShift, keys & ui::ssCtrl);
    if (outcome.unblend && blended_)
        SetBlended(false);
    if (outcome.leaveHover)
        mouseIn_ = false;
    switch (outcome.kind) {
    case DropOutcome::Texture:
        SetTexture(file);
        break;
    case DropOutcome::HoverTexture:
        SetHoverTexture(file);
        break;
    case DropOutcome::IconPath:
        SetIconPath(file);
        break;
    case DropOutcome::Target:
        Path = file;
        if (outcome.iconFromTarget)
            SetIconPath(Path);
        break;
    case DropOutcome::Nothing:
        break;
    }
    if (outcome.reapplyTransForm)
        SetTransForm(transForm_);
    if (btType_ == btTask) {
        // Only an icon is recorded for the task's program.
        if (outcome.kind == DropOutcome::IconPath)
            base::SendTileNotify(base::ToWParam(base::TileNotifyCode::TaskTileDrop),
                                 static_cast<LPARAM>(Tag));
    } else
        base::SendTileNotify(static_cast<WPARAM>(Tag), 0);
}

LRESULT TLumeBtn::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = Handle();
    switch (message) {
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_PAINT: {
        // Straight from the composed face: no buffer of its own between it and the screen.
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        try {
            if (dc)
                PaintTo(dc);
        } catch (...) {
            EndPaint(window, &paint);
            throw;
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintTo(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_GETDISPINFOW && header->hwndFrom == TooltipWindow()) {
            auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // No text, no tip: a tile without hints or without caption shows none.
            tipText_ = ShowHint ? caption_ : std::wstring();
            tip->lpszText = tipText_.data();
            tip->szText[0] = L'\0';
            tip->hinst = nullptr;
            return 0;
        }
        break;
    }
    case WM_SHOWWINDOW:
        if (!wParam)
            PointerGone();
        break;
    default:
        break;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && ShowHint) {
        if (HWND tip = TooltipWindow()) {
            // While a button is held (a click, a drag) the tip stays away: it would pop up under a
            // hand that rests before letting go.
            if (LOWORD(wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
                SendMessageW(tip, TTM_POP, 0, 0);
            } else {
                MSG relayed{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
                const DWORD at = GetMessagePos();
                relayed.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
                SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
            }
        }
    }
    if (message == WM_MOUSEMOVE && !entered_) {
        entered_ = true;
        MouseEnter();
    } else if (message == WM_MOUSELEAVE) {
        entered_ = false;
        const LRESULT result = ui::Control::HandleMessage(message, wParam, lParam);
        // The leave handlers may have destroyed the tile.
        if (Form::FromHandle(window) == this)
            MouseLeave();
        return result;
    }
    return ui::Control::HandleMessage(message, wParam, lParam);
}

} // namespace composants
