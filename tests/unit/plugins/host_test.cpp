// The plug-in host with the test plug-ins (tests/plugins): the scan, loading and unloading, the
// broken libraries, the mouse on a plug-in's control, and nothing left behind after many loads.
#include "plugins/PlugInHost.h"
#include "plugins/PlugInJournal.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace plugins;
using testing_support::TempFolder;

namespace {

// One call that RecordingSite got from the host. The kind tells which override ran: 'd' for down,
// 'm' for move, 'u' for up.
struct MouseCall {
    char kind;
    HWND form;
    ui::ShiftState shift;
};

// Takes the program's place opposite the host: each report and mouse call is appended in the order
// it arrives, so tests can check both the count and the sequence. Nothing is cleared here; a test
// that counts per case has to empty the lists itself.
class RecordingSite : public PlugInSite {
  public:
    HWND ApplicationWindow() const override { return nullptr; }
    void ReportPlugInFailure(const std::wstring& text) override { failures.push_back(text); }
    void PlugInMouseDown(HWND form, ui::ShiftState shift) override { mouse.push_back({'d', form, shift}); }
    void PlugInMouseMove(HWND form, ui::ShiftState shift) override { mouse.push_back({'m', form, shift}); }
    void PlugInMouseUp(HWND form, ui::ShiftState shift) override { mouse.push_back({'u', form, shift}); }

    std::vector<std::wstring> failures;
    std::vector<MouseCall> mouse;
};

// The test plug-ins' folder beside the test program.
std::wstring BuiltPlugIn(const std::wstring& file) {
    // The program's path is cut at its last backslash and the subfolder appended: C:\out\tests.exe
    // becomes C:\out, then C:\out\plugins\TestSquare.dll.
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program);
    folder.resize(folder.find_last_of(L'\\'));
    return folder + L"\\plugins\\" + file;
}

// Each test gets fresh folders and a fresh site. The hosts are locals of the test bodies, so they
// are gone before TearDown runs and before site_ and the folders are destroyed.
class PlugInHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scanned folder is a subfolder of plugins_, which leaves room beside it for files the
        // scan must not see, such as the journal.
        CreateDirectoryW(Folder().c_str(), nullptr);
        // The test plug-ins' MODULES.INI is looked for through this variable, so it has to be set
        // before a Load. It belongs to the whole process, hence its removal in TearDown.
        SetEnvironmentVariableW(L"TLXSCPATH", theme_.Path().c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(L"TLXSCPATH", nullptr); }
    std::wstring Folder() const { return plugins_.File(L"plugins"); }
    // Copies a built test plug-in into the plugins folder under a name of our choice.
    void Install(const std::wstring& built, const std::wstring& as) {
        // FALSE lets the copy replace an existing file, which the test of a changed library relies
        // on. A failed assertion returns from this helper only, not from the calling test.
        ASSERT_TRUE(CopyFileW(BuiltPlugIn(built).c_str(), (Folder() + L"\\" + as).c_str(), FALSE)) << built;
    }
    bool LibraryLoaded(const std::wstring& file) const {
        // The full path tells copies of one library apart. GetModuleHandleW adds no reference, so
        // asking does not itself keep the library loaded.
        return GetModuleHandleW((Folder() + L"\\" + file).c_str()) != nullptr;
    }

    TempFolder plugins_;
    TempFolder theme_;
    RecordingSite site_;
};

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

} // namespace

