// Menu items: caption, folder flag and live caption from the entry, and the painting of one item
// over the menu picture, composed off screen and copied in one piece.
#include "menus/MnuBtn.h"

#include "Composants/Skin.h"
#include "base/Handles.h"
#include "base/Paths.h"
#include "menus/MenuLayout.h"
#include "menus/MnuWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace menus {

namespace {

// Measures with the font selected in dc at that moment, so the caller selects the item font first.
// A failed measurement counts as 0.
int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Copies the picture's pixels that are not fuchsia onto the target at x, y, clipped to the given
// size. Straight on the pixels: the system's transparent copy costs many times more.
void DrawKeyed(ui::DibBitmap& target, int x, int y, ui::DibBitmap& picture, int maxWidth, int maxHeight) {
    if (picture.Empty() || target.Empty())
        return;
    // width and height are end positions within the picture, not counts. A picture 50 wide at x =
    // 80 with maxWidth 100 ends at column 20. At x = -5 the first 5 columns are skipped through
    // left, and column 5 lands on target column 0.
    const int width = std::min({picture.Width(), maxWidth - x, target.Width() - x});
    const int height = std::min({picture.Height(), maxHeight - y, target.Height() - y});
    const int left = std::max(0, -x), top = std::max(0, -y);
    if (width <= left || height <= top)
        return;
    const int sourceBytes = picture.BytesPerPixel(), targetBytes = target.BytesPerPixel();
    for (int row = top; row < height; ++row) {
        const std::uint8_t* from = picture.Row(row) + left * sourceBytes;
        std::uint8_t* to = target.Row(y + row) + (x + left) * targetBytes;
        for (int column = left; column < width; ++column, from += sourceBytes, to += targetBytes)
            if (!(from[0] == 255 && from[1] == 0 && from[2] == 255)) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
    }
}

// The scroll item's two arrows, a down arrow at the left zone and an up arrow at the right one.
void DrawScrollArrows(HDC dc, int offsetX, int height, COLORREF color) {
    // Brush and pen are declared before their selections and so outlive them: a GDI object must
    // not be deleted while it is selected.
    ui::UniqueBrush brush(CreateSolidBrush(color));
    ui::UniquePen pen(CreatePen(PS_SOLID, 1, color));
    ui::SelectedObject selectBrush(dc, brush.get());
    ui::SelectedObject selectPen(dc, pen.get());
    // With offsetX 30 and height 20 the middle is 10: the down arrow spans x 30 to 38 with its tip
    // at y 12, the up arrow x 46 to 54 with its tip at y 8.
    const int middle = height / 2;
    const POINT down[] = {{offsetX, middle - 2}, {offsetX + 8, middle - 2}, {offsetX + 4, middle + 2}};
    const POINT up[] = {{offsetX + 16, middle + 2}, {offsetX + 24, middle + 2}, {offsetX + 20, middle - 2}};
    Polygon(dc, down, 3);
    Polygon(dc, up, 3);
}

} // namespace

TMnuBtn::TMnuBtn(TMnuWindow& window, const RECT& bounds, int entryIndex)
    : Top(bounds.top), window_(window), bounds_(bounds), entryIndex_(entryIndex) {}

// The timer's callback holds this, so the timer goes first. The window is told to forget the hint
// if one was registered, since it was given a reference to this item.
TMnuBtn::~TMnuBtn() {
    liveTimer_.reset();
    if (hintShown_)
        window_.RemoveHint(*this);
}

RECT TMnuBtn::ScreenBounds() const {
    RECT screen = bounds_;
    MapWindowPoints(window_.Handle(), nullptr, reinterpret_cast<POINT*>(&screen), 2);
    return screen;
}

