/*
 * Works out what a menu contains and how each entry looks and runs. FillItemList turns an init
 * text into entries, which are plain strings: a path, a fixed command text or a "TQ/" code. The
 * same string then goes to LookOfEntry for its caption, to LoadItemIcon for its icon, to
 * SubmenuInitText when it opens a further menu and to RunMenuItem when it is chosen, so the
 * constants compared in all these places must agree. Two pieces of state last for the whole
 * process: the clock behind the live captions and the icons kept by file type.
 */
#include "menus/MenuContent.h"

#include "base/Handles.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "desktop/ShellLaunch.h"
#include "desktop/SpecialFolders.h"
#include "desktop/SystemDialogs.h"
#include "desktop/SystemTexts.h"
#include "desktop/SystemVersion.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <unordered_map>

namespace menus {

namespace {

// These texts are both the caption shown and the key that IconSourceOf and RunMenuCommand compare,
// letter case included.
constexpr wchar_t Logoff[] = L"Logoff";
constexpr wchar_t Shutdown[] = L"Shutdown";
constexpr wchar_t Restart[] = L"Restart";
constexpr wchar_t ExitDialog[] = L"Exit Dialog";
constexpr wchar_t QuitProgram[] = L"Quit Tilescape";
constexpr wchar_t Configuration[] = L"Configuration";
constexpr wchar_t MenuEditor[] = L"Menu Editor";
constexpr wchar_t ThemeManager[] = L"Theme Manager";
constexpr wchar_t RunDialog[] = L"Run ...";
constexpr wchar_t FindDialog[] = L"Find ...";
constexpr wchar_t FormatDrive[] = L"Format";

// These are never shown as they stand: LookOfEntry replaces them with the current date, time or
// uptime.
constexpr wchar_t DateEntry[] = L"TQ/DT";
constexpr wchar_t TimeEntry[] = L"TQ/TM";
constexpr wchar_t DateTimeEntry[] = L"TQ/DTM";
constexpr wchar_t UptimeEntry[] = L"TQ/UT";

// The entries codes 10 to 29 add, by code.
constexpr const wchar_t* CodeEntries[] = {
    DrivesEntry, OptionsEntry, ExitEntry,     ToolsEntry, Configuration, MenuEditor,  ThemeManager,
    QuitProgram, TasksEntry,   Logoff,        Shutdown,   Restart,       ExitDialog,  FindDialog,
    RunDialog,   FormatDrive,  DateTimeEntry, DateEntry,  TimeEntry,     UptimeEntry,
};
// The index is the code minus 10, so code 10 gives DrivesEntry, 18 TasksEntry and 29 UptimeEntry.
// The order of the table is part of the content list's format.
static_assert(std::size(CodeEntries) == 20);

// These entries open a menu although they name no folder. SubmenuInitText passes them on without a
// backslash, because FillItemList compares them whole.
bool IsSubmenuEntry(std::wstring_view entry) {
    return entry == DrivesEntry || entry == OptionsEntry || entry == ExitEntry || entry == ToolsEntry ||
           entry == TasksEntry;
}

// The text after the first "," of the init text, trimmed.
std::wstring AfterFirstComma(std::wstring_view text) {
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos)
        return {};
    return base::Trim(text.substr(comma + 1));
}

// What the file system says about an entry, asked once.
struct EntryKind {
    bool folder = false; // an existing folder, or a text ending with ":" (a drive)
    bool file = false;   // an existing file
};

// A text ending with ":" is taken for a drive without asking the file system. An empty or missing
// entry is neither folder nor file, which is how command texts get through.
EntryKind KindOf(const std::wstring& entry) {
    EntryKind kind;
    if (entry.empty())
        return kind;
    if (entry.back() == L':') {
        kind.folder = true;
        return kind;
    }
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kind;
    kind.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind.file = !kind.folder;
    return kind;
}

// The extension of a file name as the shell shows it: from the last "." on, "" without one.
std::wstring ExtensionOf(std::wstring_view name) {
    // Separators are searched along with the dot, so a dot in a folder's name does not count: in
    // "C:\a.b\c" the last match is the backslash and the result is empty.
    const size_t dot = name.find_last_of(L".\\/:");
    if (dot == std::wstring_view::npos || name[dot] != L'.')
        return {};
    return std::wstring(name.substr(dot));
}

// The shell's display name of a drive root ("C:\"); empty when the shell knows none.
std::wstring DriveDisplayName(const std::wstring& root) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(root.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME))
        return {};
    return info.szDisplayName;
}