// Five files go in and two come out as plug-ins; the other three must each be reported once and
// remembered with a reason.
TEST_F(PlugInHostTest, ScanListsEveryUsableLibraryByNameAndReportsTheOthers) {
    Install(L"TestSquare.dll", L"TestSquare.dll");
    Install(L"TestSquare.dll", L"Second.dll"); // one library under two names: two plug-ins
    Install(L"NoGetName.dll", L"NoGetName.dll");
    Install(L"NoFreePlug.dll", L"NoFreePlug.dll");
    Install(L"NotADll.dll", L"NotADll.dll");
    PlugInHost host(site_, Folder());
    host.Scan();

    std::vector<std::wstring> captions;
    for (const TPlugIns& plugIn : host.List()) {
        // The caption joins the name the library gives with its file name, which keeps two copies
        // of the same library distinct.
        captions.push_back(Caption(plugIn));
        EXPECT_FALSE(plugIn.Loaded());
    }
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions,
              (std::vector<std::wstring>{L"TestSquare (Second.dll)", L"TestSquare (TestSquare.dll)"}));
    ASSERT_EQ(site_.failures.size(), 3u);
    // Sorting makes the indices below independent of the order of reporting. The file names differ
    // first at their third letter, and F, G and t sort in that order: NoFreePlug, NoGetName,
    // NotADll.
    std::sort(site_.failures.begin(), site_.failures.end());
    EXPECT_TRUE(Contains(site_.failures[0], L"NoFreePlug.dll") && Contains(site_.failures[0], L"FreePlug"))
        << site_.failures[0];
    EXPECT_TRUE(Contains(site_.failures[1], L"NoGetName.dll") && Contains(site_.failures[1], L"GetName"))
        << site_.failures[1];
    EXPECT_TRUE(Contains(site_.failures[2], L"NotADll.dll") &&
                Contains(site_.failures[2], L"cannot be loaded"))
        << site_.failures[2];
    // The scan leaves no library loaded.
    EXPECT_FALSE(LibraryLoaded(L"TestSquare.dll"));
    // Case is ignored, but the whole caption has to match; the name without its file name in
    // brackets finds nothing.
    EXPECT_NE(host.FindByCaption(L"testsquare (SECOND.DLL)"), nullptr);
    EXPECT_EQ(host.FindByCaption(L"TestSquare"), nullptr);
    // The others are kept, with why, for the menu.
    std::vector<std::wstring> rejected;
    for (const PlugInHost::Rejected& file : host.RejectedFiles())
        rejected.push_back(file.fileName + L": " + file.reason);
    // Compared without sorting, so the order of the rejected files is checked as well.
    EXPECT_EQ(rejected,
              (std::vector<std::wstring>{L"NoFreePlug.dll: not a plug-in", L"NoGetName.dll: not a plug-in",
                                         L"NotADll.dll: cannot be loaded"}));

    // The next scan (a theme load, a screen change) keeps them, and tells nobody again.
    host.Scan();
    // Still 3 and not 6: a file already rejected is neither reported nor listed a second time.
    EXPECT_EQ(site_.failures.size(), 3u);
    EXPECT_EQ(host.RejectedFiles().size(), 3u);
}

TEST_F(PlugInHostTest, LoadBuildsTheElementAndUnloadTakesItAway) {
    Install(L"TestSquare.dll", L"TestSquare.dll");
    // The section is there before the load, so the check after Unload can show that FreePlug's
    // entry was added behind the existing colour line without disturbing it.
    theme_.Write(L"MODULES.INI", "[TESTSQUARE]\r\ncolour = 0,0,255\r\n");
    PlugInHost host(site_, Folder());
    host.Scan();
    ASSERT_EQ(host.List().size(), 1u);
    // This refers to the host's own entry, which Load fills in and Unload resets; no Scan comes
    // between here and its last use.
    TPlugIns& plugIn = host.List()[0];
    ASSERT_TRUE(host.Load(plugIn));
    EXPECT_TRUE(site_.failures.empty());
    EXPECT_TRUE(LibraryLoaded(L"TestSquare.dll"));
    ASSERT_TRUE(IsWindow(plugIn.Form));
    EXPECT_EQ(GetParent(plugIn.Control), plugIn.Form);
    EXPECT_EQ(GetPropW(plugIn.Control, TSPLUGIN_TAG_PROPERTY), plugIn.Form);
    EXPECT_TRUE(host.Load(plugIn)); // loaded at most once
    // Kept aside because the entry no longer counts as loaded after Unload, while the check below
    // needs the original window handle.
    const HWND form = plugIn.Form;

    host.Unload(plugIn);
    EXPECT_FALSE(plugIn.Loaded());
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(LibraryLoaded(L"TestSquare.dll"));
    // FreePlug wrote its settings through tqplugini.
    EXPECT_NE(theme_.Read(L"MODULES.INI").find("[TESTSQUARE]\r\ncolour = 0,0,255\r\nFrees = 1\r\n"),
              std::string::npos)
        << theme_.Read(L"MODULES.INI");
    EXPECT_TRUE(site_.failures.empty());
}

