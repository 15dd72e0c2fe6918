// Keeping a file as it was beside it before the program writes over it.
#include "base/KeptCopy.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace base;
using testing_support::TempFolder;

namespace {

TEST(KeepCopyBeside, KeepsTheBytesWithoutEverReplacingAnEarlierDifferentCopy) {
    TempFolder folder;
    const std::string first = "[App0]\r\nColor= 1,x,3\r\n\xE9t\xE9\r\n";
    const std::wstring path = folder.Write(L"TQAPPS.INI", first);

    EXPECT_EQ(KeepCopyBeside(path, L".bad"), path + L".bad");
    EXPECT_EQ(folder.Read(L"TQAPPS.INI.bad"), first);
    // The same file again: the copy already holds it.
    EXPECT_EQ(KeepCopyBeside(path, L".bad"), path + L".bad");

    // Another broken file later: the first copy stays, the new one goes beside it.
    folder.Write(L"TQAPPS.INI", "[App0]\r\nposbtn = 1;2\r\n");
    EXPECT_EQ(KeepCopyBeside(path, L".bad"), path + L".bad2");
    EXPECT_EQ(folder.Read(L"TQAPPS.INI.bad"), first);
    EXPECT_EQ(folder.Read(L"TQAPPS.INI.bad2"), "[App0]\r\nposbtn = 1;2\r\n");
    EXPECT_EQ(GetFileAttributesW((path + L".bad2.tlxnew").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(KeepCopyBeside, NothingToKeepOrNowhereToKeepItGivesNoCopy) {
    TempFolder folder;
    EXPECT_EQ(KeepCopyBeside(folder.File(L"missing.ini"), L".bad"), L"");

    // A file another program holds shut cannot be read, so there is nothing to keep.
    const std::wstring held = folder.Write(L"held.ini", "x");
    HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(KeepCopyBeside(held, L".bad"), L"");
    CloseHandle(handle);
    EXPECT_EQ(GetFileAttributesW((held + L".bad").c_str()), INVALID_FILE_ATTRIBUTES);

    // The name the copy would take is a folder: it is not a copy, and it is not replaced.
    const std::wstring path = folder.Write(L"TQAPPS.INI", "x");
    CreateDirectoryW((path + L".bad").c_str(), nullptr);
    EXPECT_EQ(KeepCopyBeside(path, L".bad"), path + L".bad2");
}

} // namespace
