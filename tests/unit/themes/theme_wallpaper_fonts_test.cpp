// A theme's wallpaper and fonts, applied from temporary theme folders to the test's own Wine
// prefix, which every test leaves as it found it.
#include "themes/ThemeFolderSteps.h"

#include "desktop/Fonts.h"
#include "base/Paths.h"
#include "desktop/SystemVersion.h"
#include "support/TempFolder.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

using namespace base;
using namespace desktop;
using namespace themes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDataFolder;

namespace {

std::string TestPicture(const wchar_t* name) {
    return ReadBytes(TestDataFolder() + L"\\" + name);
}

// Keeps the wallpaper values of the test prefix as they were.
class ThemeWallpaper : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GetWallpaper();
        ASSERT_FALSE(TestPicture(L"logo.bmp").empty());
        ASSERT_FALSE(TestPicture(L"tile_face.bmp").empty());
    }
    void TearDown() override {
        RestoreWallpaper(saved_);
        DeleteFileW(ConvertedWallpaperPath().c_str());
    }
    // A wallpaper that no test step sets, to see whether a step touched it.
    void SetKnownWallpaper() { ASSERT_TRUE(SetWallpaper(L"C:\\known\\before.bmp", false)); }
    WallpaperSetting saved_;
    TempFolder theme_;
};

} // namespace

TEST_F(ThemeWallpaper, FirstLoadAtAWidthKeepsThePictureForItAndLaterLoadsBringItBack) {
    const std::string logo = TestPicture(L"logo.bmp"), face = TestPicture(L"tile_face.bmp");
    theme_.Write(L"theme.ini",
                 "[theme info]\r\nname = Test\r\n[wallpaper]\r\nwpbmp = logo.bmp\r\ntiled = 1\r\n");
    theme_.Write(L"logo.bmp", logo);
    const std::wstring picture = theme_.File(L"logo.bmp");

    ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
    EXPECT_EQ(theme_.Read(L"logo.bmp.1024"), logo);
    WallpaperSetting set = GetWallpaper();
    EXPECT_EQ(set.path, picture);
    EXPECT_TRUE(set.tiled);

    // The user chose another picture for this width; it comes back at the next load at 1024,
    // while the first load at 800 keeps it as the picture for 800.
    theme_.Write(L"logo.bmp.1024", face);
    ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
    EXPECT_EQ(theme_.Read(L"logo.bmp"), face);
    ApplyThemeWallpaper(theme_.Path(), 800, true, {});
    EXPECT_EQ(theme_.Read(L"logo.bmp.800"), face);
    EXPECT_EQ(GetWallpaper().path, picture);
}

TEST_F(ThemeWallpaper, AJpegPictureIsShownThroughItsConvertedBitmap) {
    theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp = rose.jpg\r\ntiled = 0\r\n");
    theme_.Write(L"rose.jpg", TestPicture(L"rose.jpg"));
    ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
    WallpaperSetting set = GetWallpaper();
    EXPECT_EQ(set.path, ConvertedWallpaperPath());
    EXPECT_FALSE(set.tiled);
    EXPECT_EQ(ReadBytes(ConvertedWallpaperPath()).substr(0, 2), "BM");
    EXPECT_EQ(theme_.Read(L"rose.jpg.1024"), TestPicture(L"rose.jpg"));
}

TEST_F(ThemeWallpaper, UseWallpaperOffTouchesNothingAndAnEmptyPictureRemovesIt) {
    theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp =\r\ntiled = 1\r\n");
    SetKnownWallpaper();
    EXPECT_EQ(ApplyThemeWallpaper(theme_.Path(), 1024, false, {L"C:\\start.bmp", true}),
              WallpaperChange::None);
    EXPECT_EQ(GetWallpaper().path, L"C:\\known\\before.bmp");

    EXPECT_EQ(ApplyThemeWallpaper(theme_.Path(), 1024, true, {L"C:\\start.bmp", true}),
              WallpaperChange::ThemePicture);
    EXPECT_EQ(GetWallpaper().path, L"");
}

TEST_F(ThemeWallpaper, WithoutThemeIniTheStartWallpaperComesBackAsItWas) {
    // A JPEG the user had comes back as that file, not as a converted copy.
    for (const wchar_t* start : {L"C:\\start\\wall.bmp", L"C:\\start\\wall.jpg"}) {
        SetKnownWallpaper();
        EXPECT_EQ(ApplyThemeWallpaper(theme_.Path(), 1024, true, {start, true}),
                  WallpaperChange::BackToStart);
        WallpaperSetting set = GetWallpaper();
        EXPECT_EQ(set.path, start);
        EXPECT_TRUE(set.tiled);
    }
}

