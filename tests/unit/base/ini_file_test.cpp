// The settings reader: its matching rules, its view of a file that changes, text encodings and
// path expansion against the current theme folder.
#include "base/IniFile.h"
#include "base/SettingsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace base;
using testing_support::TempFolder;

namespace {

// The blanks, the letter case and the order of these lines are what the table in MatchingRules
// checks. notontop, for example, stands under both [Options] and [Last], so the value found shows
// where a search began. Keep that in mind when adding a line: a key placed earlier can become the
// first match for a row that expects a later one.
const char* const Sample = "# TILESCAPE Config File\r\n"
                           "; a comment\r\n"
                           "#commented = 9\r\n"
                           "current_skin = Default\r\n"
                           "\r\n"
                           "[Options]\r\n"
                           "notontop =0\r\n"
                           "HoverCol= 300,0,255\r\n"
                           "NoToolTips = 1\r\n"
                           "  alphaval = 77\r\n"
                           "HotKey = \r\n"
                           "equation = a=b = c\r\n"
                           " ;notcomment = 3\r\n"
                           "noequals\r\n"
                           "[Later]\r\n"
                           "onlylater = 5\r\n"
                           "dup = first\r\n"
                           "dup = second\r\n"
                           " [Indented]\r\n"
                           "indented = 6\r\n"
                           "[Spaced] \r\n"
                           "spaced = 7\r\n"
                           "[Last]\r\n"
                           "notontop = later\r\n";

} // namespace

// Each row is one read of the sample, and an empty expected value stands both for a key that is
// not found and for one without a value. Looking for onlylater from [Options] passes the [Later]
// header and gives 5, whereas notontop from [Missing] gives nothing although the key occurs twice:
// a named section has to be found before keys count.
TEST(ReadIniValue, MatchingRules) {
    TempFolder folder;
    std::wstring path = folder.Write(L"sample.ini", Sample);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"[Options]", L"notontop", L"0"},
        {L"[OPTIONS]", L"NotOnTop", L"0"},         // header and key in any letter case
        {L"[Options]", L"HoverCol", L"300,0,255"}, // no blank before "="
        {L"[Options]", L"alphaval", L"77"},        // the key is trimmed
        {L"[Options]", L"HotKey", L""},            // empty value
        {L"[Options]", L"equation", L"a=b = c"},   // a value may hold "="
        {L"[Options]", L";notcomment", L"3"},      // comments only in the first column
        {L"[Options]", L"onlylater", L"5"},        // the search runs past the next section
        {L"[Later]", L"notontop", L"later"},       // ... into any later section
        {L"[Later]", L"dup", L"first"},            // the first match wins
        {L"", L"dup", L"first"},
        {L"", L"current_skin", L"Default"}, // anywhere in the file
        {L"", L"notontop", L"0"},
        {L"", L"commented", L""},          // comment lines carry no key
        {L"[Indented]", L"indented", L""}, // a header must stand alone, no blanks
        {L"[Spaced]", L"spaced", L""},
        {L"[Missing]", L"notontop", L""},
        {L"[Options]", L"absent", L""},
        {L"[Options]", L"noequals", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniValue(path, c.section, c.key), c.expected) << c.section << " " << c.key;
}

TEST(ReadIniValue, MissingFileAndLineEndings) {
    TempFolder folder;
    EXPECT_EQ(ReadIniValue(folder.File(L"none.ini"), L"", L"a"), L"");
    EXPECT_EQ(ReadIniValue(folder.Path(), L"", L"a"), L""); // a folder is no file

    std::wstring unix = folder.Write(L"lf.ini", "[A]\nkey = lf\n");
    EXPECT_EQ(ReadIniValue(unix, L"[A]", L"key"), L"lf");
    // The last line has no line end, and its value must still come back whole.
    std::wstring last = folder.Write(L"noend.ini", "[A]\r\nkey = tail");
    EXPECT_EQ(ReadIniValue(last, L"[A]", L"key"), L"tail");
}

