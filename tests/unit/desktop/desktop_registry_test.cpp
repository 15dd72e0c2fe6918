// The theme file type, font face names and shortcuts, in the test's own Wine prefix.
#include "desktop/Fonts.h"
#include "desktop/ShellLink.h"
#include "desktop/SpecialFolders.h"
#include "desktop/ThemeFileType.h"

#include "desktop_test_support.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shobjidl.h>

using namespace base;
using namespace desktop;
using namespace desktop_test;

namespace {

// Registers a file type, reads font face names and makes shortcuts through the real registry and
// file system, then looks at what was left behind. The helpers in the unnamed namespace read
// registry keys and link files back with Win32 and COM calls of their own, so that the result is
// not judged by the code under test. The registry tests use an extension and a type name that
// belong to these tests alone. The font parsers are also fed byte strings built by hand, which
// reach cases that a real font file would not show.
constexpr wchar_t kExtension[] = L".tlxtest";
constexpr wchar_t kTypeName[] = L"Tilescape.TestThemeFile";

// The null value name asks for the key's default value. A key that is not there, a value that is
// not a string and a text too long for the buffer all come back as "<missing>", so a comparison
// fails with a readable message.
std::wstring DefaultValue(HKEY root, const std::wstring& path) {
    wchar_t text[1024] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return text;
}

// Every failure to open the key counts as absent, whatever the error code was.
bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    RegCloseKey(raw);
    return true;
}

void CreateKey(HKEY root, const std::wstring& path) {
    HKEY raw = nullptr;
    // Creates missing parent keys on the way and opens the key if it is already there. On failure
    // raw stays null and there is nothing to close.
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr);
    if (raw)
        RegCloseKey(raw);
}

struct LinkFacts {
    std::wstring target, description;
};

// If a step fails, the strings stay empty and the caller's comparison fails. Both interfaces are
// released before CoUninitialize, since COM objects must not be used after it.
LinkFacts ReadLink(const std::wstring& path) {
    LinkFacts facts;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
                wchar_t text[MAX_PATH] = {};
                link->GetPath(text, MAX_PATH, nullptr, 0);
                facts.target = text;
                // The buffer still holds the target path. Without this reset, a failed
                // GetDescription would hand that path back as the description.
                text[0] = 0;
                link->GetDescription(text, MAX_PATH);
                facts.description = text;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return facts;
}

// A real font under a face name of its own (tests/TestData.cmake).
std::wstring TestFont() {
    return TestData(L"test_font.ttf");
}

} // namespace