// Paints before returning, whereas Invalidate waits for the next paint message. Neither marks the
// kept faces as stale; a change of content needs InvalidateFaces as well.
void TMnuBtn::Repaint() {
    RedrawWindow(window_.Handle(), &bounds_, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TMnuBtn::Invalidate() {
    InvalidateRect(window_.Handle(), &bounds_, FALSE);
}

// The hint separates its lines with a lone CR, which becomes CR LF here. The pointer leads into
// tipText_ and holds until the next call or the end of the item.
const wchar_t* TMnuBtn::TipText() {
    tipText_.clear();
    for (wchar_t c : hint_)
        tipText_ += c == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, c);
    return tipText_.c_str();
}

void TMnuBtn::InvalidateFaces() {
    faces_[0].valid = faces_[1].valid = false;
}

void TMnuBtn::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    InvalidateFaces();
}

// Setting the same non-empty entry again does nothing, which keeps the running timer and an
// already shortened caption. An empty entry is always worked through.
void TMnuBtn::SetPath(const std::wstring& entry) {
    if (entry == path_ && !path_.empty())
        return;
    InvalidateFaces();
    hintName_.clear();
    // Stopped before the new look is applied; otherwise the old entry's live value would overwrite
    // the new caption at the next tick.
    liveTimer_.reset();
    const ItemLook look = LookOfEntry(entry, window_.Flags(), window_.Cascade().Skin());
    path_ = entry;
    caption_ = look.caption;
    hintName_ = look.hintName;
    Dir = look.dir;
    if (look.live != LiveValue::None) {
        const LiveValue live = look.live;
        live_ = live;
        caption_ = LiveCaption(live);
        liveTimer_ = std::make_unique<ui::Timer>(
            1000,
            [this, live] {
                caption_ = LiveCaption(live);
                // Both calls are needed: without the first, the paint would copy the old face
                // again; without the second, the new caption would not reach the screen yet.
                InvalidateFaces();
                Invalidate();
            },
            true);
    }
}

void TMnuBtn::SetLiveTicking(bool ticking) {
    if (!liveTimer_ || liveTimer_->Enabled() == ticking)
        return;
    liveTimer_->SetEnabled(ticking);
    // The caption stood still while the timer was off, so it is brought up to date now instead of
    // at the next tick, up to a second later.
    if (ticking && live_ != LiveValue::None) {
        caption_ = LiveCaption(live_);
        InvalidateFaces();
        Invalidate();
    }
}

// The lit and unlit looks have a face each, so a change of selection repaints without making
// either stale. The scroll item just records the state.
void TMnuBtn::SetSelect(bool value) {
    if (select_ == value)
        return;
    select_ = value;
    if (!IsScrollItem())
        Repaint();
}

void TMnuBtn::SetFixed(bool value) {
    if (fixed_ == value)
        return;
    fixed_ = value;
    Repaint();
}

void TMnuBtn::SetShowIcon(bool value) {
    // Stored before the early return: in task mode showIcon_ does not change, but Compose still
    // passes the requested value to TaskCaptionLimit.
    requestedIcon_ = value;
    if (value == showIcon_ || window_.Flags().TaskMode)
        return;
    showIcon_ = value;
    icon_.reset();
    // The icon is only marked as wanted here; LoadPendingIcon fetches it later, and until then the
    // item is drawn without one.
    iconPending_ = value && !path_.empty();
    InvalidateFaces();
}

void TMnuBtn::LoadPendingIcon() {
    if (!iconPending_)
        return;
    // Cleared before loading, so an icon that cannot be loaded is not tried again at each call.
    iconPending_ = false;
    icon_ = LoadItemIcon(path_);
    if (icon_) {
        InvalidateFaces();
        Invalidate();
    }
}

