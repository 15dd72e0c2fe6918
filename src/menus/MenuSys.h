// A popup menu filled with the items of one of the shell's special folders (My Computer, the
// Control Panel, the desktop folder...); choosing an item opens it through the shell.
#pragma once

#include "ui/ImageList.h"
#include "ui/PopupMenu.h"

#include <windows.h>
#include <shtypes.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace menus {

enum class TCSIDL {
    CSID_DRIVES,
    CSID_CONTROLS,
    CSID_PRINTERS,
    CSID_BITBUCKET,
    CSID_NETWORK,
    CSID_FONTS,
    CSID_DESKTOP,
    CSID_DESKTOPDIRECTORY,
    CSID_PROGRAMS,
    CSID_RECENT,
    CSID_STARTMENU,
    CSID_STARTUP,
    CSID_SENDTO,
    CSID_TEMPLATES,
    CSID_PERSONAL,
    CSID_NETHOOD,
    CSID_NOTHING,
};

// The shell folder behind a root (a CSIDL_ value) and whether its items are listed by caption.
struct RootFolder {
    int csidl = 0;
    bool sorted = false;
    bool operator==(const RootFolder&) const = default;
};

// None for CSID_NOTHING (and for values outside the enumeration).
std::optional<RootFolder> RootFolderOf(TCSIDL root);

// The order in which captions are listed in a sorted menu: positions into `captions`, by the
// lower-cased caption compared character code by character code; equal captions keep their order.
std::vector<std::size_t> CaptionOrder(const std::vector<std::wstring>& captions);

// Item ID lists come from the shell's allocator and go back to it.
struct ItemIdListFree {
    void operator()(ITEMIDLIST* list) const;
};
using UniqueItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListFree>;

// Whether a parsing name ("::{...}\\::{...}") names the Control Panel folder itself.
bool IsControlPanelParsingName(std::wstring_view name);
// Whether an absolute ID list is the Control Panel folder (under My Computer or on the desktop).
bool IsControlPanelFolder(const ITEMIDLIST* item);

// Opens an item (its absolute ID list) the way the shell opens it on a double click, owned by the
// application window; the Control Panel folder through the control panel's entry point in
// rundll32.exe. False when the shell could not open it (it has told the user why).
bool OpenThroughShell(const ITEMIDLIST* item);

// COM must be initialised on the thread that fills and clicks the menu.
class TMenuSys {
  public:
    TMenuSys();
    ~TMenuSys();
    TMenuSys(const TMenuSys&) = delete;
    TMenuSys& operator=(const TMenuSys&) = delete;

    ui::PopupMenu& Menu() { return menu_; }
    const ui::ImageList& Images() const { return images_; }

    TCSIDL Root() const { return root_; }
    // Empties the menu and fills it again with the root's items. A shell failure on the way ends
    // the filling: the menu keeps what it has by then.
    void SetRoot(TCSIDL root);

    // Kept for the callers; it changes nothing in the drawing.
    bool SkinMnu() const { return skinMnu_; }
    void SetSkinMnu(bool skin) { skinMnu_ = skin; }

    // Shows the menu at a screen point; the owner passes its menu messages to
    // ui::PopupMenu::HandleOwnerMessage.
    void Popup(HWND owner, int x, int y);

    // What a click does with the chosen item's absolute ID list (OpenThroughShell unless replaced).
    std::function<void(const ITEMIDLIST* item)> runItem;

  private:
    struct ItemRecord {
        long long tag = 0;
        UniqueItemIdList item; // relative to folder_
    };

    void Fill(const RootFolder& root);
    void Run(long long tag);

    TCSIDL root_ = TCSIDL::CSID_NOTHING;
    bool skinMnu_ = false;
    ui::ImageList images_; // the system's small-icon list, shared with every program
    ui::PopupMenu menu_;
    UniqueItemIdList folder_; // absolute; the records' items live in it
    std::vector<ItemRecord> records_;
};

} // namespace menus
