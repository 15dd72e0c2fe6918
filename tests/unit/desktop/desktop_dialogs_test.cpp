// Message boxes and the shell's Run dialog, answered from a second thread as a user would.
#include "desktop/ApplicationWindow.h"
#include "desktop/MessageBoxes.h"
#include "desktop/SystemDialogs.h"
#include "desktop/SystemVersion.h"

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace base;
using namespace desktop;
using namespace desktop_test;

TEST(AskWarning, ReturnsTheButtonTheUserPressed) {
    for (int button : {IDYES, IDNO}) {
        // The answerer must exist before the box opens, because AskWarning does not return until a
        // button is pressed. Trying both buttons shows that the result is the user's choice and
        // not a fixed value.
        DialogAnswerer user(L"Warning", button);
        EXPECT_EQ(AskWarning(L"Delete the theme \"Blue\"?"), button);
        ASSERT_TRUE(user.Answered());
        EXPECT_NE(user.Text().find(L"Delete the theme \"Blue\"?"), std::wstring::npos);
    }
}

TEST(MessageBoxes, TitlesAndTexts) {
    struct Case {
        void (*show)(std::wstring_view);
        const wchar_t* title;
    } cases[] = {{ShowError, L"Error"}, {ShowWarning, L"Warning"}, {ShowInfo, L"Info"}};
    // The answerer finds the box by its title, so a wrong title shows up as an unanswered box.
    for (const Case& c : cases) {
        DialogAnswerer user(c.title, IDOK);
        c.show(L"Theme saved.");
        ASSERT_TRUE(user.Answered()) << std::wstring_view(c.title).size();
        EXPECT_NE(user.Text().find(L"Theme saved."), std::wstring::npos);
    }
}

TEST(MessageBoxes, AreOwnedByTheApplicationWindow) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"TILESCAPE", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    // The message boxes take their owner from this setting. It is cleared before the window is
    // destroyed, so later boxes do not get a dead owner.
    SetApplicationWindow(owner);
    DialogAnswerer user(L"Info", IDOK);
    ShowInfo(L"owned");
    ASSERT_TRUE(user.Answered());
    SetApplicationWindow(nullptr);
    DestroyWindow(owner);
    // The handles are compared as values, which still works after the window is gone.
    EXPECT_EQ(user.Owner(), owner);
}

TEST(RunDialogText, WideOnNtSingleByteOn9x) {
    std::vector<char> wide = RunDialogText(L"Run", true);
    // Three letters and the terminating zero: 4 wide characters of 2 bytes make 8 bytes, while the
    // single-byte form takes 4.
    ASSERT_EQ(wide.size(), 8u);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(wide.data())), L"Run");
    std::vector<char> narrow = RunDialogText(L"Run", false);
    ASSERT_EQ(narrow.size(), 4u);
    EXPECT_STREQ(narrow.data(), "Run");
}

TEST(ShowRunDialog, ShowsTheShellsRunDialogWithOurPrompt) {
    // The first number is the platform, and 2 stands for NT, so the dialog gets the wide form of
    // the texts whatever system the test runs on.
    ScopedSystemVersion nt({2, 5, 1, 2600, L""});
    DialogAnswerer user(kRunDialogTitle, IDCANCEL);
    EXPECT_TRUE(ShowRunDialog());
    ASSERT_TRUE(user.Answered());
    EXPECT_NE(user.Text().find(kRunDialogPrompt), std::wstring::npos) << "wide texts reach the dialog whole";
}
