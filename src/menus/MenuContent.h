// What a menu window lists and what its items do: an init text becomes the window's item list
// (content lists with item codes, folders, drives, the program's own submenus, task lists), each
// entry becomes an item's caption, folder flag, live caption and icon, and running an entry does
// what its name says or opens it through the shell.
#pragma once

#include "menus/MenuSkin.h"
#include "ui/Handles.h"

#include <windows.h>

#include <cstdint>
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

// The item code of a content list's element written exactly as "0" to "29": no sign, no leading
// zero, no blanks; none for any other element.
std::optional<int> ItemCode(std::wstring_view element);
// A content list's elements: split at every ",", each trimmed.
std::vector<std::wstring> SplitAtCommas(std::wstring_view text);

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
// cannot be searched adds nothing. `alsoFolder` (ending with "\"): a second folder shown as one with
// the first, as the Windows Start menu shows the user's and the common Start Menu: its names that
// the first folder lacks join the list in the same order, with their own paths.
void ListFolderInto(std::vector<std::wstring>& entries, const std::wstring& folder, bool hideSys,
                    bool sortFiles, const std::wstring& alsoFolder = {});

// The counterpart of a folder inside the user's Start Menu in the Start Menu common to all users,
// and the other way round (ending with "\"), when it exists; folderOf gives the two (codes 1, 2).
std::optional<std::wstring> StartMenuCounterpart(const std::wstring& folder, const FolderOfCodeFn& folderOf);

// The same ordering on names already found (attributes as FindFirstFile gives them), so that the
// rules can be checked without a file system. isFolderEntry tells whether an entry already in the
// list is a folder (an existing folder or a text ending with ":").
struct FoundName {
    std::wstring name;
    DWORD attributes = 0;
    std::wstring folder = {}; // where it lies, when not in `folder` (a merged folder's other half)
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

// What a live caption is made of: the local time, the time since the system started, and the
// locale whose date and time formats are used.
struct LiveMoment {
    SYSTEMTIME local{};
    uint64_t uptimeMs = 0;
    LCID locale = LOCALE_USER_DEFAULT;
};
// The caption of a live value at that moment: the locale's short date, its time, both (from the
// one moment, so that date and time agree across midnight), or "1 days 02:03:04".
std::wstring LiveCaptionAt(LiveValue value, const LiveMoment& moment);

// Where the live items read the moment: the system's clock and the user's locale unless another
// clock is set. Setting one (null puts the system's back) answers the one it replaces.
using LiveClockFn = std::function<LiveMoment()>;
LiveClockFn SetLiveClock(LiveClockFn clock);
LiveMoment ReadLiveClock();
// The caption of a live value now, by the live clock.
std::wstring LiveCaption(LiveValue value);

// A clock that starts at a given local time and goes on from there, with its own locale, set by
// an environment variable: "2026-12-31 23:59:58" and, optionally, a locale number in hex
// ("2026-12-31 23:59:58 0409"); the time since the system started counts from 0 at the start.
// True when the variable is there and set the clock; anything else in it is not a clock and leaves
// the system's.
constexpr wchar_t kLiveClockVariable[] = L"TILESCAPE_LIVE_CLOCK";
bool UseLiveClockFromEnvironment();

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
// The 16 x 16 icon of an item; none when there is none. A file whose icon is its type's alone is
// asked about once per type (see FileTypeIconKey) until ForgetFileTypeIcons.
ui::UniqueIcon LoadItemIcon(const std::wstring& path);
// The lower-cased extension (".txt") under which a file's icon may be kept for every file of its
// type; empty for what shows an icon of its own: folders, drives, files without an extension, and
// programs, shortcuts, icons and the like, which carry or point at their own.
std::wstring FileTypeIconKey(const std::wstring& path, bool isFolder);
// Drops the icons kept per type (a menu opened afresh asks again, so a changed association shows).
void ForgetFileTypeIcons();

// Runs the entry when it is one of the program's own (shut down, quit, the dialogs, the system
// dialogs, the date and time settings) and returns true; false for anything else. mainWindow gets
// the MainCommand messages.
bool RunMenuCommand(const std::wstring& entry, HWND mainWindow);
// Runs an item as a click does: RunMenuCommand, else the shell opens it. True when the menus are
// to be hidden afterwards (everything except shutting down, restarting and quitting).
bool RunMenuItem(const std::wstring& entry, HWND mainWindow);

} // namespace menus
