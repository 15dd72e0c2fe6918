// The shell's context menu of a file, opened for real: a path the shell does not know opens
// nothing, and choosing Delete with the mouse at the X server deletes the file.
#include "menus/ShellContextMenu.h"

#include "base/Paths.h"
#include "support/TempFolder.h"
#include "support/XInput.h"
#include "ui/Handles.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace test_input;

namespace {

// The program's user-interface thread is a single-threaded apartment.
class ShellContextMenuTest : public testing::Test {
  protected:
    ShellContextMenuTest() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ShellContextMenuTest() override { CoUninitialize(); }
};

// A shown window of this process with the given class.
HWND FindOwnWindow(const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found = nullptr;
    } search{className};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || wcscmp(name, search->className) != 0 ||
                !IsWindowVisible(window))
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A caption without its mnemonic marks and shortcut text, lower-cased: "&Delete\tDel" -> "delete".
std::wstring PlainCaption(std::wstring caption) {
    if (const std::size_t tab = caption.find(L'\t'); tab != std::wstring::npos)
        caption.resize(tab);
    std::wstring plain;
    for (wchar_t c : caption)
        if (c != L'&')
            plain += static_cast<wchar_t>(std::towlower(c));
    return plain;
}

int ItemPosition(HMENU menu, const std::wstring& plainCaption) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        wchar_t caption[128] = {};
        GetMenuStringW(menu, position, caption, 128, MF_BYPOSITION);
        if (PlainCaption(caption) == plainCaption)
            return position;
    }
    return -1;
}

