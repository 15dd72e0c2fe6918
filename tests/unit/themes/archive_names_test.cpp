// Names that come with an archive: the theme name from its file name, and each entry's file name.
#include "themes/ArchiveNames.h"

#include <gtest/gtest.h>

using themes::EntryFileName;
using themes::ThemeNameForArchive;

// current_skin names one folder directly below the themes folder, never a path to another place.
TEST(ArchiveNames, ThemeNameIsOneFolderBelowTheThemesFolder) {
    struct Case {
        const wchar_t* name;
        bool valid;
    };
    const Case cases[] = {
        {L"Default", true},
        {L"Blue dark", true},
        {L"Blue.dark", true},
        {L"Th\u00E8me", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"..\\..\\Windows", false},
        {L"../Themes/Default", false},
        {L"Default\\..\\Default", false},
        {L"Default/pics", false},
        {L"\\Windows", false},
        {L"\\\\server\\share", false},
        {L"C:\\Windows", false},
        {L"C:", false},
        {L"Default:stream", false},
        {L"Default.", false}, // Windows would open "Default" under this name
        {L"NUL", false},
        {L"Blue*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(themes::IsThemeName(c.name), c.valid) << c.name;
}

TEST(ArchiveNames, ThemeNameFromTheArchiveFileName) {
    struct Case {
        const wchar_t* path;
        const wchar_t* theme;
    };
    const Case cases[] = {
        {L"C:\\Downloads\\Blue.tlx", L"Blue"},
        {L"Blue.dark.tlx", L"Blue"},
        {L"C:\\Downloads\\Blue_tlx.zip", L"Blue"},
        {L"BLUE_TLX.ZIP", L"BLUE"},
        {L"Blue.dark_tlx.zip", L"Blue"},
        {L"C:/Downloads/Blue.tlx", L"Blue"},
        {L"Blue", L"Blue"},         // no dot at all: the whole name, never the themes folder itself
        {L"x_tlxx.zip", L"x_tlxx"}, // "_tlx" only counts right before a three-letter extension
        {L"C:\\d.x\\Blue.tlx", L"Blue"},
        // Names that would not be one folder below the themes folder.
        {L".tlx", L""},
        {L"_tlx.zip", L""},
        {L"..tlx", L""},
        {L"C:\\Downloads\\", L""},
        {L"CON.tlx", L""},
        {L"nul.dark.tlx", L""},
        {L"lpt1_tlx.zip", L""},
        {L"Com9.tlx", L""},
        {L"Blue .tlx", L""},
        {L"Bl*ue.tlx", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemeNameForArchive(c.path), c.theme) << testing::PrintToString(std::wstring(c.path));
}

TEST(ArchiveNames, EntriesKeepOnlyTheirBareFileName) {
    struct Case {
        const char* stored;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"TQAPPS.INI", L"TQAPPS.INI"},
        {"Blue/pics/logo.bmp", L"logo.bmp"},
        {"..\\evil.txt", L"evil.txt"},
        {"../evil.txt", L"evil.txt"},
        {"../../../../Windows/evil.dll", L"evil.dll"},
        {"C:\\x", L"x"},
        {"/etc/evil", L"evil"},
        {"\\\\server\\share\\evil", L"evil"},
        {"\xC3\x9C"
         "ber.ini",
         L"\u00DCber.ini"},
        // Nothing to write, or not a file Windows would keep inside the folder.
        {"Blue/", L""},
        {"", L""},
        {"..", L""},
        {"sub/.", L""},
        {"C:x", L""},
        {"pic.bmp:stream", L""},
        {"CON", L""},
        {"con.txt", L""},
        {"AUX .ini", L""},
        {"sub/COM1.ini", L""},
        {"LPT9", L""},
        {"trailing.", L""},
        {"a\x01"
         "b",
         L""},
        {"wild*.ini", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryFileName(c.stored, false), c.name) << c.stored;
}

TEST(ArchiveNames, AnEntryMarkedUtf8MustBeUtf8) {
    EXPECT_EQ(EntryFileName("\xC3\x9C"
                            "ber.ini",
                            true),
              L"\u00DCber.ini");
    EXPECT_EQ(EntryFileName("\xFF"
                            "ber.ini",
                            true),
              L"");
    // Without the mark, bytes that are not UTF-8 are read in the OEM code page and still make a name.
    EXPECT_FALSE(EntryFileName("\x81"
                               "ber.ini",
                               false)
                     .empty());
}

TEST(DroppedFiles, ArchivesAreKnownByTheirExtension) {
    struct Case {
        const wchar_t* path;
        themes::DroppedArchive kind;
    } cases[] = {
        {L"C:\\Downloads\\Blue.ZIP", themes::DroppedArchive::Zip},
        {L"C:\\Downloads\\Blue.tlx", themes::DroppedArchive::Tlx},
        {L"C:\\Downloads\\Blue.zip.tlx", themes::DroppedArchive::Tlx},
        {L"C:\\my.tlx.files\\picture.bmp", themes::DroppedArchive::None}, // a folder's dot is no extension
        {L"C:\\x.zip stuff\\report", themes::DroppedArchive::None},
        {L"C:\\Downloads\\notes.txt", themes::DroppedArchive::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(themes::ClassifyDroppedFile(c.path), c.kind) << c.path;

    EXPECT_EQ(themes::WithExtension(L"C:\\a.b\\Blue.tlx", L".zip"), L"C:\\a.b\\Blue.zip");
    EXPECT_EQ(themes::WithExtension(L"C:\\a.b\\Blue", L".zip"), L"C:\\a.b\\Blue.zip");
    EXPECT_EQ(themes::WithExtension(L"C:\\Blue.dark.zip", L".TlX"), L"C:\\Blue.dark.TlX");
}

TEST(ArchiveNames, AReplacedThemeIsKeptUnderAFolderNameOfItsOwn) {
    SYSTEMTIME at{};
    at.wYear = 2026;
    at.wMonth = 12;
    at.wDay = 8;
    at.wHour = 3;
    at.wMinute = 5;
    at.wSecond = 9;
    const std::wstring kept = themes::ReplacedThemeFolderName(L"Blue", at);
    EXPECT_EQ(kept, L"Blue (replaced 2026-12-08 03.05.09)");
    EXPECT_TRUE(themes::IsThemeName(kept));
}