// These libraries pass the scan and go wrong only in Load. Each case must give one report, leave
// nothing loaded and let the next case run in the same process.
TEST_F(PlugInHostTest, ALibraryThatFailsToStartIsReportedAndUnloaded) {
    struct Case {
        const wchar_t* file;
        const wchar_t* said;
    } cases[] = {{L"InitFails.dll", L"failed to start: it made no window"},
                 {L"InitCrashes.dll", L"crashed in InitPlug"},
                 {L"InitOverflows.dll", L"crashed in InitPlug"},
                 {L"InitOverflows.dll", L"crashed in InitPlug"}}; // a second overflow is caught too
    for (const Case& c : cases) {
        // Copying the name character by character is enough, as these file names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.file, c.file + wcslen(c.file)));
        // The site is shared by all cases; without this the count of 1 below would hold for the
        // first case only.
        site_.failures.clear();
        Install(c.file, c.file);
        PlugInHost host(site_, Folder());
        host.Scan();
        // The broken libraries give the same name as the good one, so only the file name in the
        // caption picks out the right entry.
        TPlugIns* plugIn = host.FindByCaption(std::wstring(L"TestSquare (") + c.file + L")");
        ASSERT_NE(plugIn, nullptr);
        EXPECT_FALSE(host.Load(*plugIn));
        EXPECT_FALSE(plugIn->Loaded());
        ASSERT_EQ(site_.failures.size(), 1u);
        EXPECT_TRUE(Contains(site_.failures[0], c.file) && Contains(site_.failures[0], c.said))
            << site_.failures[0];
        EXPECT_FALSE(LibraryLoaded(c.file));
        // Nothing of it stays: no window, no class (a later load registers it again).
        EXPECT_EQ(FindWindowW(L"TilescapeTestSquareForm", nullptr), nullptr);
        WNDCLASSW unused;
        // The call fails when no such class is registered, which is the wanted result; the
        // structure is only there because the call requires one.
        EXPECT_FALSE(GetClassInfoW(nullptr, L"TilescapeTestSquareForm", &unused));
        // Otherwise later scans would find this file too, and the last one would list four
        // plug-ins instead of the one asserted below.
        DeleteFileW((Folder() + L"\\" + c.file).c_str());
    }
    // The good plug-in still loads after them.
    Install(L"TestSquare.dll", L"TestSquare.dll");
    PlugInHost host(site_, Folder());
    host.Scan();
    ASSERT_EQ(host.List().size(), 1u);
    EXPECT_TRUE(host.Load(host.List()[0]));
}

// What the scan found is not relied on at load time: the file is swapped after the scan, then
// removed, and both loads must fail with a report.
TEST_F(PlugInHostTest, ALibraryChangedSinceTheScanIsCheckedAgainWhenLoaded) {
    Install(L"TestSquare.dll", L"Changing.dll");
    PlugInHost host(site_, Folder());
    host.Scan();
    ASSERT_EQ(host.List().size(), 1u);
    // Overwriting works because the scan has unloaded the library again; Windows does not let a
    // loaded one be replaced.
    Install(L"NoFreePlug.dll", L"Changing.dll");
    EXPECT_FALSE(host.Load(host.List()[0]));
    ASSERT_EQ(site_.failures.size(), 1u);
    EXPECT_TRUE(Contains(site_.failures[0], L"Changing.dll") && Contains(site_.failures[0], L"FreePlug"));
    DeleteFileW((Folder() + L"\\Changing.dll").c_str());
    EXPECT_FALSE(host.Load(host.List()[0]));
    // Unlike rejections in repeated scans, each failed Load is reported, so the count goes from 1
    // to 2.
    EXPECT_EQ(site_.failures.size(), 2u);
}

