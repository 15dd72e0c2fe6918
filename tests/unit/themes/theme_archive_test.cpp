// Installing theme archives: archives made by Info-ZIP's zip as users receive them, and crafted
// ones that try to write outside the theme folder, lie about their sizes or are damaged.
#include "CraftedArchive.h"
#include "FolderTree.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "themes/ThemeArchive.h"
#include "ui/StatusWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

using testing_support::CraftedEntry;
using testing_support::ReadBytes;
using testing_support::TestDataFolder;
using testing_support::WriteBytes;
using testing_support::WriteCraftedArchive;
using themes::ArchiveLimits;
using themes::ExtractThemeArchive;
using themes::InstallThemeArchive;

namespace {

std::wstring TestData(const std::wstring& name) {
    return TestDataFolder() + L"\\" + name;
}

using Paths = std::vector<std::wstring>;

// A program folder of its own for each test: a themes folder and a downloads folder beside it,
// both with names outside ASCII so that every file call has to take the wide path.
class ThemeArchiveInstall : public testing::Test {
  protected:
    void SetUp() override {
        CreateDirectoryW(themes.c_str(), nullptr);
        CreateDirectoryW(downloads.c_str(), nullptr);
    }
    // The theme name, or "(none)" when the archive was not installed.
    std::wstring Install(const std::wstring& archive) const {
        return InstallThemeArchive(archive, themes + L"\\").value_or(L"(none)");
    }

    // The copy gets a name of its own because the theme's name is taken from the archive's file
    // name. A failed copy is recorded with EXPECT, as ASSERT can't be used in a function that
    // returns a value.
    std::wstring Download(const std::wstring& testData, const std::wstring& as) const {
        std::wstring path = downloads + L"\\" + as;
        EXPECT_TRUE(CopyFileW(TestData(testData).c_str(), path.c_str(), FALSE));
        return path;
    }
    std::string Installed(const std::wstring& relative) const { return ReadBytes(themes + L"\\" + relative); }

    // Has to stay the first member: members are initialised in the order of their declaration, and
    // both paths below are built from it.
    testing_support::TempFolder root;
    std::wstring themes = root.File(L"Th\u00e8mes");
    std::wstring downloads = root.File(L"T\u00e9l\u00e9chargements");
};

// Listed in sorted order, capitals before small letters, because the tests compare it element by
// element with what Tree returns.
const Paths BlueTree = {L"Blue", L"Blue\\TQAPPS.INI", L"Blue\\logo.bmp", L"Blue\\rose.jpg",
                        L"Blue\\theme.ini"};

} // namespace

TEST_F(ThemeArchiveInstall, ZipMadeArchiveInstallsUnderTheNameItsFileGives) {
    struct Case {
        const wchar_t* testData;
        const wchar_t* downloadedAs;
    };
    // Three file names have to give the same theme name: the plain one, one with a further part
    // between two dots, and one where "_tlx.zip" stands in place of ".tlx".
    for (const Case& c : {Case{L"Blue.tlx", L"Blue.tlx"}, Case{L"Blue.dark.tlx", L"Blue.dark.tlx"},
                          Case{L"Blue.tlx", L"Blue_tlx.zip"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.downloadedAs)));
        // Without this, a case that installed nothing would still find the files of the case
        // before it.
        std::filesystem::remove_all(themes + L"\\Blue");

        EXPECT_EQ(Install(Download(c.testData, c.downloadedAs)), L"Blue");

        EXPECT_EQ(Tree(themes), BlueTree);
        EXPECT_EQ(Installed(L"Blue\\TQAPPS.INI"), ReadBytes(TestData(L"blue-source\\TQAPPS.INI")));
        EXPECT_EQ(Installed(L"Blue\\theme.ini"), ReadBytes(TestData(L"blue-source\\theme.ini")));
        EXPECT_EQ(Installed(L"Blue\\logo.bmp"), ReadBytes(TestData(L"logo.bmp")));
        EXPECT_EQ(Installed(L"Blue\\rose.jpg"), ReadBytes(TestData(L"rose.jpg")));
        EXPECT_FALSE(ui::StatusWindow::IsOpen());
    }
}

