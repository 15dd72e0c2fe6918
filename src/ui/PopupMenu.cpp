// Popup menus built from the item list each time they open, with every item drawn by us. What the
// drawing needs is copied when the menu opens, so handlers that change the items while the menu is
// open (a timer, a nested message loop) cannot pull data from under it.
#include "ui/PopupMenu.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>

namespace ui {

namespace {

// The plain look uses all three. The flat look takes its sizes from flat_menu and shares only
// submenuArrow. Measuring and drawing both rely on them, so a change here moves the two together.
constexpr int itemMargin = 2;    // around the image column and at the far right
constexpr int textGap = 6;       // between the image column and the caption
constexpr int submenuArrow = 12; // room the system needs for the submenu arrow

// Lives on the heap because its address is handed to Windows as the item data and comes back in
// the measure and draw messages. The images and font pointers are borrowed, so both must outlive
// the open menu.
struct DrawnItem {
    std::wstring caption;
    int imageIndex = -1;
    bool checked = false;
    bool enabled = true;
    bool submenu = false;
    bool separator = false; // only in the flat look, where separators are drawn by us too
    MenuLook look = MenuLook::Plain;
    const ImageList* images = nullptr;
    HFONT font = nullptr;
    int column = 0; // width of the image and check column of this item's menu
};

// Every menu open right now (click handlers may open further menus), by handle, with its items in
// position order; separators are null.
std::map<HMENU, std::vector<const DrawnItem*>>& OpenMenus() {
    // Build keeps a reference to one menu's vector while it recurses and adds further menus. That
    // works because inserting into a std::map leaves existing elements where they are.
    static std::map<HMENU, std::vector<const DrawnItem*>> menus;
    return menus;
}

// The owner may receive messages for owner-drawn menus made elsewhere, so the value is only
// compared as an address and is returned for use as a DrawnItem once it is found in the registry.
const DrawnItem* OurItem(ULONG_PTR itemData) {
    for (const auto& [menu, items] : OpenMenus())
        if (std::find(items.begin(), items.end(), reinterpret_cast<const DrawnItem*>(itemData)) !=
            items.end())
            return reinterpret_cast<const DrawnItem*>(itemData);
    return nullptr;
}

// With DT_CALCRECT nothing is drawn: the rectangle is resized to the text. It starts at 0,0, so
// its right and bottom edges are the width and height.
SIZE TextSize(HDC dc, const DrawnItem& item) {
    SelectedObject font(dc, item.font);
    RECT bounds{0, 0, 0, 0};
    DrawTextW(dc, item.caption.c_str(), -1, &bounds, DT_SINGLELINE | DT_CALCRECT);
    return {bounds.right, bounds.bottom};
}

int ImageHeight(const DrawnItem& item) {
    return item.images ? item.images->Height() : 0;
}

// Must agree with DrawFlat. A 13-pixel-high text with a 16-pixel image gives max(19, 19, 20) = 20,
// so the gutter width also acts as the smallest row height.
void MeasureFlat(MEASUREITEMSTRUCT& measure, const DrawnItem& item) {
    if (item.separator) {
        measure.itemWidth = flat_menu::SeparatorStart;
        // Half a normal menu row, but at least 5 pixels: a menu height of 20 gives 10, one of 8
        // gives 5 rather than 4.
        measure.itemHeight = std::max(GetSystemMetrics(SM_CYMENU) / 2, 5);
        return;
    }
    WindowDc screen(nullptr);
    DrawnItem shown = item;
    shown.caption = L" " + item.caption + L" "; // as drawn, with room after it
    const SIZE text = TextSize(screen.get(), shown);
    // The 4 is the distance by which DrawFlat shifts the caption away from the gutter. A padded
    // caption 80 pixels wide needs 20 + 4 + 80 + 12 = 116.
    measure.itemWidth = flat_menu::GutterWidth + 4 + text.cx + submenuArrow;
    measure.itemHeight = std::max({static_cast<int>(text.cy) + 6, ImageHeight(item) + 3, flat_menu::GutterWidth});
}

void Measure(MEASUREITEMSTRUCT& measure, const DrawnItem& item) {
    if (item.look == MenuLook::Flat) {
        MeasureFlat(measure, item);
        return;
    }
    WindowDc screen(nullptr);
    const SIZE text = TextSize(screen.get(), item);
    // The same sum that Draw walks from left to right. With an 18-pixel column and an 80-pixel
    // caption it is 2 + 18 + 6 + 80 + 12 + 2 = 120.
    measure.itemWidth = itemMargin + item.column + textGap + text.cx + submenuArrow + itemMargin;
    // The tallest of text, image and system check mark decides. The image term leaves 6 spare
    // pixels, enough for the sunken frame that Draw puts one pixel outside a checked image.
    measure.itemHeight = std::max({static_cast<int>(text.cy) + 6, ImageHeight(item) + 2 * itemMargin + 2,
                                   GetSystemMetrics(SM_CYMENUCHECK) + 2});
}

void DrawCheck(HDC dc, const RECT& box, COLORREF colour) {
    UniquePen pen(CreatePen(PS_SOLID, 2, colour));
    SelectedObject selected(dc, pen.get());
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    // A short stroke down and a longer one up around the centre. For a centre of 11,11 the points
    // are 7,11, then 10,14, then 15,8.
    const POINT tick[] = {{x - 4, y}, {x - 1, y + 3}, {x + 4, y - 3}};
    Polyline(dc, tick, 3);
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &area, brush.get());
}

// LineTo leaves out the end point, so callers pass a coordinate one step beyond the last pixel
// they want.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The flat look: a 20-pixel gutter for the picture and the check mark, the text area beside it.
void DrawFlat(const DRAWITEMSTRUCT& draw, const DrawnItem& item) {
    HDC dc = draw.hDC;
    // Windows reuses this device context for other items, so the font, colours and background mode
    // set below are undone by the RestoreDC at the end.
    const int saved = SaveDC(dc);
    const RECT& area = draw.rcItem;
    const RECT gutter{area.left, area.top, area.left + flat_menu::GutterWidth, area.bottom};
    const RECT text{gutter.right, area.top, area.right, area.bottom};
    const bool selected = (draw.itemState & ODS_SELECTED) && !item.separator;
    const bool disabled = !item.enabled || (draw.itemState & (ODS_GRAYED | ODS_DISABLED));
    Fill(dc, text, flat_menu::TextArea);
    Fill(dc, gutter, flat_menu::Gutter);
    const COLORREF textColour = disabled ? RGB(128, 128, 128) : RGB(0, 0, 0);
    // Only the text area takes the highlight colour, while the frame runs around the gutter as
    // well. This comes before the picture and caption, which would otherwise be painted over.
    if (selected) {
        Fill(dc, text, flat_menu::Selected);
        UniqueBrush frame(CreateSolidBrush(flat_menu::SelectedFrame));
        const RECT outline{area.left + 1, area.top, text.right - 1, area.bottom};
        FrameRect(dc, &outline, frame.get());
    }
    if (item.images && item.imageIndex >= 0 && item.imageIndex < item.images->Count())
        item.images->Draw(dc, item.imageIndex, gutter.left + 2, area.top + 1, !disabled);
    // The mark goes on top of any picture. The null brush keeps Rectangle from filling its inside,
    // so the picture still shows through.
    if (item.checked) {
        UniquePen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        SelectedObject pen(dc, black.get());
        SelectedObject clear(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, gutter.left + 3, gutter.top + 3, gutter.right - 3, gutter.bottom - 3);
        const int x = gutter.left, y = gutter.top;
        // Both strokes are drawn twice, one pixel apart, to make them thicker. As end points are
        // left out, the first covers 7,8 to 9,10 and the second carries on from 9,10 to 12,7.
        Line(dc, x + 7, y + 8, x + 10, y + 11);
        Line(dc, x + 7, y + 9, x + 10, y + 12);
        Line(dc, x + 9, y + 10, x + 13, y + 6);
        Line(dc, x + 9, y + 11, x + 13, y + 7);
    }
    if (item.separator) {
        UniquePen grey(CreatePen(PS_SOLID, 1, flat_menu::Separator));
        SelectedObject pen(dc, grey.get());
        const int y = text.top + (text.bottom - text.top + 1) / 2;
        Line(dc, area.left + flat_menu::SeparatorStart, y, area.right, y);
    } else {
        SelectObject(dc, item.font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColour);
        RECT caption = text;
        // The format has no DT_VCENTER, so the text sits at the top of its rectangle and this
        // shift alone sets its distance from the row's edges.
        OffsetRect(&caption, 4, 2);
        UINT format = DT_SINGLELINE | DT_LEFT | DT_EXPANDTABS;
        // Windows sets this state while keyboard cues are hidden. The "&" is then still removed
        // from the text, but no underline is drawn.
        if (draw.itemState & ODS_NOACCEL)
            format |= DT_HIDEPREFIX;
        const std::wstring shown = L" " + item.caption;
        DrawTextW(dc, shown.c_str(), -1, &caption, format);
    }
    RestoreDC(dc, saved);
}

void Draw(const DRAWITEMSTRUCT& draw, const DrawnItem& item) {
    if (item.look == MenuLook::Flat) {
        DrawFlat(draw, item);
        return;
    }
    HDC dc = draw.hDC;
    const int saved = SaveDC(dc);
    const RECT& area = draw.rcItem;
    const bool selected = draw.itemState & ODS_SELECTED;
    const bool disabled = !item.enabled || (draw.itemState & (ODS_GRAYED | ODS_DISABLED));
    // System colour brushes belong to Windows and must not be deleted, hence no UniqueBrush here.
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));

    const COLORREF textColour = disabled   ? GetSysColor(COLOR_GRAYTEXT)
                                : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                           : GetSysColor(COLOR_MENUTEXT);
    const RECT column{area.left + itemMargin, area.top, area.left + itemMargin + item.column, area.bottom};
    const bool hasImage = item.images && item.imageIndex >= 0 && item.imageIndex < item.images->Count();
    // An item with an image shows its check as a sunken edge around the image; the tick is for
    // items without one. Build makes the column at least two pixels wider than the image, which
    // leaves room for that edge.
    if (hasImage) {
        const int x = column.left + (item.column - item.images->Width()) / 2;
        const int y = area.top + (area.bottom - area.top - item.images->Height()) / 2;
        item.images->Draw(dc, item.imageIndex, x, y, !disabled);
        if (item.checked) {
            RECT frame{x - 1, y - 1, x + item.images->Width() + 1, y + item.images->Height() + 1};
            DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
        }
    } else if (item.checked) {
        DrawCheck(dc, column, textColour);
    }

    SelectObject(dc, item.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    RECT text{column.right + textGap, area.top, area.right - submenuArrow, area.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
    if (draw.itemState & ODS_NOACCEL)
        format |= DT_HIDEPREFIX;
    DrawTextW(dc, item.caption.c_str(), -1, &text, format);
    RestoreDC(dc, saved);
}

// The item whose caption marks this character with "&", for keyboard choice in owner-drawn menus.
LRESULT MenuCharacter(wchar_t character, HMENU menu) {
    // The position found here is returned to Windows as a menu position, so the registered vector
    // has to match the menu's own order, separators included.
    auto open = OpenMenus().find(menu);
    if (open == OpenMenus().end())
        return MAKELRESULT(0, MNC_IGNORE);
    const std::vector<const DrawnItem*>& items = open->second;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const DrawnItem* item = items[position];
        if (!item || !item->enabled || item->separator)
            continue;
        const std::wstring& caption = item->caption;
        // "&&" stands for a literal ampersand and is stepped over as a pair. In "Save && E&xit"
        // the search meets the pair at 5, resumes at 7 and finds the "&" at 9, so the key is "x".
        // Only that first real mark counts, and a lone "&" at the end is ignored.
        for (std::size_t at = caption.find(L'&'); at != std::wstring::npos && at + 1 < caption.size();
             at = caption.find(L'&', at + 2)) {
            if (caption[at + 1] == L'&')
                continue;
            if (std::towupper(caption[at + 1]) == std::towupper(character))
                return MAKELRESULT(position, MNC_EXECUTE);
            break;
        }
    }
    return MAKELRESULT(0, MNC_IGNORE);
}

} // namespace

