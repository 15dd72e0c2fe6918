// The theme manager's work on files: which folders are themes, the information file, creating a
// theme from the template, the backup, and which commands a selection allows.
#include "themes/ThemeManagerFiles.h"

#include "FolderTree.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::TempFolder;
using themes::CreateThemeResult;

namespace {

// A themes folder (with trailing backslash, as the program holds it) and a template folder beside it.
struct ThemeFolders {
    TempFolder temp;
    std::wstring themes = temp.Path() + L"\\Themes\\";
    std::wstring templateFolder = temp.Path() + L"\\Template";

    ThemeFolders() {
        CreateDirectoryW(themes.c_str(), nullptr);
        CreateDirectoryW(templateFolder.c_str(), nullptr);
        for (const wchar_t* file : themes::TemplateFiles)
            testing_support::WriteBytes(templateFolder + L"\\" + file,
                                        "# template " + std::string(file, file + wcslen(file)) + "\r\n");
    }
    std::wstring Theme(const std::wstring& name, bool withTileList = true) const {
        std::wstring folder = themes + name;
        CreateDirectoryW(folder.c_str(), nullptr);
        if (withTileList)
            testing_support::WriteBytes(folder + L"\\TQAPPS.INI", "[x]\r\n");
        return folder;
    }
};

} // namespace

TEST(ThemeManagerFiles, ListsThemeFoldersSortedWithoutRegardToCase) {
    ThemeFolders folders;
    for (const wchar_t* name : {L"c", L"b", L"A", L"Mosa\u00efc"})
        folders.Theme(name);
    // The tile list under other spellings of its name (a theme made from the template has it as
    // TQApps.ini) counts as well.
    testing_support::WriteBytes(folders.Theme(L"lower", false) + L"\\tqapps.ini", "[x]\r\n");
    testing_support::WriteBytes(folders.Theme(L"Mixed", false) + L"\\TQApps.ini", "[x]\r\n");
    folders.Theme(L"No tile list", false);
    testing_support::WriteBytes(folders.themes + L"a file.ini", "x");
    EXPECT_EQ(themes::ListThemes(folders.themes),
              (std::vector<std::wstring>{L"A", L"b", L"c", L"lower", L"Mixed", L"Mosa\u00efc"}));
    EXPECT_TRUE(themes::ListThemes(folders.temp.Path() + L"\\Missing\\").empty());
}

TEST(ThemeManagerFiles, TheInformationFileIsWrittenAsTheProgramWritesItAndReadBack) {
    ThemeFolders folders;
    const std::wstring blue = folders.Theme(L"Blue");
    const std::wstring picture = folders.temp.Write(L"sky.bmp", "BM picture bytes");
    themes::ThemeInfo info{
        L"Blue", L"Ann", L"ann@example.org", L"December 13, 2001", L"example.org", L"Cool and calm",
        picture, true};

    ASSERT_TRUE(themes::WriteThemeInfo(blue, info));
    EXPECT_EQ(ReadBytes(blue + L"\\Theme.ini"), "# TILESCAPE Theme file\r\n# Written by Tilescape\r\n"
                                                "# DO NOT EDIT !\r\n\r\n[Theme Info]\r\nname = Blue\r\n"
                                                "author = Ann\r\nmail = ann@example.org\r\n"
                                                "date = December 13, 2001\r\nweb = example.org\r\n"
                                                "comment = Cool and calm\r\n\r\n[Wallpaper]\r\n"
                                                "wpbmp = sky.bmp\r\nTiled = 1\r\n");
    // The picture travels with the theme: the file names it, the theme folder holds it.
    EXPECT_EQ(ReadBytes(blue + L"\\sky.bmp"), "BM picture bytes");

    themes::ThemeInfo read = themes::ReadThemeInfo(blue);
    EXPECT_EQ(read.name, L"Blue");
    EXPECT_EQ(read.author, L"Ann");
    EXPECT_EQ(read.mail, L"ann@example.org");
    EXPECT_EQ(read.date, L"December 13, 2001");
    EXPECT_EQ(read.web, L"example.org");
    EXPECT_EQ(read.comment, L"Cool and calm");
    EXPECT_EQ(read.wallpaper, blue + L"\\sky.bmp");
    EXPECT_TRUE(read.tiled);

    // A picture already in the folder is left as it is.
    testing_support::WriteBytes(picture, "another picture");
    info.tiled = false;
    ASSERT_TRUE(themes::WriteThemeInfo(blue, info));
    EXPECT_EQ(ReadBytes(blue + L"\\sky.bmp"), "BM picture bytes");
    EXPECT_FALSE(themes::ReadThemeInfo(blue).tiled);

    // A theme folder that is gone: no file, and the caller hears of it.
    EXPECT_FALSE(themes::WriteThemeInfo(folders.themes + L"Gone", info));
}