TEST_F(ThemeArchiveInstall, ReplacesTheThemesFilesWithoutAskingAndKeepsTheOthers) {
    CreateDirectoryW((themes + L"\\Blue").c_str(), nullptr);
    WriteBytes(themes + L"\\Blue\\TQAPPS.INI", "old tiles");
    // A file the archive doesn't hold, to show that installing merges into the folder and doesn't
    // swap it for a new one.
    WriteBytes(themes + L"\\Blue\\mine.txt", "kept");

    EXPECT_EQ(Install(Download(L"Blue.tlx", L"Blue.tlx")), L"Blue");

    EXPECT_EQ(Installed(L"Blue\\TQAPPS.INI"), ReadBytes(TestData(L"blue-source\\TQAPPS.INI")));
    EXPECT_EQ(Installed(L"Blue\\mine.txt"), "kept");
    // mine.txt is the one path beyond the archive's own: five in BlueTree, six here.
    EXPECT_EQ(Tree(themes).size(), BlueTree.size() + 1);
}

TEST_F(ThemeArchiveInstall, FoldersStoredInEntryNamesAreNotRecreated) {
    // Nested/TQAPPS.INI and Nested/pics/logo.bmp, with entries for both folders.
    EXPECT_EQ(Install(Download(L"Nested_tlx.zip", L"Nested_tlx.zip")), L"Nested");

    // The entry's folder parts are dropped, so logo.bmp stands directly in the theme folder and no
    // "pics" folder appears.
    EXPECT_EQ(Tree(themes), (Paths{L"Nested", L"Nested\\TQAPPS.INI", L"Nested\\logo.bmp"}));
    EXPECT_EQ(Installed(L"Nested\\logo.bmp"), ReadBytes(TestData(L"logo.bmp")));
}

