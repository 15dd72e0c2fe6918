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

// How the items are drawn: in the system's menu colours, or flat (a grey gutter for the pictures
// and check marks beside a light text area, as the program's settings can ask for).
enum class MenuLook { Plain, Flat };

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
    // Applies to the menu and every submenu the next time it opens.
    void SetLook(MenuLook look) { look_ = look; }
    MenuLook Look() const { return look_; }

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
    MenuLook look_ = MenuLook::Plain;
};

// The flat look's colours and sizes.
namespace flat_menu {
inline constexpr COLORREF Gutter = RGB(219, 216, 209);
inline constexpr COLORREF TextArea = RGB(249, 248, 247);
inline constexpr COLORREF Selected = RGB(182, 189, 210);
inline constexpr COLORREF SelectedFrame = RGB(0, 0, 128);
inline constexpr COLORREF Separator = RGB(209, 209, 209);
inline constexpr int GutterWidth = 20;
inline constexpr int SeparatorStart = 27; // from the item's left edge
} // namespace flat_menu

} // namespace ui