// Rewrites one path again and again and reads it after each change, so a reader that keeps a
// file's contents between calls must notice that they are out of date. "one" and "two" have the
// same length, which leaves the write time as the only outward sign of the first change.
TEST(ReadIniValue, SeesEveryChangeOfTheFile) {
    TempFolder folder;
    std::wstring path = folder.Write(L"change.ini", "[A]\r\nkey = one\r\n");
    ASSERT_EQ(ReadIniValue(path, L"[A]", L"key"), L"one");

    // Same size, later write time.
    FILETIME before{};
    {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // Taken before the rewrite, because the new time is reckoned from the old one.
        GetFileTime(file, nullptr, nullptr, &before);
        CloseHandle(file);
    }
    folder.Write(L"change.ini", "[A]\r\nkey = two\r\n");
    {
        // The time is set by hand since two writes in quick succession could carry times too close
        // to tell apart. The right to write attributes is enough for SetFileTime.
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // A FILETIME is two 32-bit halves; joining them into one 64-bit number lets the addition
        // carry from the low half into the high one. It counts steps of 100 nanoseconds, so
        // 20,000,000 of them make two seconds.
        ULARGE_INTEGER later{{before.dwLowDateTime, before.dwHighDateTime}};
        later.QuadPart += 20'000'000; // two seconds
        FILETIME when{later.LowPart, later.HighPart};
        SetFileTime(file, nullptr, nullptr, &when);
        CloseHandle(file);
    }
    EXPECT_EQ(ReadIniValue(path, L"[A]", L"key"), L"two");

    // Other size, same write time as before: a new size alone is enough.
    folder.Write(L"change.ini", "[A]\r\nkey = three\r\n");
    EXPECT_EQ(ReadIniValue(path, L"[A]", L"key"), L"three");

    // Once the file is gone, its last value must not live on in the reader.
    DeleteFileW(path.c_str());
    EXPECT_EQ(ReadIniValue(path, L"[A]", L"key"), L"");
}

TEST(ReadIniValue, DecodesUtf8AndTheAnsiCodePage) {
    TempFolder folder;
    // The bytes C3 A9 are é and E2 82 AC the euro sign, so a two-byte and a three-byte sequence
    // are both decoded.
    std::wstring utf8 = folder.Write(L"utf8.ini", "[F]\r\nFntName = Caf\xC3\xA9 \xE2\x82\xAC\r\n");
    EXPECT_EQ(ReadIniValue(utf8, L"[F]", L"FntName"), L"Caf\u00E9 \u20AC");

    std::wstring bom = folder.Write(L"bom.ini", "\xEF\xBB\xBF[F]\r\nkey = x\r\n");
    EXPECT_EQ(ReadIniValue(bom, L"[F]", L"key"), L"x"); // the header is still the first line

    // 0xE9 alone is not UTF-8: the file is read in the system code page.
    std::wstring ansi = folder.Write(L"ansi.ini", "[F]\r\nFntName = Caf\xE9\r\n");
    wchar_t expected[8] = {};
    // Windows itself converts the same four bytes, so the expectation follows the code page of the
    // machine that runs the test. The zeroed buffer is longer than the result and so ends the
    // string.
    MultiByteToWideChar(CP_ACP, 0, "Caf\xE9", 4, expected, 8);
    EXPECT_EQ(ReadIniValue(ansi, L"[F]", L"FntName"), expected);
}

// Notepad saves "Unicode" and "Unicode big endian" files with a byte-order mark.
TEST(ReadIniValue, DecodesUtf16WithItsByteOrderMark) {
    TempFolder folder;
    // U+1D11E does not fit in one UTF-16 unit and takes two in a wchar_t string on Windows. The
    // text also ends without a line end, so the read of "last" checks the final bytes of the file.
    const std::wstring text =
        L"# TILESCAPE Apps List\r\n[F]\r\nFntName = Caf\u00E9 \u20AC \U0001D11E\r\nlast = 1";
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    // Writes each unit in both byte orders: é, 00E9, becomes E9 00 in the little-endian text and
    // 00 E9 in the big-endian one. The braces append exactly two characters, so zero bytes are
    // kept and do not end the string.
    for (wchar_t c : text) {
        little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        big += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    for (const auto& [name, bytes] : {std::pair{L"le.ini", little}, std::pair{L"be.ini", big}}) {
        SCOPED_TRACE(testing::Message() << name);
        std::wstring path = folder.Write(name, bytes);
        EXPECT_EQ(ReadIniValue(path, L"[F]", L"FntName"), L"Caf\u00E9 \u20AC \U0001D11E");
        EXPECT_EQ(ReadIniValue(path, L"", L"last"), L"1");
    }
}

// A value turns into a full path only when a theme folder is passed and holds a file of that name.
// The other reads each lack one of these conditions and must return the text as it stands in the
// settings.
TEST(ReadIniValue, ExpandsNamesOfFilesInTheThemeFolder) {
    TempFolder folder;
    folder.Write(L"tile.bmp", "BM");
    CreateDirectoryW(folder.File(L"sub").c_str(), nullptr);
    std::wstring path = folder.Write(L"theme.ini", "[T]\r\npicture = tile.bmp\r\nmissing = none.bmp\r\n"
                                                   "folder = sub\r\nempty =\r\n");
    const std::wstring theme = folder.Path();
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"picture", theme), folder.File(L"tile.bmp"));
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"picture"), L"tile.bmp");
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"missing", theme), L"none.bmp");
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"folder", theme), L"sub");
    // Joined to the theme folder, an empty value would name the folder itself; it has to stay
    // empty.
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"empty", theme), L"");
    EXPECT_EQ(ReadIniValue(path, L"[T]", L"picture", L""), L"tile.bmp");
}

