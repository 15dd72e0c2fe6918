// Per-width copies and backups of a theme's settings files, in temporary theme folders.
#include "themes/ThemeFolderSteps.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "support/TempFolder.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

using namespace base;
using namespace desktop;
using namespace themes;
using testing_support::TempFolder;

namespace {

// Every file of the folder by its name as listed, with its bytes.
std::map<std::wstring, std::string> FolderContents(const TempFolder& folder) {
    std::map<std::wstring, std::string> contents;
    WIN32_FIND_DATAW found{};
    base::UniqueFind search(FindFirstFileW((folder.Path() + L"\\*").c_str(), &found));
    if (!search)
        return contents;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            contents[found.cFileName] = folder.Read(found.cFileName);
    } while (FindNextFileW(search.get(), &found));
    return contents;
}

// A settings file as the program writes it: a comment head, CR LF after each line.
std::string Whole(const std::string& title) {
    return "# " + title + "\r\n";
}

} // namespace

TEST(ThemePerWidthCopies, TheWidthsCopiesReplaceTheMainFilesAndNothingElseMoves) {
    TempFolder theme;
    theme.Write(L"TQAPPS.INI", Whole("apps as last saved"));
    theme.Write(L"TQAPPS.1024", Whole("apps at 1024"));
    theme.Write(L"TQAPPS.800", Whole("apps at 800"));
    theme.Write(L"TQPLUG.INI", Whole("plug-ins as last saved")); // no copy for 1024
    theme.Write(L"TASKBAR.1024", Whole("taskbar at 1024"));      // no main file yet
    theme.Write(L"MODULES.INI", Whole("modules as last saved"));
    theme.Write(L"modules.1024", Whole("modules at 1024")); // names compare without letter case
    theme.Write(L"TQDEF.INI", Whole("defaults"));
    theme.Write(L"TQDEF.1024", Whole("defaults have no per-width copy"));
    theme.Write(L"TQAPPS.01024", Whole("a width is written without leading zeros"));

    ApplyPerWidthCopies(theme.Path(), 1024);

    std::map<std::wstring, std::string> contents = FolderContents(theme);
    std::map<std::wstring, std::string> expected = {
        {L"TQAPPS.INI", Whole("apps at 1024")},
        {L"TQAPPS.1024", Whole("apps at 1024")},
        {L"TQAPPS.800", Whole("apps at 800")},
        {L"TQPLUG.INI", Whole("plug-ins as last saved")},
        {L"TASKBAR.1024", Whole("taskbar at 1024")},
        {L"TASKBAR.INI", Whole("taskbar at 1024")},
        {L"MODULES.INI", Whole("modules at 1024")},
        {L"modules.1024", Whole("modules at 1024")},
        {L"TQDEF.INI", Whole("defaults")},
        {L"TQDEF.1024", Whole("defaults have no per-width copy")},
        {L"TQAPPS.01024", Whole("a width is written without leading zeros")},
    };
    EXPECT_EQ(contents, expected);
}

