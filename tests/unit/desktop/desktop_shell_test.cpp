// Launching through the shell, the shell's file operations and the special folders.
#include "desktop/ShellFileOperation.h"
#include "desktop/ShellLaunch.h"
#include "desktop/SpecialFolders.h"

#include "desktop_test_support.h"
#include "base/Text.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

using namespace base;
using namespace desktop;
using namespace desktop_test;

namespace {

// cmd.exe creates the file before it writes to it: wait for a whole line.
bool WaitForFile(const std::wstring& path) {
    // The steady clock keeps the limit at 30 seconds even if the system time is changed meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // A file that does not exist yet reads as empty text, so the loop simply goes on.
        if (ReadBytes(path).find('\n') != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::wstring Cmd() {
    return GetWindowsFolder() + L"\\system32\\cmd.exe";
}

} // namespace

TEST(ShellOpenParameters, ExistingFilesAreQuotedOtherTextIsNot) {
    ScratchFolder folder;
    std::wstring document = folder / L"my notes.txt";
    WriteBytes(document, "x");
    // Without the quotes, the space in the name would split the path into two arguments.
    EXPECT_EQ(ShellOpenParameters(document), L"\"" + document + L"\"");
    EXPECT_EQ(ShellOpenParameters(L"/c exit"), L"/c exit");
    EXPECT_EQ(ShellOpenParameters(folder.Path()), folder.Path()); // a folder is not a file
    EXPECT_EQ(ShellOpenParameters(L""), L"");
}

TEST(ShellOpenWorkingFolder, TargetFolderOrTheProgramFolder) {
    EXPECT_EQ(ShellOpenWorkingFolder(Cmd()), GetWindowsFolder() + L"\\system32");
    // A folder that does not exist cannot be a working folder, so the program's own folder takes
    // its place. The same goes for an address and for a bare file name, which name no folder at
    // all.
    EXPECT_EQ(ShellOpenWorkingFolder(L"C:\\no such folder\\x.exe"), ProgramFolder());
    EXPECT_EQ(ShellOpenWorkingFolder(L"http://example.invalid/"), ProgramFolder());
    EXPECT_EQ(ShellOpenWorkingFolder(L"notepad.exe"), ProgramFolder());
}

TEST(ShellOpen, RunsTheTargetInItsFolderAndRetriesWithOpen) {
    ScratchFolder folder;
    // cmd.exe writes the folder it was started in: the target's own folder.
    std::wstring marker = folder / L"started.txt";
    // ShellOpen does not wait for cmd.exe to finish, hence the wait on the next line. The marker
    // path is quoted for cmd.exe because the temporary folder's path may hold spaces.
    ASSERT_TRUE(ShellOpen(Cmd(), L"/c cd > \"" + marker + L"\"", L""));
    ASSERT_TRUE(WaitForFile(marker));
    // The output of cd ends in a line break, which Trim takes off. Both sides are put in lower
    // case, since the letter case of the reported folder may differ.
    EXPECT_EQ(ToLower(Trim(DecodeFileText(ReadBytes(marker)))), ToLower(GetWindowsFolder() + L"\\system32"));

    std::wstring second = folder / L"second.txt";
    // A verb that the target does not know must still start it: the file can only appear if the
    // call was repeated with a verb that works.
    ASSERT_TRUE(ShellOpen(Cmd(), L"/c echo x > \"" + second + L"\"", L"no such verb"));
    EXPECT_TRUE(WaitForFile(second));

    EXPECT_FALSE(ShellOpen(folder / L"missing program.exe", L"", L""));
}

TEST(FindAssociatedProgram, AsksTheSystemAndMakesNoFile) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring made = std::wstring(temp) + L"settings.ini";
    // A file left in the temporary folder by something else would spoil the check that none was
    // made.
    DeleteFileW(made.c_str());
    std::wstring program = ToLower(FindAssociatedProgram(L"settings.ini"));
    EXPECT_TRUE(program.ends_with(L"notepad.exe")) << std::string(program.begin(), program.end());
    EXPECT_FALSE(FileExists(made)) << "no file is made to ask";
    // By the extension alone: a folder in the name does not count, and letter case does not.
    EXPECT_TRUE(ToLower(FindAssociatedProgram(L"C:\\a.b\\Settings.INI")).ends_with(L"notepad.exe"));
    // An extension without a program and a name without an extension both give an empty string,
    // not an error.
    EXPECT_EQ(FindAssociatedProgram(L"nothing.tlxunknownext"), L"");
    EXPECT_EQ(FindAssociatedProgram(L"no extension"), L"");
}

TEST(BuildShellPathList, BarsBecomeZerosWithADoubleZeroEnd) {
    // 4 characters, a zero, 6 characters and two zeros make 13. The length has to be given, since
    // the literal would otherwise end at its first zero.
    EXPECT_EQ(BuildShellPathList(L"C:\\a|C:\\b c"), std::wstring(L"C:\\a\0C:\\b c\0\0", 13));
    // Even an empty list carries both closing zeros.
    EXPECT_EQ(BuildShellPathList(L""), std::wstring(L"\0\0", 2));
}

TEST(ShellFileOperationFlags, DeleteGoesToTheRecycleBinUnlessVide) {
    const FILEOP_FLAGS quiet = FOF_NOCONFIRMATION | FOF_SILENT;
    // Only this exact spelling in lower case drops FOF_ALLOWUNDO, the flag that sends files to the
    // recycle bin. Any other text, "Vide" included, keeps them recoverable.
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Delete, L"vide"), quiet);
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Delete, L""), quiet | FOF_ALLOWUNDO);
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Delete, L"Vide"), quiet | FOF_ALLOWUNDO);
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Delete, L"C:\\x"), quiet | FOF_ALLOWUNDO);
    // Copy and move take no flags, whatever the text: here it is a target, and "vide" could be a
    // folder's name.
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Copy, L"vide"), 0);
    EXPECT_EQ(ShellFileOperationFlags(FileOperation::Move, L"C:\\x"), 0);
}