// SendMessageW returns after the window has handled the command, so two commands sent in a row are
// carried out one after the other. Without a main window nothing is sent.
void SendMainCommand(HWND mainWindow, base::MainCommandCode code) {
    if (mainWindow)
        SendMessageW(mainWindow, base::MainCommandMessage, base::ToWParam(code), 0);
}

} // namespace

// Accepts "0" to "29" written without a leading zero. "07" and "30" are no codes; ParseContentList
// then treats them as paths and drops them, since they do not begin with a letter from c to z.
std::optional<int> ItemCode(std::wstring_view element) {
    if (element.empty() || element.size() > 2)
        return std::nullopt;
    for (wchar_t c : element)
        if (c < L'0' || c > L'9')
            return std::nullopt;
    if (element.size() == 2 && element[0] == L'0')
        return std::nullopt;
    int code = 0;
    for (wchar_t c : element)
        code = code * 10 + (c - L'0');
    if (code > 29)
        return std::nullopt;
    return code;
}

// Empty parts are kept: "a,,b" gives three elements, a trailing comma adds an empty one, and an
// empty text gives a single empty element. Callers skip the ones they cannot use.
std::vector<std::wstring> SplitAtCommas(std::wstring_view text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        parts.push_back(
            base::Trim(text.substr(start, comma == std::wstring_view::npos ? comma : comma - start)));
        if (comma == std::wstring_view::npos)
            return parts;
        start = comma + 1;
    }
}