TEST_F(PlugInHostTest, TheLeftButtonOnTheControlGoesToTheSiteWithItsElement) {
    Install(L"TestSquare.dll", L"TestSquare.dll");
    PlugInHost host(site_, Folder());
    host.Scan();
    TPlugIns& plugIn = host.List()[0];
    ASSERT_TRUE(host.Load(plugIn));
    // SendMessageW returns only after the control has handled the message, so the calls are
    // complete when they are counted, without a message loop.
    SendMessageW(plugIn.Control, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(3, 3));
    SendMessageW(plugIn.Control, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(9, 9));
    SendMessageW(plugIn.Control, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(9, 9));
    SendMessageW(plugIn.Control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(9, 9));
    SendMessageW(plugIn.Control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(9, 9));
    // Ends any mouse capture the button messages may have left with this thread, so that it does
    // not affect what follows.
    ReleaseCapture();
    // Five messages were sent but four calls are expected: the right button is not passed on.
    ASSERT_EQ(site_.mouse.size(), 4u);
    EXPECT_EQ(site_.mouse[0].kind, 'd');
    // The flags follow the message's own key state: MK_LBUTTON and MK_SHIFT arrive as ssLeft and
    // ssShift.
    EXPECT_EQ(site_.mouse[0].shift, ui::ssShift | ui::ssLeft);
    EXPECT_EQ(site_.mouse[1].kind, 'm');
    EXPECT_EQ(site_.mouse[2].kind, 'u');
    EXPECT_EQ(site_.mouse[3].kind, 'd');
    // A double click arrives as another press, marked with ssDouble, not as a kind of its own.
    EXPECT_EQ(site_.mouse[3].shift, ui::ssLeft | ui::ssDouble);
    for (const MouseCall& call : site_.mouse)
        EXPECT_EQ(call.form, plugIn.Form);
    // Once unloaded, nothing reaches the site.
    host.Unload(plugIn);
    EXPECT_EQ(site_.mouse.size(), 4u);
}

TEST_F(PlugInHostTest, FreeAllUnloadsEveryPlugInAndEmptiesTheList) {
    Install(L"TestSquare.dll", L"A.dll");
    Install(L"TestSquare.dll", L"B.dll");
    PlugInHost host(site_, Folder());
    host.Scan();
    ASSERT_EQ(host.List().size(), 2u);
    // Two copies of one library are two libraries, each with its own element.
    ASSERT_TRUE(host.Load(host.List()[0]));
    ASSERT_TRUE(host.Load(host.List()[1]));
    EXPECT_NE(host.List()[0].Form, host.List()[1].Form);
    host.FreeAll();
    EXPECT_TRUE(host.List().empty());
    EXPECT_FALSE(LibraryLoaded(L"A.dll"));
    EXPECT_FALSE(LibraryLoaded(L"B.dll"));
    EXPECT_EQ(FindWindowW(L"TilescapeTestSquareForm", nullptr), nullptr);
    // Both copies keep their settings in the same section of one file, so the second FreePlug
    // counts on from the first.
    EXPECT_NE(theme_.Read(L"MODULES.INI").find("Frees = 2"), std::string::npos);
}

// Compares the process's GDI and user object counts before and after 50 cycles. They must be
// equal, so even a single object lost per cycle would show as 50 too many.
TEST_F(PlugInHostTest, FiftyLoadsAndUnloadsLeaveNoObjectBehind) {
    Install(L"TestSquare.dll", L"TestSquare.dll");
    PlugInHost host(site_, Folder());
    host.Scan();
    TPlugIns& plugIn = host.List()[0];
    // One cycle first, so that whatever the system keeps once per process for a shown window is
    // there.
    ASSERT_TRUE(host.Load(plugIn));
    ShowWindow(plugIn.Form, SW_SHOWNOACTIVATE);
    // Paints at once instead of waiting for a message loop, so that whatever painting creates is
    // part of the cycle being counted.
    UpdateWindow(plugIn.Form);
    host.Unload(plugIn);
    // Taken with nothing loaded, the same state in which the counts are read again at the end.
    const unsigned gdi = testing_support::GdiObjects();
    const unsigned user = testing_support::UserObjects();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(host.Load(plugIn));
        if (i == 0) { // the counts see the element's windows
            EXPECT_GT(testing_support::UserObjects(), user);
        }
        ShowWindow(plugIn.Form, SW_SHOWNOACTIVATE);
        UpdateWindow(plugIn.Form);
        host.Unload(plugIn);
    }
    EXPECT_EQ(testing_support::GdiObjects(), gdi);
    EXPECT_EQ(testing_support::UserObjects(), user);
    EXPECT_TRUE(site_.failures.empty());
}

