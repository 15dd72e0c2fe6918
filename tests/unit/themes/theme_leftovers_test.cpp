// What an install or a save killed half way leaves in the themes folder, and the clean-up at the
// next start that removes exactly that.
#include "FolderTree.h"
#include "support/TempFolder.h"
#include "themes/ThemeArchive.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// A process id no process has: ids are multiples of four.
constexpr unsigned long GoneProcess = 4294967293ul;

} // namespace

TEST(StagingFolderName, ReadsBackOnlyTheNamesAnInstallGives) {
    const std::wstring made = themes::StagingFolderName(L"Blue.dark", 1234, 7);
    EXPECT_EQ(made, L"Blue.dark.installing-1234-7");
    const auto parsed = themes::ParseStagingFolderName(made);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->theme, L"Blue.dark");
    EXPECT_EQ(parsed->processId, 1234u);

    for (const wchar_t* other :
         {L"Blue", L"Blue.installing", L"Blue.installing-", L"Blue.installing-12", L"Blue.installing-12-",
          L"Blue.installing--3", L"Blue.installing-1x-0", L".installing-12-0",
          L"Blue.installing-99999999999-0", L"Blue.installing-12-0 copy", L"CON.installing-12-0"})
        EXPECT_FALSE(themes::ParseStagingFolderName(other)) << other;
}

TEST(ThemeLeftovers, RemovesWhatKilledInstallsAndSavesLeftAndNothingElse) {
    TempFolder themes;
    const std::wstring root = themes.Path() + L"\\";
    auto folder = [&](const std::wstring& name) { CreateDirectoryW((root + name).c_str(), nullptr); };
    auto file = [&](const std::wstring& name) { WriteBytes(root + name, "x\r\n"); };
    const std::wstring gone = std::to_wstring(GoneProcess);
    const std::wstring running = std::to_wstring(GetCurrentProcessId());

    // An install killed while it inflated: the staging folder with some files, no theme folder.
    folder(L"Blue.installing-" + gone + L"-0");
    file(L"Blue.installing-" + gone + L"-0\\TQAPPS.INI");
    file(L"Blue.installing-" + gone + L"-0\\logo.bmp");
    // Killed right after making the theme folder: empty staging, empty theme folder.
    folder(L"Green");
    folder(L"Green.installing-" + gone + L"-1");
    // Killed while moving files over an existing theme: the theme keeps what reached it.
    folder(L"Red");
    file(L"Red\\TQAPPS.INI");
    folder(L"Red.installing-" + gone + L"-0");
    file(L"Red.installing-" + gone + L"-0\\logo.bmp");
    // The theme named in the settings stays, even empty.
    folder(L"Current");
    folder(L"Current.installing-" + gone + L"-0");
    // An install that is still going on in a running program.
    folder(L"Busy.installing-" + running + L"-0");
    file(L"Busy.installing-" + running + L"-0\\TQAPPS.INI");
    // A staging folder with something an install never writes there.
    folder(L"Odd.installing-" + gone + L"-0");
    folder(L"Odd.installing-" + gone + L"-0\\sub");
    // Saves killed before the replace, in a theme folder and a subfolder of it.
    folder(L"Default");
    folder(L"Default\\pics");
    file(L"Default\\TQAPPS.INI");
    file(L"Default\\TQAPPS.INI.tlxnew");
    file(L"Default\\TQAPPS.1024.TLXNEW");
    file(L"Default\\pics\\wall.jpg.1024.tlxnew");
    file(L"Default\\pics\\wall.jpg");
    // Names that only look alike.
    file(L"Default\\notes.tlxnew.txt");
    file(L"Default\\.tlxnewer");
    folder(L"Default\\old.tlxnew");
    folder(L"Empty");
    folder(L"Empty.installed-" + gone + L"-0");
    file(L"Loose.INI.tlxnew"); // beside the theme folders, where no save writes

    themes::RemoveLeftovers(root, L"current");

    const std::vector<std::wstring> expected = {
        L"Busy.installing-" + running + L"-0",
        L"Busy.installing-" + running + L"-0\\TQAPPS.INI",
        L"Current",
        L"Default",
        L"Default\\.tlxnewer",
        L"Default\\TQAPPS.INI",
        L"Default\\notes.tlxnew.txt",
        L"Default\\old.tlxnew",
        L"Default\\pics",
        L"Default\\pics\\wall.jpg",
        L"Empty",
        L"Empty.installed-" + gone + L"-0",
        L"Loose.INI.tlxnew",
        L"Odd.installing-" + gone + L"-0",
        L"Odd.installing-" + gone + L"-0\\sub",
        L"Red",
        L"Red\\TQAPPS.INI",
    };
    EXPECT_EQ(Tree(themes.Path()), expected);
}