// Knows codes 1 to 9 and throws for any other. The folder comes back without a trailing backslash,
// and callers that want to list it add one.
std::wstring FolderOfCode(int code) {
    static constexpr const wchar_t* Names[] = {L"Start Menu", L"Start Menu", L"Programs",    L"Programs",
                                               L"Favorites",  L"Personal",   L"My Pictures", L"Recent"};
    std::wstring folder;
    if (code >= 1 && code <= 8) {
        // Codes 2 and 4 name the same folders as 1 and 3 but ask for the one common to all users,
        // where the system has such folders.
        const bool common = (code == 2 || code == 4) && desktop::IsWindowsNT();
        folder = desktop::GetSpecialFolder(Names[code - 1], common);
    } else if (code == 9) {
        // No separator is put after the AppData folder, so that text must bring its own; the other
        // branch writes it out.
        if (desktop::IsWindowsNT())
            folder = desktop::GetSpecialFolder(L"AppData", false) +
                     L"Microsoft\\Internet Explorer\\Quick Launch\\";
        else
            folder = base::GetWindowsFolder() +
                     L"\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch\\";
    } else {
        throw std::invalid_argument("menu item code without a folder");
    }
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

// Goes through the elements in order. Plain folders and paths become entries, while a ">" makes
// the folder one whose contents are listed and drops the entries gathered before it. For "3, >1,
// 0" the Programs entry goes, the Start Menu becomes folderToList, and the divider after it stays
// as an entry.
ContentList ParseContentList(std::wstring_view list, const FolderOfCodeFn& folderOf) {
    ContentList content;
    bool mark = false;
    for (std::wstring element : SplitAtCommas(list)) {
        if (!element.empty() && element.front() == L'>') {
            element.erase(0, 1);
            mark = true;
        }
        const std::optional<int> code = ItemCode(element);
        if (code && *code == 0) {
            // A divider is neither a folder nor a path: it stays an entry and the mark goes on
            // to the next folder or path element.
            content.entries.emplace_back(DividerEntry);
            continue;
        }
        // An entry from this table cannot be listed as a folder, so it also ends a pending mark.
        if (code && *code >= 10) {
            content.entries.emplace_back(CodeEntries[*code - 10]);
            mark = false;
            continue;
        }
        std::wstring added;
        if (code) {
            added = folderOf(*code);
        } else {
            // Paths are kept in lower case and without a final backslash: "C:\Tools\" becomes
            // "c:\tools". Empty elements, leftover numbers and texts that start with a backslash
            // fall outside the range c to z and are passed over.
            added = base::ToLower(element);
            if (added.empty() || added.front() < L'c' || added.front() > L'z')
                continue;
            if (added.back() == L'\\')
                added.pop_back();
        }
        content.entries.push_back(added);
        if (mark) {
            // The closing backslash is what makes FillItemList search the folder. The mark stays
            // set here, so a later folder or path takes this one's place and clears the entries
            // again.
            if (added.empty() || added.back() != L'\\')
                added += L'\\';
            content.folderToList = added;
            content.entries.clear();
        }
    }
    return content;
}

// Merges found names into a list that may already hold entries, without reordering those. Starting
// empty with sortFiles on, b.txt, the folder Zeta and a.txt end up as Zeta, a.txt, b.txt; with
// sortFiles off the files keep the order found, giving Zeta, b.txt, a.txt.
void AddFoundNames(std::vector<std::wstring>& entries, const std::wstring& folder,
                   const std::vector<FoundName>& found, bool hideSys, bool sortFiles,
                   const std::function<bool(const std::wstring&)>& isFolderEntry) {
    // The rules compare lower-cased texts and ask whether entries are folders over and over; both
    // are worked out once per entry and kept beside it, so that a folder of thousands of files
    // costs little more than the search itself. The list is kept as positions into these records
    // while it grows, and the texts are put in their places at the end.
    struct Record {
        std::wstring key; // the lower-cased entry
        bool folder = false;
        std::wstring text; // a found entry's text; entries there before keep theirs in `entries`
    };
    const size_t before = entries.size();
    std::vector<Record> records;
    records.reserve(before + found.size());
    for (const std::wstring& entry : entries)
        records.push_back(Record{base::ToLower(entry), isFolderEntry(entry), {}});

    std::vector<size_t> order(before);
    for (size_t i = 0; i < before; ++i)
        order[i] = i;
    // Takes a place in the list, not a record number; the two differ as soon as something has been
    // inserted in the middle.
    auto keyAt = [&](size_t position) -> const std::wstring& { return records[order[position]].key; };

    // A folder goes into the leading run of folder entries and a sorted file after it, each before
    // the first entry whose key is not below its own: the run's length is all the rules need to
    // know about folder flags. While a part of the list is in ascending order (always so for a
    // list that started empty, and it stays so) that entry is found by halving, otherwise by
    // walking as the rules say.
    size_t run = 0;
    while (run < order.size() && records[order[run]].folder)
        ++run;
    auto ascending = [&](size_t from, size_t to) {
        for (size_t i = from + 1; i < to; ++i)
            if (keyAt(i) < keyAt(i - 1))
                return false;
        return true;
    };
    const bool runSorted = ascending(0, run);
    // Checked once, since inserting at the place found by halving keeps the order. With sortFiles
    // off, appended files may break the order of this part, but then the flag is not consulted.
    const bool tailSorted = ascending(run, order.size());
    auto firstNotBelow = [&](size_t from, size_t to, bool sorted, const std::wstring& key) {
        if (sorted)
            return static_cast<size_t>(std::lower_bound(order.begin() + from, order.begin() + to, key,
                                                        [&](size_t record, const std::wstring& k) {
                                                            return records[record].key < k;
                                                        }) -
                                       order.begin());
        // Stops at the first key that is not below, even if smaller ones follow: with keys d, b
        // the key c goes before d.
        size_t i = from;
        while (i < to && keyAt(i) < key)
            ++i;
        return i;
    };

    const std::wstring folderKey = base::ToLower(folder);
    for (const FoundName& name : found) {
        if (name.name == L"." || name.name == L"..")
            continue;
        const bool isFolder = (name.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Hidden and system attributes leave out files only; a hidden folder is still listed.
        if (!isFolder && hideSys && (name.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        // The key is built with the main folder even for a name that lies in another one, so names
        // from two folders sort together by name. The text keeps the real location.
        Record record{folderKey + base::ToLower(name.name), isFolder,
                      (name.folder.empty() ? folder : name.folder) + name.name};
        size_t at = order.size();
        if (isFolder) {
            at = firstNotBelow(0, run, runSorted, record.key);
            // The folder was put inside the leading run or at its end, so the run is one longer
            // and files keep going in after it.
            ++run;
        } else if (sortFiles)
            at = firstNotBelow(run, order.size(), tailSorted, record.key);
        records.push_back(std::move(record));
        // Only a record number is moved around here; the record itself was just appended and is
        // the last one.
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), records.size() - 1);
    }

    std::vector<std::wstring> result;
    result.reserve(order.size());
    // Each number occurs once in the order, so moving the text out of its source is sound.
    for (size_t index : order)
        result.push_back(index < before ? std::move(entries[index]) : std::move(records[index].text));
    entries = std::move(result);
}

namespace {

// The names in a folder, as the search finds them; false when it cannot be searched.
bool FindNames(const std::wstring& folder, std::vector<FoundName>& found, const std::wstring& lyingIn = {}) {
    // The pattern is appended directly, so the folder must end with a backslash. "*.*" also
    // matches names without a dot. The basic level leaves out short names, and the large fetch
    // asks for bigger blocks of a long directory.
    WIN32_FIND_DATAW data;
    base::UniqueFind search(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search)
        return false;
    do
        found.push_back(FoundName{data.cFileName, data.dwFileAttributes, lyingIn});
    while (FindNextFileW(search.get(), &data));
    return true;
}

} // namespace

// A folder that cannot be searched leaves the entries as they are, unless a second folder is
// given: then whatever that one holds is still shown.
void ListFolderInto(std::vector<std::wstring>& entries, const std::wstring& folder, bool hideSys,
                    bool sortFiles, const std::wstring& alsoFolder) {
    std::vector<FoundName> found;
    const bool searched = FindNames(folder, found);
    if (!alsoFolder.empty()) {
        // Its names that the first folder has too are shown once, from the first.
        std::vector<FoundName> more;
        FindNames(alsoFolder, more, alsoFolder);
        std::vector<std::wstring> known;
        for (const FoundName& name : found)
            known.push_back(base::ToLower(name.name));
        // Sorted because binary_search depends on it. A subfolder in both places appears once,
        // from the first folder; when it is opened, its own counterpart is looked up and merged in
        // the same way.
        std::sort(known.begin(), known.end());
        for (FoundName& name : more)
            if (!std::binary_search(known.begin(), known.end(), base::ToLower(name.name)))
                found.push_back(std::move(name));
    } else if (!searched) {
        return;
    }
    AddFoundNames(entries, folder, found, hideSys, sortFiles,
                  [](const std::wstring& entry) { return base::FolderExists(entry); });
}

// Finds the matching folder in the other start menu, the user's or the common one, so that both
// can be shown as one. With the user's menu at C:\U\Start Menu and the common one at C:\A\Start
// Menu, "C:\U\Start Menu\Programs\" gives "C:\A\Start Menu\Programs\" if that exists.
std::optional<std::wstring> StartMenuCounterpart(const std::wstring& folder, const FolderOfCodeFn& folderOf) {
    std::wstring user, common;
    try {
        user = folderOf(1);
        common = folderOf(2);
    } catch (const std::exception&) {
        // A start menu that cannot be found means there is nothing to merge; the folder itself can
        // still be listed.
        return std::nullopt;
    }
    while (!user.empty() && user.back() == L'\\')
        user.pop_back();
    while (!common.empty() && common.back() == L'\\')
        common.pop_back();
    if (user.empty() || common.empty() || base::EqualsIgnoreCase(user, common))
        return std::nullopt;
    const std::wstring lower = base::ToLower(folder);
    for (const auto& [from, to] : {std::pair{user, common}, std::pair{common, user}}) {
        // With the backslash in the prefix, a neighbour such as "Start Menu2" does not match.
        const std::wstring prefix = base::ToLower(from) + L"\\";
        if (lower.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The rest is cut from the text as given, so it keeps its letter case. For the start menu
        // folder itself the rest is empty and the result already ends with a backslash.
        const std::wstring other = to + L"\\" + folder.substr(prefix.size());
        if (base::FolderExists(other))
            return other.back() == L'\\' ? other : other + L"\\";
    }
    return std::nullopt;
}

// Builds the entries for one menu. Fixed texts are compared whole, the task and content marks may
// stand anywhere in the text, and a text ending with a backslash is a folder to search. Both flags
// and skin can be changed on the way: ContentMode is set anew each time, while TaskMode is only
// switched on.
ItemList FillItemList(std::wstring_view initText, MenuFlags& flags, MenuSkin& skin,
                      const FolderOfCodeFn& folderOf, const TaskWindowsFn& taskWindows) {
    ItemList list;
    flags.ContentMode = false;
    std::wstring folderToList(initText);

    if (initText == DrivesEntry) {
        // Bit 0 stands for A:, bit 1 for B: and so on, so a value of 12 gives "C:" and "D:".
        const DWORD drives = GetLogicalDrives();
        for (int letter = 0; letter < 26; ++letter)
            if (drives & (1u << letter))
                list.entries.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":");
    }
    if (initText == OptionsEntry)
        list.entries = {Configuration, MenuEditor, ThemeManager};
    if (initText == ToolsEntry)
        list.entries = {RunDialog, FindDialog, FormatDrive};
    if (initText == ExitEntry)
        list.entries = {Logoff, Shutdown, Restart, ExitDialog, QuitProgram};
    if (initText == TasksEntry) {
        const std::vector<HWND> windows = taskWindows ? taskWindows() : std::vector<HWND>{};
        // A task entry is "!" and the window handle as a decimal number, the same form the task
        // list branch below makes from its handles.
        for (HWND window : windows)
            list.entries.push_back(L"!" + std::to_wstring(reinterpret_cast<UINT_PTR>(window)));
        // With no windows the flags stay as the caller set them.
        if (!windows.empty()) {
            flags.BrowseFolders = false;
            flags.TaskMode = true;
        }
    }
    if (initText.find(TaskListMark) != std::wstring_view::npos) {
        flags.TaskMode = true;
        // Stays on until the skin is read again, which every root menu's opening does.
        skin.Click2Open = true;
        // The handles follow the first comma, so a tail of "123, 456" gives "!123" and "!456".
        const std::wstring handles = AfterFirstComma(initText);
        if (!handles.empty())
            for (const std::wstring& handle : SplitAtCommas(handles))
                if (!handle.empty())
                    list.entries.push_back(L"!" + handle);
    }
    if (initText.find(ContentListMark) != std::wstring_view::npos) {
        flags.ContentMode = true;
        ContentList content = ParseContentList(AfterFirstComma(initText), folderOf);
        if (content.folderToList) {
            list.entries.clear();
            folderToList = *content.folderToList;
        }
        // What remains beside a listed folder are the elements that came after it. They go in
        // first, and ListFolderInto then sorts the folder's names in around them.
        list.entries.insert(list.entries.end(), std::make_move_iterator(content.entries.begin()),
                            std::make_move_iterator(content.entries.end()));
    }
    // Only folders are searched: any other init text would name files relative to whatever the
    // current folder happens to be.
    if (folderToList.find(ContentListMark) == std::wstring::npos && !folderToList.empty() &&
        folderToList.back() == L'\\')
        ListFolderInto(list.entries, folderToList, skin.HideSys, skin.SortFiles,
                       StartMenuCounterpart(folderToList, folderOf).value_or(std::wstring()));
    // When no folder was marked this is the init text itself, whether or not it was searched.
    list.listedFolder = std::move(folderToList);
    return list;
}

// The text must match exactly; anything else is not live, and its caption does not come from the
// clock.
LiveValue LiveValueOf(std::wstring_view entry) {
    if (entry == DateEntry)
        return LiveValue::Date;
    if (entry == TimeEntry)
        return LiveValue::Time;
    if (entry == DateTimeEntry)
        return LiveValue::DateTime;
    if (entry == UptimeEntry)
        return LiveValue::Uptime;
    return LiveValue::None;
}

// Works from the moment passed in, so the date and time of one caption belong together even around
// midnight. If the system cannot format a part, that part is empty.
std::wstring LiveCaptionAt(LiveValue value, const LiveMoment& moment) {
    auto date = [&] {
        wchar_t text[128] = L"";
        GetDateFormatW(moment.locale, DATE_SHORTDATE, &moment.local, nullptr, text, 128);
        return std::wstring(text);
    };
    auto time = [&] {
        wchar_t text[128] = L"";
        GetTimeFormatW(moment.locale, 0, &moment.local, nullptr, text, 128);
        return std::wstring(text);
    };
    switch (value) {
    case LiveValue::Date:
        return date();
    case LiveValue::Time:
        return time();
    case LiveValue::DateTime:
        return date() + L" " + time();
    case LiveValue::Uptime:
        return desktop::FormatUptime(moment.uptimeMs, true, true);
    case LiveValue::None:
        break;
    }
    return {};
}

namespace {

// Leaves the locale as LiveMoment sets it up.
LiveMoment SystemMoment() {
    LiveMoment moment;
    GetLocalTime(&moment.local);
    moment.uptimeMs = desktop::SystemUptimeMilliseconds();
    return moment;
}

// Empty until SetLiveClock fills it, and an empty clock means the system's own time.
LiveClockFn& LiveClock() {
    static LiveClockFn clock;
    return clock;
}

} // namespace

// Returns the clock that was in use, so that a caller can put it back. An empty function brings
// back the system's time.
LiveClockFn SetLiveClock(LiveClockFn clock) {
    LiveClockFn previous = std::move(LiveClock());
    LiveClock() = std::move(clock);
    return previous;
}

LiveMoment ReadLiveClock() {
    return LiveClock() ? LiveClock()() : SystemMoment();
}

std::wstring LiveCaption(LiveValue value) {
    return LiveCaptionAt(value, ReadLiveClock());
}

// Sets a clock that starts at the time in the variable and runs on from there. The text is
// year-month-day hour:minute:second, with an optional hexadecimal locale number after it. Any text
// that cannot be used gives false and leaves the present clock alone.
bool UseLiveClockFromEnvironment() {
    wchar_t text[64] = L"";
    const DWORD length = GetEnvironmentVariableW(kLiveClockVariable, text, DWORD(std::size(text)));
    // For a value that does not fit, the call returns the size needed, which is at least the
    // buffer's size. Zero means there is no value.
    if (length == 0 || length >= std::size(text))
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n is not counted among the six fields; it tells where the locale begins.
    if (swscanf(text, L"%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                &consumed) != 6)
        return false;
    LCID locale = LOCALE_USER_DEFAULT;
    const std::wstring rest = base::Trim(std::wstring_view(text + consumed));
    if (!rest.empty()) {
        wchar_t* end = nullptr;
        const unsigned long number = wcstoul(rest.c_str(), &end, 16);
        // The whole rest has to be a number the system supports as a locale: "409" is read as
        // 0x409, which is 1033.
        if (*end != L'\0' || !IsValidLocale(number, LCID_SUPPORTED))
            return false;
        locale = static_cast<LCID>(number);
    }
    SYSTEMTIME start{};
    start.wYear = static_cast<WORD>(year);
    start.wMonth = static_cast<WORD>(month);
    start.wDay = static_cast<WORD>(day);
    start.wHour = static_cast<WORD>(hour);
    start.wMinute = static_cast<WORD>(minute);
    start.wSecond = static_cast<WORD>(second);
    FILETIME startFile{};
    // Also refuses fields that form no real time, such as month 13, before the clock is touched.
    if (!SystemTimeToFileTime(&start, &startFile))
        return false;
    const ULONGLONG startTicks = (ULONGLONG(startFile.dwHighDateTime) << 32) | startFile.dwLowDateTime;
    const ULONGLONG startedAt = GetTickCount64();
    // The closure holds the start and measures from the tick count, so changing the system's clock
    // does not move it.
    SetLiveClock([startTicks, startedAt, locale] {
        const ULONGLONG elapsedMs = GetTickCount64() - startedAt;
        // One millisecond is 10000 units, so 1500 ms add 15,000,000.
        const ULONGLONG ticks = startTicks + elapsedMs * 10000; // 100 ns units
        const FILETIME now{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        LiveMoment moment;
        FileTimeToSystemTime(&now, &moment.local);
        // The uptime counts from the moment this clock was set and so begins at zero.
        moment.uptimeMs = elapsedMs;
        moment.locale = locale;
        return moment;
    });
    return true;
}

// Decides the caption, the hint and whether the entry opens a submenu. Live entries return first,
// before the file system is asked. Of the others, folders and files are shown by the last part of
// their path, and fixed texts by themselves or by a short caption.
ItemLook LookOfEntry(const std::wstring& entry, const MenuFlags& flags, const MenuSkin& skin) {
    ItemLook look;
    look.live = LiveValueOf(entry);
    if (look.live != LiveValue::None) {
        look.caption = LiveCaption(look.live);
        return look;
    }

    const EntryKind kind = KindOf(entry);
    const bool endsWithColon = !entry.empty() && entry.back() == L':';
    look.dir = kind.folder || endsWithColon || IsSubmenuEntry(entry);

    std::wstring source;
    if (entry == DrivesEntry)
        source = L"Drives";
    else if (entry == OptionsEntry)
        source = L"Tilescape";
    else if (entry == ExitEntry)
        source = L"Exit";
    else if (entry == ToolsEntry)
        source = L"Tools";
    else if (entry == TasksEntry)
        source = L"Tasks";
    else if (endsWithColon)
        source = entry;
    else if ((!look.dir && !kind.file) || (flags.TaskMode && !flags.BrowseFolders))
        source = entry;
    else
        source = base::FileNameOf(entry);

    // Done after the caption's source is chosen: a folder that may not be browsed still shows its
    // name rather than its whole path.
    look.dir = look.dir && flags.BrowseFolders;

    look.caption = source;
    if (base::IsDriveRoot(source)) {
        // The shell is asked about the root, so "C:" becomes "C:\" first. If it knows no name,
        // caption and hint are both empty.
        std::wstring root = source;
        if (root.back() != L'\\')
            root += L'\\';
        look.caption = DriveDisplayName(root);
        look.hintName = look.caption;
    }

    const std::wstring pathExtension = base::ToLower(ExtensionOf(base::FileNameOf(entry)));
    // These three endings are hidden even when the skin shows extensions.
    const bool shortcut = pathExtension == L".lnk" || pathExtension == L".url" || pathExtension == L".scf";
    if (!skin.ShowExt || shortcut || flags.ContentMode) {
        const std::wstring extension = ExtensionOf(look.caption);
        // Only existing files lose an ending, so a folder called "v1.2" keeps its full name. For
        // "setup.exe" the extension starts at 9 - 4 = 5, which leaves "setup".
        if (kind.file && !extension.empty()) {
            // A name that is all extension (".profile") keeps it rather than showing nothing. The
            // name keeps its own letters ("Registry Editor").
            const size_t at = look.caption.size() - extension.size();
            if (at > 0)
                look.caption.resize(at);
        }
    }
    return look;
}

// FillItemList searches a text only if it ends with a backslash, so "C:" becomes "C:\" here. The
// fixed submenu texts must stay unchanged to be recognised.
std::wstring SubmenuInitText(const std::wstring& entry) {
    if ((!entry.empty() && entry.back() == L'\\') || IsSubmenuEntry(entry))
        return entry;
    return entry + L"\\";
}

// Says where an icon comes from without loading it. Fixed texts are tried before paths, since the
// shell could not find them as files; an empty path has no icon.
IconSource IconSourceOf(const std::wstring& path) {
    struct Row {
        const wchar_t* path;
        int index;
    };
    static constexpr Row Shell32Icons[] = {
        {Shutdown, 27},   {ExitEntry, 27},  {Logoff, 44},     {ExitDialog, 44},    {Restart, 25},
        {FindDialog, 22}, {RunDialog, 24},  {FormatDrive, 6}, {Configuration, 21}, {ThemeManager, 21},
        {MenuEditor, 21}, {ToolsEntry, 21}, {TasksEntry, 21}, {DrivesEntry, 8},
    };
    IconSource source;
    if (path.empty())
        return source;
    for (const Row& row : Shell32Icons)
        if (path == row.path) {
            source.kind = IconSource::Shell32;
            source.index = row.index;
            return source;
        }
    if (path == QuitProgram || path == OptionsEntry) {
        source.kind = IconSource::ProgramFile;
        return source;
    }
    source.kind = IconSource::ShellSmallIcon;
    // On Windows "C:" alone means the current folder of that drive, so the root is asked for
    // instead.
    const bool drive = path.size() == 2 && path[1] == L':' &&
                       ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    source.path = drive ? path + L"\\" : path;
    return source;
}

namespace {

// The icons of file types asked about so far, by FileTypeIconKey.
std::unordered_map<std::wstring, ui::UniqueIcon>& FileTypeIcons() {
    // Entries stay until ForgetFileTypeIcons runs, and the map owns the icons in it.
    static std::unordered_map<std::wstring, ui::UniqueIcon> icons;
    return icons;
}

// The handle belongs to the caller, who has to destroy it; here it goes straight into a
// UniqueIcon.
HICON ShellSmallIconOf(const std::wstring& path) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        return info.hIcon;
    return nullptr;
}

} // namespace

// An empty key means the file has to be asked for by itself. "C:\a\Note.TXT" gives ".txt", while
// folders, names without an extension and names ending with a dot give none. A dot before the last
// slash belongs to a folder.
std::wstring FileTypeIconKey(const std::wstring& path, bool isFolder) {
    if (isFolder)
        return {};
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) || dot + 1 == path.size())
        return {};
    const std::wstring extension = base::ToLower(std::wstring_view(path).substr(dot));
    // Files of these types can each have an icon of their own, so one icon cannot stand for the
    // whole type.
    static constexpr const wchar_t* ownIcons[] = {L".exe", L".lnk", L".ico", L".url", L".cur", L".ani",
                                                  L".scr", L".pif", L".cpl", L".dll", L".msc"};
    for (const wchar_t* own : ownIcons)
        if (extension == own)
            return {};
    return extension;
}

// Opening a root menu calls this, so a changed file association shows up with the next menu. Items
// hold copies and are not affected.
void ForgetFileTypeIcons() {
    FileTypeIcons().clear();
}

// The result is empty when there is no icon to be had. For ordinary files the shell is asked once
// per extension, which spares a large folder one query per file.
ui::UniqueIcon LoadItemIcon(const std::wstring& path) {
    const IconSource source = IconSourceOf(path);
    HICON icon = nullptr;
    switch (source.kind) {
    case IconSource::None:
        break;
    case IconSource::Shell32:
        // Asks for one small icon and no large one. Any count other than 1 means none was
        // extracted.
        if (ExtractIconExW(L"shell32.dll", source.index, nullptr, &icon, 1) != 1)
            icon = nullptr;
        break;
    case IconSource::ProgramFile:
        if (ExtractIconExW(base::ProgramPath().c_str(), 0, nullptr, &icon, 1) != 1)
            icon = nullptr;
        break;
    case IconSource::ShellSmallIcon: {
        // A path that does not exist gets no key, so its answer is not kept for the other files of
        // that type.
        const DWORD attributes = GetFileAttributesW(source.path.c_str());
        const std::wstring key =
            attributes == INVALID_FILE_ATTRIBUTES
                ? std::wstring()
                : FileTypeIconKey(source.path, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        if (key.empty()) {
            icon = ShellSmallIconOf(source.path);
            break;
        }
        auto& known = FileTypeIcons();
        auto found = known.find(key);
        // A null answer is kept as well, so the shell is not asked again for that type until the
        // icons are forgotten.
        if (found == known.end())
            found = known.emplace(key, ui::UniqueIcon(ShellSmallIconOf(source.path))).first;
        // Each item owns its icon: a copy of the one kept for the type.
        icon = found->second ? CopyIcon(found->second.get()) : nullptr;
        break;
    }
    }
    return ui::UniqueIcon(icon);
}

// The result says whether the entry is one of the fixed commands, not whether it succeeded: it is
// true even without a main window to receive the command. False tells RunMenuItem to open the
// entry as a file.
bool RunMenuCommand(const std::wstring& entry, HWND mainWindow) {
    using base::MainCommandCode;
    if (entry == Logoff) {
        // The main window saves, gives back what it took and then asks the system.
        SendMainCommand(mainWindow, MainCommandCode::LogOff);
        return true;
    }
    if (entry == Shutdown) {
        SendMainCommand(mainWindow, MainCommandCode::ShutDown);
        return true;
    }
    if (entry == Restart) {
        SendMainCommand(mainWindow, MainCommandCode::Restart);
        return true;
    }
    if (entry == QuitProgram) {
        SendMainCommand(mainWindow, MainCommandCode::Quit);
        return true;
    }
    const struct {
        const wchar_t* entry;
        MainCommandCode dialog;
    } Dialogs[] = {{Configuration, MainCommandCode::Configuration},
                   {ThemeManager, MainCommandCode::ThemeManager},
                   {MenuEditor, MainCommandCode::MenuEditor}};
    for (const auto& dialog : Dialogs)
        if (entry == dialog.entry) {
            // The menus are hidden before the dialog is asked for, and since sending waits, they
            // are gone by the time it opens.
            SendMainCommand(mainWindow, MainCommandCode::HideMenus);
            SendMainCommand(mainWindow, dialog.dialog);
            return true;
        }
    // Choosing any of the live entries, the uptime included, opens the system's date and time
    // settings.
    if (LiveValueOf(entry) != LiveValue::None) {
        desktop::ShellOpen(L"rundll32.exe", L"shell32.dll,Control_RunDLL timedate.cpl", L"open");
        return true;
    }
    if (entry == ExitDialog) {
        desktop::ShowShutdownDialog();
        return true;
    }
    if (entry == FindDialog) {
        desktop::ShellOpen(L"", L"", L"find");
        return true;
    }
    if (entry == RunDialog) {
        desktop::ShowRunDialog();
        return true;
    }
    if (entry == FormatDrive) {
        desktop::ShowFormatDriveDialog();
        return true;
    }
    return false;
}

// The result does not say whether the entry ran: it is false for the four entries named below and
// true for everything else, a file that could not be opened included.
bool RunMenuItem(const std::wstring& entry, HWND mainWindow) {
    if (!RunMenuCommand(entry, mainWindow))
        desktop::ShellOpen(entry, L"", L"");
    return entry != Shutdown && entry != Restart && entry != QuitProgram && entry != Logoff;
}

} // namespace menus
