// What menu windows list and how their items look and run: content lists with item codes and the
// ">" mark, folder listings in the menu's order (on Wine's file system and on tables of found
// names), item lists of every init text, item captions, icon sources and the program's own
// commands, observed through a window that receives them.
#include "menus/MenuContent.h"

#include "base/Handles.h"
#include "base/Messages.h"
#include "desktop/SpecialFolders.h"
#include "desktop/SystemVersion.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using menus::AddFoundNames;
using menus::FoundName;
using testing_support::TempFolder;
using Entries = std::vector<std::wstring>;

namespace {

// Folders of item codes 1 to 9 without the registry: each code names a made-up folder.
std::wstring FakeFolderOf(int code) {
    // Codes 4, 7, 8 and 9 have no entry, so asking for one of them ends in the throw below. The
    // tests with the lists "1,4" and "tq/menu,5,4" need code 4 to stay out of this table.
    static const std::map<int, std::wstring> folders = {
        {1, L"C:\\Users\\Me\\Start Menu"}, {2, L"C:\\All\\Start Menu"},      {3, L"C:\\Users\\Me\\Programs"},
        {5, L"C:\\Users\\Me\\Favorites"},  {6, L"C:\\Users\\Me\\Documents"},
    };
    auto found = folders.find(code);
    if (found == folders.end())
        throw std::runtime_error("no such folder");
    return found->second;
}

// Changes its own copy in place, by length and not up to a null character, and leaves an empty
// text alone. Expected values and ListByTheRules both compare through it, so it has to fold
// letters the way the listing does.
std::wstring Lower(std::wstring text) {
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Both folders are written without a closing backslash, as a code's entry shows them. Where a mark
// turns one into the folder to list, the expected value adds the backslash itself.
const std::wstring StartMenu = L"C:\\Users\\Me\\Start Menu";
const std::wstring Favorites = L"C:\\Users\\Me\\Favorites";

// --- Content lists ---

struct ContentCase {
    const wchar_t* list;
    Entries entries;
    // Empty when the list leaves no folder to be listed; otherwise the folder's path with its
    // closing backslash. A missing value and an empty text are different results here.
    std::optional<std::wstring> folderToList;
};

// Folders that come from codes keep the letters FakeFolderOf gives them, while paths written in
// the list are lower-cased. That is why "1" yields capitals and "D:\Work\" does not.
TEST(ContentList, ElementsBecomeEntriesAndTheMarkPicksTheFolderToList) {
    // Take "17,>1,6,14": 17 adds Quit Tilescape, ">1" drops it and picks the Start Menu, 6 moves
    // the mark on to Documents, and 14 adds Configuration and ends the mark. One entry and the
    // Documents folder are left.
    const ContentCase cases[] = {
        // The default desktop menu.
        {L"1,5,10,0,11,13,0,12,17,0,28",
         {StartMenu, Favorites, L"TQ/DRV", L"TLXM/DIV", L"TQ/OPT", L"TQ/TOOL", L"TLXM/DIV", L"TQ/QUIT",
          L"Quit Tilescape", L"TLXM/DIV", L"TQ/TM"},
         std::nullopt},
        // Every code from 10 to 29 in turn.
        {L"10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29",
         {L"TQ/DRV",      L"TQ/OPT",        L"TQ/QUIT",        L"TQ/TOOL",  L"Configuration",
          L"Menu Editor", L"Theme Manager", L"Quit Tilescape", L"TQ/TSK",   L"Logoff",
          L"Shutdown",    L"Restart",       L"Exit Dialog",    L"Find ...", L"Run ...",
          L"Format",      L"TQ/DTM",        L"TQ/DT",          L"TQ/TM",    L"TQ/UT"},
         std::nullopt},
        // The Start Menu's contents directly.
        {L">1", {}, StartMenu + L"\\"},
        // Paths are lower-cased and lose one trailing backslash; a drive root stays a drive.
        {L"D:\\Work\\", {L"d:\\work"}, std::nullopt},
        {L"C:\\", {L"c:"}, std::nullopt},
        {L"z:\\Tools\\\\", {L"z:\\tools\\"}, std::nullopt},
        // Floppy drives, codes not written exactly so and texts of no known form add nothing.
        {L"a:\\,b:\\x,A:\\", {}, std::nullopt},
        {L"1, 5 ,a:\\x,01", {StartMenu, Favorites}, std::nullopt},
        {L"30,-1,+5,1 0,,\\\\server\\share,.,?", {}, std::nullopt},
        {L"", {}, std::nullopt},
        // The entries before the marked element are dropped.
        {L"1,5,>C:\\Tools", {}, L"c:\\tools\\"},
        {L">C:\\", {}, L"c:\\"},
        // A code from 10 to 29 ends the mark and stays above the folder's contents; later folder
        // elements are then ordinary entries.
        {L">1,10,12", {L"TQ/DRV", L"TQ/QUIT"}, StartMenu + L"\\"},
        {L">1,10,5", {L"TQ/DRV", Favorites}, StartMenu + L"\\"},
        // The mark carries to the last folder or path element; an element that adds nothing
        // changes nothing.
        {L">1,5", {}, Favorites + L"\\"},
        {L"1,>a:\\x,5", {}, Favorites + L"\\"},
        {L">a:\\x", {}, std::nullopt},
        {L"17,>1,6,14", {L"Configuration"}, L"C:\\Users\\Me\\Documents\\"},
        // A divider stays an entry under a mark; it is not a folder to list.
        {L">1,0,17", {L"TLXM/DIV", L"Quit Tilescape"}, StartMenu + L"\\"},
        {L"5,>0", {Favorites, L"TLXM/DIV"}, std::nullopt},
    };
    for (const ContentCase& c : cases) {
        // The text is wrapped in a std::wstring so that a failure shows it in quotes, with its
        // blanks visible. Printed as a bare pointer it would come with its address as well.
        SCOPED_TRACE(testing::Message() << "list: " << testing::PrintToString(std::wstring(c.list)));
        const menus::ContentList content = menus::ParseContentList(c.list, FakeFolderOf);
        EXPECT_EQ(content.entries, c.entries);
        // Comparing the optionals checks presence and text at once: a missing folder equals
        // nothing but a missing folder.
        EXPECT_EQ(content.folderToList, c.folderToList);
    }
}

TEST(ContentList, AFolderThatIsNotKnownStopsTheList) {
    // Code 1 is known and would give an entry, but the exception for code 4 passes out of
    // ParseContentList, so the caller gets no half-built list.
    EXPECT_THROW(menus::ParseContentList(L"1,4", FakeFolderOf), std::runtime_error);
}

// --- Folders of the codes ---

// The registry's shell folders as the codes should find them.
std::wstring ShellFolder(const wchar_t* name, bool common = false) {
    // The path comes back with a closing backslash that FolderOfCode leaves off, so one character
    // is cut. This needs a path that is not empty, as pop_back on an empty string is undefined.
    std::wstring folder = desktop::GetSpecialFolder(name, common);
    folder.pop_back();
    return folder;
}

TEST(FolderOfCode, CodesNameTheUsersShellFoldersAndTheAllUsersOnesOnlyOnTheNtFamily) {
    // Platform 2 stands for the Windows NT family and 1 for Windows 95 and its successors, as in
    // the system's own version structure. Each is put in force within its own block, so the first
    // has ended before the second begins.
    desktop::SystemVersion nt;
    nt.platformId = 2;
    desktop::SystemVersion nine;
    nine.platformId = 1;
    nine.major = 4;
    {
        desktop::ScopedSystemVersion version(nt);
        EXPECT_EQ(menus::FolderOfCode(1), ShellFolder(L"Start Menu"));
        EXPECT_EQ(menus::FolderOfCode(2), ShellFolder(L"Start Menu", true));
        EXPECT_EQ(menus::FolderOfCode(3), ShellFolder(L"Programs"));
        EXPECT_EQ(menus::FolderOfCode(4), ShellFolder(L"Programs", true));
        EXPECT_EQ(menus::FolderOfCode(5), ShellFolder(L"Favorites"));
        EXPECT_EQ(menus::FolderOfCode(6), ShellFolder(L"Personal"));
        EXPECT_EQ(menus::FolderOfCode(7), ShellFolder(L"My Pictures"));
        EXPECT_EQ(menus::FolderOfCode(8), ShellFolder(L"Recent"));
        EXPECT_EQ(menus::FolderOfCode(9),
                  ShellFolder(L"AppData") + L"\\Microsoft\\Internet Explorer\\Quick Launch");
        // The checks above get both expected folders from GetSpecialFolder and would still hold if
        // it ignored the common flag. This one compares the two results with each other.
        EXPECT_NE(menus::FolderOfCode(2), menus::FolderOfCode(1));
    }
    {
        desktop::ScopedSystemVersion version(nine);
        // Before the NT family there are no folders common to all users, so codes 2 and 4 give the
        // same folders as 1 and 3 instead of failing.
        EXPECT_EQ(menus::FolderOfCode(2), menus::FolderOfCode(1));
        EXPECT_EQ(menus::FolderOfCode(4), menus::FolderOfCode(3));
        wchar_t windows[MAX_PATH] = {};
        // On this platform the expected Quick Launch path is built from the Windows folder and not
        // from the AppData value used in the NT block.
        GetWindowsDirectoryW(windows, MAX_PATH);
        EXPECT_EQ(menus::FolderOfCode(9),
                  std::wstring(windows) + L"\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch");
    }
}

TEST(FolderOfCode, AShellFolderMissingFromTheRegistryIsAnErrorForTheUser) {
    // The user's hive is replaced by an empty key for the time of the test.
    HKEY empty = nullptr;
    // The key is made in the real hive before the override. Afterwards HKEY_CURRENT_USER means
    // this key, and the same path would be looked up inside it.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tilescape tests\\Empty hive", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    // From a success here until the reset below, whatever this process reads from
    // HKEY_CURRENT_USER comes from the empty key. Nothing in between may leave the test early, so
    // the checks wait until the hive is back.
    if (RegOverridePredefKey(HKEY_CURRENT_USER, empty) != ERROR_SUCCESS) {
        RegCloseKey(empty);
        GTEST_SKIP() << "the user's hive cannot be replaced here";
    }
    // Stays empty if nothing is thrown, and the search at the end then fails as well. One check
    // thus covers both the exception and its text.
    std::string message;
    try {
        menus::FolderOfCode(5);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    // A null key gives HKEY_CURRENT_USER its normal meaning again. This must come before the
    // deletion, which names the key by its path in the real hive.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(empty);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tilescape tests");
    EXPECT_NE(message.find("Shell Folders"), std::string::npos) << message;
}

// --- Folder listing order ---

const std::wstring Folder = L"C:\\M\\";
// Short names for the attribute bits, so that the tables below can combine them, as in Dir |
// Hidden for a hidden folder.
constexpr DWORD Dir = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD Hidden = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD System = FILE_ATTRIBUTE_SYSTEM;

bool IsDriveOrKnownFolder(const std::wstring& entry) {
    return (!entry.empty() && entry.back() == L':') || entry.rfind(L"D:\\", 0) == 0;
}

struct OrderCase {
    const char* what;
    Entries before;
    // In the order a search would report them. That order matters when files are not sorted,
    // because they then keep it.
    std::vector<FoundName> found;
    // Concerns files; a folder with the hidden or system attribute is listed either way.
    bool hideSys;
    bool sortFiles;
    Entries after; // names relative to Folder unless they begin with a drive
};

TEST(FolderOrder, FoldersComeFirstAndSortedThenFilesAsFoundOrSorted) {
    // Names are compared in lower case by character value, which puts "_under" (5F) before "alpha"
    // (61). Compared in capitals, "A" would be 41 and the underscore would come after "Zeta".
    const std::vector<FoundName> mixed = {{L".", Dir},      {L"..", Dir},  {L"b.txt", 0},
                                          {L"Zeta", Dir},   {L"A.TXT", 0}, {L"alpha", Dir},
                                          {L"_under", Dir}, {L"c.txt", 0}, {L"Mid", Dir}};
    // In the case with About and D:\x, "sub" stops at About and goes to place 0, "zzz" passes
    // "sub" and goes to 1. "f.txt" skips these two folders, then passes "about" because "c" is
    // greater than "a", and stops before "d:\x", at place 3.
    const OrderCase cases[] = {
        {"files in the order found",
         {},
         mixed,
         false,
         false,
         {L"_under", L"alpha", L"Mid", L"Zeta", L"b.txt", L"A.TXT", L"c.txt"}},
        {"files sorted",
         {},
         mixed,
         false,
         true,
         {L"_under", L"alpha", L"Mid", L"Zeta", L"A.TXT", L"b.txt", L"c.txt"}},
        {"hidden and system files left out, such folders kept",
         {},
         {{L"shown.txt", 0},
          {L"h.txt", Hidden},
          {L"s.sys", System},
          {L"Hid", Dir | Hidden},
          {L"Sys", Dir | System},
          {L"ro.txt", FILE_ATTRIBUTE_READONLY}},
         true,
         false,
         {L"Hid", L"Sys", L"shown.txt", L"ro.txt"}},
        {"hidden and system files listed when not asked otherwise",
         {},
         {{L"shown.txt", 0}, {L"h.txt", Hidden}, {L"s.sys", System | Hidden}, {L"Hid", Dir | Hidden}},
         false,
         true,
         {L"Hid", L"h.txt", L"s.sys", L"shown.txt"}},
        {"an empty folder adds nothing",
         {L"D:\\kept"},
         {{L".", Dir}, {L"..", Dir}},
         false,
         true,
         {L"D:\\kept"}},
        // Entries already there: a drive and a known folder count as folders, other entries end
        // the folders' run; sorted files go in after the run, among whatever follows it.
        {"folders stop at the first entry that is not one",
         {L"About", L"D:\\x"},
         {{L"sub", Dir}, {L"zzz", Dir}, {L"f.txt", 0}},
         false,
         true,
         {L"sub", L"zzz", L"About", L"f.txt", L"D:\\x"}},
        {"folders pass earlier folder entries that sort before them",
         {L"C:", L"D:\\x", L"Configuration"},
         {{L"sub", Dir}, {L"a.txt", 0}, {L"z.txt", 0}},
         false,
         true,
         {L"C:", L"sub", L"D:\\x", L"a.txt", L"z.txt", L"Configuration"}},
        {"files appended after everything when not sorted",
         {L"TQ/DRV"},
         {{L"a.txt", 0}, {L"Sub", Dir}},
         false,
         false,
         {L"Sub", L"TQ/DRV", L"a.txt"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The listing adds to the entries it is given, so it works on a copy. c.before is needed
        // unchanged below to tell the earlier entries from the found ones.
        Entries entries = c.before;
        AddFoundNames(entries, Folder, c.found, c.hideSys, c.sortFiles, IsDriveOrKnownFolder);
        Entries expected;
        // A name that stood in the list before is expected as written; the others get the folder
        // in front. "D:\x" stays, and "sub" becomes "C:\M\sub".
        for (const std::wstring& name : c.after)
            expected.push_back(std::count(c.before.begin(), c.before.end(), name) ? name : Folder + name);
        EXPECT_EQ(entries, expected);
    }
}

// The rules exactly as written, one comparison after the other, for comparing with the listing
// on many made-up folders.
void ListByTheRules(Entries& entries, const std::wstring& folder, const std::vector<FoundName>& found,
                    bool hideSys, bool sortFiles, const std::function<bool(const std::wstring&)>& isFolder) {
    // The folders added in this call, in their full spelling. isFolder alone may not know them,
    // and without this record a second folder would stop at the first and files would go in front
    // of the folders.
    std::vector<std::wstring> folders;
    auto folderAt = [&](size_t i) {
        return std::find(folders.begin(), folders.end(), entries[i]) != folders.end() || isFolder(entries[i]);
    };
    for (const FoundName& name : found) {
        if (name.name == L"." || name.name == L"..")
            continue;
        const std::wstring entry = folder + name.name;
        // The key is for comparing; the entry itself goes into the list in its own letters.
        const std::wstring key = Lower(entry);
        size_t i = 0;
        // The folder bit is looked at first, so a hidden folder is placed here and does not reach
        // the test for hidden files further down.
        if (name.attributes & Dir) {
            // A folder moves on while the entry there sorts before it and is itself a folder. With
            // C:, D:\x and Configuration, "C:\M\sub" passes "c:", stops at "d:\x" and lands at
            // place 1. An equal key stops it too, so the new entry goes in front.
            while (i < entries.size() && !(key <= Lower(entries[i])) && folderAt(i))
                ++i;
            folders.push_back(entry);
        } else if (hideSys && (name.attributes & (Hidden | System))) {
            continue;
        } else if (sortFiles) {
            // The first loop leaves the whole run of folders behind whatever their names, and the
            // second looks for the place among the rest. With one loop by name, a file could land
            // between two folders.
            while (i < entries.size() && folderAt(i))
                ++i;
            while (i < entries.size() && key > Lower(entries[i]))
                ++i;
        } else {
            // Unsorted files go behind everything in the list, and so keep the order in which they
            // were found.
            i = entries.size();
        }
        // One insertion serves folders and both ways of placing files. The cast is there because
        // iterators are moved by a signed distance.
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i), entry);
    }
}

TEST(FolderOrder, AgreesWithTheRulesOnManyMadeUpFolders) {
    // A fixed seed gives the same 400 folders in each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 random(20261215);
    const wchar_t* pieces[] = {L"a", L"B", L"_", L"z", L" ", L"Ab", L"\u00e9", L"1", L".txt"};
    // A mixture of entries that IsDriveOrKnownFolder accepts, such as "C:" and "D:\q", and others
    // that end a run of folders. "c:\m\m" lies in the folder being listed, so found names sort on
    // either side of it.
    const wchar_t* earlier[] = {L"C:",    L"TQ/DRV",   L"Configuration", L"D:\\q",
                                L"D:\\A", L"TLXM/DIV", L"c:\\m\\m",      L"Z:"};
    // Repeated values are weights: out of nine, three give a plain file and three a folder,
    // counting the hidden one. The remaining three are a hidden, a system and a read-only file.
    const DWORD kinds[] = {0, 0, 0, Dir, Dir, Hidden, System, Dir | Hidden, FILE_ATTRIBUTE_READONLY};
    for (int round = 0; round < 400; ++round) {
        Entries before;
        // Zero to four earlier entries, and the same one may be drawn twice, so repeated entries
        // in the given list are covered as well.
        for (int n = random() % 5; n > 0; --n)
            before.push_back(earlier[random() % std::size(earlier)]);
        std::vector<FoundName> found = {{L".", Dir}, {L"..", Dir}};
        std::vector<std::wstring> used;
        for (int n = random() % 40; n > 0; --n) {
            std::wstring name;
            // One to three pieces make a name. Nothing is written to disk, so names such as a
            // single blank do no harm here.
            for (int p = 1 + random() % 3; p > 0; --p)
                name += pieces[random() % std::size(pieces)];
            // A folder holds one name once, whatever its letter case.
            if (std::count(used.begin(), used.end(), Lower(name)))
                continue;
            used.push_back(Lower(name));
            found.push_back({name, kinds[random() % std::size(kinds)]});
        }
        const bool hideSys = random() % 2, sortFiles = random() % 2;
        // Two equal copies, since both listings change the vector they are given. They also get
        // the same found names and the same two settings, so a difference can come from the
        // placing alone.
        Entries listed = before, expected = before;
        AddFoundNames(listed, Folder, found, hideSys, sortFiles, IsDriveOrKnownFolder);
        ListByTheRules(expected, Folder, found, hideSys, sortFiles, IsDriveOrKnownFolder);
        ASSERT_EQ(listed, expected) << "round " << round;
    }
}

// Makes a folder tree inside a temporary folder: names ending with "\" are folders.
void Make(const TempFolder& folder, std::initializer_list<std::pair<const wchar_t*, DWORD>> items) {
    // Items are made in the order given, and CreateDirectoryW makes just the last part of a path.
    // A folder therefore has to stand before what lies in it.
    for (const auto& [name, attributes] : items) {
        std::wstring path = folder.File(name);
        // The closing backslash is the mark for a folder and is cut off before the folder is made.
        // Names without it become files with one letter in them.
        if (path.back() == L'\\') {
            path.pop_back();
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        } else {
            folder.Write(name, "x");
        }
        // Attributes come last because the item must exist to take them, and a file that is
        // already read-only would refuse to be written.
        if (attributes) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
        }
    }
}

TEST(FolderOrder, ARealFolderListsFoldersThenFilesAndLeavesHiddenFilesOut) {
    TempFolder temp;
    Make(temp, {{L"Beta\\", 0},
                {L"alpha\\", 0},
                {L"Hidden folder\\", Hidden},
                {L"b.txt", 0},
                {L"A.txt", 0},
                {L"secret.txt", Hidden},
                {L"boot.sys", System},
                {L"Alpha.txt", FILE_ATTRIBUTE_READONLY}});
    const std::wstring folder = temp.Path() + L"\\";

    Entries entries;
    // The first true leaves out hidden and system files, the second sorts. secret.txt and boot.sys
    // disappear, while the hidden folder stays.
    menus::ListFolderInto(entries, folder, true, true);
    // "A.txt" stands before "Alpha.txt" because in lower case the full stop (2E) is less than "l"
    // (6C).
    EXPECT_EQ(entries, (Entries{folder + L"alpha", folder + L"Beta", folder + L"Hidden folder",
                                folder + L"A.txt", folder + L"Alpha.txt", folder + L"b.txt"}));

    // Without sorting the files follow in the order the system found them, all of them.
    entries.clear();
    menus::ListFolderInto(entries, folder, false, false);
    // Three folders and five files. The size is asserted because the next lines step three places
    // into the vector, which a shorter list would not allow.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(Entries(entries.begin(), entries.begin() + 3),
              (Entries{folder + L"alpha", folder + L"Beta", folder + L"Hidden folder"}));
    Entries files(entries.begin() + 3, entries.end());
    // The order in which the system reports files is not fixed, so the files are sorted here
    // before they are compared. The folders above need no such step, as they are sorted whatever
    // the setting.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Entries{folder + L"A.txt", folder + L"Alpha.txt", folder + L"b.txt",
                              folder + L"boot.sys", folder + L"secret.txt"}));
}

TEST(FolderOrder, AFolderThatCannotBeSearchedAddsNothing) {
    TempFolder temp;
    Entries entries = {L"TQ/DRV"};
    // Neither a missing folder on a drive that exists nor a folder on another drive may throw or
    // touch the entry already there.
    menus::ListFolderInto(entries, temp.File(L"missing\\"), false, true);
    menus::ListFolderInto(entries, L"Q:\\nowhere\\", false, true);
    EXPECT_EQ(entries, Entries{L"TQ/DRV"});
}

// The user's Start Menu and the one common to all users are shown as one, folder by folder, as the
// Windows Start menu shows them: names sorted together, a name both have shown once (the user's).
TEST(StartMenu, TheUsersAndTheCommonFoldersAreShownAsOne) {
    // Accessories and the mail shortcut are in both trees, the latter as "Mail.lnk" and
    // "mail.LNK". Games and Editor are in the common one alone, Zip in the user's alone.
    TempFolder user, common;
    Make(user, {{L"Accessories\\", 0}, {L"Accessories\\Notes.lnk", 0}, {L"Mail.lnk", 0}, {L"Zip.lnk", 0}});
    Make(common, {{L"Accessories\\", 0},
                  {L"Accessories\\Paint.lnk", 0},
                  {L"Games\\", 0},
                  {L"Editor.lnk", 0},
                  {L"mail.LNK", 0}});
    // The user's folder is given without a closing backslash and the common one with it, so both
    // spellings have to be accepted. Any other code throws, which shows that merging asks for
    // codes 1 and 2 alone.
    const menus::FolderOfCodeFn folderOf = [&](int code) -> std::wstring {
        if (code == 1)
            return user.Path();
        if (code == 2)
            return common.Path() + L"\\";
        throw std::runtime_error("no such folder");
    };
    const std::wstring u = user.Path() + L"\\", c = common.Path() + L"\\";
    // The lookup works in both directions: a folder under either root is carried over to the
    // other, and it counts only if it exists there.
    EXPECT_EQ(menus::StartMenuCounterpart(u, folderOf), c);
    EXPECT_EQ(menus::StartMenuCounterpart(c + L"Accessories\\", folderOf), u + L"Accessories\\");
    EXPECT_EQ(menus::StartMenuCounterpart(c + L"Games\\", folderOf), std::nullopt); // the user has none
    EXPECT_EQ(menus::StartMenuCounterpart(L"C:\\Other\\", folderOf), std::nullopt);

    // The values are BrowseFolders, TaskMode and ContentMode, in this order, as in the other tests
    // that write the flags out.
    menus::MenuFlags flags{true, false, false};
    menus::MenuSkin skin;
    skin.SortFiles = true;
    // The names are sorted together and not root by root: Games from the common tree follows
    // Accessories, and Editor comes before Mail. Both mail shortcuts are one name without regard
    // to letter case, and the user's spelling stays.
    EXPECT_EQ(
        menus::FillItemList(u, flags, skin, folderOf, nullptr).entries,
        (Entries{u + L"Accessories", c + L"Games", c + L"Editor.lnk", u + L"Mail.lnk", u + L"Zip.lnk"}));
    EXPECT_EQ(menus::FillItemList(u + L"Accessories\\", flags, skin, folderOf, nullptr).entries,
              (Entries{u + L"Accessories\\Notes.lnk", c + L"Accessories\\Paint.lnk"}));
    // Without a common folder of its own (code 2 the same as 1, as before Windows NT) nothing is merged.
    const menus::FolderOfCodeFn same = [&](int) { return user.Path(); };
    EXPECT_EQ(menus::FillItemList(u, flags, skin, same, nullptr).entries,
              (Entries{u + L"Accessories", u + L"Mail.lnk", u + L"Zip.lnk"}));
}

// --- Item lists of init texts ---

struct Filled {
    // Filling a list may also change the flags and the skin it is given, so the three are returned
    // together and a test can look at each of them.
    menus::ItemList list;
    menus::MenuFlags flags;
    menus::MenuSkin skin;
};

Filled Fill(std::wstring_view initText, menus::MenuFlags flags = {true, false, false},
            std::vector<HWND> windows = {}) {
    // The flags are copied into the result before the build, so what FillItemList changes shows in
    // filled.flags and not in the caller's own. The lambda refers to the parameter windows and is
    // good during this call.
    Filled filled;
    filled.flags = flags;
    filled.list =
        menus::FillItemList(initText, filled.flags, filled.skin, FakeFolderOf, [&] { return windows; });
    return filled;
}

TEST(ItemList, TheProgramsOwnSubmenusListTheirEntries) {
    // Here the internal name stands by itself as the init text. As an element of a content list
    // the same name would be an entry that opens this submenu.
    EXPECT_EQ(Fill(L"TQ/OPT").list.entries, (Entries{L"Configuration", L"Menu Editor", L"Theme Manager"}));
    EXPECT_EQ(Fill(L"TQ/TOOL").list.entries, (Entries{L"Run ...", L"Find ...", L"Format"}));
    EXPECT_EQ(Fill(L"TQ/QUIT").list.entries,
              (Entries{L"Logoff", L"Shutdown", L"Restart", L"Exit Dialog", L"Quit Tilescape"}));
    // Compared exactly.
    EXPECT_TRUE(Fill(L"tq/opt").list.entries.empty());
    EXPECT_TRUE(Fill(L"TQ/OPT ").list.entries.empty());

    Entries drives;
    // Bit 0 stands for drive A, bit 1 for B and so on, so a mask of 4 gives "C:" alone. The
    // expected list is worked out from the machine the test runs on.
    const DWORD mask = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter)
        if (mask & (1u << letter))
            drives.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":");
    // Without any drive, the comparison below would hold for two empty lists and prove nothing.
    ASSERT_FALSE(drives.empty());
    const Filled filled = Fill(L"TQ/DRV");
    EXPECT_EQ(filled.list.entries, drives);
    EXPECT_EQ(filled.list.listedFolder, L"TQ/DRV");
}

TEST(ItemList, ATaskListWithWindowsTurnsBrowsingOffAndTaskModeOn) {
    // No window: nothing listed and the cascade's flags as they were.
    Filled none = Fill(L"TQ/TSK", {true, false, true});
    EXPECT_TRUE(none.list.entries.empty());
    EXPECT_TRUE(none.flags.BrowseFolders);
    EXPECT_FALSE(none.flags.TaskMode);
    EXPECT_FALSE(none.flags.ContentMode); // a build starts out of content mode

    // The handles are made up, and this test needs no real window. An entry is "!" and the handle
    // in unsigned decimal: 0x1234 gives 4660, and 0x8000000A gives 2147483658 and not a negative
    // number.
    Filled some = Fill(L"TQ/TSK", {true, false, false},
                       {reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(std::uintptr_t{0x8000000A})});
    EXPECT_EQ(some.list.entries, (Entries{L"!4660", L"!2147483658"}));
    EXPECT_FALSE(some.flags.BrowseFolders);
    EXPECT_TRUE(some.flags.TaskMode);
    EXPECT_FALSE(some.skin.Click2Open);
}

TEST(ItemList, AGroupsTaskListNamesItsWindowsAndOpensOnClicks) {
    // The window numbers follow the name, separated by commas, and blanks round them are dropped.
    // Unlike the plain task list above, this one leaves BrowseFolders on and switches Click2Open
    // on in the skin.
    Filled filled = Fill(L"TQ/TASK, 101 ,202,303 ", {true, false, false});
    EXPECT_EQ(filled.list.entries, (Entries{L"!101", L"!202", L"!303"}));
    EXPECT_TRUE(filled.flags.TaskMode);
    EXPECT_TRUE(filled.flags.BrowseFolders);
    EXPECT_TRUE(filled.skin.Click2Open);

    // A group without numbers lists nothing, and neither does the empty element behind a lone
    // comma.
    EXPECT_TRUE(Fill(L"TQ/TASK").list.entries.empty());
    EXPECT_TRUE(Fill(L"TQ/TASK,").list.entries.empty());
}

TEST(ItemList, AContentListSetsContentModeAndItsMarkListsAFolderInstead) {
    Filled filled = Fill(L"tq/menu,1,5,0,28");
    EXPECT_TRUE(filled.flags.ContentMode);
    EXPECT_EQ(filled.list.entries, (Entries{StartMenu, Favorites, L"TLXM/DIV", L"TQ/TM"}));

    TempFolder temp;
    Make(temp, {{L"Sub\\", 0}, {L"Notes.txt", 0}});
    // A path element of a content list is lower-cased, so the folder is expected that way. The
    // names found in it, Sub and Notes.txt, keep the letters they have on disk.
    const std::wstring listed = Lower(temp.Path()) + L"\\";
    filled = Fill(L"tq/menu,1,>" + temp.Path() + L"\\,17");
    EXPECT_TRUE(filled.flags.ContentMode);
    EXPECT_EQ(filled.list.listedFolder, listed);
    // The mark drops code 1, while 17 stays. Sub goes in front of Quit Tilescape because folders
    // stop at the first entry that is no folder, and the unsorted file goes to the end.
    EXPECT_EQ(filled.list.entries, (Entries{listed + L"Sub", L"Quit Tilescape", listed + L"Notes.txt"}));

    // The next build, of a folder, starts out of content mode again.
    filled = Fill(temp.Path() + L"\\", filled.flags);
    EXPECT_FALSE(filled.flags.ContentMode);
    EXPECT_EQ(filled.list.entries, (Entries{temp.Path() + L"\\Sub", temp.Path() + L"\\Notes.txt"}));
    EXPECT_EQ(filled.list.listedFolder, temp.Path() + L"\\");

    // A path element names its folder in lower case: "...\Sub\" reads "sub".
    filled = Fill(L"tq/menu," + temp.Path() + L"\\Sub\\");
    // Asserted because the next line reads the first entry. The caption is taken from the entry's
    // own lower-case text and not from the name on disk.
    ASSERT_EQ(filled.list.entries, Entries{listed + L"sub"});
    EXPECT_EQ(menus::LookOfEntry(filled.list.entries[0], filled.flags, filled.skin).caption, L"sub");

    // The exception for the unknown code 4 also comes through FillItemList, although code 5 before
    // it is known.
    EXPECT_THROW(Fill(L"tq/menu,5,4"), std::runtime_error);
}

TEST(ItemList, AFolderUsesTheSkinsSortingAndHiding) {
    TempFolder temp;
    Make(temp, {{L"b.txt", 0}, {L"a.txt", 0}, {L"h.txt", Hidden}});
    const std::wstring folder = temp.Path() + L"\\";
    menus::MenuFlags flags;
    menus::MenuSkin skin;
    skin.SortFiles = true;
    skin.HideSys = true;
    // No function for finding windows is passed, as listing a folder has no use for one.
    const auto list = menus::FillItemList(folder, flags, skin, FakeFolderOf, nullptr);
    EXPECT_EQ(list.entries, (Entries{folder + L"a.txt", folder + L"b.txt"}));
}

// --- Item looks ---