// Makes the Win32 menus of one Popup call and keeps what their drawing needs until it returns.
struct PopupMenuBuilder {
    UniqueFont font;
    UniqueFont flatFont; // the flat look writes in Tahoma
    // Held by pointer so that the addresses given to Windows stay the same when this vector grows.
    std::vector<std::unique_ptr<DrawnItem>> drawn;
    std::vector<HMENU> menus;                       // every menu made, for the open-menu registry
    std::vector<std::vector<std::size_t>> commands; // command identifier - 1 -> path of indexes
    // Holds just the path from the root to the menu being built, so one submenu may still appear
    // in two separate branches.
    std::vector<const PopupMenu*> chain;            // menus being built, against submenu cycles

    PopupMenuBuilder() {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            font.reset(CreateFontIndirectW(&metrics.lfMenuFont));
            LOGFONTW tahoma = metrics.lfMenuFont;
            wcscpy_s(tahoma.lfFaceName, L"Tahoma");
            flatFont.reset(CreateFontIndirectW(&tahoma));
        }
    }

    // If the system metrics or a font could not be obtained, the flat look falls back to the menu
    // font, and both looks then to a stock font, which needs no deleting.
    HFONT FontFor(MenuLook look) const {
        if (look == MenuLook::Flat && flatFont)
            return flatFont.get();
        return font ? font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }

    // This body runs before the members are destroyed, so the registry drops its pointers while
    // the items still exist.
    ~PopupMenuBuilder() {
        for (HMENU menu : menus)
            OpenMenus().erase(menu);
    }

    // look: the root menu's, which its submenus take too.
    HMENU Build(PopupMenu& source, std::vector<std::size_t>& path, MenuLook look) {
        HMENU menu = CreatePopupMenu();
        if (!menu)
            return nullptr;
        menus.push_back(menu);
        std::vector<const DrawnItem*>& positions = OpenMenus()[menu];
        chain.push_back(&source);
        // One width serves the whole menu, which lines the captions up. A 15-pixel check mark and
        // 16-pixel images give max(15, 18) = 18.
        int column = GetSystemMetrics(SM_CXMENUCHECK);
        if (source.images_)
            column = std::max(column, source.images_->Width() + 2);
        for (std::size_t index = 0; index < source.items_.size(); ++index) {
            MenuItem& item = source.items_[index];
            if (item.caption == L"-") {
                if (look == MenuLook::Flat) {
                    auto line = std::make_unique<DrawnItem>();
                    line->separator = true;
                    line->enabled = false;
                    line->look = look;
                    line->font = FontFor(look);
                    // For MF_OWNERDRAW the last argument is the item data, not a string. The line
                    // is registered only if Windows accepted it; otherwise it is freed at the end
                    // of this block.
                    if (AppendMenuW(menu, MF_SEPARATOR | MF_OWNERDRAW, 0,
                                    reinterpret_cast<LPCWSTR>(line.get()))) {
                        positions.push_back(line.get());
                        drawn.push_back(std::move(line));
                    }
                    continue;
                }
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                // The null keeps later items at their right position; MenuCharacter skips it.
                positions.push_back(nullptr);
                continue;
            }
            auto drawnItem = std::make_unique<DrawnItem>();
            drawnItem->caption = item.caption;
            drawnItem->imageIndex = item.imageIndex;
            drawnItem->checked = item.checked;
            drawnItem->enabled = item.enabled;
            drawnItem->images = source.images_;
            drawnItem->look = look;
            drawnItem->font = FontFor(look);
            drawnItem->column = column;

            UINT flags = MF_OWNERDRAW | (item.checked ? MF_CHECKED : 0) | (item.enabled ? 0 : MF_GRAYED);
            UINT_PTR identifier = 0;
            PopupMenu* submenu = item.submenu.get();
            // A submenu that is already being built further up would recurse without end, so such
            // an item becomes an ordinary command instead.
            const bool cycle = submenu && std::find(chain.begin(), chain.end(), submenu) != chain.end();
            // Item 2 of the submenu under root item 1 has the path {1, 2}. The matching pop_back
            // comes before the continue statements below, so skipped items leave the path
            // balanced.
            path.push_back(index);
            if (submenu && !cycle) {
                identifier = reinterpret_cast<UINT_PTR>(Build(*submenu, path, look));
                flags |= MF_POPUP;
                drawnItem->submenu = identifier != 0;
            } else {
                commands.push_back(path);
                // Taken after the push, so identifiers start at 1. Zero has to stay free, because
                // TrackPopupMenuEx returns it when nothing was chosen.
                identifier = commands.size();
            }
            path.pop_back();
            if (!identifier)
                continue;
            if (!AppendMenuW(menu, flags, identifier, reinterpret_cast<LPCWSTR>(drawnItem.get()))) {
                // A submenu is destroyed along with its parent only once it is attached, so here
                // it must be destroyed separately.
                if (flags & MF_POPUP)
                    DestroyMenu(reinterpret_cast<HMENU>(identifier));
                continue;
            }
            positions.push_back(drawnItem.get());
            drawn.push_back(std::move(drawnItem));
        }
        chain.pop_back();
        return menu;
    }

    // Walks the live items, not the copies, since they may have changed while the menu was open.
    // An index out of range or a submenu that is gone gives null, as does an empty path.
    static MenuItem* Resolve(PopupMenu& root, const std::vector<std::size_t>& path) {
        PopupMenu* menu = &root;
        MenuItem* item = nullptr;
        for (std::size_t index : path) {
            if (!menu || index >= menu->items_.size())
                return nullptr;
            item = &menu->items_[index];
            menu = item->submenu.get();
        }
        return item;
    }
};

