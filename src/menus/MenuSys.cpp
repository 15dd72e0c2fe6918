/*
 * Lists the children of one shell folder in a popup menu and hands the chosen one to the shell.
 * SetRoot drops the previous folder and records, maps the root to a CSIDL value and lets Fill
 * enumerate the folder, which builds records_ (relative ID lists keyed by tag) next to the menu
 * items. A click comes back through the tag: Run finds the record, joins it to folder_ and passes
 * the absolute list to runItem. folder_ and records_ must therefore change together. Run empties
 * the menu after a choice, so SetRoot has to be called again before the next Popup has items to
 * show.
 */
#include "menus/MenuSys.h"

#include "desktop/ApplicationWindow.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <wrl/client.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace menus {

namespace {

// The system's list of small icons: every program shares it, nobody frees it.
void* SystemSmallIcons() {
    // SHGFI_USEFILEATTRIBUTES keeps the shell from looking for a file called "file", so none has
    // to exist. The list is the return value; the index left in info is not used.
    SHFILEINFOW info{};
    return reinterpret_cast<void*>(
        SHGetFileInfoW(L"file", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

// Takes an absolute ID list, because the shell resolves it from the desktop. The answer is -1 (no
// picture) for a null list, which a failed ILCombine gives, and for a failed query.
int SmallIconIndex(const ITEMIDLIST* absolute) {
    if (!absolute)
        return -1;
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info,
                        SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        return -1;
    // An index into the list SystemSmallIcons returns: both calls ask for the small system icons,
    // so the two flag sets have to stay in step.
    return info.iIcon;
}

// The name the shell shows for a child of `folder`; none when the shell gives none.
std::optional<std::wstring> DisplayName(IShellFolder& folder, const ITEMIDLIST* child) {
    STRRET name{};
    if (FAILED(folder.GetDisplayNameOf(child, SHGDN_NORMAL, &name)))
        return std::nullopt;
    wchar_t* text = nullptr; // StrRetToStrW frees what the STRRET held
    if (FAILED(StrRetToStrW(&name, child, &text)) || !text)
        return std::nullopt;
    std::wstring caption(text);
    CoTaskMemFree(text);
    return caption;
}

} // namespace

// Four roots are sorted by caption: the Control Panel, the desktop directory, the programs and the
// personal folder. The others keep the order in which the shell enumerates them.
std::optional<RootFolder> RootFolderOf(TCSIDL root) {
    switch (root) {
    case TCSIDL::CSID_DRIVES:
        return RootFolder{CSIDL_DRIVES, false};
    case TCSIDL::CSID_CONTROLS:
        return RootFolder{CSIDL_CONTROLS, true};
    case TCSIDL::CSID_PRINTERS:
        return RootFolder{CSIDL_PRINTERS, false};
    case TCSIDL::CSID_BITBUCKET:
        return RootFolder{CSIDL_BITBUCKET, false};
    case TCSIDL::CSID_NETWORK:
        return RootFolder{CSIDL_NETWORK, false};
    case TCSIDL::CSID_FONTS:
        return RootFolder{CSIDL_FONTS, false};
    case TCSIDL::CSID_DESKTOP:
        return RootFolder{CSIDL_DESKTOP, false};
    case TCSIDL::CSID_DESKTOPDIRECTORY:
        return RootFolder{CSIDL_DESKTOPDIRECTORY, true};
    case TCSIDL::CSID_PROGRAMS:
        return RootFolder{CSIDL_PROGRAMS, true};
    case TCSIDL::CSID_RECENT:
        return RootFolder{CSIDL_RECENT, false};
    case TCSIDL::CSID_STARTMENU:
        return RootFolder{CSIDL_STARTMENU, false};
    case TCSIDL::CSID_STARTUP:
        return RootFolder{CSIDL_STARTUP, false};
    case TCSIDL::CSID_SENDTO:
        return RootFolder{CSIDL_SENDTO, false};
    case TCSIDL::CSID_TEMPLATES:
        return RootFolder{CSIDL_TEMPLATES, false};
    case TCSIDL::CSID_PERSONAL:
        return RootFolder{CSIDL_PERSONAL, true};
    case TCSIDL::CSID_NETHOOD:
        return RootFolder{CSIDL_NETHOOD, false};
    case TCSIDL::CSID_NOTHING:
        break;
    }
    return std::nullopt;
}

// Sorts positions instead of strings, so the caller can apply the order to its own records.
// Captions "b", "A", "a" give the keys "b", "a", "a" and the order 1, 2, 0: the two equal keys
// stay as they came.
std::vector<std::size_t> CaptionOrder(const std::vector<std::wstring>& captions) {
    std::vector<std::wstring> keys(captions);
    for (std::wstring& key : keys)
        if (!key.empty())
            CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    std::vector<std::size_t> order(captions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return keys[left] < keys[right]; });
    return order;
}

void ItemIdListFree::operator()(ITEMIDLIST* list) const {
    CoTaskMemFree(list);
}

// Compares just the element after the last backslash, so the folder is recognised under any
// parent, while an item inside it, whose own element comes last, is not taken for the folder.
bool IsControlPanelParsingName(std::wstring_view name) {
    const std::size_t last = name.rfind(L'\\');
    std::wstring element(last == std::wstring_view::npos ? name : name.substr(last + 1));
    // The constants below are in capitals; upper-casing the copy makes the hexadecimal digits
    // match in either case.
    if (!element.empty())
        CharUpperBuffW(element.data(), static_cast<DWORD>(element.size()));
    // The classic view and the category view of newer systems.
    return element == L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}" ||
           element == L"::{26EE0668-A00A-44D7-9371-BEB064C98683}";
}

// The name is asked of the desktop folder, so the ID list must start there. Each failure answers
// false, and OpenThroughShell then opens the item by its ID list.
bool IsControlPanelFolder(const ITEMIDLIST* item) {
    Microsoft::WRL::ComPtr<IShellFolder> desktop;
    if (!item || FAILED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf())) || !desktop)
        return false;
    STRRET name{};
    if (FAILED(desktop->GetDisplayNameOf(item, SHGDN_FORPARSING, &name)))
        return false;
    wchar_t* text = nullptr; // StrRetToStrW frees what the STRRET held
    if (FAILED(StrRetToStrW(&name, item, &text)) || !text)
        return false;
    const bool controlPanel = IsControlPanelParsingName(text);
    CoTaskMemFree(text);
    return controlPanel;
}

