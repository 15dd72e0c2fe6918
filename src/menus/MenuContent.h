// What a menu window lists and what its items do: an init text becomes the window's item list
// (content lists with item codes, folders, drives, the program's own submenus, task lists), each
// entry becomes an item's caption, folder flag, live caption and icon, and running an entry does
// what its name says or opens it through the shell.
#pragma once

#include "menus/MenuSkin.h"
#include "ui/Handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace menus {

// Flags shared by the whole cascade while its menus are built and painted.
struct MenuFlags {
    bool BrowseFolders = false; // items that stand for folders open submenus
    bool TaskMode = false;      // the menu being built, and the items painted, list windows
    bool ContentMode = false;   // the menu being built comes from a content list
};

// Entry forms of an item list besides paths and drives ("C:").
inline constexpr wchar_t DividerEntry[] = L"TLXM/DIV";
inline constexpr wchar_t ContentListMark[] = L"tq/menu,"; // an init text holding a content list
inline constexpr wchar_t TaskListMark[] = L"TQ/TASK";     // "TQ/TASK,<hwnd>,<hwnd>..."
inline constexpr wchar_t TasksEntry[] = L"TQ/TSK";
inline constexpr wchar_t DrivesEntry[] = L"TQ/DRV";
inline constexpr wchar_t OptionsEntry[] = L"TQ/OPT";
inline constexpr wchar_t ToolsEntry[] = L"TQ/TOOL";
inline constexpr wchar_t ExitEntry[] = L"TQ/QUIT";

// The folder of item codes 1 to 9 without its trailing backslash. Throws std::runtime_error (with
// a message for the user) when the shell folder is not known.
std::wstring FolderOfCode(int code);
using FolderOfCodeFn = std::function<std::wstring(int code)>;

// A content list taken apart: the entries it adds, and, when a ">" element applied, the folder
// (ending with "\") whose contents the menu shows below the entries kept.
struct ContentList {
    std::vector<std::wstring> entries;
    std::optional<std::wstring> folderToList;
};
ContentList ParseContentList(std::wstring_view list, const FolderOfCodeFn& folderOf);

// Adds the contents of folder (ending with "\") to entries in the menu's order: folders first,
// sorted among themselves, then files, sorted when sortFiles is on, else in the order found.
// Hidden and system files are left out when hideSys is on (such folders never are). A folder that
// cannot be searched adds nothing.
void ListFolderInto(std::vector<std::wstring>& entries, const std::wstring& folder, bool hideSys,
                    bool sortFiles);

// The same ordering on names already found (attributes as FindFirstFile gives them), so that the
// rules can be checked without a file system. isFolderEntry tells whether an entry already in the
// list is a folder (an existing folder or a text ending with ":").
struct FoundName {
    std::wstring name;
    DWORD attributes = 0;
};
void AddFoundNames(std::vector<std::wstring>& entries, const std::wstring& folder,
                   const std::vector<FoundName>& found, bool hideSys, bool sortFiles,
                   const std::function<bool(const std::wstring&)>& isFolderEntry);

// The windows a task-list item may stand for: the application windows in task order.
using TaskWindowsFn = std::function<std::vector<HWND>()>;

// The item list of an init text. Sets the flags as the text asks (content mode, task mode, and
// browsing off when a task list found windows) and turns Click2Open on for a "TQ/TASK" list.
// Throws std::runtime_error when a code's shell folder is not known.
struct ItemList {
    std::vector<std::wstring> entries;
    // The folder actually listed (a ">" element replaces the init text); the menu's title uses it.
    std::wstring listedFolder;
};
ItemList FillItemList(std::wstring_view initText, MenuFlags& flags, MenuSkin& skin,
                      const FolderOfCodeFn& folderOf, const TaskWindowsFn& taskWindows);

// The live values: date, time, date and time, time since the system started.
enum class LiveValue { None, Date, Time, DateTime, Uptime };
LiveValue LiveValueOf(std::wstring_view entry);
std::wstring LiveCaption(LiveValue value);

// What an entry looks like as an item.
struct ItemLook {
    std::wstring caption;
    std::wstring hintName; // a drive's display name, shown as the first line of its hint
    bool dir = false;      // opens a submenu
    LiveValue live = LiveValue::None;
};
ItemLook LookOfEntry(const std::wstring& entry, const MenuFlags& flags, const MenuSkin& skin);

// The entry a submenu of this item lists: "\" appended unless it ends with one or is one of the
// program's own submenus.
std::wstring SubmenuInitText(const std::wstring& entry);

// Where an item's icon comes from.
struct IconSource {
    enum Kind { None, Shell32, ProgramFile, ShellSmallIcon } kind = None;
    int index = 0;     // Shell32: index of the icon in shell32.dll
    std::wstring path; // ShellSmallIcon: the path the shell is asked about
};
IconSource IconSourceOf(const std::wstring& path);
// The 16 x 16 icon of an item; none when there is none.
ui::UniqueIcon LoadItemIcon(const std::wstring& path);

// Runs the entry when it is one of the program's own (shut down, quit, the dialogs, the system
// dialogs, the date and time settings) and returns true; false for anything else. mainWindow gets
// the MainCommand messages.
bool RunMenuCommand(const std::wstring& entry, HWND mainWindow);
// Runs an item as a click does: RunMenuCommand, else the shell opens it. True when the menus are
// to be hidden afterwards (everything except shutting down, restarting and quitting).
bool RunMenuItem(const std::wstring& entry, HWND mainWindow);

} // namespace menus