TEST_F(ThemeArchiveInstall, AFileNameWithoutAThemeNameInstallsNothing) {
    // Without a name the files would land in the themes folder itself.
    for (const wchar_t* name : {L".tlx", L"_tlx.zip", L"..tlx"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        // The archive is the one that installs well in the tests above, so the file name alone can
        // be the reason for the refusal.
        EXPECT_EQ(Install(Download(L"Blue.tlx", name)), L"(none)");
        EXPECT_EQ(Tree(themes), Paths{});
        EXPECT_FALSE(ui::StatusWindow::IsOpen());
    }
}

TEST_F(ThemeArchiveInstall, EntryNamesNeverLeaveTheThemeFolder) {
    const std::wstring archive = downloads + L"\\Evil.tlx";
    std::vector<CraftedEntry> entries;
    // Fourteen names. Seven carry a path in front of a usable file name and are to be installed
    // under that last part, and TQAPPS.INI is plain. The other six are device names, with or
    // without an extension, and names with a colon that isn't followed by a separator; these are
    // to be skipped.
    for (const char* name : {"..\\evil1.txt", "../evil2.txt", "..\\..\\..\\evil3.txt", "C:\\evil4.txt",
                             "/evil5.txt", "sub/../../evil6.txt", "\\\\server\\share\\evil7.txt", "CON",
                             "nul.txt", "COM1.ini", "lpt9", "pic.bmp:hidden", "C:evil8.txt", "TQAPPS.INI"})
        entries.push_back({name, std::string("written as ") + name});
    WriteCraftedArchive(archive, entries);
    // Removes what an earlier run may have left, so that finding no file after the install says
    // something about this run.
    DeleteFileW(L"C:\\evil4.txt");
    DeleteFileW(L"\\evil5.txt");

    EXPECT_EQ(Install(archive), L"Evil");

    // Nothing beside the archive outside the theme folder, and the bare names inside it.
    const std::wstring evil = L"Th\u00e8mes\\Evil\\";
    // Compared with the whole tree from the root down, so a file that landed in the downloads
    // folder or beside the two folders would show up as well.
    Paths expected = {L"T\u00e9l\u00e9chargements", L"T\u00e9l\u00e9chargements\\Evil.tlx", L"Th\u00e8mes",
                      L"Th\u00e8mes\\Evil", evil + L"TQAPPS.INI"};
    for (int i = 1; i <= 7; ++i)
        expected.push_back(evil + L"evil" + std::to_wstring(i) + L".txt");
    // Tree gives sorted paths, and the names added in the loop come after TQAPPS.INI in whatever
    // order they were pushed.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(root.Path()), expected);
    // Each entry's data holds the name it was stored under, which ties the installed file to its
    // entry.
    EXPECT_EQ(Installed(L"Evil\\evil1.txt"), "written as ..\\evil1.txt");
    EXPECT_EQ(GetFileAttributesW(L"C:\\evil4.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"\\evil5.txt"), INVALID_FILE_ATTRIBUTES);

    // InstallThemeArchive gives back just a name, so the archive is extracted once more into a
    // fresh folder to see the counts: 8 installed and 6 skipped make the 14 entries. Skipped names
    // don't make the result incomplete.
    themes::ExtractResult result = ExtractThemeArchive(archive, themes + L"\\Again");
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.filesInstalled, 8);
    EXPECT_EQ(result.entriesSkipped, 6);
}

namespace {

// The zip-made archive with one byte changed in the middle of the stored data of its last entry,
// so that every entry before it still reads well.
std::string WithLastEntryDamaged(std::string zip) {
    // Searches for the signature of a local file header from the end. The central directory behind
    // the entries uses other signatures, so the match is the header of the last entry.
    size_t last = zip.rfind(std::string("PK\x03\x04", 4));
    // Reads a 16-bit little-endian number: the bytes 34 12 (hex) give 0x1234. Without the casts to
    // uint8_t, a byte of 0x80 or more could be taken as negative and spoil the result.
    auto word = [&](size_t at) { return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8; };
    size_t compressed = word(last + 18) | word(last + 20) << 16;
    // The data follows the 30 fixed bytes of the header, the name and the extra field, whose
    // lengths stand at offsets 26 and 28. With the header at 1000, a name of 8 bytes and an extra
    // field of 28, the data starts at 1066; if it is 500 bytes long, byte 1316 is changed.
    size_t data = last + 30 + word(last + 26) + word(last + 28);
    // XOR with a value other than zero is sure to change the byte, and the length of the archive
    // stays the same, so the offsets in the directory still hold.
    zip[data + compressed / 2] ^= 0x5A;
    return zip;
}

} // namespace

TEST_F(ThemeArchiveInstall, ADamagedArchiveLeavesTheThemeAsItWas) {
    const std::string zip = ReadBytes(TestData(L"Blue.tlx"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Half the file lacks the directory at its end. Taking off 10 bytes cuts into the end record,
    // which is at least 22 bytes long, while the data of the entries stays whole.
    const Case cases[] = {
        {"damaged data in the last entry", WithLastEntryDamaged(zip)},
        {"cut in the middle", zip.substr(0, zip.size() / 2)},
        {"cut before the end record", zip.substr(0, zip.size() - 10)},
        {"not a zip", "theme archive"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // Without an earlier theme, not even an empty folder may appear; with one, its file must
        // keep the old bytes.
        for (bool installedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (installedBefore ? ", over an installed theme" : ""));
            std::filesystem::remove_all(themes + L"\\Blue");
            if (installedBefore) {
                CreateDirectoryW((themes + L"\\Blue").c_str(), nullptr);
                WriteBytes(themes + L"\\Blue\\TQAPPS.INI", "old tiles");
            }
            std::wstring archive = downloads + L"\\Blue.tlx";
            WriteBytes(archive, c.bytes);

            // Nothing to load: the theme in use stays.
            EXPECT_EQ(Install(archive), L"(none)");

            EXPECT_EQ(Tree(themes), installedBefore ? (Paths{L"Blue", L"Blue\\TQAPPS.INI"}) : Paths{});
            if (installedBefore) {
                EXPECT_EQ(Installed(L"Blue\\TQAPPS.INI"), "old tiles");
            }
        }
    }
}

TEST_F(ThemeArchiveInstall, AnArchiveWithNothingToInstallGivesNoThemeToLoad) {
    const std::wstring archive = downloads + L"\\Blue.tlx";
    struct Case {
        const char* what;
        std::vector<CraftedEntry> entries;
    };
    // The second case holds a device name and a folder entry, so nothing in it can become a file.
    // The third has a good name, but its data is encrypted with a password.
    const Case cases[] = {
        {"no entries", {}},
        {"only names that cannot be files", {{"CON", "x"}, {"sub/", ""}}},
        {"an encrypted entry", {{"TQAPPS.INI", "tiles", std::nullopt, 0, "secret"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCraftedArchive(archive, c.entries);
        EXPECT_EQ(Install(archive), L"(none)");
        EXPECT_FALSE(std::filesystem::exists(themes + L"\\Blue\\TQAPPS.INI"));
    }
}

TEST_F(ThemeArchiveInstall, AZipBombIsNotWritten) {
    // Claims 1000 bytes and inflates to 80 MiB, more than one file of a theme may hold; the
    // honest entry before it does not get installed either.
    const std::wstring archive = downloads + L"\\Bomb.tlx";
    // In a crafted entry the third value is the size it claims and the fourth the length it really
    // inflates to; std::nullopt in place of the third tells the true size.
    WriteCraftedArchive(archive,
                        {{"TQAPPS.INI", "tiles"}, {"wallpaper.bmp", "", uint64_t{1000}, uint64_t{80} << 20}});
    // Checks the test's own input: the archive has to be small on disk, so that its file size
    // gives no hint of the 80 MiB inside.
    ASSERT_LT(ReadBytes(archive).size(), size_t{1} << 20);

    EXPECT_EQ(Install(archive), L"(none)");
    EXPECT_EQ(Tree(themes), Paths{});

    // The same bomb telling its true size is refused as well.
    WriteCraftedArchive(archive, {{"wallpaper.bmp", "", std::nullopt, uint64_t{80} << 20}});
    EXPECT_FALSE(ExtractThemeArchive(archive, themes + L"\\Bomb").complete);
    EXPECT_EQ(Tree(themes), Paths{});
}

TEST_F(ThemeArchiveInstall, EntriesAreMeasuredByWhatTheyInflateTo) {
    // At most 1000 bytes in one entry, 2500 in all entries together and 3 entries. The cases stand
    // on both sides of each: 1000 and 1001 bytes, totals of 1000 + 1000 + 500 = 2500 and 2501, and
    // four entries of one byte, which break no limit but the count.
    const ArchiveLimits limits{1000, 2500, 3};
    // Makes varied text of an exact length: the numbers run 0, 919, 838 and so on, each followed
    // by a comma, and the last one is cut where the count is reached.
    auto bytes = [](size_t count) {
        std::string text;
        for (size_t i = 0; text.size() < count; ++i)
            text += std::to_string(i * 7919 % 1000) + ",";
        return text.substr(0, count);
    };
    struct Case {
        const char* what;
        std::vector<CraftedEntry> entries;
        bool installs;
    };
    const Case cases[] = {
        {"one entry at the limit", {{"a", bytes(1000)}}, true},
        {"one entry over the limit", {{"a", bytes(1001)}}, false},
        {"one entry over the limit that claims less", {{"a", bytes(1001), uint64_t{900}}}, false},
        {"an entry shorter than it claims", {{"a", bytes(500), uint64_t{510}}}, false},
        {"an entry longer than it claims", {{"a", bytes(500), uint64_t{490}}}, false},
        {"all entries within the total", {{"a", bytes(1000)}, {"b", bytes(1000)}, {"c", bytes(500)}}, true},
        {"all entries over the total", {{"a", bytes(1000)}, {"b", bytes(1000)}, {"c", bytes(501)}}, false},
        {"more entries than allowed", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, false},
        {"an encrypted entry", {{"a", "1"}, {"b", "2", std::nullopt, 0, "secret"}}, false},
    };
    const std::wstring archive = downloads + L"\\Sized.tlx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(themes + L"\\Sized");
        WriteCraftedArchive(archive, c.entries);

        themes::ExtractResult result = ExtractThemeArchive(archive, themes + L"\\Sized", limits);

        EXPECT_EQ(result.complete, c.installs);
        // A refused archive counts no files at all, even when the entries before the bad one were
        // good.
        EXPECT_EQ(result.filesInstalled, c.installs ? static_cast<int>(c.entries.size()) : 0);
        if (c.installs)
            EXPECT_EQ(ReadBytes(themes + L"\\Sized\\a"), c.entries[0].data);
        else
            EXPECT_EQ(Tree(themes), Paths{});
    }
}

TEST_F(ThemeArchiveInstall, AMissingArchiveInstallsNothing) {
    // "Missing" would do as a theme name, so the refusal comes from the absent file.
    EXPECT_EQ(Install(downloads + L"\\Missing.tlx"), L"(none)");
    EXPECT_EQ(Tree(themes), Paths{});
}

namespace {

// The child half of the next test: installs the archive the environment names into the folder it
// names, until it is ended.
TEST_CHILD(InstallArchive) {
    // Zeroed buffers stay empty strings when a variable isn't set.
    wchar_t archive[MAX_PATH] = {}, target[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TILESCAPE_TEST_ARCHIVE", archive, MAX_PATH);
    GetEnvironmentVariableW(L"TILESCAPE_TEST_TARGET", target, MAX_PATH);
    return ExtractThemeArchive(archive, target).complete ? 0 : 1;
}

} // namespace

// An install ended in the middle (the program killed, the machine off) leaves no half theme: the
// new theme folder appears whole, in one step, or not at all.
TEST_F(ThemeArchiveInstall, AnInstallEndedMidwayLeavesNoHalfTheme) {
    // With TQAPPS.INI the archive holds 401 files, enough to give the install a middle in which it
    // can be ended.
    constexpr int Files = 400;
    std::vector<CraftedEntry> entries{{"TQAPPS.INI", "[Theme]\r\n"}};
    for (int i = 0; i < Files; ++i)
        entries.push_back({"file" + std::to_string(i) + ".txt", std::string(2000, 'x')});
    const std::wstring archive = downloads + L"\\Many.tlx";
    WriteCraftedArchive(archive, entries);
    const std::wstring target = themes + L"\\Many";
    // A child process gets a copy of its parent's environment when it starts, so both variables
    // have to be set before ChildRun is made. Clearing them afterwards doesn't reach the child and
    // keeps them from later tests.
    SetEnvironmentVariableW(L"TILESCAPE_TEST_ARCHIVE", archive.c_str());
    SetEnvironmentVariableW(L"TILESCAPE_TEST_TARGET", target.c_str());
    testing_support::ChildRun child("InstallArchive");
    SetEnvironmentVariableW(L"TILESCAPE_TEST_ARCHIVE", nullptr);
    SetEnvironmentVariableW(L"TILESCAPE_TEST_TARGET", nullptr);
    ASSERT_TRUE(child.Started());
    // Ended the moment the theme's folder shows.
    while (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
           WaitForSingleObject(child.Process(), 0) == WAIT_TIMEOUT) {
    }
    // The loop also stops when the child has ended by itself, in which case there is nothing left
    // to end. TerminateProcess returns before the process is gone, so the wait below has to come
    // before the folder is looked at.
    TerminateProcess(child.Process(), 9);
    WaitForSingleObject(child.Process(), INFINITE);
    // No folder is a good outcome too. If there is one, it must list 400 + 1 files.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_EQ(Tree(target).size(), static_cast<std::size_t>(Files + 1)) << "a half theme was left";
    }
}
