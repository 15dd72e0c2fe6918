// One item of a skinned menu window: a child window that paints the menu picture under itself,
// then its own background picture (fuchsia shows the menu through), the submenu arrow, the icon
// and the caption with its shadow and outline. Live items (date, time, uptime) keep their caption
// current with a timer of their own; the icon and the timer go with the item.
#pragma once

#include "menus/MenuContent.h"
#include "ui/Control.h"
#include "ui/Handles.h"
#include "ui/Timer.h"

#include <memory>
#include <string>

namespace menus {

class TMnuWindow;

class TMnuBtn : public ui::Control {
  public:
    // entryIndex: the item list entry the item stands for (-1 for the scroll item).
    TMnuBtn(TMnuWindow& window, const RECT& bounds, int entryIndex);
    ~TMnuBtn() override;

    int EntryIndex() const { return entryIndex_; }
    bool IsScrollItem() const { return entryIndex_ < 0; }

    // Writing the entry sets the caption, Dir and the live timer.
    void SetPath(const std::wstring& entry);
    const std::wstring& Path() const { return path_; }
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption) { caption_ = caption; }
    const std::wstring& Hint() const { return hint_; }

    bool Dir = false;
    bool Divider = false;
    bool Shadow = false;
    BYTE ShadowVal = 1;
    COLORREF FontColor = RGB(0, 0, 0);
    COLORREF HighColor = RGB(0, 255, 255);
    int OffsetX = 30, OffsetXArrow = 100, OffsetXIcon = 4, OffsetYIcon = 0;
    HWND Tag = nullptr; // the window a task item stands for
    int Top = 0;        // top edge in the menu window

    bool Select() const { return select_; }
    void SetSelect(bool value);
    bool Fixed() const { return fixed_; }
    void SetFixed(bool value);
    bool ShowIcon() const { return showIcon_; }
    // Fetches the icon when the item may show one (not in task lists).
    void SetShowIcon(bool value);
    bool HasIcon() const { return icon_.get() != nullptr; }
    bool IsLive() const { return liveTimer_ != nullptr; }

  protected:
    void Paint(HDC dc, const RECT& client) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Compose(int width, int height);
    void PrepareDriveHint();
    void ShowHint();

    TMnuWindow& window_;
    int entryIndex_;
    std::wstring path_, caption_, hint_, hintName_, tipText_;
    bool select_ = false, fixed_ = false, showIcon_ = false, requestedIcon_ = false;
    bool driveHintChecked_ = false, hintShown_ = false;
    ui::UniqueIcon icon_;
    std::unique_ptr<ui::Timer> liveTimer_;
};

} // namespace menus
