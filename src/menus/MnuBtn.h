// One item of a skinned menu window: a windowless part of the menu's form that paints the menu
// picture under itself, then its own background picture (fuchsia shows the menu through), the submenu arrow,
// the icon and the caption with its shadow and outline. Live items (date, time, uptime) keep their caption
// current with a timer of their own; the icon and the timer go with the item.
#pragma once

#include "menus/MenuContent.h"
#include "ui/Control.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"
#include "ui/Timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace menus {

class TMnuWindow;

class TMnuBtn {
  public:
    // bounds: in the menu form's client pixels. entryIndex: the item list entry the item stands for
    // (-1 for the scroll item).
    TMnuBtn(TMnuWindow& window, const RECT& bounds, int entryIndex);
    ~TMnuBtn();
    TMnuBtn(const TMnuBtn&) = delete;
    TMnuBtn& operator=(const TMnuBtn&) = delete;

    const RECT& Bounds() const { return bounds_; }
    RECT ScreenBounds() const;
    int Width() const { return bounds_.right - bounds_.left; }
    int Height() const { return bounds_.bottom - bounds_.top; }
    // Paints the item on its form now, or at the form's next paint.
    void Repaint();
    void Invalidate();
    // Paints the item with its top-left corner at x, y.
    void PaintTo(HDC dc, int x, int y);
    // Composes the faces not composed yet, so that the first hover costs one copy too; true when
    // there was one to compose.
    bool PrepareFaces();
    // The hint as the tooltip shows it (its lines broken for the tooltip).
    const wchar_t* TipText();

    int EntryIndex() const { return entryIndex_; }
    bool IsScrollItem() const { return entryIndex_ < 0; }

    // Writing the entry sets the caption, Dir and the live timer.
    void SetPath(const std::wstring& entry);
    const std::wstring& Path() const { return path_; }
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    const std::wstring& Hint() const { return hint_; }

    bool Dir = false;
    bool Divider = false;
    bool Shadow = false;
    BYTE ShadowVal = 1;
    COLORREF FontColor = RGB(0, 0, 0);
    COLORREF HighColor = RGB(0, 255, 255);
    int OffsetX = 30, OffsetXArrow = 100, OffsetXIcon = 4, OffsetYIcon = 0;
    HWND Tag = nullptr; // the window a task item stands for
    int Top = 0;        // top edge in the menu form

    bool Select() const { return select_; }
    void SetSelect(bool value);
    bool Fixed() const { return fixed_; }
    void SetFixed(bool value);
    bool ShowIcon() const { return showIcon_; }
    // Asks for the icon when the item may show one (not in task lists). The icon itself is fetched
    // by LoadPendingIcon, which the menu window calls once the menu is on the screen: asking the
    // shell for icons costs more than everything else in opening a menu.
    void SetShowIcon(bool value);
    bool IconPending() const { return iconPending_; }
    void LoadPendingIcon();
    bool HasIcon() const { return icon_.get() != nullptr; }
    bool IsLive() const { return liveTimer_ != nullptr; }
    // A live caption changes only while its menu is shown.
    bool LiveTicking() const { return liveTimer_ && liveTimer_->Enabled(); }
    void SetLiveTicking(bool ticking);

  private:
    // Draws the item, lit (selected or with its submenu open) or not, into the window's buffer.
    void Compose(int width, int height, bool lit);
    // Composes a face unless it is there already; true when it was composed.
    bool FillFace(bool lit);
    void InvalidateFaces();
    void PrepareDriveHint();
    void ShowHint();

    TMnuWindow& window_;
    RECT bounds_;
    int entryIndex_;
    std::wstring path_, caption_, hint_, hintName_, tipText_;
    bool select_ = false, fixed_ = false, showIcon_ = false, requestedIcon_ = false;
    bool driveHintChecked_ = false, hintShown_ = false, iconPending_ = false;
    // The item as painted, unlit and lit (32 bits per pixel, top-down rows): a repaint with nothing
    // changed is one copy, and hovering switches between the two.
    struct Face {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        bool valid = false;
    };
    Face faces_[2];
    ui::UniqueIcon icon_;
    std::unique_ptr<ui::Timer> liveTimer_;
    LiveValue live_ = LiveValue::None;
};

} // namespace menus