// The journal names the plug-in whose code runs, and only while it runs.
TEST_F(PlugInHostTest, TheJournalNamesThePlugInOnlyWhileItsCodeRuns) {
    const std::wstring journal = plugins_.File(L"PlugIn.journal");
    SetJournalPath(journal);
    // Reads the file as bare UTF-16 text without a mark or terminator: Outer.dll is 9 characters,
    // so exactly 18 bytes.
    auto held = [&] {
        const std::string bytes = testing_support::ReadBytes(journal);
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    };
    {
        JournalEntry outer(L"Outer.dll");
        EXPECT_EQ(held(), L"Outer.dll");
        {
            // Entries nest: the inner one replaces the name in the file, and its end puts the
            // outer name back.
            JournalEntry inner(L"Inner.dll");
            EXPECT_EQ(held(), L"Inner.dll");
        }
        EXPECT_EQ(held(), L"Outer.dll");
        // A run that ends here leaves the name for the next start, once.
        EXPECT_EQ(TakeJournalNote(), std::optional<std::wstring>(L"Outer.dll"));
        // Taking the note also clears it, even though the outer entry is still alive; that entry's
        // end must then leave no file either.
        EXPECT_EQ(TakeJournalNote(), std::nullopt);
    }
    EXPECT_EQ(GetFileAttributesW(journal.c_str()), INVALID_FILE_ATTRIBUTES);
    // Loading and unloading leave it clear.
    Install(L"TestSquare.dll", L"TestSquare.dll");
    {
        PlugInHost host(site_, Folder());
        host.Scan();
        ASSERT_EQ(host.List().size(), 1u);
        ASSERT_TRUE(host.Load(host.List()[0]));
        // A loaded plug-in that is merely idle is not named; the file is there only during a call
        // into its code.
        EXPECT_EQ(GetFileAttributesW(journal.c_str()), INVALID_FILE_ATTRIBUTES);
        host.Unload(host.List()[0]);
    }
    EXPECT_EQ(GetFileAttributesW(journal.c_str()), INVALID_FILE_ATTRIBUTES);
    // A name that is no bare file name is no plug-in's.
    testing_support::WriteBytes(journal, std::string("\\\0.\0.\0\\\0x\0", 10));
    // The ten bytes are five UTF-16 characters, \..\x, and the backslashes rule it out as a file
    // name. The length was given explicitly because the text contains zero bytes.
    EXPECT_EQ(TakeJournalNote(), std::nullopt);
    // The path outlives this test, so it must not go on pointing into the temporary folder.
    SetJournalPath(L"");
}

// A plug-in the last run ended in is left out, told once, and scanned again when asked for.
TEST_F(PlugInHostTest, APlugInLeftOutIsToldOnceAndComesBackWhenAskedFor) {
    Install(L"TestSquare.dll", L"TestSquare.dll");
    Install(L"TestSquare.dll", L"Second.dll");
    PlugInHost host(site_, Folder());
    // Has to come before the scan to keep the library out of it. The spelling differs from the
    // file's on purpose: case does not matter.
    host.LeaveOut(L"testsquare.DLL");
    host.Scan();
    ASSERT_EQ(host.List().size(), 1u);
    EXPECT_EQ(host.List()[0].FileName, L"Second.dll");
    EXPECT_FALSE(LibraryLoaded(L"TestSquare.dll"));
    ASSERT_EQ(host.RejectedFiles().size(), 1u);
    EXPECT_TRUE(host.RejectedFiles()[0].retry);
    // Asked by caption, whereas LeaveOut and TryAgain take the bare file name.
    EXPECT_TRUE(host.IsLeftOut(L"TestSquare (TestSquare.dll)"));
    EXPECT_FALSE(host.IsLeftOut(L"TestSquare (Second.dll)"));
    ASSERT_EQ(site_.failures.size(), 1u);
    // The report uses the file's own spelling, not the one passed to LeaveOut.
    EXPECT_EQ(site_.failures[0], LeftOutText(L"TestSquare.dll"));
    host.Scan();
    EXPECT_EQ(site_.failures.size(), 1u);

    // Scans the one file at once: the list grows to two and the rejection disappears without
    // another call of Scan.
    EXPECT_TRUE(host.TryAgain(L"TestSquare.dll"));
    EXPECT_FALSE(host.TryAgain(L"TestSquare.dll")); // no longer left out
    ASSERT_EQ(host.List().size(), 2u);
    EXPECT_EQ(host.List()[1].FileName, L"TestSquare.dll"); // in the order of the file names
    EXPECT_TRUE(host.RejectedFiles().empty());
    EXPECT_FALSE(host.IsLeftOut(L"TestSquare (TestSquare.dll)"));
    EXPECT_TRUE(host.Load(host.List()[1]));
}