bool OpenThroughShell(const ITEMIDLIST* item) {
    if (!item)
        return false;
    if (IsControlPanelFolder(item)) {
        // Opened by its ID list, the Control Panel folder starts a second shell process, which on
        // some systems takes the desktop down with it; the control panel's own entry point opens
        // the same window everywhere.
        const auto started =
            reinterpret_cast<INT_PTR>(ShellExecuteW(desktop::ApplicationWindow(), L"open", L"rundll32.exe",
                                                    L"shell32.dll,Control_RunDLL", nullptr, SW_SHOWNORMAL));
        // ShellExecuteW reports success by a value above 32; smaller ones are error codes.
        return started > 32;
    }
    // The verb stays null, which asks for the item's default action, and SEE_MASK_INVOKEIDLIST
    // makes the shell take the item from lpIDList instead of a file name.
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_INVOKEIDLIST;
    execute.hwnd = desktop::ApplicationWindow();
    execute.lpIDList = const_cast<ITEMIDLIST*>(item);
    execute.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&execute) != FALSE;
}

// images_ is declared before menu_ and so is constructed first; menu_ receives its address, and
// that order in the class must stay.
TMenuSys::TMenuSys()
    : runItem([](const ITEMIDLIST* item) { OpenThroughShell(item); }),
      images_(ui::ImageList::Borrowed(SystemSmallIcons())), menu_(&images_) {}

TMenuSys::~TMenuSys() = default;

// There is no shortcut for an unchanged root: the folder is read again on each call. A root
// without a folder, such as CSID_NOTHING, leaves the menu empty.
void TMenuSys::SetRoot(TCSIDL root) {
    root_ = root;
    records_.clear();
    folder_.reset();
    menu_.Clear();
    if (const std::optional<RootFolder> folder = RootFolderOf(root))
        Fill(*folder);
}