PopupMenu::PopupMenu(const ImageList* images) : images_(images) {}

PopupMenu::~PopupMenu() = default;

// The reference returned is good only until the item list next grows or is cleared.
MenuItem& PopupMenu::Add(MenuItem item) {
    items_.push_back(std::move(item));
    return items_.back();
}

// Searches depth first: an item's submenu is looked through before the items after it, and the
// first match wins. The visited list ends the search when submenus form a cycle.
MenuItem* PopupMenu::Find(const std::wstring& name) {
    std::vector<PopupMenu*> visited;
    auto search = [&](auto& self, PopupMenu& menu) -> MenuItem* {
        if (std::find(visited.begin(), visited.end(), &menu) != visited.end())
            return nullptr;
        visited.push_back(&menu);
        for (MenuItem& item : menu.items_) {
            if (item.name == name)
                return &item;
            if (item.submenu)
                if (MenuItem* found = self(self, *item.submenu))
                    return found;
        }
        return nullptr;
    };
    return search(search, *this);
}

void PopupMenu::Clear() {
    items_.clear();
}

void PopupMenu::Popup(HWND owner, int x, int y) {
    // One menu at a time per thread is all the system allows.
    if (open_ || !IsWindow(owner))
        return;
    // Declared before the menu so that it is destroyed after it: the menu's item data points into
    // the builder.
    PopupMenuBuilder builder;
    std::vector<std::size_t> path;
    UniqueMenu menu(builder.Build(*this, path, look_));
    if (!menu)
        return;

    // A menu opened while another program has the foreground would not close on a click
    // elsewhere; the owner takes the foreground first and gets a message afterwards.
    const bool wasForeground =
        GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == GetCurrentThreadId();
    if (!wasForeground)
        SetForegroundWindow(owner);
    // TrackPopupMenuEx runs its own message loop, so a timer or other handler can call Popup again
    // before it returns; the flag turns that call away.
    open_ = true;
    const int command = static_cast<int>(TrackPopupMenuEx(
        menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, owner, nullptr));
    open_ = false;
    if (!wasForeground)
        PostMessageW(owner, WM_NULL, 0, 0);
    // The menu is gone before the click handler runs, so the handler may open windows or menus of
    // its own.
    menu.reset();

    if (command <= 0 || static_cast<std::size_t>(command) > builder.commands.size())
        return;
    MenuItem* chosen = PopupMenuBuilder::Resolve(*this, builder.commands[command - 1]);
    // The items may have changed while the menu was open: an item disabled meanwhile stays
    // unchosen.
    if (!chosen || !chosen->enabled || !chosen->onClick)
        return;
    // Calling a copy keeps the function alive even if the handler clears the items or replaces its
    // own onClick.
    auto handler = chosen->onClick;
    handler(*chosen);
}

// On false, result is left untouched and the owner should handle the message itself.
bool PopupMenu::HandleOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Owner-drawn controls send the same message, so the control type is checked before the
        // item data is looked up.
        if (!measure || measure->CtlType != ODT_MENU)
            return false;
        const DrawnItem* item = OurItem(measure->itemData);
        if (!item)
            return false;
        Measure(*measure, *item);
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!draw || draw->CtlType != ODT_MENU)
            return false;
        const DrawnItem* item = OurItem(draw->itemData);
        if (!item)
            return false;
        Draw(*draw, *item);
        result = TRUE;
        return true;
    }
    case WM_MENUCHAR: {
        // WM_MENUCHAR carries the active menu's handle in lParam, which for a submenu is its own
        // handle; Build registers those too.
        HMENU menu = reinterpret_cast<HMENU>(lParam);
        if (!OpenMenus().count(menu))
            return false;
        result = MenuCharacter(static_cast<wchar_t>(LOWORD(wParam)), menu);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui
