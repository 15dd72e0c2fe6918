// Menus of the shell's special folders, filled from Wine's own shell: My Computer with its drives,
// the Control Panel with Wine's applets, and the prefix's desktop folder with files made here.
#include "menus/MenuSys.h"
#include "support/HandleCounts.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using menus::TCSIDL;

namespace {

// The program's user-interface thread is a single-threaded apartment.
class MenuSysTest : public testing::Test {
  protected:
    // The fixture's constructor and destructor enclose the test body, so menus and ID lists local
    // to a test are released while COM is still initialised on this thread.
    MenuSysTest() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~MenuSysTest() override { CoUninitialize(); }
};

// Returns copies in menu order, which stay usable after a click or another SetRoot has emptied the
// menu they came from.
std::vector<std::wstring> Captions(ui::PopupMenu& menu) {
    std::vector<std::wstring> captions;
    for (const ui::MenuItem& item : menu.Items())
        captions.push_back(item.caption);
    return captions;
}

// Works on its own copy of the text, in place and by explicit length. The tests compare captions
// through this form because the menus sort by it.
std::wstring Lower(std::wstring text) {
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Gives an empty string for null and for items that have no file-system path, such as virtual
// folders. Two different virtual items therefore look the same through this function.
std::wstring PathOf(const ITEMIDLIST* item) {
    wchar_t path[MAX_PATH] = {};
    return item && SHGetPathFromIDListW(item, path) ? path : L"";
}

// Clicks an item the way the open menu does: a copy of its handler runs with the item.
void Click(ui::MenuItem& item) {
    // The click empties the menu and so destroys the item that holds the handler; the copy keeps
    // the callable alive until it returns. For the same reason a caller must not touch the item
    // reference after Click.
    auto handler = item.onClick;
    ASSERT_TRUE(handler);
    handler(item);
}

// The result points into the menu's own items and is good only until the next click or SetRoot.
// Searching backwards from position 0 can match only at the start of the caption, which makes this
// a prefix test; the first match wins, and null means there is none.
ui::MenuItem* ItemStartingWith(ui::PopupMenu& menu, const std::wstring& start) {
    for (ui::MenuItem& item : menu.Items())
        if (item.caption.rfind(start, 0) == 0)
            return &item;
    return nullptr;
}

// A scratch desktop folder holding files and a folder made in an order that is not the sorted
// one. The desktop folder is moved there for the test (and moved back after): the prefix's own
// desktop is a link to the home folder of the machine's user, no place for test files.
class DesktopFiles {
  public:
    // Sits between stem and extension, so a test can tell these files from others and cut a
    // caption back to its stem: "alpha tlxmenusys.txt" becomes "alpha". The leading blank belongs
    // to the marker and is cut off with it.
    static constexpr const wchar_t* marker = L" tlxmenusys";

    // The order matters: the folder must exist before the shell is pointed at it, and both
    // registry values must be saved before the first is overwritten, as the shell may then change
    // the second. Errors are not reported here; a test has to assert Ready() before relying on the
    // folder.
    DesktopFiles() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        // GetTempPathW returns a path that ends in a backslash, so the name is appended directly.
        // The process id keeps test programs running side by side apart, and the removal below
        // clears what an earlier process with the same id may have left.
        folder_ = std::wstring(temp) + L"tlxmenusys_desktop" + std::to_wstring(GetCurrentProcessId());
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
        std::filesystem::create_directories(std::filesystem::path(folder_), ignored);
        for (Saved& saved : saved_) {
            saved.key = OpenKey(saved.path);
            // On entry the size is the room in bytes, 261 * 2 - 2 = 520, which leaves the last
            // character of the zeroed buffer as a terminator. On success it becomes the number of
            // bytes stored, and that number is what the destructor writes back.
            DWORD type = 0, size = sizeof saved.value - sizeof(wchar_t);
            saved.present =
                saved.key && RegQueryValueExW(saved.key, L"Desktop", nullptr, &type,
                                              reinterpret_cast<BYTE*>(saved.value), &size) == ERROR_SUCCESS;
            saved.type = type;
            saved.size = size;
        }
        // The length is in bytes and includes the terminating null, hence the + 1: a path of 10
        // characters is stored as 22 bytes.
        if (saved_[0].key)
            RegSetValueExW(saved_[0].key, L"Desktop", 0, REG_EXPAND_SZ,
                           reinterpret_cast<const BYTE*>(folder_.c_str()),
                           static_cast<DWORD>((folder_.size() + 1) * sizeof(wchar_t)));
        // Byte order would put "Beta", "Delta" and "Zeta" before "alpha"; lower-cased it does not.
        for (const wchar_t* stem : {L"Zeta", L"alpha", L"gamma", L"Beta"})
            std::ofstream(std::filesystem::path(Path(stem))) << "menu item\n";
        // A folder among the files, without the .txt that Path() adds, so its name is built by
        // hand here and again in Ready().
        std::filesystem::create_directory(std::filesystem::path(folder_ + L"\\Delta" + marker), ignored);
    }
    // Puts both registry values back, not only the one written here, because the shell may have
    // updated the other. The registry is restored first, so it no longer names the scratch folder
    // when that is removed.
    ~DesktopFiles() {
        for (Saved& saved : saved_) {
            if (!saved.key)
                continue;
            // Writes back the saved type and byte count, so an expandable string stays expandable.
            // A value that was not there before is deleted instead of being left behind.
            if (saved.present)
                RegSetValueExW(saved.key, L"Desktop", 0, saved.type,
                               reinterpret_cast<const BYTE*>(saved.value), saved.size);
            else
                RegDeleteValueW(saved.key, L"Desktop");
            RegCloseKey(saved.key);
        }
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
    }

    // The shell now finds the desktop folder here, with everything made in it.
    bool Ready() const {
        // Asks the shell itself instead of reading the registry back, since the menus under test
        // get the folder from the shell. Letter case is ignored because Windows paths do not
        // depend on it.
        wchar_t desktop[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)) ||
            Lower(desktop) != Lower(folder_))
            return false;
        for (const wchar_t* stem : {L"Zeta", L"alpha", L"gamma", L"Beta"})
            if (!std::filesystem::exists(std::filesystem::path(Path(stem))))
                return false;
        return std::filesystem::is_directory(std::filesystem::path(folder_ + L"\\Delta" + marker));
    }
    // For the four files only: Path(L"Beta") ends in "\Beta tlxmenusys.txt".
    std::wstring Path(const std::wstring& stem) const { return folder_ + L"\\" + stem + marker + L".txt"; }

  private:
    // The initialiser of saved_ gives only the path; the constructor fills in the rest. The key
    // stays open from there until the destructor closes it, and a null key means that this entry
    // is neither read nor restored.
    struct Saved {
        const wchar_t* path;
        HKEY key = nullptr;
        bool present = false;
        DWORD type = 0, size = 0;
        wchar_t value[MAX_PATH + 1] = {};
    };
    // Opens the key, or creates it when it is missing. The rights cover reading, writing and
    // deleting a value and no more. On failure the key stays null, which callers must check.
    static HKEY OpenKey(const wchar_t* path) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &key, nullptr);
        return key;
    }

    std::wstring folder_;
    // The shell reads the first and writes what it found to the second.
    Saved saved_[2] = {{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"},
                       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"}};
};

// My Computer's children as the shell lists them, by full path where they have one.
std::vector<std::wstring> ShellOrderOfDrives() {
    // A reference list made straight from the shell interfaces, without TMenuSys. Children without
    // a path add an empty string, so the length still equals the number of children. Any failed
    // call yields an empty list, which is why the drives test asserts that it is not empty.
    std::vector<std::wstring> names;
    IShellFolder* desktop = nullptr;
    ITEMIDLIST* drives = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
        SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &drives))) {
        IShellFolder* folder = nullptr;
        if (SUCCEEDED(desktop->BindToObject(drives, nullptr, IID_IShellFolder,
                                            reinterpret_cast<void**>(&folder)))) {
            IEnumIDList* children = nullptr;
            // Compared with S_OK and not through SUCCEEDED: a folder without matching children may
            // answer S_FALSE, a success code that comes with no enumerator to call.
            if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &children) == S_OK) {
                ITEMIDLIST* child = nullptr;
                // The end of the list is reported as S_FALSE, which also counts as success, so
                // only S_OK may continue the loop.
                while (children->Next(1, &child, nullptr) == S_OK) {
                    // The enumerator hands out lists relative to My Computer, while
                    // SHGetPathFromIDListW needs one that starts at the desktop. ILCombine
                    // allocates the joined list, so both it and the child are freed on each pass.
                    ITEMIDLIST* absolute = ILCombine(drives, child);
                    names.push_back(PathOf(absolute));
                    CoTaskMemFree(absolute);
                    CoTaskMemFree(child);
                }
                children->Release();
            }
            folder->Release();
        }
    }
    // CoTaskMemFree accepts null, so no check is needed when the lookup failed; the interface
    // pointer does need one.
    CoTaskMemFree(drives);
    if (desktop)
        desktop->Release();
    return names;
}

} // namespace

// Pins both the number of each root and the folder behind it. A new enumerator placed between
// existing ones would shift the numbers after it and give stored settings another meaning. Four
// roots are sorted: the Control Panel, the desktop folder, Programs and the personal folder.
TEST(MenuSysRoots, EachRootNamesItsShellFolderAndWhetherItIsSorted) {
    struct Case {
        TCSIDL root;
        int ordinal; // the roots are stored by number
        std::optional<menus::RootFolder> folder;
    };
    const Case cases[] = {
        {TCSIDL::CSID_DRIVES, 0, menus::RootFolder{CSIDL_DRIVES, false}},
        {TCSIDL::CSID_CONTROLS, 1, menus::RootFolder{CSIDL_CONTROLS, true}},
        {TCSIDL::CSID_PRINTERS, 2, menus::RootFolder{CSIDL_PRINTERS, false}},
        {TCSIDL::CSID_BITBUCKET, 3, menus::RootFolder{CSIDL_BITBUCKET, false}},
        {TCSIDL::CSID_NETWORK, 4, menus::RootFolder{CSIDL_NETWORK, false}},
        {TCSIDL::CSID_FONTS, 5, menus::RootFolder{CSIDL_FONTS, false}},
        {TCSIDL::CSID_DESKTOP, 6, menus::RootFolder{CSIDL_DESKTOP, false}},
        {TCSIDL::CSID_DESKTOPDIRECTORY, 7, menus::RootFolder{CSIDL_DESKTOPDIRECTORY, true}},
        {TCSIDL::CSID_PROGRAMS, 8, menus::RootFolder{CSIDL_PROGRAMS, true}},
        {TCSIDL::CSID_RECENT, 9, menus::RootFolder{CSIDL_RECENT, false}},
        {TCSIDL::CSID_STARTMENU, 10, menus::RootFolder{CSIDL_STARTMENU, false}},
        {TCSIDL::CSID_STARTUP, 11, menus::RootFolder{CSIDL_STARTUP, false}},
        {TCSIDL::CSID_SENDTO, 12, menus::RootFolder{CSIDL_SENDTO, false}},
        {TCSIDL::CSID_TEMPLATES, 13, menus::RootFolder{CSIDL_TEMPLATES, false}},
        {TCSIDL::CSID_PERSONAL, 14, menus::RootFolder{CSIDL_PERSONAL, true}},
        {TCSIDL::CSID_NETHOOD, 15, menus::RootFolder{CSIDL_NETHOOD, false}},
        {TCSIDL::CSID_NOTHING, 16, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ordinal);
        EXPECT_EQ(static_cast<int>(c.root), c.ordinal);
        EXPECT_EQ(menus::RootFolderOf(c.root), c.folder);
    }
    // A number read from elsewhere that names no root fills nothing.
    EXPECT_EQ(menus::RootFolderOf(static_cast<TCSIDL>(17)), std::nullopt);
    // The lower side of the range, as 17 is the upper: a lookup by number has to reject both.
    EXPECT_EQ(menus::RootFolderOf(static_cast<TCSIDL>(-1)), std::nullopt);
}

// The result lists input positions in display order: for Zeta, alpha, gamma, Beta it is 1, 3, 2,
// 0, meaning alpha comes first. In the last case "disk" leads as a prefix of the others, then "("
// (0x28) sorts before "2" (0x32).
TEST(MenuSysRoots, CaptionsSortByTheirLowerCaseFormCharacterByCharacter) {
    struct Case {
        std::vector<std::wstring> captions;
        std::vector<std::size_t> order;
    };
    const Case cases[] = {
        {{}, {}},
        {{L"Zeta", L"alpha", L"gamma", L"Beta"}, {1, 3, 2, 0}},
        // Equal once lower-cased: they keep the shell's order.
        {{L"b", L"B", L"a", L"A"}, {2, 3, 0, 1}},
        // Accented letters are lowered too and come after the plain alphabet.
        {{L"\u00C9lan", L"zoo", L"eagle"}, {2, 1, 0}},
        {{L"Disk 2", L"disk", L"Disk (C:)"}, {1, 2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::CaptionOrder(c.captions), c.order);
}

TEST_F(MenuSysTest, StartsEmptyAndNothingKeepsTheMenuEmpty) {
    menus::TMenuSys menu;
    EXPECT_EQ(menu.Root(), TCSIDL::CSID_NOTHING);
    EXPECT_TRUE(menu.Menu().Items().empty());
    EXPECT_FALSE(menu.SkinMnu());
    menu.SetSkinMnu(true);
    EXPECT_TRUE(menu.SkinMnu());

    menu.SetRoot(TCSIDL::CSID_DRIVES);
    // Proves that the menu was filled, so that finding it empty below shows that the items were
    // cleared.
    ASSERT_FALSE(menu.Menu().Items().empty());
    menu.SetRoot(TCSIDL::CSID_NOTHING);
    EXPECT_EQ(menu.Root(), TCSIDL::CSID_NOTHING);
    EXPECT_TRUE(menu.Menu().Items().empty());
}

TEST_F(MenuSysTest, DesktopFolderListsItsFilesSortedByLowerCaseName) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    menus::TMenuSys menu;
    menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);
    EXPECT_EQ(menu.Root(), TCSIDL::CSID_DESKTOPDIRECTORY);

    std::vector<std::wstring> ours;
    for (const std::wstring& caption : Captions(menu.Menu()))
        if (caption.find(DesktopFiles::marker) != std::wstring::npos)
            ours.push_back(caption.substr(0, caption.find(DesktopFiles::marker)));
    // Folders and files alike, nothing else.
    EXPECT_EQ(ours, (std::vector<std::wstring>{L"alpha", L"Beta", L"Delta", L"gamma", L"Zeta"}));
    // With the sizes equal, every caption carries the marker, so the check of the order below
    // covers the whole menu.
    const std::vector<std::wstring> all = Captions(menu.Menu());
    EXPECT_EQ(all.size(), ours.size());
    for (std::size_t index = 1; index < all.size(); ++index)
        EXPECT_LE(Lower(all[index - 1]), Lower(all[index])) << index;

    // Tags number the items 1..N in the shell's order, whatever the sorting did to positions.
    std::set<long long> tags;
    for (const ui::MenuItem& item : menu.Menu().Items()) {
        tags.insert(item.tag);
        EXPECT_GE(item.imageIndex, 0) << item.caption;
        EXPECT_LT(item.imageIndex, menu.Images().Count()) << item.caption;
    }
    // N different tags whose smallest is 1 and largest is N leave no gap, so with five items they
    // must be exactly 1 to 5, without checking which item has which.
    ASSERT_EQ(tags.size(), all.size());
    EXPECT_EQ(*tags.begin(), 1);
    EXPECT_EQ(*tags.rbegin(), static_cast<long long>(all.size()));
}

// Guards the link between an item and its shell record: sorting changes positions, so a handler
// that went by position would run another file.
TEST_F(MenuSysTest, ClickRunsTheChosenItemAndEmptiesTheMenu) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    menus::TMenuSys menu;
    std::vector<std::wstring> ran;
    menu.runItem = [&](const ITEMIDLIST* item) { ran.push_back(PathOf(item)); };
    menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);

    // Sorting moved the items; each still runs its own file.
    for (const wchar_t* stem : {L"gamma", L"Beta"}) {
        menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);
        ui::MenuItem* item = ItemStartingWith(menu.Menu(), stem);
        ASSERT_NE(item, nullptr) << stem;
        Click(*item);
        ASSERT_FALSE(ran.empty());
        // Compares the files themselves and not the text of their paths, as the shell may spell
        // the same path differently, for example in letter case.
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(ran.back()),
                                                std::filesystem::path(files.Path(stem))))
            << ran.back();
        EXPECT_TRUE(menu.Menu().Items().empty());
    }
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MenuSysTest, FailingRunStillEmptiesTheMenuAndRecordsLastUntilTheNextRoot) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    menus::TMenuSys menu;
    int runs = 0;
    std::wstring last;
    menu.runItem = [&](const ITEMIDLIST* item) {
        ++runs;
        last = PathOf(item);
        // Thrown after the run has been counted and its path noted, so the test can tell a run
        // that failed from one that never happened.
        throw std::runtime_error("the shell refused");
    };
    menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);
    ui::MenuItem* item = ItemStartingWith(menu.Menu(), L"alpha");
    ASSERT_NE(item, nullptr);
    // Copied before the click, because the click destroys the item the pointer refers to.
    const ui::MenuItem kept = *item;
    EXPECT_NO_THROW(Click(*item));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(menu.Menu().Items().empty());

    // A handler kept from before the click still finds its record...
    ui::MenuItem again = kept;
    Click(again);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(last),
                                            std::filesystem::path(files.Path(L"alpha"))));
    // ...until the root is set again: then it runs nothing.
    menu.SetRoot(TCSIDL::CSID_NOTHING);
    // The handler can still be called, but it must find no record and return without reaching
    // runItem, so the count stays at 2.
    Click(again);
    EXPECT_EQ(runs, 2);
}

TEST_F(MenuSysTest, DrivesAreListedInTheShellsOrderAndRunByTheirIdList) {
    menus::TMenuSys menu;
    menu.SetRoot(TCSIDL::CSID_DRIVES);
    const std::vector<std::wstring> expected = ShellOrderOfDrives();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(menu.Menu().Items().size(), expected.size());
    // Shows that the reference list holds real paths; a list of nothing but empty strings would
    // make the comparison at the end worthless.
    EXPECT_NE(std::find(expected.begin(), expected.end(), L"C:\\"), expected.end());

    // Click every item in turn (a click empties the menu, so fill it again each time).
    std::vector<std::wstring> ran;
    menu.runItem = [&](const ITEMIDLIST* item) { ran.push_back(PathOf(item)); };
    for (std::size_t index = 0; index < expected.size(); ++index) {
        menu.SetRoot(TCSIDL::CSID_DRIVES);
        ASSERT_EQ(menu.Menu().Items().size(), expected.size());
        // This root is not sorted, so position and tag run in step: the item at index 0 has tag 1.
        EXPECT_EQ(menu.Menu().Items()[index].tag, static_cast<long long>(index + 1));
        Click(menu.Menu().Items()[index]);
    }
    // Compares order and content at once. Items without a path are empty strings on both sides, so
    // for those only the position and the count are checked.
    EXPECT_EQ(ran, expected);
}

TEST_F(MenuSysTest, DesktopNameSpaceListsMyComputerAndTheDesktopFolder) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    ITEMIDLIST* drives = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &drives));
    menus::TMenuSys menu;
    int myComputer = 0;
    // The desktop is the root of the shell's name space, so an item listed directly in it can be
    // compared with the full ID list of My Computer. Each click that runs that item adds one.
    menu.runItem = [&](const ITEMIDLIST* item) { myComputer += ILIsEqual(item, drives) ? 1 : 0; };
    menu.SetRoot(TCSIDL::CSID_DESKTOP);
    const std::size_t count = menu.Menu().Items().size();
    const std::vector<std::wstring> captions = Captions(menu.Menu());
    EXPECT_EQ(std::count_if(captions.begin(), captions.end(),
                            [](const std::wstring& caption) {
                                return caption.find(DesktopFiles::marker) != std::wstring::npos;
                            }),
              5);
    // The count and captions were taken before the first click, since each click empties the menu.
    // The fresh fill on every pass must give the same number of items for the index to stay valid.
    for (std::size_t index = 0; index < count; ++index) {
        menu.SetRoot(TCSIDL::CSID_DESKTOP);
        ASSERT_EQ(menu.Menu().Items().size(), count);
        Click(menu.Menu().Items()[index]);
    }
    EXPECT_EQ(myComputer, 1);
    CoTaskMemFree(drives);
}

TEST_F(MenuSysTest, ControlPanelAppletsAreSortedByName) {
    menus::TMenuSys menu;
    menu.SetRoot(TCSIDL::CSID_CONTROLS);
    const std::vector<std::wstring> captions = Captions(menu.Menu());
    ASSERT_GE(captions.size(), 2u); // Wine ships several applets
    for (std::size_t index = 1; index < captions.size(); ++index)
        EXPECT_LE(Lower(captions[index - 1]), Lower(captions[index])) << index;

    // The shell lists them in another order: every item still runs the applet it names.
    std::wstring ran;
    // With SHGFI_PIDL the first argument is read as an ID list and not as a path, hence the cast.
    // The display name is used because applets need not have a path to compare.
    menu.runItem = [&](const ITEMIDLIST* item) {
        SHFILEINFOW info{};
        SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_DISPLAYNAME);
        ran = info.szDisplayName;
    };
    for (std::size_t index = 0; index < captions.size(); ++index) {
        menu.SetRoot(TCSIDL::CSID_CONTROLS);
        ASSERT_EQ(menu.Menu().Items().size(), captions.size());
        // Without this, a click that ran nothing could pass on the name left by the previous pass.
        ran.clear();
        Click(menu.Menu().Items()[index]);
        EXPECT_EQ(ran, captions[index]);
    }
}

TEST_F(MenuSysTest, SettingTheRootAgainReplacesTheItems) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    menus::TMenuSys menu;
    menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);
    const std::vector<std::wstring> first = Captions(menu.Menu());
    menu.SetRoot(TCSIDL::CSID_DESKTOPDIRECTORY);
    // Had the second fill added to the first, every caption would be there twice.
    EXPECT_EQ(Captions(menu.Menu()), first);

    menu.SetRoot(TCSIDL::CSID_DRIVES);
    EXPECT_EQ(menu.Menu().Items().size(), ShellOrderOfDrives().size());
}

TEST_F(MenuSysTest, IconsComeFromTheSystemSmallIconList) {
    SHFILEINFOW info{};
    // SHGFI_USEFILEATTRIBUTES makes the shell go by the given attributes, so no file called "file"
    // has to exist. The returned image list belongs to the system and must not be destroyed here.
    const auto system = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"file", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(system, nullptr);
    {
        menus::TMenuSys menu;
        menu.SetRoot(TCSIDL::CSID_DRIVES);
        ASSERT_FALSE(menu.Menu().Items().empty());
        EXPECT_EQ(menu.Images().Count(), ImageList_GetImageCount(system));
        int width = 0, height = 0;
        ImageList_GetIconSize(system, &width, &height);
        EXPECT_EQ(menu.Images().Width(), width);
        EXPECT_EQ(menu.Images().Height(), height);

        // A drive's picture draws something on a plain background.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's device context: a new memory context holds a monochrome bitmap,
        // and a bitmap compatible with that would have no colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        menu.Images().Draw(dc, menu.Menu().Items().front().imageIndex, 0, 0);
        int drawn = 0;
        // Counts the pixels that are no longer white. A failed GetPixel returns CLR_INVALID, which
        // the mask also turns into white, so failures are not counted as drawn.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                drawn += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
        // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(MenuSysTest, RefillingLeaksNoWindowsOrGdiObjects) {
    DesktopFiles files;
    ASSERT_TRUE(files.Ready());
    const TCSIDL roots[] = {TCSIDL::CSID_DRIVES, TCSIDL::CSID_CONTROLS, TCSIDL::CSID_DESKTOPDIRECTORY,
                            TCSIDL::CSID_DESKTOP};
    menus::TMenuSys menu;
    menu.runItem = [](const ITEMIDLIST*) {};
    // The shell loads and caches what it needs the first time.
    for (TCSIDL root : roots)
        menu.SetRoot(root);
    // Taken only after each root has been filled once, so the shell's own caches are not counted
    // as leaks. One object lost per fill would show as 10 * 4 = 40 more at the end.
    const unsigned gdi = testing_support::GdiObjects(), user = testing_support::UserObjects();
    for (int round = 0; round < 10; ++round)
        for (TCSIDL root : roots) {
            menu.SetRoot(root);
            // A root may list nothing here, and front() on an empty list is undefined.
            if (!menu.Menu().Items().empty())
                Click(menu.Menu().Items().front());
        }
    // The menu ends up empty while the counts above were taken after a fill, so equal numbers also
    // mean that filled items hold no GDI or user objects of their own.
    menu.SetRoot(TCSIDL::CSID_NOTHING);
    EXPECT_EQ(testing_support::GdiObjects(), gdi);
    EXPECT_EQ(testing_support::UserObjects(), user);
}

namespace {

// The Control Panel folder is known wherever the shell lists it (My Computer's item, the special
// folder itself), and nothing else is taken for it.
TEST_F(MenuSysTest, TheControlPanelFolderIsKnownWhereverItIsListed) {
    // The whole name has to match, in either letter case. The same identifier followed by a
    // further part, or used inside a file name on a drive, is not the folder, and neither is an
    // empty name.
    const std::pair<const wchar_t*, bool> names[] = {
        {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}", true},
        {L"::{20d04fe0-3aea-1069-a2d8-08002b30309d}\\::{21ec2020-3aea-1069-a2dd-08002b30309d}", true},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}", true},
        {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false},
        {L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}\\x", false},
        {L"C:\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}.txt", false},
        {L"", false},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(menus::IsControlPanelParsingName(name), expected) << std::wstring(name).size();

    // Wraps the allocated list in its owner at once. In the calls below the temporary lives until
    // the end of the full expression, so the pointer from get() stays valid while the check runs.
    auto special = [](int csidl) {
        ITEMIDLIST* located = nullptr;
        SHGetFolderLocation(nullptr, csidl, nullptr, 0, &located);
        return menus::UniqueItemIdList(located);
    };
    EXPECT_TRUE(menus::IsControlPanelFolder(special(CSIDL_CONTROLS).get()));
    EXPECT_FALSE(menus::IsControlPanelFolder(special(CSIDL_DRIVES).get()));
    EXPECT_FALSE(menus::IsControlPanelFolder(special(CSIDL_DESKTOPDIRECTORY).get()));
    EXPECT_FALSE(menus::IsControlPanelFolder(nullptr));

    menus::TMenuSys menu;
    menu.SetRoot(TCSIDL::CSID_DRIVES);
    std::vector<std::wstring> controlPanels;
    const std::size_t count = menu.Menu().Items().size();
    for (std::size_t index = 0; index < count; ++index) {
        menu.SetRoot(TCSIDL::CSID_DRIVES);
        // A copy, as the item is gone by the time the name is used again after the click.
        const std::wstring caption = menu.Menu().Items()[index].caption;
        // Set anew on each pass because it refers to that pass's caption. It is assigned after the
        // menu was filled, so the test relies on a click using the runItem in place at that
        // moment.
        menu.runItem = [&](const ITEMIDLIST* item) {
            if (menus::IsControlPanelFolder(item))
                controlPanels.push_back(caption);
        };
        Click(menu.Menu().Items()[index]);
    }
    // Wine's and Windows XP's My Computer list it beside the drives.
    EXPECT_EQ(controlPanels, std::vector<std::wstring>{L"Control Panel"});
}

} // namespace