// Reads eight values one by one, then again while an IniReadBatch exists, and demands equal
// results. The singles are first checked against fixed expectations, so that both ways being wrong
// alike does not pass.
TEST(IniReadBatch, GivesTheSameValuesAsSingleReads) {
    TempFolder folder;
    folder.Write(L"tile.bmp", "BM");
    CreateDirectoryW(folder.File(L"sub").c_str(), nullptr);
    folder.Write(L"sub\\deep.bmp", "BM");
    std::wstring path = folder.Write(L"theme.ini", "[T]\r\n"
                                                   "a = tile.bmp\r\n"
                                                   "b = TILE.BMP\r\n"
                                                   "c = none.bmp\r\n"
                                                   "d = sub\\deep.bmp\r\n"
                                                   "e = sub\r\n"
                                                   "f = tile.bmp.\r\n"
                                                   "g = C:\\windows\\win.ini\r\n"
                                                   "h = sub\\none.bmp\r\n");
    const std::wstring theme = folder.Path();
    const wchar_t* keys[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"};
    std::wstring single[8];
    for (int i = 0; i < 8; ++i)
        single[i] = ReadIniValue(path, L"[T]", keys[i], theme);
    EXPECT_EQ(single[0], folder.File(L"tile.bmp"));
    // The path keeps the spelling of the settings, not that of the file on disk, because Windows
    // finds the file in either letter case.
    EXPECT_EQ(single[1], folder.File(L"TILE.BMP"));
    EXPECT_EQ(single[2], L"none.bmp");
    EXPECT_EQ(single[3], folder.File(L"sub\\deep.bmp"));
    EXPECT_EQ(single[4], L"sub");
    // The value before this one, "tile.bmp.", has no fixed expectation; for it the test asks only
    // that the batch agrees with the single read.
    EXPECT_EQ(single[6], L"C:\\windows\\win.ini");
    EXPECT_EQ(single[7], L"sub\\none.bmp");
    {
        // ReadIniValue is not handed the batch; the object works just by being alive, so the reads
        // must stay inside this block.
        IniReadBatch batch;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ReadIniValue(path, L"[T]", keys[i], theme), single[i]) << keys[i];
    }
}

// Within one batch, the values are read, the files are saved through SettingsFile, and the values
// are read again. The batch must not go on giving answers from before the save.
TEST(IniReadBatch, SeesWhatOurOwnWriterSaves) {
    TempFolder folder;
    const std::wstring theme = folder.Path();
    std::wstring path = folder.Write(L"theme.ini", "[T]\r\nkey = old\r\npicture = new.bmp\r\n");
    {
        IniReadBatch batch;
        ASSERT_EQ(ReadIniValue(path, L"[T]", L"key"), L"old");
        // new.bmp does not exist yet, so the name comes back unexpanded. This read also gives the
        // batch the chance to remember that the file is absent.
        ASSERT_EQ(ReadIniValue(path, L"[T]", L"picture", theme), L"new.bmp");

        SettingsFile picture(L"not a picture, but a file of that name");
        // Only the existence of the file matters here, since expansion looks for a file of that
        // name and not for a picture.
        picture.Save(folder.File(L"new.bmp"));
        SettingsFile file(L"T");
        file.Line(L"[T]");
        file.Key(L"key", L"saved");
        file.Key(L"picture", L"new.bmp");
        file.Save(path);

        EXPECT_EQ(ReadIniValue(path, L"[T]", L"key"), L"saved");
        // The settings hold the same text as before, new.bmp; the answer differs only because the
        // file now exists. Both the contents of the settings and the knowledge of which files
        // exist must therefore be renewed after a save.
        EXPECT_EQ(ReadIniValue(path, L"[T]", L"picture", theme), folder.File(L"new.bmp"));
    }
}