TEST_F(ThemeWallpaper, OnlyPicturesOfTheThemeFolderAreUsedOrCopied) {
    // A place outside the theme with a picture and a width copy that a theme must not bring over it.
    TempFolder outside;
    const std::string logo = TestPicture(L"logo.bmp");
    outside.Write(L"logo.bmp", logo);
    outside.Write(L"logo.bmp.1024", TestPicture(L"tile_face.bmp"));
    outside.Write(L"other.bmp", logo);
    theme_.Write(L"logo.bmp", logo);
    const std::wstring themeName = FileNameOf(theme_.Path()), outsideName = FileNameOf(outside.Path());

    const std::wstring refused[] = {
        outside.File(L"logo.bmp"),
        outside.File(L"other.bmp"),
        L"..\\" + outsideName + L"\\logo.bmp",
        L"..\\" + outsideName + L"\\other.bmp",
        theme_.Path() + L"\\..\\" + outsideName + L"\\logo.bmp",
        L"..\\" + themeName + L"\\logo.bmp",
        L"\\\\server\\share\\logo.bmp",
        L"logo.bmp:hidden",
        L"NUL",
        L"com1.bmp",
        L"C:logo.bmp",
    };
    for (const std::wstring& value : refused) {
        std::string utf8(value.begin(), value.end()); // the names above are ASCII
        theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp = " + utf8 + "\r\n");
        SetKnownWallpaper();
        ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
        EXPECT_EQ(GetWallpaper().path, L"C:\\known\\before.bmp") << value;
    }
    EXPECT_EQ(outside.Read(L"logo.bmp"), logo);
    EXPECT_FALSE(FileExists(outside.File(L"other.bmp.1024")));
    EXPECT_FALSE(FileExists(theme_.File(L"logo.bmp.1024")));

    // The theme's own picture, by bare name or by its full path, is used.
    for (const std::wstring& value : {std::wstring(L"logo.bmp"), theme_.File(L"logo.bmp")}) {
        std::string utf8(value.begin(), value.end());
        theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp = " + utf8 + "\r\n");
        ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
        EXPECT_EQ(GetWallpaper().path, theme_.File(L"logo.bmp")) << value;
    }
    // A picture the theme lacks is looked for in the theme folder, never in the current folder.
    theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp = missing.bmp\r\n");
    ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
    EXPECT_EQ(GetWallpaper().path, theme_.File(L"missing.bmp"));
}

TEST_F(ThemeWallpaper, APictureInASubfolderOfTheThemeIsUsed) {
    const std::string logo = TestPicture(L"logo.bmp");
    CreateDirectoryW(theme_.File(L"pics").c_str(), nullptr);
    CreateDirectoryW(theme_.File(L"pics\\night").c_str(), nullptr);
    theme_.Write(L"pics\\wall.bmp", logo);
    theme_.Write(L"pics\\night\\wall.bmp", logo);
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"pics\\wall.bmp", L"pics\\wall.bmp"},
        {L"pics/wall.bmp", L"pics\\wall.bmp"},
        {L"pics\\night\\wall.bmp", L"pics\\night\\wall.bmp"},
        {theme_.File(L"pics\\wall.bmp"), L"pics\\wall.bmp"},
    };
    for (const auto& [value, file] : cases) {
        std::string utf8(value.begin(), value.end()); // the names above are ASCII
        theme_.Write(L"theme.ini", "[wallpaper]\r\nwpbmp = " + utf8 + "\r\n");
        SetKnownWallpaper();
        ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
        EXPECT_EQ(GetWallpaper().path, theme_.File(file)) << value;
        // The width's copy goes beside the picture.
        EXPECT_EQ(theme_.Read(file + L".1024"), logo) << value;
    }
    // Still nothing that leaves the theme folder on the way.
    for (const wchar_t* value : {L"pics\\..\\pics\\wall.bmp", L"pics\\.\\wall.bmp", L"pics\\\\wall.bmp",
                                 L"\\pics\\wall.bmp", L"pics\\wall.bmp:x", L"pics\\nul\\wall.bmp"}) {
        std::wstring text(value);
        theme_.Write(L"theme.ini",
                     "[wallpaper]\r\nwpbmp = " + std::string(text.begin(), text.end()) + "\r\n");
        SetKnownWallpaper();
        ApplyThemeWallpaper(theme_.Path(), 1024, true, {});
        EXPECT_EQ(GetWallpaper().path, L"C:\\known\\before.bmp") << value;
    }
}

