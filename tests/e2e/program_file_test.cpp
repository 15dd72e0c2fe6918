// The program file as Windows sees it before running it: its icon, its version resource and its
// manifest, read from the built Tilescape.exe.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

namespace {

// The path follows from the running test executable, not from the current directory:
// C:\b\tests\run.exe leads to C:\b\dist\Tilescape.exe.
std::wstring ProgramFile() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return (std::filesystem::path(exe).parent_path().parent_path() / L"dist" / L"Tilescape.exe").wstring();
}

// Gives {0, 0} when the icon can't be read, so a caller's comparison with a real width fails
// instead of reading an unfilled bitmap.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    BITMAP colour{};
    // A monochrome icon has no colour bitmap, and its mask stacks two images, which doubles the
    // height; the width is right either way, and the tests compare only that.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colour, &colour);
    // GetIconInfo makes new bitmaps that belong to the caller; the icon itself stays the caller's
    // to destroy.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {colour.bmWidth, colour.bmHeight};
}

// Maps the program as data, so none of its code runs. Resource pointers taken from the handle are
// good only while this object lives, and a failed ASSERT that leaves the test early still unmaps
// the file.
struct Module {
    HMODULE handle;
    explicit Module(const std::wstring& path)
        : handle(LoadLibraryExW(path.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~Module() {
        if (handle)
            FreeLibrary(handle);
    }
};

} // namespace

TEST(ProgramFile, CarriesItsIconAtEverySizeWindowsAsksFor) {
    const std::wstring program = ProgramFile();
    // Explorer's way: icon 0 of the file, large and small.
    HICON large = nullptr, small = nullptr;
    // One icon is asked for in two sizes, so success counts 2.
    ASSERT_EQ(ExtractIconExW(program.c_str(), 0, &large, &small, 1), 2u);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(IconSize(large).cx, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconSize(small).cx, GetSystemMetrics(SM_CXSMICON));
    DestroyIcon(large);
    DestroyIcon(small);

    // Each size drawn for it, not scaled from another: the group holds 16, 32 and 48 pixels.
    Module module(program);
    ASSERT_NE(module.handle, nullptr);
    for (int size : {16, 32, 48}) {
        // LoadImageW stretches the nearest image to the size asked for, so this width alone can't
        // show that the size was drawn. The steps below therefore look at the stored image.
        HICON icon =
            static_cast<HICON>(LoadImageW(module.handle, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        EXPECT_EQ(IconSize(icon).cx, size);
        DestroyIcon(icon);
        HRSRC group = FindResourceW(module.handle, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module.handle, group)));
        ASSERT_NE(directory, nullptr);
        // Picks the group's best match, not necessarily an exact one: without a 48 pixel image it
        // could name the 32 pixel one, and the width check would then see 32 against 48.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size, 0);
        HRSRC image = FindResourceW(module.handle, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(image, nullptr) << size;
        const auto* header =
            static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module.handle, image)));
        EXPECT_EQ(header->biWidth, size);
        EXPECT_EQ(header->biBitCount, 32) << size;
    }
}

TEST(ProgramFile, NamesItselfInItsVersionResource) {
    const std::wstring program = ProgramFile();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    // A plain byte buffer. VerQueryValueW returns pointers into it, so it must outlive them.
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // The high word is the major version: 1.2 is stored as 0x00010002, which gives 1.
    EXPECT_GE(HIWORD(fixed->dwFileVersionMS), 1u);

    // A missing entry comes back as an empty string, so the expectations below report it without
    // touching a null pointer.
    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        // Strings are filed by language and code page: 0409 is US English, 04B0 is 1200, Unicode.
        // A block under another pair is not found.
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"ProductName"), L"Tilescape");
    EXPECT_EQ(text(L"OriginalFilename"), L"Tilescape.exe");
    EXPECT_FALSE(text(L"CompanyName").empty());
    EXPECT_FALSE(text(L"FileDescription").empty());
    EXPECT_FALSE(text(L"FileVersion").empty());
}

TEST(ProgramFile, ManifestAsksForCommonControlsSixAndPerMonitorDpi) {
    Module module(ProgramFile());
    ASSERT_NE(module.handle, nullptr);
    HRSRC found = FindResourceW(module.handle, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module.handle, found)));
    ASSERT_NE(bytes, nullptr);
    // The resource has no guaranteed terminating zero, so its length comes from SizeofResource.
    const std::string manifest(bytes, SizeofResource(module.handle, found));
    // The search is for exact text: other spacing, quotes or attribute order fails even if the
    // manifest means the same.
    for (const char* part : {
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10
         })
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}