POINT Centre(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The user's part, played while the shell's menu or dialog runs its own loop: a timer on this
// thread makes one step per tick and a step is retried until it reports done; steps never block,
// since that would keep the input from the loop that waits for it. A step that runs out of time is
// kept as a failure and the menu is closed, so that a lost step cannot hold the test for ever.
class User {
  public:
    using Step = std::function<bool()>;
    explicit User(std::vector<std::pair<std::string, Step>> steps)
        : steps_(std::move(steps)), deadline_(GetTickCount64() + StepTimeoutMs),
          timer_(
              20, [this] { Tick(); }, true) {}
    std::vector<std::string> failures;
    bool Finished() const { return next_ >= steps_.size(); }
    std::size_t Next() const { return next_; }

  private:
    static constexpr ULONGLONG StepTimeoutMs = 30000;
    void Tick() {
        if (failed_ || Finished())
            return;
        if (steps_[next_].second()) {
            ++next_;
            deadline_ = GetTickCount64() + StepTimeoutMs;
        } else if (GetTickCount64() > deadline_) {
            failures.push_back(steps_[next_].first);
            failed_ = true;
            EndMenu();
        }
    }
    std::vector<std::pair<std::string, Step>> steps_;
    std::size_t next_ = 0;
    bool failed_ = false;
    ULONGLONG deadline_;
    ui::Timer timer_;
};

// Plays input at the X server without holding up the loop; done once the X server has it all.
User::Step Play(std::function<std::string()> actions, bool click = false) {
    auto run = std::make_shared<std::unique_ptr<XInputRun>>();
    return [actions = std::move(actions), click, run] {
        if (!*run) {
            if (click && !ClickIsDue())
                return false;
            *run = std::make_unique<XInputRun>(actions());
        }
        if ((*run)->State() != 0)
            return false;
        if (click) // from when the X server has the click
            NoteClick();
        return true;
    };
}

TEST_F(ShellContextMenuTest, PathTheShellCannotParseGivesFalseWithoutAMenu) {
    testing_support::TempFolder folder;
    // Should a menu open after all, it is closed again and the test fails instead of waiting.
    bool menuOpened = false;
    ui::Timer watch(
        50,
        [&] {
            if (FindOwnWindow(L"#32768")) {
                menuOpened = true;
                EndMenu();
            }
        },
        true);
    const std::wstring missingFile = folder.File(L"no such file.txt");
    const std::wstring missingFolder = folder.File(L"no such folder\\file.txt");
    for (const std::wstring& path : {std::wstring(), missingFile, missingFolder,
                                     std::wstring(L"Q:\\nothing.txt"), std::wstring(L"C:\\bad|name?.txt")}) {
        EXPECT_FALSE(menus::ShowShellContextMenu(nullptr, path)) << testing::PrintToString(path);
        EXPECT_FALSE(menuOpened) << testing::PrintToString(path);
        menuOpened = false;
    }
    // Nothing of the helper window stays behind.
    EXPECT_FALSE(FindWindowW(L"ICMCALLBACKWND", nullptr));
}

// Drives as the drive list names them, and folders with or without their trailing backslash, are
// found: the menu opens (and is closed here without a choice, which is no success).
TEST_F(ShellContextMenuTest, DrivesAndFoldersOpenTheirMenu) {
    testing_support::TempFolder folder;
    int opened = 0;
    ui::Timer closer(
        50,
        [&] {
            if (FindOwnWindow(L"#32768")) {
                ++opened;
                EndMenu();
            }
        },
        true);
    const std::vector<std::wstring> paths = {L"C:", L"C:\\", folder.Path(), folder.Path() + L"\\"};
    for (const std::wstring& path : paths) {
        opened = 0;
        EXPECT_FALSE(menus::ShowShellContextMenu(nullptr, path)) << testing::PrintToString(path);
        EXPECT_EQ(opened, 1) << testing::PrintToString(path);
    }
    EXPECT_FALSE(FindWindowW(L"ICMCALLBACKWND", nullptr));
}

// Wine's shell deletes into the desktop's trash of the Linux user; what the test put there goes.
class TrashedFile {
  public:
    explicit TrashedFile(std::wstring name) : name_(std::move(name)) {}
    ~TrashedFile() {
        // Wine gives the Linux home folder as \??\Z:\home\user.
        wchar_t home[MAX_PATH] = {};
        if (!GetEnvironmentVariableW(L"WINEHOMEDIR", home, MAX_PATH))
            return;
        std::wstring trash = home;
        if (trash.rfind(L"\\??\\", 0) == 0)
            trash.erase(0, 4);
        trash += L"\\.local\\share\\Trash";
        for (const wchar_t* kind : {L"\\files\\", L"\\info\\"}) {
            const std::wstring folder = trash + kind;
            WIN32_FIND_DATAW found{};
            HANDLE search = FindFirstFileW((folder + name_ + L"*").c_str(), &found);
            if (search == INVALID_HANDLE_VALUE)
                continue;
            do
                DeleteFileW((folder + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    TrashedFile(const TrashedFile&) = delete;
    TrashedFile& operator=(const TrashedFile&) = delete;

  private:
    std::wstring name_;
};

TEST_F(ShellContextMenuTest, ChoosingDeleteDeletesTheFile) {
    testing_support::TempFolder folder;
    const std::wstring name = L"tilescape-doomed-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring file = folder.Write(name, "to be deleted");
    TrashedFile trashed(name);
    ASSERT_TRUE(ReleaseHeldInput());
    // The menu opens at the cursor, away from the screen's edges.
    const POINT start{300, 250};
    ASSERT_TRUE(XInput(XMove(start)));
    ASSERT_TRUE(PumpUntil([&] {
        POINT cursor{};
        return GetCursorPos(&cursor) && cursor.x == start.x && cursor.y == start.y;
    }));

    HWND menuWindow = nullptr;
    HMENU menu = nullptr;
    int deleteItem = -1;
    HWND confirmation = nullptr;
    User user({
        {"menu shown",
         [&] {
             menuWindow = FindOwnWindow(L"#32768");
             menu =
                 menuWindow ? reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0)) : nullptr;
             deleteItem = menu ? ItemPosition(menu, L"delete") : -1;
             return deleteItem >= 0;
         }},
        {"point at Delete",
         [&, move = Play([&] {
                 RECT item{};
                 GetMenuItemRect(nullptr, menu, deleteItem, &item);
                 return XMoveOnto(Centre(item));
             })] { return move() && (GetMenuState(menu, deleteItem, MF_BYPOSITION) & MF_HILITE); }},
        {"click Delete", Play([] { return XClick(); }, true)},
        // The shell asks before it deletes; the user says yes.
        {"confirmation shown",
         [&] {
             confirmation = FindOwnWindow(L"#32770");
             return confirmation && GetDlgItem(confirmation, IDYES);
         }},
        {"click Yes", Play(
                          [&] {
                              RECT button{};
                              GetWindowRect(GetDlgItem(confirmation, IDYES), &button);
                              return XMoveOnto(Centre(button)) + XClick();
                          },
                          true)},
    });

    const bool ran = menus::ShowShellContextMenu(nullptr, file);

    // The last step is seen done by a tick after the dialog closed.
    PumpUntil([&] { return user.Finished() || !user.failures.empty(); });
    EXPECT_EQ(user.failures, std::vector<std::string>{});
    EXPECT_TRUE(user.Finished()) << "steps done: " << user.Next();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(base::FileExists(file));
    EXPECT_FALSE(FindWindowW(L"ICMCALLBACKWND", nullptr));
}

} // namespace