TEST(ShellFileOperation, CopiesMovesAndDeletesLists) {
    ScratchFolder folder;
    std::wstring a = folder / L"a.txt", b = folder / L"b file.txt";
    WriteBytes(a, "A");
    WriteBytes(b, "B");
    std::wstring target = folder / L"target";
    // The target folder is made first, since the checks expect each file inside it under its own
    // name.
    CreateDirectoryW(target.c_str(), nullptr);

    // A false result means that the operation went through. The number picks the operation: 1
    // copies, 2 deletes and 3 moves, as the checks after each call show.
    EXPECT_FALSE(ShellFileOperation(nullptr, a + L"|" + b, target, 1));
    EXPECT_EQ(ReadBytes(target + L"\\a.txt"), "A");
    EXPECT_EQ(ReadBytes(target + L"\\b file.txt"), "B");
    EXPECT_TRUE(FileExists(a));

    std::wstring moved = folder / L"moved";
    CreateDirectoryW(moved.c_str(), nullptr);
    EXPECT_FALSE(ShellFileOperation(nullptr, a, moved, 3));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(ReadBytes(moved + L"\\a.txt"), "A");

    // For a delete, the target parameter carries the "vide" marker instead of a folder, so these
    // files do not fill the recycle bin.
    EXPECT_FALSE(ShellFileOperation(nullptr, target + L"\\a.txt|" + target + L"\\b file.txt", L"vide", 2));
    EXPECT_FALSE(FileExists(target + L"\\a.txt"));
    EXPECT_FALSE(FileExists(target + L"\\b file.txt"));

    EXPECT_TRUE(ShellFileOperation(nullptr, a, L"vide", 7)); // no such operation
}

TEST(GetSpecialFolder, ReadsTheShellFoldersKey) {
    std::wstring startup = GetSpecialFolder(L"Startup", false);
    // Callers append a file name directly, as the startup shortcut's path does, so the closing
    // backslash is part of the contract.
    EXPECT_EQ(startup.back(), L'\\');
    EXPECT_NE(ToLower(startup).find(L"startup"), std::wstring::npos);
    std::wstring common = GetSpecialFolder(L"Desktop", true); // "Common Desktop" of the machine
    EXPECT_EQ(common.back(), L'\\');
    EXPECT_NE(common, GetSpecialFolder(L"Desktop", false));
}

TEST(GetSpecialFolder, MissingItemsAndKeysRaiseRegistryErrors) {
    try {
        GetSpecialFolder(L"No Such Folder", false);
        // Reached only if the call did not throw. Without it, a missing error would let the test
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const RegistryError& error) {
        EXPECT_EQ(error.Message(), L"\"No Such Folder\" item not found in registry");
    }
    try {
        GetSpecialFolder(L"Nothing", true);
        ADD_FAILURE() << "no error";
    } catch (const RegistryError& error) {
        // The item is looked up, and named in the message, with the "Common " prefix that the
        // second argument adds.
        EXPECT_EQ(error.Message(), L"\"Common Nothing\" item not found in registry");
    }
    // The text is built directly, so the test need not take the user's Shell Folders key away to
    // see it.
    EXPECT_EQ(
        SpecialFolderKeyMissingMessage(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
                                       L"Shell Folders"),
        L"Special Folder key \"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
        L"Shell Folders\" not found");
}

TEST(GetSpecialFolder, ProfileDirectoryComesFromProfileReconciliation) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\ProfileReconciliation";
    HKEY raw = nullptr;
    bool existed = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &raw) == ERROR_SUCCESS;
    if (raw)
        RegCloseKey(raw);
    // The missing key can be tested only where it really is missing; a key that was there before
    // is not deleted for it.
    if (!existed) {
        try {
            // Written in lower case on purpose: the special item is recognised in any letter case,
            // as the key named in the message shows.
            GetSpecialFolder(L"profiledirectory", false);
            ADD_FAILURE() << "no error";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.Message(),
                      L"Special Folder key \"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
                      L"CurrentVersion\\ProfileReconciliation\" not found");
        }
    }
    // Opens the key if it exists and creates it otherwise, so the rest of the test is the same in
    // both cases.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    base::UniqueKey created(raw);
    const wchar_t value[] = L"C:\\profiles\\tester";
    // The size is in bytes and includes the closing zero, as REG_SZ data should.
    RegSetValueExW(raw, L"ProfileDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    EXPECT_EQ(GetSpecialFolder(L"ProfileDirectory", false), L"C:\\profiles\\tester\\");
    if (existed)
        RegDeleteValueW(raw, L"ProfileDirectory");
    // The handle is closed before the key is deleted, because a deleted key lingers until its last
    // handle is closed.
    created.reset();
    if (!existed)
        RegDeleteKeyW(HKEY_CURRENT_USER, key);
}
