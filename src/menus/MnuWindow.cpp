// Menu windows: building the item list and the menu picture, the item controls of the page shown,
// submenus, clicks on items and dragging a menu by its picture.
#include "menus/MnuWindow.h"

#include "Composants/LayeredWindow.h"
#include "Composants/LumeBtnFiles.h"
#include "Composants/Skin.h"
#include "base/Messages.h"
#include "desktop/Sound.h"
#include "menus/MenuLayout.h"
#include "menus/ShellContextMenu.h"

#include <commctrl.h>
#include <windowsx.h>
#include <shellapi.h>

#include <algorithm>

namespace menus {

namespace {

// Posted by a menu window to itself, so that the work runs after the handler that asked for it
// (an item's mouse handler) has returned: opening the submenu of the item the pointer entered, and
// a press on an item (wParam: button in the low byte, shift state above; lParam: x, y in the item).
constexpr UINT OpenSubmenuMessage = WM_APP + 40;
constexpr UINT ItemPressedMessage = WM_APP + 41;
// Posted once the items are made: their icons are fetched, and their faces made ready, after the
// menu has been painted.
constexpr UINT LoadIconsMessage = WM_APP + 42;

// Besides colouring the last foreground window's item, this value marks it: ItemMouseDown compares
// FontColor with it to decide that a click minimizes the window. An item given this colour for
// another reason would behave the same way.
constexpr COLORREF ForegroundTaskColor = RGB(130, 20, 2);

ui::FormOptions MenuFormOptions() {
    ui::FormOptions options;
    options.className = MenuWindowClass;
    options.borderless = true;
    options.toolWindow = true;
    // Above the program's own On Top tiles.
    options.topmost = true;
    options.owner = nullptr;
    // Empty until SetInitDir sizes the form from the finished picture; SetLeft and SetTop then
    // place it.
    options.bounds = RECT{0, 0, 0, 0};
    return options;
}

// Handed to TitleOfInitText as a callback. A failed lookup or an empty name falls back to the root
// itself, so the title still says which drive it is.
std::wstring DriveDisplayName(const std::wstring& root) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(root.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) && info.szDisplayName[0])
        return info.szDisplayName;
    return root;
}

// The buffer holds 255 characters and the terminator, so a longer title is cut. A window without a
// title, or one that is gone, gives an empty string.
std::wstring WindowTitle(HWND window) {
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    std::wstring title(text, std::max(0, length));
    // A folder window showing a drive root is titled "C:\"; its item stands for the drive.
    if (title.size() == 3 && title[2] == L'\\')
        title.resize(2);
    return title;
}

// A task entry is an exclamation mark followed by the window handle in decimal: "!65552" gives
// handle 0x10010. Null means that the entry does not stand for a window, and callers then treat it
// as an ordinary one. std::stoull throws when no digits follow or the number is too large, and
// both cases end as null.
HWND WindowOfEntry(const std::wstring& entry) {
    if (entry.size() < 2 || entry[0] != L'!')
        return nullptr;
    try {
        return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(entry.substr(1))));
    } catch (...) {
        return nullptr;
    }
}

// The negative height asks for the height of the characters without the internal leading. The skin
// gives points: 9 points at 96 pixels per inch is 9 * 96 / 72 = 12, so -12 is passed. 96 is
// assumed when no screen device context can be had.
ui::UniqueFont MakeFont(const MenuSkin& skin, bool bold) {
    ui::WindowDc screen(nullptr);
    const int pixels = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    return ui::UniqueFont(CreateFontW(-MulDiv(skin.FntSize, pixels, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                                      skin.FntItal, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                      skin.FntName.c_str()));
}

// Skips null and empty pictures, so callers need not check optional skin pictures. It copies the
// whole source at its own size without stretching; what falls outside the target is clipped.
void Blit(ui::DibBitmap& target, int x, int y, ui::DibBitmap* source) {
    if (source && !source->Empty() && source->Dc() && target.Dc())
        BitBlt(target.Dc(), x, y, source->Width(), source->Height(), source->Dc(), 0, 0, SRCCOPY);
}

} // namespace