// The shell's display name of a drive root, as Explorer shows it.
std::wstring DisplayName(const wchar_t* root) {
    // If the shell gives no answer, the zeroed structure yields an empty name. The hint test below
    // asserts a name for that reason.
    SHFILEINFOW info{};
    SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

struct LookCase {
    std::wstring entry;
    menus::MenuFlags flags;
    // Goes into the skin's ShowExt before the look is asked for.
    bool showExt;
    std::wstring caption;
    // True when the entry opens a submenu, which takes more than being a folder: Sub.d is false
    // here while BrowseFolders is off.
    bool dir;
};

TEST(ItemLook, CaptionsAndFolderFlagsOfEveryKindOfEntry) {
    TempFolder temp;
    // The files are really made, because a caption depends on whether the entry exists.
    // "notes.txt" is shown by its name, while the missing "Gone.txt" shows its whole path.
    Make(temp, {{L"notes.txt", 0},
                {L"Word.lnk", 0},
                {L"App.exe", 0},
                {L"Site.URL", 0},
                {L"Report.TXT", 0},
                {L"Registry Editor.lnk", 0},
                {L"a.txt.txt", 0},
                {L".profile", 0},
                {L"v1.2.tar.gz", 0},
                {L"Sub.d\\", 0},
                {L"NoExt", 0}});
    const std::wstring f = temp.Path() + L"\\";
    // The same entries are looked at in five kinds of menu. The two task lists differ in
    // BrowseFolders alone, and that decides whether a title that names a file or folder is
    // shortened.
    const menus::MenuFlags folderMenu{true, false, false};
    const menus::MenuFlags contentMenu{true, false, true};
    const menus::MenuFlags noBrowsing{false, false, false};
    const menus::MenuFlags taskList{false, true, false};
    const menus::MenuFlags taskListBrowsing{true, true, false};
    // Just the last extension is cut: "v1.2.tar.gz" gives "v1.2.tar" and "a.txt.txt" gives
    // "a.txt". In ".profile" nothing stands before the dot, so the name stays whole.
    const LookCase cases[] = {
        // Extensions shown, except for shortcuts, and in content-list menus.
        {f + L"notes.txt", folderMenu, true, L"notes.txt", false},
        {f + L"Word.lnk", folderMenu, true, L"Word", false},
        {f + L"Site.URL", folderMenu, true, L"Site", false},
        {f + L"App.exe", folderMenu, true, L"App.exe", false},
        {f + L"App.exe", contentMenu, true, L"App", false},
        // Extensions hidden: the text before the last extension, in the file's own letters.
        {f + L"notes.txt", folderMenu, false, L"notes", false},
        {f + L"Report.TXT", folderMenu, false, L"Report", false},
        {f + L"Registry Editor.lnk", folderMenu, false, L"Registry Editor", false},
        {f + L"a.txt.txt", folderMenu, false, L"a.txt", false},
        {f + L"v1.2.tar.gz", folderMenu, false, L"v1.2.tar", false},
        {f + L"NoExt", folderMenu, false, L"NoExt", false},
        {f + L".profile", folderMenu, false, L".profile", false},
        // Folders keep their names, and open submenus only while folders are browsed.
        {f + L"Sub.d", folderMenu, false, L"Sub.d", true},
        {f + L"Sub.d", noBrowsing, false, L"Sub.d", false},
        // What is not a file shows its own text: missing files, internal names, window titles.
        {f + L"Gone.txt", folderMenu, false, f + L"Gone.txt", false},
        {L"Configuration", folderMenu, false, L"Configuration", false},
        {L"Untitled - Notepad", taskList, false, L"Untitled - Notepad", false},
        // In a task list without browsing a title that names a file stays whole.
        {f + L"notes.txt", taskList, true, f + L"notes.txt", false},
        {f + L"Sub.d", taskListBrowsing, true, L"Sub.d", true},
        // The program's own submenus.
        {L"TQ/DRV", folderMenu, false, L"Drives", true},
        {L"TQ/OPT", folderMenu, false, L"Tilescape", true},
        {L"TQ/QUIT", folderMenu, false, L"Exit", true},
        {L"TQ/TOOL", folderMenu, false, L"Tools", true},
        {L"TQ/TSK", folderMenu, false, L"Tasks", true},
        {L"TQ/TSK", noBrowsing, false, L"Tasks", false},
        // Drives show as the shell names them.
        {L"C:", folderMenu, false, DisplayName(L"C:\\"), true},
        {L"c:", contentMenu, false, DisplayName(L"C:\\"), true},
        {L"C:", taskList, false, DisplayName(L"C:\\"), false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(c.entry) << " browse " << c.flags.BrowseFolders << " task "
                     << c.flags.TaskMode << " content " << c.flags.ContentMode << " ShowExt " << c.showExt);
        menus::MenuSkin skin;
        skin.ShowExt = c.showExt;
        const menus::ItemLook look = menus::LookOfEntry(c.entry, c.flags, skin);
        EXPECT_EQ(look.caption, c.caption);
        EXPECT_EQ(look.dir, c.dir);
        // None of the entries in this table has a changing value, so none may be taken for a live
        // one.
        EXPECT_EQ(look.live, menus::LiveValue::None);
    }
}

TEST(ItemLook, ADriveKeepsItsDisplayNameForTheHint) {
    const std::wstring name = DisplayName(L"C:\\");
    ASSERT_FALSE(name.empty());
    const menus::ItemLook drive = menus::LookOfEntry(L"C:", {true, false, false}, {});
    EXPECT_EQ(drive.hintName, name);
    EXPECT_TRUE(menus::LookOfEntry(L"Configuration", {true, false, false}, {}).hintName.empty());
}

// --- Live captions ---

// A live clock set for one test; the one before it comes back afterwards.
class LiveClockForTest {
  public:
    // SetLiveClock hands back the clock it replaces, and the destructor sets that one again. This
    // holds even if the test has put in yet another clock meanwhile, as the one about the
    // environment variable does.
    explicit LiveClockForTest(menus::LiveClockFn clock) : previous_(menus::SetLiveClock(std::move(clock))) {}
    ~LiveClockForTest() { menus::SetLiveClock(std::move(previous_)); }
    // Not copied, since each copy would put the earlier clock back at its own end.
    LiveClockForTest(const LiveClockForTest&) = delete;
    LiveClockForTest& operator=(const LiveClockForTest&) = delete;

  private:
    menus::LiveClockFn previous_;
};

SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // The day of the week stays zero; neither the conversion to a file time nor the date formats
    // depend on it.
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

ULONGLONG FileTicks(const SYSTEMTIME& time) {
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    // Joins the two halves into one count of 100-nanosecond steps, so times can be subtracted and
    // compared. The high half is widened before the shift, because a 32-bit value cannot be
    // shifted by 32.
    return (ULONGLONG(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

constexpr LCID EnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
constexpr LCID German = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
// This and the next constant are one second apart, and every part of the date and time differs
// between them. A caption put together from both moments would show at once.
const SYSTEMTIME LastSecondOfYear = LocalTime(2026, 12, 31, 23, 59, 59);
const SYSTEMTIME NewYear = LocalTime(2027, 1, 1, 0, 0, 0);

TEST(ItemLook, LiveEntriesTellTheirValueAndNeverOpenSubmenus) {
    // 93784000 milliseconds are 1 day, 2 hours, 3 minutes and 4 seconds. The moment is declared
    // before the clock that refers to it, so it outlives the clock.
    const menus::LiveMoment moment{LastSecondOfYear, 93784000, EnglishUS};
    LiveClockForTest clock([&] { return moment; });
    const std::pair<const wchar_t*, menus::LiveValue> cases[] = {
        {L"TQ/DT", menus::LiveValue::Date},      {L"TQ/TM", menus::LiveValue::Time},
        {L"TQ/DTM", menus::LiveValue::DateTime}, {L"TQ/UT", menus::LiveValue::Uptime},
        {L"tq/tm", menus::LiveValue::None},      {L"TQ/TM ", menus::LiveValue::None},
    };
    // Names count exactly: "tq/tm" and "TQ/TM " with a blank behind it have no live value. For the
    // real ones the caption must equal what LiveCaptionAt says for the same fixed moment.
    for (const auto& [entry, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
        EXPECT_EQ(menus::LiveValueOf(entry), value);
        const menus::ItemLook look = menus::LookOfEntry(entry, {true, false, false}, {});
        EXPECT_EQ(look.live, value);
        EXPECT_FALSE(look.dir);
        if (value != menus::LiveValue::None) {
            EXPECT_EQ(look.caption, menus::LiveCaptionAt(value, moment)) << "the caption by the live clock";
        }
    }
}

TEST(LiveCaption, SaysTheMomentInTheLocalesFormats) {
    // 26 hours are 1560 minutes, and 3 more make 1563; times 60000 and with 4000 added this is
    // 93784000 milliseconds.
    constexpr uint64_t OneDay2h3m4s = ((24 + 2) * 60 + 3) * 60000ull + 4000;
    using V = menus::LiveValue;
    // Each case names all the parts of a moment, though a value uses just some: the uptime row for
    // German gives the same text as the English one. Its extra 999 milliseconds are cut off and
    // not rounded up.
    const struct {
        V value;
        SYSTEMTIME local;
        uint64_t uptimeMs;
        LCID locale;
        const wchar_t* caption;
    } cases[] = {
        // The short date and the time, across midnight and the turn of the year.
        {V::DateTime, LastSecondOfYear, 0, EnglishUS, L"12/31/2026 11:59:59 PM"},
        {V::DateTime, NewYear, 0, EnglishUS, L"1/1/2027 12:00:00 AM"},
        {V::Date, LastSecondOfYear, 0, EnglishUS, L"12/31/2026"},
        {V::Date, NewYear, 0, EnglishUS, L"1/1/2027"},
        {V::Time, LastSecondOfYear, 0, EnglishUS, L"11:59:59 PM"},
        {V::Time, NewYear, 0, EnglishUS, L"12:00:00 AM"},
        {V::DateTime, LastSecondOfYear, 0, German, L"31.12.2026 23:59:59"},
        // Day first and a 24-hour clock (two-digit days and months, which systems write with or
        // without a leading zero in this locale).
        {V::DateTime, LocalTime(2026, 12, 31, 0, 0, 0), 0, German, L"31.12.2026 00:00:00"},
        // The uptime: days, then hours, minutes and seconds, whatever the locale.
        {V::Uptime, NewYear, OneDay2h3m4s, EnglishUS, L"1 days 02:03:04"},
        {V::Uptime, NewYear, OneDay2h3m4s + 999, German, L"1 days 02:03:04"},
        {V::Uptime, NewYear, 0, EnglishUS, L"0 days 00:00:00"},
        {V::None, NewYear, OneDay2h3m4s, EnglishUS, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.caption)));
        EXPECT_EQ(menus::LiveCaptionAt(c.value, {c.local, c.uptimeMs, c.locale}), c.caption);
    }
}

TEST(LiveCaption, TheDateAndTimeComeFromOneReadingOfTheClock) {
    // A clock that moves on a second at each reading, from the last second of the year: a caption
    // that read it twice would put the old date before the new time.
    ULONGLONG ticks = FileTicks(LastSecondOfYear);
    int readings = 0;
    // The lambda changes ticks and readings through references, so the test can count afterwards
    // how often the clock was asked.
    LiveClockForTest clock([&] {
        ++readings;
        menus::LiveMoment moment;
        // A FILETIME holds its low half first. The first cast keeps the lower 32 bits and the
        // shift brings down the upper ones, the reverse of FileTicks.
        const FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        FileTimeToSystemTime(&file, &moment.local);
        moment.locale = EnglishUS;
        // One second in steps of 100 nanoseconds, added after the moment is taken, so the first
        // reading still gives the last second of the year.
        ticks += 10'000'000;
        return moment;
    });
    EXPECT_EQ(menus::LiveCaption(menus::LiveValue::DateTime), L"12/31/2026 11:59:59 PM");
    EXPECT_EQ(menus::LiveCaption(menus::LiveValue::DateTime), L"1/1/2027 12:00:00 AM");
    // Two captions, two readings: each caption asked the clock once for its date and its time
    // together.
    EXPECT_EQ(readings, 2);
}

TEST(LiveCaption, AClockFromTheEnvironmentStartsAtItsTimeAndGoesOn) {
    // Any clock set before: a variable that does not set one leaves it.
    LiveClockForTest before([] { return menus::LiveMoment{NewYear, 42, German}; });
    // In turn: no value, no date, month 13, hour 24, a locale that is no hexadecimal number, text
    // behind the locale, and a date without a time. Each must be refused as a whole.
    for (const wchar_t* value : {L"", L"yesterday", L"2026-13-01 00:00:00", L"2026-12-31 24:00:00",
                                 L"2026-12-31 23:59:58 zz", L"2026-12-31 23:59:58 0409 x", L"2026-12-31"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
        // A null value removes the variable, so the empty text in the list tests a variable that
        // is not set.
        SetEnvironmentVariableW(menus::kLiveClockVariable, *value ? value : nullptr);
        EXPECT_FALSE(menus::UseLiveClockFromEnvironment());
        // The uptime of 42 belongs to the clock set at the top, and reading it shows that this
        // clock is still in use.
        EXPECT_EQ(menus::ReadLiveClock().uptimeMs, 42u);
    }

    const SYSTEMTIME start = LocalTime(2026, 12, 31, 23, 59, 58);
    // The last part is the locale in hexadecimal: 0409 is English (United States).
    SetEnvironmentVariableW(menus::kLiveClockVariable, L"2026-12-31 23:59:58 0409");
    const bool used = menus::UseLiveClockFromEnvironment();
    // The variable is removed before the result is asserted, so that a failure does not leave it
    // set for the tests that follow in this process.
    SetEnvironmentVariableW(menus::kLiveClockVariable, nullptr);
    ASSERT_TRUE(used);
    const menus::LiveMoment first = menus::ReadLiveClock();
    EXPECT_EQ(first.locale, EnglishUS);
    // From the start on, as long after it as the time since the start says.
    EXPECT_EQ(FileTicks(first.local), FileTicks(start) + first.uptimeMs * 10'000);
    // Time runs from the moment the clock was set, so little of it has passed. The limit is wide
    // to allow for a slow machine.
    EXPECT_LT(first.uptimeMs, 30'000u);
    const menus::LiveMoment later = menus::ReadLiveClock();
    // Two readings may fall into the same step of the timer, so equal values are allowed.
    EXPECT_GE(later.uptimeMs, first.uptimeMs);
    // A millisecond is 10000 steps of 100 nanoseconds: after 250 milliseconds the local time must
    // be 2500000 steps past the start.
    EXPECT_EQ(FileTicks(later.local), FileTicks(start) + later.uptimeMs * 10'000);

    // Without a locale, the user's.
    SetEnvironmentVariableW(menus::kLiveClockVariable, L"2027-01-01 00:00:00");
    EXPECT_TRUE(menus::UseLiveClockFromEnvironment());
    SetEnvironmentVariableW(menus::kLiveClockVariable, nullptr);
    EXPECT_EQ(menus::ReadLiveClock().locale, LCID(LOCALE_USER_DEFAULT));
}

TEST(ItemLook, ASubmenuListsTheEntryAsAFolder) {
    // A drive or path gets a backslash unless it has one. The internal names stay as they are, but
    // matched exactly: "tq/drv" in small letters is treated like any path.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:", L"C:\\"},         {L"c:\\tools", L"c:\\tools\\"}, {L"c:\\tools\\", L"c:\\tools\\"},
        {L"TQ/DRV", L"TQ/DRV"},   {L"TQ/OPT", L"TQ/OPT"},         {L"TQ/QUIT", L"TQ/QUIT"},
        {L"TQ/TOOL", L"TQ/TOOL"}, {L"TQ/TSK", L"TQ/TSK"},         {L"tq/drv", L"tq/drv\\"},
    };
    for (const auto& [entry, initText] : cases)
        EXPECT_EQ(menus::SubmenuInitText(entry), initText);
}

// --- Icons ---

TEST(ItemIcon, SourcesFollowTheIconTable) {
    using K = menus::IconSource::Kind;
    // index is the icon's place within shell32.dll and 0 for the other kinds. asked is the path
    // the shell is asked about, empty where the shell is not asked.
    const struct {
        const wchar_t* path;
        K kind;
        int index;
        const wchar_t* asked;
    } cases[] = {
        {L"Shutdown", K::Shell32, 27, L""},
        {L"TQ/QUIT", K::Shell32, 27, L""},
        {L"Logoff", K::Shell32, 44, L""},
        {L"Exit Dialog", K::Shell32, 44, L""},
        {L"Restart", K::Shell32, 25, L""},
        {L"Find ...", K::Shell32, 22, L""},
        {L"Run ...", K::Shell32, 24, L""},
        {L"Format", K::Shell32, 6, L""},
        {L"Configuration", K::Shell32, 21, L""},
        {L"Theme Manager", K::Shell32, 21, L""},
        {L"Menu Editor", K::Shell32, 21, L""},
        {L"TQ/TOOL", K::Shell32, 21, L""},
        {L"TQ/TSK", K::Shell32, 21, L""},
        {L"TQ/DRV", K::Shell32, 8, L""},
        {L"Quit Tilescape", K::ProgramFile, 0, L""},
        {L"TQ/OPT", K::ProgramFile, 0, L""},
        {L"C:", K::ShellSmallIcon, 0, L"C:\\"},
        {L"d:", K::ShellSmallIcon, 0, L"d:\\"},
        {L"c:\\notes.txt", K::ShellSmallIcon, 0, L"c:\\notes.txt"},
        {L"TQ/TM", K::ShellSmallIcon, 0, L"TQ/TM"},
        {L"shutdown", K::ShellSmallIcon, 0, L"shutdown"},
        {L"", K::None, 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        const menus::IconSource source = menus::IconSourceOf(c.path);
        // Kind, index and path are compared one by one, so a failure tells which of them is wrong.
        // For a bare drive the path must have its backslash, since "C:" alone means the current
        // folder on that drive.
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.index, c.index);
        EXPECT_EQ(source.path, c.asked);
    }
}

TEST(ItemIcon, FilesOfOneTypeShareTheIconOfTheirTypeUnlessTheyCarryTheirOwn) {
    struct Case {
        const wchar_t* path;
        bool folder;
        // The extension in lower case with its dot, or an empty text when the icon is the item's
        // own and must not be shared. "Notes.TXT" and "other.txt" would both give ".txt".
        const wchar_t* key;
    } cases[] = {
        {L"C:\\docs\\Notes.TXT", false, L".txt"}, {L"C:\\docs\\archive.tar.gz", false, L".gz"},
        {L"C:\\docs\\tool.exe", false, L""}, // programs, shortcuts and icons show their own
        {L"C:\\docs\\Tool.LNK", false, L""},      {L"C:\\docs\\site.url", false, L""},
        {L"C:\\docs\\app.ico", false, L""},       {L"C:\\docs\\README", false, L""}, // no extension
        {L"C:\\docs.old\\README", false, L""}, // the dot of a folder is none
        {L"C:\\docs\\trailing.", false, L""},     {L"C:\\docs\\photos.d", true, L""}, // a folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::FileTypeIconKey(c.path, c.folder), c.key)
            << testing::PrintToString(std::wstring(c.path));
}

TEST(ItemIcon, IconsComeFromShell32AndTheShellAndGoBackWhenReleased) {
    TempFolder temp;
    const std::wstring text = temp.Write(L"notes.txt", "x");
    // Two icons by number from shell32.dll, then a drive, a file and a folder whose icons the
    // shell supplies.
    const std::wstring paths[] = {L"Shutdown", L"TQ/DRV", L"C:", text, temp.Path()};
    for (const std::wstring& path : paths) {
        ui::UniqueIcon icon = menus::LoadItemIcon(path);
        ASSERT_TRUE(icon) << testing::PrintToString(path);
        ICONINFO info{};
        // GetIconInfo makes new bitmaps that belong to the caller. Both are deleted below;
        // otherwise they would remain after the icon itself is gone.
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        BITMAP bitmap{};
        // The mask is measured because every icon has one, while the colour bitmap is missing in a
        // black and white icon. In such an icon the mask is twice as high, so just the width is
        // compared.
        GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
    // Live values and missing files have none; neither has a program file without icons.
    EXPECT_FALSE(menus::LoadItemIcon(L"TQ/TM"));
    EXPECT_FALSE(menus::LoadItemIcon(temp.File(L"missing.txt")));
    EXPECT_FALSE(menus::LoadItemIcon(L""));

    // Icons held and let go: the process's GDI objects come back to where they were.
    for (const std::wstring& path : paths)
        menus::LoadItemIcon(path);
    // Counted after each path has been loaded once more, so that objects the system makes on first
    // use and keeps do not look like icons left behind.
    const unsigned before = testing_support::GdiObjects();
    {
        // Holds 100 icons, five paths in 20 rounds, until the block ends and the vector gives them
        // all back.
        std::vector<ui::UniqueIcon> held;
        for (int round = 0; round < 20; ++round)
            for (const std::wstring& path : paths)
                held.push_back(menus::LoadItemIcon(path));
        // Shows that held icons do appear in the count; without that, the equal numbers afterwards
        // would prove nothing.
        EXPECT_GT(testing_support::GdiObjects(), before);
    }
    EXPECT_EQ(testing_support::GdiObjects(), before);
}

// --- Running entries ---

// A window standing in for the main window: it notes every MainCommand it receives.
class MainWindowStandIn {
  public:
    MainWindowStandIn() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MenuContentTestMain";
        RegisterClassW(&windowClass);
        // A message-only window: it is not shown, and it receives messages sent to its handle.
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
        // Set after the window is made, so messages during its creation find no object yet. The
        // procedure tests the pointer for that reason.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // The window goes while the list of received commands still exists, since members are
    // destroyed after this body has run.
    ~MainWindowStandIn() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    // The wParam of each command, in the order of arrival; the lParam is not kept.
    std::vector<WPARAM> received;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == base::MainCommandMessage)
            if (auto* self = reinterpret_cast<MainWindowStandIn*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                self->received.push_back(wParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

TEST(RunEntry, TheProgramsCommandsReachTheMainWindow) {
    // Each number is the wParam of one message, so {10, 3} means two messages in this order and
    // not one with two values.
    const std::pair<const wchar_t*, std::vector<WPARAM>> cases[] = {
        {L"Shutdown", {0}},          {L"Restart", {1}},           {L"Quit Tilescape", {2}},  {L"Logoff", {6}},
        {L"Configuration", {10, 3}}, {L"Theme Manager", {10, 4}}, {L"Menu Editor", {10, 5}},
    };
    for (const auto& [entry, messages] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
        // A new window for each entry, so commands of an earlier entry cannot be in the list.
        MainWindowStandIn main;
        EXPECT_TRUE(menus::RunMenuCommand(entry, main.Handle()));
        // The test runs no message loop, so the commands must have been sent and handled before
        // RunMenuCommand returned. Posted ones would still be waiting in the queue.
        EXPECT_EQ(main.received, messages);
    }
}

TEST(RunEntry, PathsAndOtherTextsAreNotTheProgramsOwn) {
    MainWindowStandIn main;
    // "shutdown" in small letters and the shortened "Quit" show that the names are matched exactly
    // and whole. A submenu name such as "TQ/DRV" is no command either.
    for (const wchar_t* entry : {L"C:\\windows\\notepad.exe", L"shutdown", L"Quit", L"TQ/DRV", L"", L"C:"})
        EXPECT_FALSE(menus::RunMenuCommand(entry, main.Handle()))
            << testing::PrintToString(std::wstring(entry));
    EXPECT_TRUE(main.received.empty());
}

bool WaitForFile(const std::wstring& path, std::chrono::seconds limit) {
    // The steady clock is used so that a change of the system time cannot shorten or lengthen the
    // wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // It is enough that the name exists; the file may still be open or empty.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(RunEntry, AnItemThatIsNotTheProgramsOwnIsOpenedByTheShellAndHidesTheMenus) {
    // A program without a window that notes that it ran, under a name with a blank (a batch file's
    // console window would outlive the test).
    TempFolder temp;
    const std::wstring program = temp.File(L"mark it.exe");
    // The copy gives the program a name with a blank, which the shell must take as one path and
    // not as a program with an argument.
    ASSERT_TRUE(CopyFileW((testing_support::TestProgramFolder() + L"\\mark_run.exe").c_str(), program.c_str(),
                          FALSE));
    const std::wstring marker = program + L".ran";
    MainWindowStandIn main;
    EXPECT_TRUE(menus::RunMenuItem(program, main.Handle()));
    // The started program runs on its own, and RunMenuItem may return before it has done anything.
    // Waiting for the marker proves that it ran, and keeps the temporary folder in place until
    // then.
    EXPECT_TRUE(WaitForFile(marker, std::chrono::seconds(30)));
    EXPECT_TRUE(main.received.empty());

    // The menus stay for the commands that end the program; every other command hides them.
    EXPECT_FALSE(menus::RunMenuItem(L"Shutdown", main.Handle()));
    EXPECT_FALSE(menus::RunMenuItem(L"Restart", main.Handle()));
    EXPECT_FALSE(menus::RunMenuItem(L"Quit Tilescape", main.Handle()));
    EXPECT_FALSE(menus::RunMenuItem(L"Logoff", main.Handle()));
    EXPECT_TRUE(menus::RunMenuItem(L"Configuration", main.Handle()));
    EXPECT_EQ(main.received, (std::vector<WPARAM>{0, 1, 2, 6, 10, 3}));
}

} // namespace
