// An owner-drawn popup menu: items with a caption, an image from an image list, a tag, a check
// mark, an enabled state and an optional submenu. Opened at a screen point; the chosen item's
// click handler runs after the menu has closed.
#pragma once

#include "ui/ImageList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class PopupMenu;

struct MenuItem {
    std::wstring name;            // the item's name in the program, for finding it again
    std::wstring caption;         // "-" makes a separator
    int imageIndex = -1;          // into the menu's image list; -1 for none
    long long tag = 0;
    bool checked = false;
    bool enabled = true;
    std::function<void(MenuItem&)> onClick;
    std::shared_ptr<PopupMenu> submenu;
};

class PopupMenu {
public:
    explicit PopupMenu(const ImageList* images = nullptr);
    ~PopupMenu();

    MenuItem& Add(MenuItem item);
    std::vector<MenuItem>& Items() { return items_; }
    MenuItem* Find(const std::wstring& name); // searches submenus too
    void Clear();

    // Shows the menu at a screen point, owned by `owner`, and returns after it closed (running the
    // chosen item's onClick). The owner must pass its menu messages to HandleOwnerMessage.
    void Popup(HWND owner, int x, int y);
    bool IsOpen() const { return open_; }

    // Measures and draws owner-drawn items; true when the message was one of ours.
    static bool HandleOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    friend struct PopupMenuBuilder;
    const ImageList* images_;
    std::vector<MenuItem> items_;
    bool open_ = false;
};

} // namespace ui