// A folder of the theme may be a link: where it leads counts, not its name.
TEST_F(ThemeWallpaper, ALinkThatLeadsOutOfTheThemeIsNotFollowed) {
    // linked-theme\out leads to the test data folder, linked-theme\alias to linked-theme\pics.
    const std::wstring folder = TestDataFolder() + L"\\linked-theme";
    ASSERT_TRUE(FileExists(folder + L"\\out\\logo.bmp"));
    struct ThemeIni {
        std::wstring path;
        ~ThemeIni() {
            DeleteFileW(path.c_str());
            DeleteFileW((FolderOf(path) + L"\\pics\\logo.bmp.1024").c_str());
        }
    } themeIni{folder + L"\\theme.ini"};

    const std::wstring outsideCopy = TestDataFolder() + L"\\logo.bmp.1024";
    DeleteFileW(outsideCopy.c_str());
    testing_support::WriteBytes(themeIni.path, "[wallpaper]\r\nwpbmp = out\\logo.bmp\r\n");
    SetKnownWallpaper();
    ApplyThemeWallpaper(folder, 1024, true, {});
    EXPECT_EQ(GetWallpaper().path, L"C:\\known\\before.bmp");
    EXPECT_FALSE(FileExists(outsideCopy));

    testing_support::WriteBytes(themeIni.path, "[wallpaper]\r\nwpbmp = alias\\logo.bmp\r\n");
    ApplyThemeWallpaper(folder, 1024, true, {});
    EXPECT_EQ(GetWallpaper().path, folder + L"\\alias\\logo.bmp");
}

namespace {

constexpr wchar_t kNtFontsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr wchar_t k9xFontsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

// The font the tests install: a real one under a face name nothing else has (tests/TestData.cmake).
std::wstring TestFont() {
    return testing_support::TestProgramFolder() + L"\\testdata\\test_font.ttf";
}

std::optional<std::wstring> RegistryText(const wchar_t* keyPath, const std::wstring& name) {
    wchar_t text[512] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

bool KeyExists(const wchar_t* keyPath) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    RegCloseKey(raw);
    return true;
}

void PutRegistryText(const wchar_t* keyPath, const std::wstring& name,
                     const std::optional<std::wstring>& text) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS)
        return;
    base::UniqueKey key(raw);
    if (text)
        RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                       static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key.get(), name.c_str());
}

// A theme folder with a real font under names of our own, and everything installing it adds to
// the prefix taken away again: the fonts folder copies, the session's font resources, the
// registry values under the face name (put back as they were) and the 9x key if a test made it.
class ThemeFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        fontBytes_ = ReadBytes(TestFont());
        ASSERT_FALSE(fontBytes_.empty());
        face_ = GetFontFaceName(TestFont());
        ASSERT_EQ(face_, L"Tilescape Test Sans");
        savedNt_ = RegistryText(kNtFontsKey, face_);
        saved9x_ = RegistryText(k9xFontsKey, face_);
        savedNtDefault_ = RegistryText(kNtFontsKey, L"");
        had9xKey_ = KeyExists(k9xFontsKey);
    }
    void TearDown() override {
        for (const std::wstring& name : names_) {
            while (RemoveFontResourceW(theme_.File(name).c_str()))
                ;
            DeleteFileW(SystemFont(name).c_str());
        }
        PutRegistryText(kNtFontsKey, face_, savedNt_);
        PutRegistryText(k9xFontsKey, face_, saved9x_);
        PutRegistryText(kNtFontsKey, L"", savedNtDefault_);
        if (!had9xKey_)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, k9xFontsKey);
    }
    // A file name in the theme folder; the test owns it in the fonts folder too.
    std::wstring ThemeFont(const std::wstring& name, const std::string& bytes) {
        names_.push_back(name);
        DeleteFileW(SystemFont(name).c_str());
        theme_.Write(name, bytes);
        return theme_.File(name);
    }
    static std::wstring SystemFont(const std::wstring& name) {
        return GetWindowsFolder() + L"\\fonts\\" + name;
    }

    TempFolder theme_;
    std::string fontBytes_;
    std::wstring face_;
    std::vector<std::wstring> names_;
    std::optional<std::wstring> savedNt_, saved9x_, savedNtDefault_;
    bool had9xKey_ = false;
};

} // namespace

