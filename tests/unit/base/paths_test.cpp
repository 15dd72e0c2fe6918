// Path questions asked all over the program.
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace base;

// Checks how path texts are judged and split, and which folders and files count as existing. The
// existence test uses the Windows folder and its notepad.exe as things that are really there.
TEST(IsDriveRoot, AcceptsOnlyALetterAndAColon) {
    struct Case {
        const wchar_t* path;
        bool root;
    } cases[] = {
        {L"C:\\", true}, {L"c:", true},      {L"C:", true}, {L"z:\\", true}, {L"C:\\windows", false},
        {L"1:", false},  {L"C:\\\\", false}, {L"", false},  {L"C", false},   {L"\\\\", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDriveRoot(c.path), c.root) << c.path;
}

TEST(FolderExists, BareDriveAlwaysCountsAndFilesDoNot) {
    EXPECT_TRUE(FolderExists(L"Z:"));
    EXPECT_TRUE(FolderExists(L"Q:")); // no such drive, still a bare drive
    EXPECT_FALSE(FolderExists(L""));
    std::wstring windows = GetWindowsFolder();
    EXPECT_TRUE(FolderExists(windows));
    EXPECT_FALSE(FolderExists(windows + L"\\no such folder"));
    // A path that exists but names a file is still no folder; the next check proves that the file
    // is there.
    EXPECT_FALSE(FolderExists(windows + L"\\system32\\notepad.exe"));
    EXPECT_TRUE(FileExists(windows + L"\\system32\\notepad.exe"));
}

TEST(PathParts, FolderAndFileName) {
    EXPECT_EQ(FolderOf(L"C:\\a\\b.txt"), L"C:\\a");
    EXPECT_EQ(FileNameOf(L"C:\\a\\b.txt"), L"b.txt");
    EXPECT_EQ(FolderOf(L"b.txt"), L"");
    // The colon ends the folder part too, so the drive does not stay in the file name.
    EXPECT_EQ(FileNameOf(L"C:b.txt"), L"b.txt");
    // The closing backslash lets a file name be appended directly.
    EXPECT_EQ(ProgramFolder().back(), L'\\');
}