// Turns window messages into calls on the menu window that owns it. Its own state concerns the
// pointer alone: the drag in progress, whether a leave message has been asked for, and the last
// position seen. The reference stays valid because the owner holds this form.
class TMnuWindow::MenuForm : public ui::Form {
  public:
    explicit MenuForm(TMnuWindow& owner) : ui::Form(MenuFormOptions()), owner_(owner) {}

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Claims the background as erased. PaintForm covers the area itself, and erasing first
        // would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            ui::PaintDc paint(Handle());
            if (paint.Dc())
                owner_.PaintForm(paint.Dc());
            return 0;
        }
        case WM_PRINTCLIENT:
            if (wParam)
                owner_.PaintForm(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: {
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const ui::MouseButton button =
                message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK   ? ui::MouseButton::Left
                : message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? ui::MouseButton::Right
                                                                           : ui::MouseButton::Middle;
            const bool twice =
                message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
            // An item takes the press, with coordinates made relative to its corner, so a drag can
            // start only on the picture outside the items. ItemPressed merely posts a message, so
            // the item is not freed while this handler still runs.
            if (TMnuBtn* item = owner_.ItemAt(at)) {
                const RECT& bounds = item->Bounds();
                owner_.ItemPressed(*item, button, StateOf(wParam) | (twice ? ui::ssDouble : 0),
                                   at.x - bounds.left, at.y - bounds.top);
                return 0;
            }
            // The left button alone on the picture starts a drag. A press that the system took for
            // the second of a double click is a press all the same.
            if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && wParam == MK_LBUTTON &&
                GetKeyState(VK_MENU) >= 0) {
                // Kept in screen coordinates: client coordinates would shift along with the window
                // as it is dragged.
                anchor_ = MessagePoint();
                dragging_ = true;
                SetCapture(Handle());
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            // During a drag the items are not told about the pointer, so the selection stays as it
            // was. The menu follows only while the left button is the sole key or button down;
            // with Shift held too, it waits without ending the drag.
            if (dragging_) {
                if (wParam == MK_LBUTTON)
                    DragTo(MessagePoint());
                return 0;
            }
            // A request for WM_MOUSELEAVE is good for one message, so it is made again on the
            // first move after each leave. If the request fails, the next move tries again.
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
                tracking_ = TrackMouseEvent(&track) != FALSE;
            }
            // The system repeats a move when windows change under a pointer that stays: only a
            // real move takes the selection from the keyboard.
            if (SameAsLastMove(MessagePoint()))
                return 0;
            owner_.PointerAt(owner_.ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            // Forgets the last position, so that a pointer coming back at the very same spot
            // counts as having moved and selects the item there.
            moved_ = false;
            owner_.PointerAt(nullptr);
            return 0;
        case WM_LBUTTONUP:
            // Moves made just before the release may have been merged into it.
            if (dragging_)
                DragTo(MessagePoint());
            dragging_ = false;
            if (GetCapture() == Handle())
                ReleaseCapture();
            return 0;
        // Also reached when another window takes the capture without a button release here.
        // Without this reset, a later move with the left button down would drag the menu on.
        case WM_CAPTURECHANGED:
            dragging_ = false;
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header && header->code == TTN_GETDISPINFOW) {
                auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                // The id is an item's address, but it is looked up among the present items instead
                // of being cast back: the tooltip may ask about an item that a page change has
                // already freed. Such a request gets an empty text.
                TMnuBtn* item = owner_.ItemOfHint(header->idFrom);
                tip->lpszText = const_cast<wchar_t*>(item ? item->TipText() : L"");
                // lpszText points straight at the item's text, so the buffer in the structure is
                // emptied, and the null instance keeps the pointer from being read as a string
                // resource.
                tip->szText[0] = L'\0';
                tip->hinst = nullptr;
                return 0;
            }
            return DefaultHandling(message, wParam, lParam);
        }
        case WM_KEYDOWN:
            owner_.KeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            // The time of the keystroke message is passed, not the present time, so that a delay
            // in handling the queue does not count as a pause in typing.
            owner_.CharTyped(static_cast<wchar_t>(wParam), static_cast<unsigned long>(GetMessageTime()));
            return 0;
        case WM_CLOSE:
            // Closing a menu hides it; the cascade frees it.
            owner_.Hide();
            return 0;
        case LoadIconsMessage:
            // One call does one slice of the work. The rest goes through a new message instead of
            // a loop here, so that control returns to the message loop between slices.
            if (owner_.LoadPendingIcons())
                PostMessageW(Handle(), LoadIconsMessage, 0, 0);
            return 0;
        case OpenSubmenuMessage:
            owner_.OpenSubmenu();
            return 0;
        case ItemPressedMessage: {
            // Undoes the packing done by ItemPressed. The casts to short bring back the sign of
            // the coordinates: 0xFFFD is read as -3.
            const auto button = static_cast<ui::MouseButton>(wParam & 0xFF);
            const auto state = static_cast<ui::ShiftState>(wParam >> 8);
            owner_.ItemMouseDown(button, state, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)));
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
        }
    }

  private:
    // The key flags of a press include the button just pressed, so a plain left press gives
    // exactly ssLeft. ItemMouseDown compares the state for equality, so each flag added here turns
    // the press into a different one: Shift with the left button is no longer a click.
    static ui::ShiftState StateOf(WPARAM keys) {
        ui::ShiftState state = 0;
        if (keys & MK_SHIFT)
            state |= ui::ssShift;
        if (keys & MK_CONTROL)
            state |= ui::ssCtrl;
        if (keys & MK_LBUTTON)
            state |= ui::ssLeft;
        if (keys & MK_RBUTTON)
            state |= ui::ssRight;
        if (keys & MK_MBUTTON)
            state |= ui::ssMiddle;
        // Mouse messages do not carry Alt.
        if (GetKeyState(VK_MENU) < 0)
            state |= ui::ssAlt;
        return state;
    }

    // Records the position as well as comparing it, so it must be called once per move. The first
    // move after the pointer has left is never reported as the same.
    bool SameAsLastMove(POINT now) {
        const bool same = moved_ && now.x == lastMove_.x && now.y == lastMove_.y;
        lastMove_ = now;
        moved_ = true;
        return same;
    }

    // Moves the window by the distance since the previous call, then brings the anchor along. With
    // the anchor at 100, 100 and the pointer at 103, 98, a window at 50, 40 goes to 53, 38. If the
    // anchor stayed behind, the same distance would be added again at the next move.
    void DragTo(POINT now) {
        const RECT bounds = Bounds();
        owner_.SetLeft(bounds.left + now.x - anchor_.x);
        owner_.SetTop(bounds.top + now.y - anchor_.y);
        anchor_ = now;
    }

    // Where the pointer was when the message was made: the cursor may be further by now.
    static POINT MessagePoint() {
        // The halves are signed: on a monitor to the left of or above the primary one the
        // coordinates are negative, and 0xFFF6 must become -10, not 65526.
        const DWORD position = GetMessagePos();
        return POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    }

    TMnuWindow& owner_;
    POINT anchor_{};
    bool dragging_ = false;
    bool tracking_ = false;
    POINT lastMove_{};
    bool moved_ = false;
};