TEST(RegisterThemeFileType, WritesTheTypeAndUnregisterRemovesEverything) {
    const std::wstring program = L"C:\\Program Files\\Tilescape\\Tilescape.exe";
    ASSERT_TRUE(RegisterThemeFileType(kExtension, kTypeName, L"Test Theme File", L"install", program));
    std::wstring type = kTypeName;
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kExtension), type);
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, type), L"Test Theme File");
    // The number after the comma is the index of the icon in the program file: 0 is the first one.
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, type + L"\\DefaultIcon"), program + L",0");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, type + L"\\Shell\\install"), L"&Open");
    // Both pairs of quotes matter: the program path holds a space, and so may the path that the
    // shell puts in place of %1.
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, type + L"\\Shell\\install\\Command"),
              L"\"C:\\Program Files\\Tilescape\\Tilescape.exe\" \"%1\"");

    // What the shell and the user may have added on their own.
    CreateKey(HKEY_CLASSES_ROOT, L"Applications\\Tilescape.exe\\shell\\open");
    // Gives the extension's FileExts key a subkey. RegDeleteKeyW refuses a key that has subkeys,
    // so removing it takes more than one plain delete.
    CreateKey(HKEY_CURRENT_USER,
              std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\") +
                  kExtension + L"\\OpenWithList");
    UnregisterThemeFileType(kExtension, kTypeName, program);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kExtension));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, type));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Applications\\Tilescape.exe"));
    // Only the program's own key may go: its parent is shared with the other programs on the
    // system.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"Applications"));
    EXPECT_FALSE(KeyExists(
        HKEY_CURRENT_USER,
        std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\") + kExtension));
    // Nothing left to remove is no error either.
    UnregisterThemeFileType(kExtension, kTypeName, program);
}

TEST(RegisterThemeFileType, ReportsARootItCannotWriteTo) {
    // A root key deleted under its open handle refuses every new subkey, as a protected hive does.
    const wchar_t* path = L"Software\\TilescapeVanishedRoot";
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    // Owns the handle until the test ends. It has to stay open past the deletion below, because
    // the test needs a root that is still a handle but no longer a usable key.
    base::UniqueKey root(raw);
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    // RegisterFileTypeIn takes the root as a parameter, which lets the test hand it one that
    // fails.
    EXPECT_FALSE(RegisterFileTypeIn(root.get(), kExtension, kTypeName, L"d", L"install", L"C:\\t.exe"));
    // The failed call must not have brought the deleted key back.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
}

TEST(ShowAdminRightsRequired, ShowsTheErrorText) {
    // Must exist before the call below: its thread looks for a dialog titled "Error" and presses
    // OK while this thread is busy showing it.
    DialogAnswerer user(L"Error", IDOK);
    ShowAdminRightsRequired();
    // Answered joins the watching thread, so the text read afterwards is complete.
    ASSERT_TRUE(user.Answered());
    EXPECT_NE(user.Text().find(L"Sorry but you must have admin rights to run Tilescape."),
              std::wstring::npos);
}

TEST(GetFontFaceName, ReadsTheFaceOfARealFont) {
    // The resource file is written beside the font: work on a copy in a folder of our own.
    ScratchFolder folder;
    std::wstring copy = folder / L"theme font.ttf";
    ASSERT_TRUE(CopyFileW(TestFont().c_str(), copy.c_str(), FALSE));
    EXPECT_EQ(GetFontFaceName(copy), L"Tilescape Test Sans");
    // The resource file made to find the name must be gone again after the call.
    EXPECT_FALSE(FileExists(folder / L"theme font.fot"));
    EXPECT_EQ(GetFontFaceName(folder / L"missing.ttf"), L"");
    WriteBytes(folder / L"fake.ttf", "not a font");
    EXPECT_EQ(GetFontFaceName(folder / L"fake.ttf"), L"");
}

TEST(FaceNameFromFontResource, TextAfterTheMarkerUpToZero) {
    auto face = [](const std::string& bytes) {
        return FaceNameFromFontResource({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    };
    // The length is given because the literal holds a zero, where a plain conversion would stop: 3
    // bytes before the marker, 8 for the marker, 11 for the name, the zero and 4 for "rest" make
    // 27.
    EXPECT_EQ(face(std::string("\x01\x02 FONTRES:Comic Theme\0rest", 27)), L"Comic Theme");
    // With no closing zero, the name runs to the end of the bytes and no further.
    EXPECT_EQ(face("FONTRES:Unterminated"), L"Unterminated");
    EXPECT_EQ(face("no marker here"), L"");
    EXPECT_EQ(face(""), L"");
}

TEST(IsUsableFaceName, WhatWineWritesWhenItCannotNameTheFaceIsNone) {
    for (const wchar_t* face : {L"Tilescape Test Sans", L"Arial", L"MS Sans Serif"})
        EXPECT_TRUE(IsUsableFaceName(face)) << face;
    // Empty or blank names, question marks and control characters each rule a name out.
    // PrintToString escapes the line break and the tab, so a failure stays readable.
    for (const wchar_t* face : {L"", L"??", L"Font ?", L" \n", L"   ", L"Bad\tName"})
        EXPECT_FALSE(IsUsableFaceName(face)) << testing::PrintToString(std::wstring(face));
}

TEST(FamilyNameFromNameTable, PrefersEnglishWindowsNamesAndChecksBounds) {
    // Three family-name records: Macintosh (ignored), Windows French, Windows English.
    auto table = [](uint16_t stringOffsetShift) {
        std::string bytes;
        // Font files store their numbers with the high byte first.
        auto word = [&bytes](uint16_t v) {
            bytes += static_cast<char>(v >> 8);
            bytes += static_cast<char>(v & 0xFF);
        };
        word(0);
        word(3);
        // Where the strings start: 6 bytes of header and three records of 12 bytes, which is 42.
        word(6 + 3 * 12);
        // Each record holds platform, encoding, language, name kind (1 is the family), length in
        // bytes and offset from the start of the strings. Language 0x409 is US English, 0x40C
        // French.
        const uint16_t records[3][6] = {{1, 0, 0, 1, 4, 0}, {3, 1, 0x40C, 1, 4, 4}, {3, 1, 0x409, 1, 6, 8}};
        for (const auto& r : records)
            for (int i = 0; i < 6; ++i)
                word(i == 5 ? static_cast<uint16_t>(r[i] + stringOffsetShift) : r[i]);
        bytes += "Mac!";
        // Windows names are UTF-16 with the high byte first. "Fr" takes bytes 46 to 49 of the
        // table and "Til" bytes 50 to 55, so a cut at 50 loses exactly the English name.
        bytes += std::string("\0F\0r", 4);
        bytes += std::string("\0T\0i\0l", 6);
        return bytes;
    };
    auto family = [](const std::string& bytes) {
        return FamilyNameFromNameTable({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    };
    EXPECT_EQ(family(table(0)), L"Til");
    EXPECT_EQ(family(table(0).substr(0, 50)), L"Fr"); // the English string is cut off
    EXPECT_EQ(family(table(100)), L"");               // every string points past the end
    // 20 bytes hold the header and the first record, which ends at 18, but only 2 bytes of the
    // second.
    EXPECT_EQ(family(table(0).substr(0, 20)), L"");   // records cut off
}

TEST(CreateShellLink, SavesTargetAndDescription) {
    ScratchFolder folder;
    std::wstring notepad = GetWindowsFolder() + L"\\system32\\notepad.exe";
    std::wstring link = folder / L"Notes.lnk";
    ASSERT_TRUE(CreateShellLink(notepad, link, L"Take notes"));
    LinkFacts facts = ReadLink(link);
    // Compared without regard to case, as Windows paths are.
    EXPECT_EQ(_wcsicmp(facts.target.c_str(), notepad.c_str()), 0);
    EXPECT_EQ(facts.description, L"Take notes");
    EXPECT_FALSE(CreateShellLink(notepad, folder / L"no such folder\\x.lnk", L""));
}

TEST(SetAutoRun, CreatesAndRemovesTheStartupShortcut) {
    std::wstring link = AutoRunLinkPath();
    // The file name is appended directly because GetSpecialFolder ends its result with a
    // backslash.
    ASSERT_EQ(link, GetSpecialFolder(L"Startup", false) + L"Tilescape.lnk");
    // A shortcut left by an earlier run would make the creation below look successful without
    // testing it.
    DeleteFileW(link.c_str());
    std::wstring program = ProgramFolder() + L"test_shell.exe";

    ASSERT_TRUE(SetAutoRun(true, program));
    ASSERT_TRUE(FileExists(link));
    LinkFacts facts = ReadLink(link);
    EXPECT_EQ(_wcsicmp(facts.target.c_str(), program.c_str()), 0);
    EXPECT_EQ(facts.description, L"Tilescape");
    EXPECT_TRUE(SetAutoRun(true, program)); // already there: left as it is

    EXPECT_TRUE(SetAutoRun(false, program));
    EXPECT_FALSE(FileExists(link));
    // Switching off what is already off counts as success.
    EXPECT_TRUE(SetAutoRun(false, program));
}
