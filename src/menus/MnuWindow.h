// One skinned menu window: its item list, the menu picture (top picture with the title, item
// backgrounds, bottom picture) on a borderless topmost form, the item controls of the page shown,
// paging, the submenu opened from it, the mouse and keyboard handling of its items and dragging by
// its picture.
#pragma once

#include "menus/MenuCascade.h"
#include "menus/MenuKeys.h"
#include "menus/MnuBtn.h"
#include "ui/DibBitmap.h"
#include "ui/Form.h"

#include <memory>
#include <string>
#include <vector>

namespace menus {

class TMnuWindow {
  public:
    // parent: the window whose item opened this one (none for a root menu). flags: the cascade's
    // flags as the opener set them; this window keeps its own copy as its content changes them.
    TMnuWindow(MenuCascade& cascade, TMnuWindow* parent, const MenuFlags& flags);
    ~TMnuWindow();
    TMnuWindow(const TMnuWindow&) = delete;
    TMnuWindow& operator=(const TMnuWindow&) = delete;

    // Builds the item list and the menu picture and sizes the form (hidden until shown). Throws
    // std::runtime_error when the content names a shell folder the system does not know.
    void SetInitDir(const std::wstring& initText);
    const std::wstring& InitDir() const { return initText_; }

    int Top() const { return top_; }
    int Left() const { return left_; }
    void SetTop(int value);
    void SetLeft(int value);
    int Width() const { return picture_.Width(); }
    int Height() const { return pictureHeight_; }

    HWND Handle() const;
    ui::Form& Form();
    // Shows the form in front and gives it the focus.
    void Show();
    void Hide();
    bool Visible() const;

    int Level() const { return level_; }
    void SetLevel(int level) { level_ = level; }
    TMnuWindow* Parent() const { return parent_; }
    TMnuWindow* Child() const { return child_.get(); }
    // Frees the submenu opened from this window (and what was opened from it).
    void DropChild();

    const std::vector<std::wstring>& Entries() const { return entries_; }
    int PageSize() const { return pageSize_; }
    int PageOffset() const { return pageOffset_; }
    bool Paged() const { return paged_; }
    const std::vector<std::unique_ptr<TMnuBtn>>& Items() const { return items_; }
    TMnuBtn* FindSelectedItem() const;
    const MenuFlags& Flags() const { return flags_; }

    // Closes the submenus below, marks the selected folder item and opens its submenu beside it.
    void OpenSubmenu();
    // A mouse press on an item as the item reports it (x, y in the item).
    void ItemMouseDown(ui::MouseButton button, ui::ShiftState state, int x, int y);
    // Pages down or up as a click on the scroll item's arrows does.
    void PageDown();
    void PageUp();

    // The keyboard, as in a Windows menu: Up, Down, Home and End select (paging as needed), Right
    // and Enter open a folder's submenu with its first item selected, Enter runs any other item as
    // a click does, Left and Escape close this submenu back to its parent, Escape in the root menu
    // hides the cascade.
    void KeyDown(UINT key);
    // A typed character (time: the message's): selects the next item whose caption starts with
    // what was typed within a second.
    void CharTyped(wchar_t character, unsigned long time);
    // Selects the entry as the pointer's selection shows it, on the page that holds it (-1: none);
    // closes the submenus below.
    void SelectEntry(int index);

    // --- for the items ---
    MenuCascade& Cascade() { return cascade_; }
    ui::DibBitmap& Picture() { return picture_; }
    ui::DibBitmap& PaintBuffer(int width, int height);
    HFONT ItemFont();
    ui::DibBitmap* ArrowPicture(bool selected) const;
    HWND Tooltip();
    void ItemEntered(TMnuBtn& item);
    void ItemLeft(TMnuBtn& item);
    void ItemPressed(TMnuBtn& item, ui::MouseButton button, ui::ShiftState state, int x, int y);
    // The item under a point of the form, if any.
    TMnuBtn* ItemAt(POINT at) const;
    // The pointer is over this item now (none: over no item or off the form).
    void PointerAt(TMnuBtn* item);
    void PaintForm(HDC dc);
    // Tooltips of the items whose caption was shortened, and of drives.
    bool AddHint(TMnuBtn& item);
    void RemoveHint(TMnuBtn& item);
    TMnuBtn* ItemOfHint(UINT_PTR id) const;
    // Paints what waits to be painted, then fetches the icons of the items shown and makes their
    // faces ready, a slice at a time; true while some work is still to come.
    bool LoadPendingIcons();

  private:
    class MenuForm;
    void ClearItems();
    int BuildItems(int first);
    void DrawMenuPicture(const std::wstring& title);
    void DrawTitle(const std::wstring& title);
    void RunItem(TMnuBtn& item);
    void ShowPage(int offset, bool followPointer);
    void ResizeForm(bool followPointer);
    void CloseToParent();
    std::wstring CaptionOfEntry(int index) const;

    MenuCascade& cascade_;
    TMnuWindow* parent_;
    MenuFlags flags_;
    std::unique_ptr<MenuForm> form_;
    std::wstring initText_;
    std::vector<std::wstring> entries_;
    ui::DibBitmap picture_;
    int pictureHeight_ = 0;
    int top_ = 0, left_ = 0;
    int pageSize_ = 0, pageOffset_ = 0;
    bool paged_ = false;
    int topHeight_ = 0, bottomHeight_ = 0, itemHeight_ = 20, itemWidth_ = 130, dividerHeight_ = 0;
    int level_ = 0;
    RECT workArea_{};
    std::shared_ptr<ui::DibBitmap> arrow_, arrowSelected_;
    ui::UniqueFont itemFont_;
    ui::DibBitmap paintBuffer_;
    ui::UniqueWindow tooltip_;
    std::vector<std::unique_ptr<TMnuBtn>> items_;
    TMnuBtn* hot_ = nullptr; // the item under the pointer, or the one the keyboard selected
    TypeAhead typeAhead_;
    std::unique_ptr<TMnuWindow> child_;
};

} // namespace menus