TMnuWindow::TMnuWindow(MenuCascade& cascade, TMnuWindow* parent, const MenuFlags& flags)
    : cascade_(cascade), parent_(parent), flags_(flags), form_(std::make_unique<MenuForm>(*this)) {
    // TaskMode is not taken over from the flags passed in. ItemMouseDown ignores double clicks
    // while it is set.
    flags_.TaskMode = false;
    // The primary monitor without the taskbar; the whole primary screen when the system does not
    // answer. Both the page size and the position of submenus depend on it.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea_, 0))
        workArea_ = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TMnuWindow::~TMnuWindow() {
    // The child goes first, while this form still exists: its destructor may hand the foreground
    // to this window, which then hands it on to its own parent below. In this way the keyboard
    // climbs the cascade when several levels close at once.
    child_.reset();
    // A submenu closed by the pointer gives the keyboard back to the menu it was opened from.
    if (parent_ && GetForegroundWindow() == Handle())
        SetForegroundWindow(parent_->Handle());
    // Cleared here and not left to member destruction: the items hold a reference to this window,
    // and in the body the form and the tooltip are still there for them.
    items_.clear();
    cascade_.Forget(this);
}

HWND TMnuWindow::Handle() const {
    return form_->Handle();
}

ui::Form& TMnuWindow::Form() {
    return *form_;
}

bool TMnuWindow::Visible() const {
    return form_->Visible();
}

// left_ and top_ are the remembered position, and each setter passes both, so that changing one
// coordinate does not disturb the other. An unchanged value costs no window call.
void TMnuWindow::SetTop(int value) {
    if (value == top_)
        return;
    top_ = value;
    SetWindowPos(Handle(), nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMnuWindow::SetLeft(int value) {
    if (value == left_)
        return;
    left_ = value;
    SetWindowPos(Handle(), nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMnuWindow::Show() {
    // Shown in front (the form is topmost from its creation), made the foreground window.
    form_->Show(true);
    // Key messages go to the window with the focus, so KeyDown and CharTyped depend on this call.
    SetFocus(Handle());
    for (const auto& item : items_)
        item->SetLiveTicking(true);
}

void TMnuWindow::Hide() {
    form_->Hide();
    // Nothing runs for a hidden menu.
    for (const auto& item : items_)
        item->SetLiveTicking(false);
}

// Frees the submenu and, as each menu owns the next one, all menus opened below it.
void TMnuWindow::DropChild() {
    child_.reset();
}

// The selection is what clicks and keys act on, whether the pointer or the keyboard made it. The
// result is null when nothing is selected, and the pointer must not be kept past ClearItems.
TMnuBtn* TMnuWindow::FindSelectedItem() const {
    for (const auto& item : items_)
        if (item->Select())
            return item.get();
    return nullptr;
}

// One buffer shared by the items, growing and not shrinking: a 130 by 20 buffer asked for 100 by
// 40 becomes 130 by 40. It may thus be larger than asked for and still hold another item's pixels,
// so callers must go by their own width and height and draw everything they copy out. Growing
// discards the contents.
ui::DibBitmap& TMnuWindow::PaintBuffer(int width, int height) {
    if (paintBuffer_.Empty() || paintBuffer_.Width() < width || paintBuffer_.Height() < height)
        paintBuffer_ =
            ui::DibBitmap(std::max(width, paintBuffer_.Width()), std::max(height, paintBuffer_.Height()), 24);
    return paintBuffer_;
}

HFONT TMnuWindow::ItemFont() {
    if (!itemFont_) {
        const MenuSkin& skin = cascade_.Skin();
        itemFont_ = MakeFont(skin, skin.FntBold);
    }
    return itemFont_.get();
}

// A skin without a selected arrow shows the plain one in both states; the result is null when
// there is no plain one either.
ui::DibBitmap* TMnuWindow::ArrowPicture(bool selected) const {
    return selected && arrowSelected_ ? arrowSelected_.get() : arrow_.get();
}

// Made at the first request, with the menu form as owner so that it stays above the menu. If
// creation fails the result is null, AddHint reports false, and the next request tries again.
HWND TMnuWindow::Tooltip() {
    if (!tooltip_) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, nullptr, nullptr));
        // Setting a maximum width is what makes a tooltip show more than one line; without it,
        // line breaks in the text are not honoured.
        if (tooltip_)
            SendMessageW(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
    }
    return tooltip_.get();
}

void TMnuWindow::ClearItems() {
    // hot_ points into items_. Were it left set, the next PointerAt would call ItemLeft on a freed
    // item.
    hot_ = nullptr;
    items_.clear();
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The right and bottom edges do not belong to a rectangle, so stacked items never both match: with
// rows 0 to 20 and 20 to 40, y = 20 is in the second. Null means the picture above or below the
// items.
TMnuBtn* TMnuWindow::ItemAt(POINT at) const {
    for (const auto& item : items_)
        if (PtInRect(&item->Bounds(), at))
            return item.get();
    return nullptr;
}

// The old item is left before the new one is entered, so that FindSelectedItem does not meet two
// selected items. Moves inside the same item end at the first test.
void TMnuWindow::PointerAt(TMnuBtn* item) {
    if (item == hot_)
        return;
    TMnuBtn* left = hot_;
    hot_ = item;
    if (left)
        ItemLeft(*left);
    if (item)
        ItemEntered(*item);
}

void TMnuWindow::PaintForm(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT update{};
    if (GetClipBox(dc, &update) == ERROR)
        update = client;
    // Each pixel is drawn once: the items, then the picture around them when they leave any of
    // the area to paint uncovered (a hovered item repaints itself alone).
    long covered = 0;
    // Adding up the overlaps is right only because items do not overlap one another: BuildItems
    // stacks them.
    for (const auto& item : items_) {
        RECT overlap{};
        if (IntersectRect(&overlap, &item->Bounds(), &update))
            covered += static_cast<long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
    }
    // Hovering a 130 by 20 item asks for 2600 pixels and the item covers all 2600, so the picture
    // and the clipping work are skipped.
    const bool pictureShows =
        covered < static_cast<long>(update.right - update.left) * (update.bottom - update.top);
    const int saved = pictureShows ? SaveDC(dc) : 0;
    for (const auto& item : items_) {
        RECT overlap{};
        if (!IntersectRect(&overlap, &item->Bounds(), &update))
            continue;
        const RECT& bounds = item->Bounds();
        item->PaintTo(dc, bounds.left, bounds.top);
        // Takes the painted item out of the clip region, so that the picture drawn afterwards
        // fills only the gaps and does not flash over the items. RestoreDC brings the region back
        // at the end.
        if (pictureShows)
            ExcludeClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    if (!pictureShows)
        return;
    if (!picture_.Empty() && picture_.Dc())
        BitBlt(dc, 0, 0, picture_.Width(), picture_.Height(), picture_.Dc(), 0, 0, SRCCOPY);
    // A later page can reach lower than the first one the picture was drawn for.
    if (client.bottom > picture_.Height()) {
        RECT below{0, picture_.Height(), client.right, client.bottom};
        FillRect(dc, &below, GetSysColorBrush(COLOR_MENU));
    }
    RestoreDC(dc, saved);
}

bool TMnuWindow::AddHint(TMnuBtn& item) {
    HWND tip = Tooltip();
    if (!tip)
        return false;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_SUBCLASS lets the tooltip watch the form's mouse messages by itself, and TTF_TRANSPARENT
    // passes mouse messages over the tooltip on to the menu. The text is not stored but asked for
    // through TTN_GETDISPINFOW when it is needed, so it can change after the hint is added.
    tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(&item);
    tool.rect = item.Bounds();
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    return SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

// The form's handle and the item's address together name the tool, so they must match what AddHint
// registered. tooltip_ is tested directly because Tooltip() would create a window merely to remove
// something from it.
void TMnuWindow::RemoveHint(TMnuBtn& item) {
    if (!tooltip_)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(&item);
    SendMessageW(tooltip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

TMnuBtn* TMnuWindow::ItemOfHint(UINT_PTR id) const {
    for (const auto& item : items_)
        if (reinterpret_cast<UINT_PTR>(item.get()) == id)
            return item.get();
    return nullptr;
}

// Builds the menu in an order that matters: skin measures, entries, paging, items, and then the
// picture, whose height follows from the items. It can be called again on the same window;
// ItemMouseDown even passes initText_ itself, which the assignment allows.
void TMnuWindow::SetInitDir(const std::wstring& initText) {
    initText_ = initText;
    ClearItems();
    entries_.clear();
    MenuSkin& skin = cascade_.MutableSkin();
    MenuPictures& pictures = cascade_.DrawingPictures();
    const MenuEnvironment& environment = cascade_.Environment();

    const auto topPicture = composants::CachedTextureBitmap(skin.StartMnuBMP);
    topHeight_ = topPicture ? topPicture->Height() : 0;
    // The size of an item for a skin without an item picture.
    itemHeight_ = 20;
    itemWidth_ = 130;
    if (!pictures.normalItem.Empty()) {
        itemHeight_ = pictures.normalItem.Height();
        itemWidth_ = pictures.normalItem.Width();
    }
    const auto dividerPicture = composants::CachedTextureBitmap(skin.DividerBMP);
    if (dividerPicture)
        dividerHeight_ = dividerPicture->Height();
    const auto bottomPicture = composants::CachedTextureBitmap(skin.EndMnuBMP);
    bottomHeight_ = bottomPicture ? bottomPicture->Height() : 0;
    arrow_ = composants::CachedTextureBitmap(skin.DirBMP);
    arrowSelected_ = composants::CachedTextureBitmap(skin.DirSelBMP);

    // The environment may supply its own lookups. Without them, folder codes go through
    // FolderOfCode and there are no task windows to list.
    FolderOfCodeFn folderOf = environment.folderOfCode ? environment.folderOfCode : FolderOfCode;
    TaskWindowsFn taskWindows =
        environment.taskWindows ? environment.taskWindows : [] { return std::vector<HWND>(); };
    ItemList list = FillItemList(initText, flags_, skin, folderOf, taskWindows);
    entries_ = std::move(list.entries);

    const int entryCount = static_cast<int>(entries_.size());
    const Paging paging =
        PageFor(entryCount, workArea_.bottom - workArea_.top, topHeight_, bottomHeight_, itemHeight_);
    // Set before BuildItems, which reads both. pageSize_ counts entries only: the scroll item of a
    // paged menu comes on top of it.
    paged_ = paging.paged;
    pageSize_ = paging.pageSize;
    pageOffset_ = 0;
    // The height is known only once the items are placed, as dividers have a height of their own.
    // With a top of 30, five items of 20, a divider of 5 and a bottom of 10, the items end at 135
    // and the picture is 145 high.
    const int itemsBottom = BuildItems(0);
    pictureHeight_ = itemsBottom + bottomHeight_;

    // The picture: as wide as the item pictures (the top picture without them, else 130 pixels).
    int width = itemWidth_;
    if (pictures.normalItem.Empty() && topPicture)
        width = topPicture->Width();
    picture_ = ui::DibBitmap(width, std::max(1, pictureHeight_), 32);
    if (HDC dc = picture_.Dc()) {
        RECT all{0, 0, picture_.Width(), picture_.Height()};
        FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    }
    if (topPicture) {
        Blit(picture_, 0, 0, topPicture.get());
        // The title names the folder that was actually listed when FillItemList reports one, and
        // otherwise comes from the text the menu was opened with.
        const std::wstring& folder = list.listedFolder.empty() ? initText_ : list.listedFolder;
        DrawTitle(TitleOfInitText(folder, skin.Title, DriveDisplayName));
    }
    if (!pictures.normalItem.Empty()) {
        ui::DibBitmap* dividerBackground = dividerPicture ? dividerPicture.get() : &pictures.normalItem;
        // Repeats the layout of BuildItems for the first page, with the same start, heights and
        // order. The two must change together, or the backgrounds no longer lie under their items.
        // An item picture standing in for a missing divider picture may be taller than the
        // divider; the next row then covers the excess.
        int y = topHeight_;
        for (int i = 0; i < pageSize_ && i < entryCount; ++i) {
            if (entries_[i] == DividerEntry) {
                Blit(picture_, 0, y, dividerBackground);
                y += dividerHeight_;
            } else {
                Blit(picture_, 0, y, &pictures.normalItem);
                y += itemHeight_;
            }
        }
        if (paged_)
            Blit(picture_, 0, y, &pictures.normalItem);
    }
    if (bottomPicture)
        Blit(picture_, 0, pictureHeight_ - bottomPicture->Height(), bottomPicture.get());

    // Shaped before it shows, as a shape set on a shown window lets the desktop draw through it.
    SetWindowPos(Handle(), nullptr, 0, 0, picture_.Width(), pictureHeight_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (skin.Transp) {
        ui::UniqueRegion shape = composants::RegionFromBitmap(picture_);
        // After a successful call the system owns the region, so it is released here. After a
        // failure it is still ours and is freed with the variable.
        if (shape && SetWindowRgn(Handle(), shape.get(), TRUE))
            shape.release();
    } else {
        // Removes the shape that an earlier build may have set.
        SetWindowRgn(Handle(), nullptr, TRUE);
    }
    if (environment.alphaBlend)
        composants::SetWindowAlpha(Handle(), environment.alphaValue);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TMnuWindow::DrawTitle(const std::wstring& fullTitle) {
    const MenuSkin& skin = cascade_.Skin();
    // The shadow's blur works on a 24-bit picture: converted first, the picture keeps the device
    // context that the title is written with after the blur.
    if (skin.shadow)
        picture_.SetBitsPerPixel(24);
    HDC dc = picture_.Dc();
    if (!dc)
        return;
    ui::UniqueFont font = MakeFont(skin, skin.TitleB);
    // Declared after the font and so destroyed before it: a font must not be deleted while it is
    // selected into a device context.
    ui::SelectedObject selected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    auto measure = [dc](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    };
    // The title is shortened before it is measured for good, so that centring uses the width
    // really drawn.
    const std::wstring title =
        ShortenTitle(fullTitle, skin.MaxPixTitle, [&](const std::wstring& text) { return measure(text).cx; });
    const SIZE size = measure(title);
    // An offset of -1 means centred: an 80 pixel title on a 130 pixel picture starts at 25, and a
    // 14 pixel line in a top of 30 starts at 8.
    const int x = skin.OffsetXTitle == -1 ? (picture_.Width() - size.cx) / 2 : skin.OffsetXTitle;
    const int y = skin.OffsetYTitle == -1 ? (topHeight_ - size.cy) / 2 : skin.OffsetYTitle;
    const int length = static_cast<int>(title.size());
    const int shift = skin.ShVal;
    // The layers go from back to front. The shadow must be blurred before the outline and the text
    // are drawn, or they would be blurred with it. For an 80 by 14 title at 25, 8 and a shift of
    // 1, the blurred area runs from 26, 10 to 107, 21.
    if (skin.shadow) {
        SetTextColor(dc, cascade_.Environment().shadowColor);
        TextOutW(dc, x + shift, y + shift, title.c_str(), length);
        composants::BlurRect(picture_, x + shift, y + shift + 1, x + size.cx + shift + 1,
                             y + size.cy + shift - 2);
    }
    if (skin.Outline) {
        SetTextColor(dc, skin.OutColor);
        // Drawing the text one pixel off in all eight directions leaves a one-pixel rim once the
        // title itself is drawn over the middle.
        const POINT around[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        for (POINT step : around)
            TextOutW(dc, x + step.x, y + step.y, title.c_str(), length);
    }
    SetTextColor(dc, skin.FntTitleCol);
    TextOutW(dc, x, y, title.c_str(), length);
}

// Makes the items of one page starting at entry first, adds the scroll item to a paged menu, and
// returns the y just below the last one. It appends to items_, so callers clear the list
// beforehand.
int TMnuWindow::BuildItems(int first) {
    const MenuSkin& skin = cascade_.Skin();
    const MenuEnvironment& environment = cascade_.Environment();
    int y = topHeight_;
    // Reads y by reference for Top, so it must be called before y moves on to the next item.
    auto setUp = [&](TMnuBtn& item) {
        item.FontColor = skin.FntColor;
        item.HighColor = skin.FntHighCol;
        item.OffsetX = skin.OffsetXText;
        item.OffsetXArrow = skin.OffsetXArrow;
        item.OffsetXIcon = skin.OffsetXIcon;
        item.OffsetYIcon = skin.OffsetYIcon;
        item.ShadowVal = skin.ShVal == 0 ? 1 : skin.ShVal;
        item.Shadow = skin.shadow;
        item.Top = y;
    };
    const int count = static_cast<int>(entries_.size());
    for (int index = first; index < first + pageSize_ && index < count; ++index) {
        const std::wstring& entry = entries_[index];
        const bool divider = entry == DividerEntry;
        const int height = divider ? dividerHeight_ : itemHeight_;
        auto item = std::make_unique<TMnuBtn>(*this, RECT{0, y, itemWidth_, y + height}, index);
        item->Divider = divider;
        setUp(*item);
        if (!divider) {
            // A task item shows the window's title, while its index still leads to the handle
            // entry in entries_. Clicks find the window through Tag.
            if (HWND window = WindowOfEntry(entry)) {
                item->Tag = window;
                if (window == environment.lastForegroundWindow)
                    item->FontColor = ForegroundTaskColor;
                item->SetPath(WindowTitle(window));
            } else {
                item->SetPath(entry);
            }
        }
        item->SetShowIcon(skin.ShowIcon);
        y += height;
        items_.push_back(std::move(item));
    }
    if (paged_) {
        auto scroll = std::make_unique<TMnuBtn>(*this, RECT{0, y, itemWidth_, y + itemHeight_}, -1);
        setUp(*scroll);
        scroll->SetCaption(L"\xF2 \xF1");
        y += itemHeight_;
        items_.push_back(std::move(scroll));
    }
    PostMessageW(Handle(), LoadIconsMessage, 0, 0);
    return y;
}

// Returns true while work is left, and the form then posts the message again. Every pass walks the
// items from the start, passing over those whose icon is no longer pending.
bool TMnuWindow::LoadPendingIcons() {
    // Posted messages come before paints: the menu is painted first, then its icons come, then
    // the faces of the items not painted yet (the lit ones above all) are made ready.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Taken after the repaint, so that painting does not use up the slice. The time is checked
    // between items, so one slow icon can still overrun it.
    const ULONGLONG start = GetTickCount64();
    // A slice short enough that the pointer's moves are not held up.
    auto sliceOver = [start] { return GetTickCount64() - start >= 15; };
    for (const auto& item : items_) {
        if (!item->IconPending())
            continue;
        if (sliceOver())
            return true;
        item->LoadPendingIcon();
    }
    // Icons that came have invalidated faces: what they show is painted first.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (const auto& item : items_) {
        if (sliceOver())
            return true;
        item->PrepareFaces();
    }
    return false;
}

void TMnuWindow::ItemEntered(TMnuBtn& item) {
    item.SetSelect(true);
    // Posted for plain items too: OpenSubmenu then opens nothing but closes the submenu that a
    // neighbouring item had open. With Click2Open, submenus wait for a click.
    if (!item.IsScrollItem() && !cascade_.Skin().Click2Open)
        PostMessageW(Handle(), OpenSubmenuMessage, 0, 0);
}

void TMnuWindow::ItemLeft(TMnuBtn& item) {
    item.SetSelect(false);
}

// The item is not passed on, as it could be gone by the time the message arrives; ItemMouseDown
// takes the selected item instead. Coordinates are cut to 16 bits and get their sign back on
// arrival.
void TMnuWindow::ItemPressed(TMnuBtn&, ui::MouseButton button, ui::ShiftState state, int x, int y) {
    PostMessageW(Handle(), ItemPressedMessage,
                 static_cast<WPARAM>(button) | (static_cast<WPARAM>(state) << 8),
                 MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void TMnuWindow::OpenSubmenu() {
    // A hover that was still on its way when the menus were hidden opens nothing.
    if (!Visible())
        return;
    cascade_.CloseMenusBelow(level_);
    for (const auto& item : items_)
        item->SetFixed(false);
    TMnuBtn* opener = nullptr;
    for (const auto& item : items_)
        if (item->Select() && !item->IsScrollItem() && (item->Dir || item->Path() == DrivesEntry)) {
            opener = item.get();
            break;
        }
    if (!opener)
        return;
    // Marks the item as having its submenu open, which keeps it lit when the pointer moves into
    // the submenu and lets a second click close it.
    opener->SetFixed(true);
    // A copy, because the handle of a task entry is replaced by the window's title, from which the
    // submenu is then built.
    std::wstring entry = entries_[opener->EntryIndex()];
    if (HWND window = WindowOfEntry(entry))
        entry = WindowTitle(window);
    auto child = std::make_unique<TMnuWindow>(cascade_, this, cascade_.Flags());
    // If the folder cannot be listed, the new window is freed unseen and the item is unmarked, so
    // no half-built menu joins the cascade.
    try {
        child->SetInitDir(SubmenuInitText(entry));
    } catch (...) {
        opener->SetFixed(false);
        return;
    }
    child_ = std::move(child);
    cascade_.Append(child_.get());
    // Needs the child's size, which SetInitDir has set by now. Showing comes last, so that the
    // submenu appears already in place.
    const POINT at = SubmenuPosition(form_->Bounds(), picture_.Width(), opener->Top, topHeight_,
                                     SIZE{child_->Width(), child_->Height()}, workArea_,
                                     cascade_.Skin().Overlap, cascade_.Skin().OvlOffset);
    child_->SetTop(at.y);
    child_->SetLeft(at.x);
    child_->Show();
}

void TMnuWindow::PageDown() {
    if (!paged_)
        return;
    ShowPage(NextPageOffset(pageOffset_, pageSize_, static_cast<int>(entries_.size())), true);
}

void TMnuWindow::PageUp() {
    if (!paged_ || pageOffset_ <= 0)
        return;
    ShowPage(PreviousPageOffset(pageOffset_, pageSize_), true);
}

// Submenus close before the items are freed, since an item of this page may have opened them. The
// height is computed anew because pages differ in their number of entries and dividers; the
// picture itself is not redrawn.
void TMnuWindow::ShowPage(int offset, bool followPointer) {
    if (offset == pageOffset_)
        return;
    pageOffset_ = offset;
    cascade_.CloseMenusBelow(level_);
    ClearItems();
    pictureHeight_ = BuildItems(pageOffset_) + bottomHeight_;
    ResizeForm(followPointer);
}

void TMnuWindow::ResizeForm(bool followPointer) {
    SetWindowPos(Handle(), nullptr, 0, 0, picture_.Width(), pictureHeight_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!followPointer)
        return;
    // The new items are entered by a pointer that does not move: the one under it is selected, as
    // a second click on the scroll item must page again.
    POINT cursor{};
    GetCursorPos(&cursor);
    // Another window may cover the menu at this point, in which case no item is entered.
    if (WindowFromPoint(cursor) == Handle()) {
        ScreenToClient(Handle(), &cursor);
        PointerAt(ItemAt(cursor));
    }
}

// Selects by entry and not by item, because turning the page replaces the items; the loop for the
// item therefore runs after ShowPage. An index of -1 clears the selection. The pointer is not
// followed, or it would override the keyboard's choice.
void TMnuWindow::SelectEntry(int index) {
    cascade_.CloseMenusBelow(level_);
    for (const auto& item : items_)
        item->SetFixed(false);
    if (paged_ && index >= 0)
        ShowPage(PageOffsetShowing(index, pageOffset_, pageSize_, static_cast<int>(entries_.size())), false);
    TMnuBtn* chosen = nullptr;
    for (const auto& item : items_) {
        const bool match = index >= 0 && item->EntryIndex() == index;
        if (match)
            chosen = item.get();
        item->SetSelect(match);
    }
    // The pointer's next move starts from the keyboard's choice: leaving it unselects it.
    hot_ = chosen;
}

// Entries on other pages have no item, so their caption is worked out from the entry; this lets
// typing find them. The index must be that of an entry: -1 would match the scroll item.
std::wstring TMnuWindow::CaptionOfEntry(int index) const {
    for (const auto& item : items_)
        if (item->EntryIndex() == index)
            return item->Caption();
    const std::wstring& entry = entries_[static_cast<std::size_t>(index)];
    if (HWND window = WindowOfEntry(entry))
        return WindowTitle(window);
    return LookOfEntry(entry, flags_, cascade_.Skin()).caption;
}

void TMnuWindow::CloseToParent() {
    TMnuWindow* parent = parent_;
    if (!parent)
        return;
    // The parent keeps its folder item selected, no longer marked open, and takes the keyboard.
    for (const auto& item : parent->items_)
        item->SetFixed(false);
    // Done before the menus close, so that this window is no longer in the foreground when its
    // destructor looks.
    SetForegroundWindow(parent->Handle());
    SetFocus(parent->Handle());
    cascade_.CloseMenusBelow(parent->level_); // frees this window
}

void TMnuWindow::KeyDown(UINT key) {
    TMnuBtn* selected = FindSelectedItem();
    // The arrow keys move among entries only, so a selected scroll item counts as no selection.
    if (selected && selected->IsScrollItem())
        selected = nullptr;
    const int current = selected ? selected->EntryIndex() : -1;
    const bool folder = selected && (selected->Dir || selected->Path() == DrivesEntry);
    switch (key) {
    case VK_DOWN:
    case VK_UP:
        typeAhead_.Reset();
        SelectEntry(NextSelectableEntry(entries_, current, key == VK_DOWN ? 1 : -1));
        return;
    case VK_HOME:
    case VK_END:
        typeAhead_.Reset();
        SelectEntry(key == VK_HOME ? FirstSelectableEntry(entries_) : LastSelectableEntry(entries_));
        return;
    case VK_RIGHT:
    case VK_RETURN:
        typeAhead_.Reset();
        if (folder) {
            // May end without a child, for instance when the folder cannot be listed, hence the
            // check before an entry is selected in it.
            OpenSubmenu();
            if (child_)
                child_->SelectEntry(FirstSelectableEntry(child_->entries_));
        } else if (selected && key == VK_RETURN) {
            // As a click on it: the item may run, and this window may be freed by the time it
            // returns.
            ItemMouseDown(ui::MouseButton::Left, ui::ssLeft, 0, 0);
        }
        return;
    case VK_LEFT:
        // This window may be freed by the call, so nothing of it is used afterwards.
        CloseToParent();
        return;
    case VK_ESCAPE:
        if (parent_)
            CloseToParent();
        else
            cascade_.HideAll();
        return;
    default:
        return;
    }
}

void TMnuWindow::CharTyped(wchar_t character, unsigned long time) {
    // Enter, Escape and Backspace also arrive as characters below the space; they must not become
    // part of the typed prefix.
    if (character < L' ')
        return;
    TMnuBtn* selected = FindSelectedItem();
    const int current = selected && !selected->IsScrollItem() ? selected->EntryIndex() : -1;
    const std::wstring& prefix = typeAhead_.Add(character, time);
    const int found = EntryStartingWith(
        entries_, [this](int index) { return CaptionOfEntry(index); }, prefix, current);
    if (found >= 0)
        SelectEntry(found);
}

void TMnuWindow::RunItem(TMnuBtn& item) {
    // Running may end the program or free this window (the main window closes the menus): only
    // locals are used afterwards.
    const std::wstring path = item.Path();
    const HWND mainWindow = cascade_.Environment().mainWindow;
    const int level = level_;
    const bool hide = RunMenuItem(path, mainWindow);
    if (hide && mainWindow)
        SendMessageW(mainWindow, base::MainCommandMessage, base::ToWParam(base::MainCommandCode::HideMenus),
                     level);
}

// Acts on the selected item, not on the position; x matters only for the two halves of the scroll
// item. It serves both the posted mouse presses and the Enter key. Running an item or hiding the
// menus may free this window, so those paths return without touching members.
void TMnuWindow::ItemMouseDown(ui::MouseButton button, ui::ShiftState state, int x, int) {
    const MenuSkin& skin = cascade_.Skin();
    if (button == ui::MouseButton::Right && state == ui::ssRight) {
        TMnuBtn* item = FindSelectedItem();
        if (!item || item->Path().empty())
            return;
        bool ran = false;
        try {
            ran = ShowShellContextMenu(Handle(), item->Path());
        } catch (...) {
            ran = false;
        }
        if (!ran)
            return;
        // The command may have deleted or renamed the entry: the menu is built again.
        cascade_.CloseMenusBelow(level_);
        pageSize_ = 0;
        // Frees the item found above, which must not be used from here on.
        ClearItems();
        entries_.clear();
        SetInitDir(initText_);
        Show();
        return;
    }
    if (button != ui::MouseButton::Left)
        return;
    // The first press of a double click has already been handled as a single one. The second runs
    // the folder itself instead of opening its submenu.
    if (state == (ui::ssLeft | ui::ssDouble)) {
        if (flags_.TaskMode)
            return;
        TMnuBtn* item = FindSelectedItem();
        if (!item || !item->Dir)
            return;
        // Done before RunItem, after which the item may no longer exist.
        item->SetSelect(false);
        if (item->Path().find(L"TQ/") != std::wstring::npos)
            return;
        RunItem(*item);
        return;
    }
    if (state != ui::ssLeft)
        return;
    TMnuBtn* item = FindSelectedItem();
    if (!item)
        return;
    if (item->IsScrollItem()) {
        switch (ScrollZoneAt(x, skin.OffsetXText)) {
        case ScrollZone::Down:
            PageDown();
            break;
        case ScrollZone::Up:
            PageUp();
            break;
        case ScrollZone::None:
            break;
        }
        return;
    }
    const bool taskList = initText_.find(TasksEntry) != std::wstring::npos ||
                          initText_.find(TaskListMark) != std::wstring::npos;
    if (!taskList || flags_.BrowseFolders) {
        // A plain item is unselected and run. Dividers never get a path, so a click on one runs
        // nothing.
        if (!item->Dir && item->Path() != L"Drives") {
            item->SetSelect(false);
            if (!item->Path().empty())
                RunItem(*item);
            return;
        }
        if (item->Dir && skin.Click2Open) {
            const MenuEnvironment& environment = cascade_.Environment();
            // With Click2Open, clicks alternate: the mark set by OpenSubmenu tells that the
            // submenu is open, and this click closes it. Without Click2Open a click on a folder
            // does nothing, as hovering has already opened it.
            if (item->Fixed()) {
                item->SetFixed(false);
                cascade_.CloseMenusBelow(level_);
                if (!environment.soundClose.empty())
                    desktop::PlaySoundFile(environment.soundClose);
            } else {
                if (!environment.soundOpen.empty())
                    desktop::PlaySoundFile(environment.soundOpen);
                OpenSubmenu();
            }
        }
        return;
    }
    // A task list without folder browsing: the item stands for a window.
    const HWND window = item->Tag;
    // A minimized window is restored. The one that was in front is minimized; it is known by its
    // colour, because the menu itself has the foreground by now. Of the others, those in a menu
    // opened from the tasks entry are minimized and the rest are brought to the front.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    else if (item->FontColor == ForegroundTaskColor)
        ShowWindow(window, SW_MINIMIZE);
    else if (initText_.find(TasksEntry) != std::wstring::npos)
        ShowWindow(window, SW_MINIMIZE);
    else
        SetForegroundWindow(window);
    const HWND mainWindow = cascade_.Environment().mainWindow;
    // A menu whose text carries ContentListMark stays open after the click. Hiding the menus may
    // free this window, so this is the last step.
    if (!flags_.BrowseFolders && initText_.find(ContentListMark) == std::wstring::npos && mainWindow)
        SendMessageW(mainWindow, base::MainCommandMessage, base::ToWParam(base::MainCommandCode::HideMenus),
                     level_);
}

} // namespace menus
