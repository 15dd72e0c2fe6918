// The shell's context menu of one item. Submenus that the shell draws itself ("Send To", "Open
// With") need their owner-draw messages handed back to it: a hidden helper window owns the tracked
// menu and passes those messages on.
#include "menus/ShellContextMenu.h"

#include "menus/MenuSys.h"
#include "ui/Handles.h"
#include "ui/WindowClass.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <exception>

using Microsoft::WRL::ComPtr;

namespace menus {

namespace {

constexpr wchar_t HelperClass[] = L"ICMCALLBACKWND";
constexpr UINT FirstCommand = 1;
constexpr UINT LastCommand = 0x7FFF;

// An item as its parent folder knows it.
struct ShellItem {
    ComPtr<IShellFolder> parent;
    UniqueItemIdList child; // relative to parent, one level
};

UniqueItemIdList Parse(IShellFolder& folder, const std::wstring& name) {
    if (name.empty())
        return nullptr;
    std::wstring text = name; // ParseDisplayName wants a writable string
    ITEMIDLIST* item = nullptr;
    if (FAILED(folder.ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &item, nullptr)))
        return nullptr;
    return UniqueItemIdList(item);
}

ComPtr<IShellFolder> BindTo(IShellFolder& desktop, const ITEMIDLIST* item) {
    ComPtr<IShellFolder> folder;
    if (FAILED(desktop.BindToObject(item, nullptr, IID_PPV_ARGS(&folder))))
        return nullptr;
    return folder;
}

// The folder part keeps its trailing backslash or colon; the name is what follows.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const std::size_t split = path.find_last_of(L"\\:");
    folder = split == std::wstring::npos ? std::wstring() : path.substr(0, split + 1);
    name = split == std::wstring::npos ? path : path.substr(split + 1);
}

// The item in its folder; failing that, the path in My Computer, which knows drive roots.
ShellItem FindItem(const std::wstring& givenPath) {
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return {};
    // "c:\tools\" is the folder c:\tools, not an item without a name inside it.
    std::wstring path = givenPath;
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();

    std::wstring folderPart, namePart;
    SplitPath(path, folderPart, namePart);
    if (UniqueItemIdList folderItem = Parse(*desktop.Get(), folderPart)) {
        if (ComPtr<IShellFolder> folder = BindTo(*desktop.Get(), folderItem.get())) {
            if (UniqueItemIdList child = Parse(*folder.Get(), namePart))
                return {folder, std::move(child)};
        }
    }

    ITEMIDLIST* drivesItem = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drivesItem)))
        return {};
    UniqueItemIdList drivesList(drivesItem);
    ComPtr<IShellFolder> drives = BindTo(*desktop.Get(), drivesList.get());
    if (!drives)
        return {};
    const std::wstring root = path.empty() || path.back() == L'\\' ? path : path + L"\\";
    UniqueItemIdList child = Parse(*drives.Get(), root);
    if (!child)
        return {};
    return {drives, std::move(child)};
}

// The helper window keeps a reference to the menu's second interface while it lives.
LRESULT CALLBACK HelperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* menu = reinterpret_cast<IContextMenu2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* given = static_cast<IContextMenu2*>(created->lpCreateParams);
        if (given)
            given->AddRef();
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(given));
        break;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (menu)
            menu->Release();
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        if (menu) {
            menu->HandleMenuMsg(message, wParam, lParam);
            return 1;
        }
        break;
    case WM_INITMENUPOPUP:
        if (menu) {
            menu->HandleMenuMsg(message, wParam, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

ui::UniqueWindow CreateHelperWindow(IContextMenu2* menu) {
    WNDCLASSEXW description{};
    description.lpfnWndProc = HelperProcedure;
    description.lpszClassName = HelperClass;
    if (!ui::RegisterWindowClass(description))
        return ui::UniqueWindow();
    return ui::UniqueWindow(CreateWindowExW(0, HelperClass, HelperClass, WS_POPUP, 0, 0, 0, 0, nullptr,
                                            nullptr, ui::CodeModule(), menu));
}

bool ShowMenuOf(HWND owner, const ShellItem& item) {
    const ITEMIDLIST* child = item.child.get();
    ComPtr<IContextMenu> contextMenu;
    if (FAILED(item.parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, &contextMenu)) ||
        !contextMenu)
        return false;
    ui::UniqueMenu popup(CreatePopupMenu());
    if (!popup)
        return false;
    if (FAILED(contextMenu->QueryContextMenu(popup.get(), 0, FirstCommand, LastCommand, CMF_EXPLORE)))
        return false;

    ComPtr<IContextMenu2> ownerDrawn;
    ui::UniqueWindow helper;
    if (SUCCEEDED(contextMenu.As(&ownerDrawn)))
        helper = CreateHelperWindow(ownerDrawn.Get());
    const HWND trackingWindow = helper ? helper.get() : owner;

    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT command = static_cast<UINT>(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                          cursor.x, cursor.y, 0, trackingWindow, nullptr));
    if (command < FirstCommand)
        return false;

    CMINVOKECOMMANDINFO invoke{};
    invoke.cbSize = sizeof invoke;
    invoke.hwnd = owner;
    invoke.lpVerb = MAKEINTRESOURCEA(command - FirstCommand);
    invoke.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(contextMenu->InvokeCommand(&invoke));
}

} // namespace

bool ShowShellContextMenu(HWND owner, const std::wstring& path) {
    try {
        ShellItem item = FindItem(path);
        if (!item.parent || !item.child)
            return false;
        return ShowMenuOf(owner, item);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace menus