void TMnuBtn::PrepareDriveHint() {
    // Set before any test, so Compose asks for the drive once per item, whatever the outcome.
    driveHintChecked_ = true;
    if (!base::IsDriveRoot(path_))
        return;
    const wchar_t letter = static_cast<wchar_t>(towlower(path_[0]));
    if (letter == L'a' || letter == L'b')
        return;
    const std::wstring root = path_.substr(0, 2) + L"\\";
    WIN32_FIND_DATAW found{};
    // An empty drive (no disc in it) shows no hint.
    if (!base::UniqueFind(FindFirstFileW((root + L"*.*").c_str(), &found)))
        return;
    ULARGE_INTEGER available{}, total{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr))
        return;
    constexpr double gigabyte = 1024.0 * 1024.0 * 1024.0, megabyte = 1024.0 * 1024.0;
    // The free space chooses the unit for both figures: 500 MB free of 2 GB reads "Free : 500.00
    // MB" and "Total : 2048.00 MB".
    const bool inGigabytes = static_cast<double>(available.QuadPart) >= gigabyte;
    const double unit = inGigabytes ? gigabyte : megabyte;
    wchar_t text[128] = {};
    std::swprintf(text, std::size(text),
                  inGigabytes ? L"Free : %2.2f GB\rTotal : %2.2f GB" : L"Free : %2.2f MB\rTotal : %2.2f MB",
                  static_cast<double>(available.QuadPart) / unit, static_cast<double>(total.QuadPart) / unit);
    hint_ = hintName_ + L"\r" + text;
    ShowHint();
}

void TMnuBtn::ShowHint() {
    // Keeps the window's answer, so a hint that was not accepted is offered again at the next
    // call, and an accepted one is not added twice.
    if (!hintShown_)
        hintShown_ = window_.AddHint(*this);
}

// Builds the item in layers, each covering the one before: menu background, item picture, folder
// arrow, icon, shadow, outline, caption. It also settles the hint and may shorten caption_ on the
// way.
void TMnuBtn::Compose(int width, int height, bool lit) {
    ui::DibBitmap& buffer = window_.PaintBuffer(width, height);
    HDC dc = buffer.Dc();
    if (!dc)
        return;
    ui::DibBitmap& menuPicture = window_.Picture();
    if (!menuPicture.Empty() && menuPicture.Dc()) {
        // Copies the strip of the menu picture that starts at the item's own Top, so the
        // background runs on from item to item without a break.
        BitBlt(dc, 0, 0, width, height, menuPicture.Dc(), 0, Top, SRCCOPY);
    } else {
        RECT all{0, 0, width, height};
        FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    }
    const MenuSkin& skin = window_.Cascade().Skin();
    MenuPictures& pictures = window_.Cascade().DrawingPictures();
    ui::DibBitmap& background = Divider ? pictures.divider : lit ? pictures.selectItem : pictures.normalItem;
    DrawKeyed(buffer, 0, 0, background, width, height);
    if (Dir)
        if (ui::DibBitmap* arrow = window_.ArrowPicture(lit))
            DrawKeyed(buffer, OffsetXArrow, OffsetYIcon, *arrow, width, height);
    if (IsScrollItem()) {
        DrawScrollArrows(dc, skin.OffsetXText, height, FontColor);
        return;
    }
    if (caption_.empty())
        return;
    // Selected ahead of all measuring below, as the widths depend on the font in dc.
    ui::SelectedObject font(dc, window_.ItemFont());
    SetBkMode(dc, TRANSPARENT);
    const bool taskMode = window_.Flags().TaskMode;
    int limit = skin.MaxPixElmt;
    if (taskMode) {
        SIZE letter{};
        GetTextExtentPoint32W(dc, L"H", 1, &letter);
        // The pixel row examined for the task caption's limit: height 20 and a letter height of 16
        // give row 6. A letter much taller than the item can make it negative (10 and 20 give -1);
        // MaxPixElmt then stays the limit.
        const int row = (height - letter.cy) / 2 + 4;
        if (row >= 0 && row < height) {
            const std::uint8_t* pixels = buffer.Row(row);
            const int bytes = buffer.BytesPerPixel();
            limit = TaskCaptionLimit(
                [&](int x) {
                    const std::uint8_t* pixel = pixels + x * bytes;
                    return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 |
                           std::uint32_t(pixel[2]) << 16;
                },
                width, OffsetX, requestedIcon_, skin.MaxPixElmt);
        }
    }
    // A hint also marks the caption as settled: once one is set, later calls neither query the
    // drive nor shorten the caption again. A drive that gets a hint keeps its caption whole.
    if (hint_.empty()) {
        if (!driveHintChecked_)
            PrepareDriveHint();
        if (hint_.empty()) {
            auto shortened = ShortenCaption(caption_, limit,
                                            [dc](const std::wstring& text) { return TextWidth(dc, text); });
            if (shortened) {
                // The full text must be saved before the next line replaces the caption with the
                // shortened one.
                hint_ = hintName_.empty() ? caption_ : hintName_;
                caption_ = *shortened;
                ShowHint();
            }
        }
    }
    if (showIcon_ && !taskMode && icon_)
        DrawIconEx(dc, OffsetXIcon, OffsetYIcon, icon_.get(), 16, 16, 0, nullptr, DI_NORMAL);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text);
    const int ty = (height - text.cy) / 2;
    const int length = static_cast<int>(caption_.size());
    // The shadow comes before outline and caption because BlurRect works on the pixels already in
    // the buffer and would blur them too.
    if (Shadow) {
        SetTextColor(dc, window_.Cascade().Environment().shadowColor);
        TextOutW(dc, OffsetX + ShadowVal, ty + ShadowVal, caption_.c_str(), length);
        composants::BlurRect(buffer, OffsetX + ShadowVal, ty + 1 + ShadowVal,
                             OffsetX + text.cx + ShadowVal + 1, ty + 1 + text.cy + ShadowVal - 2);
    }
    if (skin.Outline) {
        SetTextColor(dc, skin.OutColor);
        // Eight copies, each one pixel away in another direction, form the outline; the caption
        // drawn afterwards covers the middle.
        const POINT around[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        for (POINT step : around)
            TextOutW(dc, OffsetX + step.x, ty + step.y, caption_.c_str(), length);
    }
    SetTextColor(dc, lit ? HighColor : FontColor);
    TextOutW(dc, OffsetX, ty, caption_.c_str(), length);
}