TEST(ThemeManagerFiles, ANewThemeNameIsOneFolderDirectlyBelowTheThemes) {
    const std::wstring prompt = L"Enter your theme name";
    for (const wchar_t* good : {L"Blue", L"Mosa\u00efc", L"Blue.dark", L"My theme"})
        EXPECT_EQ(themes::NewThemeNameProblem(good, prompt), L"") << good;
    for (const wchar_t* bad : {L"", L"   ", L"Enter your theme name", L"..", L".", L"..\\x", L"a\\b", L"a/b",
                               L"C:x", L"con", L"nul.txt", L"x.", L" x", L"x ", L"a*b", L"a?b"})
        EXPECT_NE(themes::NewThemeNameProblem(bad, prompt), L"") << bad;
}

TEST(ThemeManagerFiles, CreatingATakesTheTemplateAndNeverHalfMakesATheme) {
    ThemeFolders folders;
    themes::ThemeInfo info;
    info.name = L"Red";
    info.author = L"Ann";

    EXPECT_EQ(themes::CreateThemeFromTemplate(folders.themes, L"Red", folders.templateFolder, info),
              CreateThemeResult::Created);
    for (const wchar_t* file : themes::TemplateFiles)
        EXPECT_EQ(ReadBytes(folders.themes + L"Red\\" + file),
                  ReadBytes(folders.templateFolder + L"\\" + file));
    EXPECT_EQ(themes::ReadThemeInfo(folders.themes + L"Red").author, L"Ann");
    EXPECT_EQ(themes::ListThemes(folders.themes), std::vector<std::wstring>{L"Red"});

    // A theme of that name exists: nothing in it changes.
    testing_support::WriteBytes(folders.themes + L"Red\\TQApps.ini", "mine");
    EXPECT_EQ(themes::CreateThemeFromTemplate(folders.themes, L"red", folders.templateFolder, info),
              CreateThemeResult::FolderExists);
    EXPECT_EQ(ReadBytes(folders.themes + L"Red\\TQApps.ini"), "mine");

    // Without the whole template nothing is made.
    DeleteFileW((folders.templateFolder + L"\\Taskbar.ini").c_str());
    EXPECT_EQ(themes::CreateThemeFromTemplate(folders.themes, L"Green", folders.templateFolder, info),
              CreateThemeResult::TemplateMissing);
    EXPECT_EQ(Tree(folders.themes).size(), Tree(folders.themes + L"Red").size() + 1);
    EXPECT_EQ(GetFileAttributesW((folders.themes + L"Green").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ThemeManagerFiles, TheBackupCopiesTheSettingsFilesThatExistAndNamesTheOneThatFailed) {
    ThemeFolders folders;
    const std::wstring blue = folders.Theme(L"Blue");
    testing_support::WriteBytes(blue + L"\\Taskbar.INI", "bar");
    testing_support::WriteBytes(blue + L"\\Theme.INI", "info");

    EXPECT_FALSE(themes::HasThemeBackup(blue));
    EXPECT_EQ(themes::BackupThemeFiles(blue), L"");
    EXPECT_EQ(ReadBytes(blue + L"\\TQAPPS.BAK"), "[x]\r\n");
    EXPECT_EQ(ReadBytes(blue + L"\\Taskbar.BAK"), "bar");
    EXPECT_EQ(ReadBytes(blue + L"\\THEME.BAK"), "info");
    EXPECT_EQ(GetFileAttributesW((blue + L"\\MODULES.BAK").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(themes::HasThemeBackup(blue));

    // A backup that cannot be written (a folder stands where the file goes) is named.
    DeleteFileW((blue + L"\\Taskbar.BAK").c_str());
    CreateDirectoryW((blue + L"\\Taskbar.BAK").c_str(), nullptr);
    EXPECT_EQ(themes::BackupThemeFiles(blue), blue + L"\\Taskbar.INI");
}

TEST(ThemeManagerFiles, OnlyTheCurrentThemeIsChangedAndOnlyAnotherOneDeleted) {
    struct Case {
        const wchar_t* selected;
        bool hasBackup;
        bool apply, restore, remove;
    } cases[] = {
        {L"Blue", true, true, true, false},
        {L"blue", false, true, false, false},
        {L"Red", true, false, false, true},
        {L"", true, false, false, false},
    };
    for (const Case& c : cases) {
        themes::ThemeCommands commands = themes::CommandsForSelection(c.selected, L"Blue", c.hasBackup);
        EXPECT_EQ(commands.apply, c.apply) << c.selected;
        EXPECT_EQ(commands.backup, c.apply) << c.selected;
        EXPECT_EQ(commands.exportTheme, c.apply) << c.selected;
        EXPECT_EQ(commands.snapshot, c.apply) << c.selected;
        EXPECT_EQ(commands.restore, c.restore) << c.selected;
        EXPECT_EQ(commands.remove, c.remove) << c.selected;
    }
}

TEST(ThemeManagerFiles, ANewThemeIsDatedInTheLocalesLongForm) {
    SYSTEMTIME day{};
    day.wYear = 2001;
    day.wMonth = 12;
    day.wDay = 13;
    EXPECT_EQ(themes::ThemeDateText(day, L"en-US"), L"December 13, 2001");
}