TEST_F(ThemeFonts, ANewFontIsCopiedAddedAndRegisteredOnce) {
    const std::wstring font = ThemeFont(L"tlx theme test.ttf", fontBytes_);
    // Not fonts by their names, though the search pattern may match them.
    theme_.Write(L"notes.ttf.txt", "text");
    CreateDirectoryW(theme_.File(L"folder.ttf").c_str(), nullptr);

    EXPECT_EQ(InstallThemeFonts(theme_.Path()), std::vector<std::wstring>{L"tlx theme test.ttf"});
    EXPECT_EQ(ReadBytes(SystemFont(L"tlx theme test.ttf")), fontBytes_);
    EXPECT_EQ(RegistryText(kNtFontsKey, face_), L"tlx theme test.ttf");
    EXPECT_FALSE(FileExists(SystemFont(L"notes.ttf.txt")));
    EXPECT_FALSE(FileExists(theme_.File(L"tlx theme test.fot"))) << "the face name's resource file stays";
    // The font was added from the theme folder for this session, once.
    EXPECT_TRUE(RemoveFontResourceW(font.c_str()));
    EXPECT_FALSE(RemoveFontResourceW(font.c_str()));

    // Loading the theme again finds it installed.
    EXPECT_TRUE(InstallThemeFonts(theme_.Path()).empty());
    EXPECT_FALSE(RemoveFontResourceW(font.c_str()));
}

TEST_F(ThemeFonts, AFontFileNameTheFontsFolderHasIsSkippedEvenForAnotherFont) {
    const std::wstring font = ThemeFont(L"tlx theme taken.ttf", fontBytes_);
    testing_support::WriteBytes(SystemFont(L"tlx theme taken.ttf"), "someone else's font");
    PutRegistryText(kNtFontsKey, face_, L"unchanged.ttf");

    EXPECT_TRUE(InstallThemeFonts(theme_.Path()).empty());
    EXPECT_EQ(ReadBytes(SystemFont(L"tlx theme taken.ttf")), "someone else's font");
    EXPECT_EQ(RegistryText(kNtFontsKey, face_), L"unchanged.ttf");
    EXPECT_FALSE(RemoveFontResourceW(font.c_str()));
}

TEST_F(ThemeFonts, TheFontsKeyFollowsTheSystemFamilyAndIsNeverCreated) {
    PutRegistryText(kNtFontsKey, face_, L"unchanged.ttf");
    ScopedSystemVersion windows98({1, 4, 10, 2222, L""});
    if (!had9xKey_) {
        ThemeFont(L"tlx theme 9x.ttf", fontBytes_);
        // Without the key the font is still installed; the key is not made for it.
        EXPECT_EQ(InstallThemeFonts(theme_.Path()).size(), 1u);
        EXPECT_EQ(ReadBytes(SystemFont(L"tlx theme 9x.ttf")), fontBytes_);
        EXPECT_FALSE(KeyExists(k9xFontsKey));
        EXPECT_EQ(RegistryText(kNtFontsKey, face_), L"unchanged.ttf");
    }

    // With the key there, the 9x family's key gets the value.
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, k9xFontsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(raw);
    ThemeFont(L"tlx theme 9x again.ttf", fontBytes_);
    EXPECT_EQ(InstallThemeFonts(theme_.Path()), std::vector<std::wstring>{L"tlx theme 9x again.ttf"});
    EXPECT_EQ(RegistryText(k9xFontsKey, face_), L"tlx theme 9x again.ttf");
    EXPECT_EQ(RegistryText(kNtFontsKey, face_), L"unchanged.ttf");
}

// A file named like a font that is none (text, a font cut short) stays out of the fonts folder.
TEST_F(ThemeFonts, AFileThatIsNoFontIsNeitherCopiedNorRegistered) {
    const std::wstring text = ThemeFont(L"tlx theme broken.ttf", "not a font at all");
    const std::wstring cut = ThemeFont(L"tlx theme cut.ttf", fontBytes_.substr(0, 40));
    EXPECT_TRUE(InstallThemeFonts(theme_.Path()).empty());
    EXPECT_FALSE(FileExists(SystemFont(L"tlx theme broken.ttf")));
    EXPECT_FALSE(FileExists(SystemFont(L"tlx theme cut.ttf")));
    EXPECT_FALSE(RemoveFontResourceW(text.c_str()));
    EXPECT_EQ(RegistryText(kNtFontsKey, L""), savedNtDefault_) << "the key's default value is no font";
}