// Composes the face if it is stale or has another size. True means that work was done; false means
// the kept face still fits, or there is no size or no buffer.
bool TMnuBtn::FillFace(bool lit) {
    const int width = Width(), height = Height();
    Face& face = faces_[lit ? 1 : 0];
    if (width <= 0 || height <= 0 || (face.valid && face.width == width && face.height == height))
        return false;
    Compose(width, height, lit);
    // Asks for the same size as Compose did and relies on getting the picture just drawn there.
    ui::DibBitmap& buffer = window_.PaintBuffer(width, height);
    if (buffer.Empty())
        return false;
    // Kept at 32 bits per pixel, the format of the screen: the copy is then a plain one.
    face.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* to = face.pixels.data();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = buffer.Row(row);
        // Steps 3 bytes through the source and 4 through the face, so the paint buffer has to be
        // 24 bits per pixel. Rows of 4-byte pixels need no padding and can follow each other
        // directly.
        for (int column = 0; column < width; ++column, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
    face.width = width;
    face.height = height;
    face.valid = true;
    return true;
}

bool TMnuBtn::PrepareFaces() {
    // Both faces are filled in separate statements: in a single "||" expression, a freshly made
    // unlit face would skip the lit one.
    const bool unlit = FillFace(false);
    const bool lit = !IsScrollItem() && FillFace(true);
    return unlit || lit;
}

void TMnuBtn::PaintTo(HDC dc, int x, int y) {
    const int width = Width(), height = Height();
    const bool lit = select_ || fixed_;
    FillFace(lit);
    const Face& face = faces_[lit ? 1 : 0];
    // Without a usable size or buffer there is no face, and nothing is painted.
    if (!face.valid)
        return;
    BITMAPINFO info{};
    // The negative height declares the rows as running from top to bottom, the order in which
    // FillFace stores them.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, height, face.pixels.data(), &info, DIB_RGB_COLORS);
}

} // namespace menus