TEST(ThemePerWidthCopies, AnUnreadableCopyLeavesItsFileAndTheOthersStillApply) {
    TempFolder theme;
    theme.Write(L"TQAPPS.INI", Whole("apps as last saved"));
    theme.Write(L"TQAPPS.1280", Whole("apps at 1280"));
    theme.Write(L"TQPLUG.INI", Whole("plug-ins as last saved"));
    theme.Write(L"TQPLUG.1280", Whole("plug-ins at 1280"));
    // Another program holds the width's tile list open and shares it with nobody.
    base::UniqueFile locked(CreateFileW(theme.File(L"TQAPPS.1280").c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(locked);

    ApplyPerWidthCopies(theme.Path(), 1280);

    EXPECT_EQ(theme.Read(L"TQAPPS.INI"), Whole("apps as last saved"));
    EXPECT_EQ(theme.Read(L"TQPLUG.INI"), Whole("plug-ins at 1280"));
    locked.reset();
    std::map<std::wstring, std::string> contents = FolderContents(theme);
    EXPECT_EQ(contents.size(), 4u) << "no half-written file stays behind";
}

// A quit killed while it copied the files leaves a width's copy empty or cut short; the theme's
// files stay as they are rather than losing every tile.
TEST(ThemePerWidthCopies, ACopyThatIsNotWholeLeavesTheMainFile) {
    const std::string tiles = "# TILESCAPE Apps List\r\n# Written by Tilescape\r\n# DO NOT EDIT !\r\n\r\n"
                              "[MainBtn]\r\ncaption = Tilescape\r\n[App0]\r\nnumbtn = 0\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"cut in the middle of a line", tiles.substr(0, tiles.size() / 3)},
        {"cut to its first bytes", tiles.substr(0, 5)},
        {"zeros where the rest should be", tiles.substr(0, 40) + std::string(60, '\0') + "\r\n"},
        {"only zeros", std::string(200, '\0')},
        {"blank lines", "\r\n\r\n"},
        {"not a settings file", "MZ\x90\0\x03 binary\r\n"},
    };
    for (const auto& copy : damaged) {
        SCOPED_TRACE(copy.what);
        TempFolder theme;
        for (const wchar_t* base : {L"TQAPPS", L"TQPLUG", L"TASKBAR", L"MODULES"}) {
            theme.Write(std::wstring(base) + L".INI", tiles);
            theme.Write(std::wstring(base) + L".1024", copy.bytes);
        }
        ApplyPerWidthCopies(theme.Path(), 1024);
        for (const wchar_t* base : {L"TQAPPS", L"TQPLUG", L"TASKBAR", L"MODULES"})
            EXPECT_EQ(theme.Read(std::wstring(base) + L".INI"), tiles);
    }
}

TEST(IsWholeSettingsText, WholeFilesInEveryEncodingTheReaderTakes) {
    EXPECT_TRUE(IsWholeSettingsText("# TILESCAPE Apps List\r\n"));
    EXPECT_TRUE(IsWholeSettingsText("[Theme]\r\nclosegrp = 1\n"));
    EXPECT_TRUE(IsWholeSettingsText("; notes\r"));
    EXPECT_TRUE(IsWholeSettingsText("\xEF\xBB\xBF# Apps\r\n"));
    EXPECT_TRUE(IsWholeSettingsText(std::string("\xFF\xFE#\0 \0A\0\r\0\n\0", 12)));
    EXPECT_FALSE(IsWholeSettingsText(std::string("\xFF\xFE#\0 \0A\0\r\0\n", 11))); // cut inside a unit
    EXPECT_FALSE(IsWholeSettingsText("# TILESCAPE Apps List\r\nname = Bl"));
    EXPECT_FALSE(IsWholeSettingsText("closegrp = 1\r\n"));
}

TEST(ThemePerWidthCopies, TheSettingsReaderSeesTheCopiedFileInTheSameLoad) {
    TempFolder theme;
    // Same size, so only the reader being told tells the files apart.
    theme.Write(L"TQAPPS.INI", "[Theme]\r\nname = AAAA\r\n");
    theme.Write(L"TQAPPS.1024", "[Theme]\r\nname = BBBB\r\n");
    const std::wstring tiles = theme.File(L"TQAPPS.INI");
    IniReadBatch load;
    EXPECT_EQ(ReadIniValue(tiles, L"[Theme]", L"name"), L"AAAA");
    ApplyPerWidthCopies(theme.Path(), 1024);
    EXPECT_EQ(ReadIniValue(tiles, L"[Theme]", L"name"), L"BBBB");
}

TEST(ThemeBackups, EveryBackupReplacesItsFileUnderTheFilesOwnName) {
    TempFolder theme;
    // The settings files under the names the program writes them with, the backups in lower case.
    const std::pair<const wchar_t*, const wchar_t*> files[] = {
        {L"TQAPPS.INI", L"tqapps.bak"},   {L"TASKBAR.INI", L"taskbar.bak"},
        {L"TQDEF.INI", L"tqdef.bak"},     {L"TQPLUG.INI", L"tqplug.bak"},
        {L"MODULES.INI", L"modules.bak"}, {L"TLXStart.ini", L"tlxstart.bak"},
        {L"TaskIco.ini", L"taskico.bak"},
    };
    std::map<std::wstring, std::string> expected;
    for (const auto& [file, backup] : files) {
        theme.Write(file, "current");
        std::string saved = "backup of " + std::string(backup, backup + wcslen(backup));
        theme.Write(backup, saved);
        expected[file] = saved;
        expected[backup] = saved;
    }
    theme.Write(L"theme.ini", "theme information");
    theme.Write(L"theme.bak", "no backup is restored over theme.ini");
    theme.Write(L"TQAPPS.1024", "per-width copies are not touched");
    expected[L"theme.ini"] = "theme information";
    expected[L"theme.bak"] = "no backup is restored over theme.ini";
    expected[L"TQAPPS.1024"] = "per-width copies are not touched";

    RestoreThemeBackups(theme.Path());

    EXPECT_EQ(FolderContents(theme), expected);
}

TEST(ThemeBackups, OnlyTheFilesWithABackupChange) {
    TempFolder theme;
    theme.Write(L"TQAPPS.INI", "tiles as saved");
    theme.Write(L"tqapps.bak", "tiles backed up");
    theme.Write(L"TASKBAR.INI", "taskbar as saved");
    theme.Write(L"TQDEF.INI", "defaults as saved");

    RestoreThemeBackups(theme.Path());

    std::map<std::wstring, std::string> expected = {
        {L"TQAPPS.INI", "tiles backed up"},
        {L"tqapps.bak", "tiles backed up"},
        {L"TASKBAR.INI", "taskbar as saved"},
        {L"TQDEF.INI", "defaults as saved"},
    };
    EXPECT_EQ(FolderContents(theme), expected);

    // A backup whose file was deleted brings the file back.
    TempFolder bare;
    bare.Write(L"tlxstart.bak", "menus backed up");
    RestoreThemeBackups(bare.Path());
    EXPECT_EQ(bare.Read(L"tlxstart.ini"), "menus backed up");
}