void TMenuSys::Fill(const RootFolder& root) {
    Microsoft::WRL::ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf())) || !desktop)
        return;
    ITEMIDLIST* located = nullptr;
    const HRESULT found = SHGetFolderLocation(nullptr, root.csidl, nullptr, 0, &located);
    // Taken over before the result is tested, so that whatever the shell returned is freed on the
    // failure path too.
    folder_.reset(located);
    if (FAILED(found) || !folder_)
        return;
    Microsoft::WRL::ComPtr<IShellFolder> folder;
    // An ID list whose first size is 0 is empty and stands for the desktop. There is nothing to
    // bind to in it, so the desktop folder itself is used.
    if (folder_->mkid.cb == 0) // the desktop name space itself
        folder = desktop;
    else if (FAILED(desktop->BindToObject(folder_.get(), nullptr, IID_IShellFolder,
                                          reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()))) ||
             !folder)
        return;
    Microsoft::WRL::ComPtr<IEnumIDList> children;
    // S_FALSE with no enumerator: nothing to list.
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                            children.ReleaseAndGetAddressOf()) != S_OK ||
        !children)
        return;

    struct Entry {
        std::wstring caption;
        long long tag = 0;
        int imageIndex = -1;
    };
    std::vector<Entry> entries;
    // Tags count from 1 in enumeration order and are given before sorting, so an item still finds
    // its record when its place in the menu differs.
    for (long long number = 1;; ++number) {
        ITEMIDLIST* next = nullptr;
        ULONG fetched = 0;
        const HRESULT result = children->Next(1, &next, &fetched);
        // Owned at once, so the breaks below free it.
        UniqueItemIdList child(next);
        if (result != S_OK || fetched != 1 || !child)
            break;
        std::optional<std::wstring> caption = DisplayName(*folder.Get(), child.get());
        if (!caption)
            break;
        // The joined list serves the icon lookup and is freed at the end of the round; the record
        // keeps the short relative list.
        UniqueItemIdList absolute(ILCombine(folder_.get(), child.get()));
        entries.push_back({std::move(*caption), number, SmallIconIndex(absolute.get())});
        records_.push_back({number, std::move(child)});
    }

    std::vector<std::size_t> order(entries.size());
    if (root.sorted) {
        std::vector<std::wstring> captions;
        captions.reserve(entries.size());
        for (const Entry& entry : entries)
            captions.push_back(entry.caption);
        order = CaptionOrder(captions);
    } else {
        std::iota(order.begin(), order.end(), std::size_t{0});
    }
    for (std::size_t position : order) {
        Entry& entry = entries[position];
        ui::MenuItem item;
        // The caption can be moved out because each position occurs once in order.
        item.caption = std::move(entry.caption);
        item.imageIndex = entry.imageIndex;
        item.tag = entry.tag;
        // The handler may outlive its item (the click empties the menu): it keeps only `this`.
        item.onClick = [this](ui::MenuItem& clicked) { Run(clicked.tag); };
        menu_.Add(std::move(item));
    }
}

// The tag comes by value because the menu_.Clear() at the end removes the clicked item it was read
// from.
void TMenuSys::Run(long long tag) {
    try {
        auto record = std::find_if(records_.begin(), records_.end(),
                                   [tag](const ItemRecord& candidate) { return candidate.tag == tag; });
        // runItem can be replaced from outside, also by an empty function, and calling an empty
        // one would throw.
        if (record != records_.end() && runItem) {
            UniqueItemIdList absolute(ILCombine(folder_.get(), record->item.get()));
            if (absolute)
                runItem(absolute.get());
        }
    } catch (...) {
        // A click comes from a window procedure: nothing may leave it.
    }
    // The items were for this one choice; the records stay until the next root.
    menu_.Clear();
}

void TMenuSys::Popup(HWND owner, int x, int y) {
    menu_.Popup(owner, x, y);
}

} // namespace menus
