// Files dropped on tiles: pictures, icons and targets on ordinary tiles, copies and launches on
// recipient tiles, and the report to the main window.
#include "LumeBtnFixture.h"

#include "desktop/ShellFileOperation.h"
#include "desktop/ShellLaunch.h"
#include "support/Drops.h"

#include <shlobj.h>

#include <vector>

using namespace composants;
using lume_btn_test::TestData;
using testing_support::MakeDrop;

namespace {

// Stands in for the main window: records the tile notifications it is sent.
struct Notification {
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure has no fixture to write to. It outlives each test, so the
// fixture's SetUp empties it.
std::vector<Notification> g_notifications;
LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is recorded and answered here. Everything else goes to DefWindowProcW, which
    // window creation itself depends on.
    if (message == 0x2161) {
        g_notifications.push_back({wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

ui::UniqueWindow FakeMainWindow() {
    // Registering the same class name twice in a process fails, so the static makes the fixtures
    // of later tests share the first registration.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = MainWindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TTILESCAPE";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    return ui::UniqueWindow(CreateWindowExW(0, L"TTILESCAPE", L"TILESCAPE", WS_POPUP, 0, 0, 10, 10, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Adds a listening main window to the plain tile fixture, so that a test can check both what a
// drop changed on the tile and what was reported about it.
class LumeBtnDrop : public lume_btn_test::TileTest {
  protected:
    void SetUp() override {
        TileTest::SetUp();
        g_notifications.clear();
        // The tag holds the host's window handle. The tests look for this value in the
        // notifications, so a report can be traced to this tile.
        tile->Tag = reinterpret_cast<std::intptr_t>(host.get());
    }
    // Initialised when the fixture is constructed, before SetUp runs, so the window exists by the
    // time a test drops anything. It is destroyed with the fixture.
    ui::UniqueWindow mainWindow = FakeMainWindow();
};

} // namespace

TEST(LumeBtnDropRules, WhatAFileDroppedOnATileChanges) {
    struct Case {
        const wchar_t* file;
        TButtonType type;
        bool shift, ctrl;
        DropOutcome::Kind kind;
        bool reapply, iconFromTarget;
    };
    // Shift turns a texture into a hover texture, and Ctrl on a program keeps the icon from being
    // taken from it. A GIF without Shift changes no path but still asks for the transform to be
    // reapplied. Task tiles accept the icon and ignore the picture and the program.
    const Case cases[] = {
        {L"C:\\Skins\\Wood.BMP", btNormal, false, false, DropOutcome::Texture, true, false},
        {L"C:\\Skins\\Wood.bmp", btNormal, true, false, DropOutcome::HoverTexture, true, false},
        {L"C:\\Skins\\Spin.gif", btNormal, false, false, DropOutcome::Nothing, true, false},
        {L"C:\\Skins\\Spin.gif", btDecor, true, false, DropOutcome::HoverTexture, true, false},
        {L"C:\\Art\\Star.ico", btNormal, false, false, DropOutcome::IconPath, true, false},
        {L"C:\\Art\\Star.ico", btTask, false, false, DropOutcome::IconPath, true, false},
        {L"C:\\Skins\\Wood.bmp", btTask, false, false, DropOutcome::Nothing, false, false},
        {L"C:\\Tools\\edit.exe", btTask, false, false, DropOutcome::Nothing, false, false},
        {L"C:\\Tools\\edit.exe", btNormal, false, false, DropOutcome::Target, false, true},
        {L"C:\\Tools\\edit.exe", btNormal, false, true, DropOutcome::Target, false, false},
        // Only the file's own extension counts.
        {L"C:\\icons.ico\\readme.txt", btTask, false, false, DropOutcome::Nothing, false, false},
        {L"C:\\my.bmp files\\notes.txt", btNormal, false, false, DropOutcome::Target, false, true},
    };
    for (const Case& c : cases) {
        const DropOutcome outcome = DecideDrop(c.file, c.type, c.shift, c.ctrl);
        EXPECT_EQ(outcome.kind, c.kind) << std::string(c.file, c.file + wcslen(c.file));
        EXPECT_EQ(outcome.reapplyTransForm, c.reapply);
        EXPECT_EQ(outcome.iconFromTarget, c.iconFromTarget);
        // Derived rather than listed: blending ends on a non-task tile when the drop changes
        // something or reapplies the transform. Spin.gif without Shift on btNormal has kind
        // Nothing but reapply true, so unblend is expected. Star.ico on btTask sets an icon, yet
        // unblend stays false.
        EXPECT_EQ(outcome.unblend, c.type != btTask && (c.kind != DropOutcome::Nothing || c.reapply));
    }
}

TEST(LumeBtnDropRules, RecipientsCopyIntoFoldersAndOpenWithPrograms) {
    struct Case {
        const wchar_t* target;
        bool folder, shift;
        RecipientDrop::Kind kind;
        const wchar_t* destination;
    };
    // The folder gives the same destination with or without its closing backslash, and Shift turns
    // the copy into a move. A target that is just an extension asks for the associated program,
    // while an .exe target, in either letter case, is the program itself. A plain document can do
    // neither.
    const Case cases[] = {
        {L"C:\\Inbox\\", true, false, RecipientDrop::CopyInto, L"C:\\Inbox\\report.doc"},
        {L"C:\\Inbox", true, true, RecipientDrop::MoveInto, L"C:\\Inbox\\report.doc"},
        {L".txt", false, false, RecipientDrop::OpenWithAssociated, L""},
        {L"C:\\Tools\\Edit.EXE", false, false, RecipientDrop::OpenWithProgram, L""},
        {L"C:\\Docs\\notes.txt", false, false, RecipientDrop::Nothing, L""},
    };
    for (const Case& c : cases) {
        const RecipientDrop drop = DecideRecipientDrop(L"D:\\Work\\report.doc", c.target, c.folder, c.shift);
        EXPECT_EQ(drop.kind, c.kind);
        EXPECT_EQ(drop.destination, c.destination);
    }
    // The source has 3 + 252 = 255 characters and still fits in MAX_PATH (260). The destination
    // would need 9 for "C:\Inbox\" plus 252, which is 261, so the drop is refused.
    EXPECT_EQ(DecideRecipientDrop(L"C:\\" + std::wstring(252, L'a'), L"C:\\Inbox", true, false).kind,
              RecipientDrop::Nothing);
}

TEST_F(LumeBtnDrop, PictureBecomesTheTextureAndTheMainWindowHears) {
    tile->SetColor(RGB(1, 1, 1));
    Render();
    // Switched on beforehand so that the later check proves the drop turned it off.
    tile->SetBlended(true);
    // SendMessageW returns after the tile has handled the drop, so the results can be checked
    // without pumping messages.
    SendMessageW(tile->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({TestData(L"tile_face.bmp")})), 0);
    EXPECT_EQ(tile->Texture(), TestData(L"tile_face.bmp"));
    EXPECT_FALSE(tile->Blended());
    // The tile has taken the width of the dropped picture.
    EXPECT_EQ(TileSize().cx, 80);
    ASSERT_EQ(g_notifications.size(), 1u);
    EXPECT_EQ(g_notifications[0].wParam, reinterpret_cast<WPARAM>(host.get()));
    EXPECT_EQ(g_notifications[0].lParam, 0);

    // A task tile takes only icons, reports only those (anything else would be recorded as its
    // program's icon), and reports itself the other way round.
    tile->SetBtType(btTask);
    SendMessageW(tile->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({TestData(L"tile_hover.bmp")})), 0);
    EXPECT_EQ(tile->Texture(), TestData(L"tile_face.bmp"));
    // Still the one notification from the first drop: the refused picture sent none.
    EXPECT_EQ(g_notifications.size(), 1u);
    SendMessageW(tile->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({TestData(L"gradient.ico")})), 0);
    EXPECT_EQ(tile->IconPath(), TestData(L"gradient.ico"));
    EXPECT_NE(tile->IconHandle(), nullptr);
    ASSERT_EQ(g_notifications.size(), 2u);
    // The host handle has moved to lParam and wParam is zero, the reverse of the ordinary tile's
    // report above.
    EXPECT_EQ(g_notifications[1].wParam, 0u);
    EXPECT_EQ(g_notifications[1].lParam, reinterpret_cast<LPARAM>(host.get()));
}

TEST_F(LumeBtnDrop, RecipientFolderReceivesCopiesOfTheDroppedFiles) {
    // Puts the real shell functions behind the drop, so files are really copied, here between
    // temporary folders. The setting is not part of the fixture, which is why the test ends by
    // putting back the empty services.
    SetDropServices({desktop::ShellFileOperation, desktop::FindAssociatedProgram, desktop::ShellOpen});
    testing_support::TempFolder source, inbox;
    const std::wstring first = source.Write(L"first.txt", "one");
    const std::wstring second = source.Write(L"second.txt", "two");
    // From here the same WM_DROPFILES acts on the files and leaves the tile's look and target
    // alone, as the checks on the notifications and Path confirm.
    tile->Recipient = true;
    tile->Path = inbox.Path() + L"\\";
    SendMessageW(tile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first, second})), 0);
    EXPECT_EQ(testing_support::ReadBytes(inbox.File(L"first.txt")), "one");
    EXPECT_EQ(testing_support::ReadBytes(inbox.File(L"second.txt")), "two");
    EXPECT_EQ(GetFileAttributesW(first.c_str()) != INVALID_FILE_ATTRIBUTES, true) << "copied, not moved";
    EXPECT_TRUE(g_notifications.empty());
    EXPECT_EQ(tile->Path, inbox.Path() + L"\\");
    SetDropServices({});
}

// Before a recipient acts, it lets pending messages through; one of them may reload the theme,
// which frees the tile and makes new ones. The drop then has no target: nothing is copied, not
// even into the folder of the tile that took the freed one's place.
TEST_F(LumeBtnDrop, RecipientFreedWhilePendingMessagesRunDropsNothing) {
    // With real copying in place, a file sent to either folder by mistake would show up on disk.
    SetDropServices({desktop::ShellFileOperation, desktop::FindAssociatedProgram, desktop::ShellOpen});
    testing_support::TempFolder source, inbox, otherInbox;
    const std::wstring file = source.Write(L"late.txt", "late");
    tile->Recipient = true;
    tile->Path = inbox.Path() + L"\\";
    // Kept now, because after the swap tile->Handle() would belong to the new tile.
    const HWND window = tile->Handle();
    // Plays the theme reload: the handler frees the tile whose message is being handled and puts
    // another recipient on the same host. The new tile has a different folder, so a drop that
    // wrongly carried on with it would leave a trace in otherInbox.
    tile->Mouse().leave = [&] {
        tile.reset();
        tile = std::make_unique<TLumeBtn>(host.get());
        tile->Recipient = true;
        tile->Path = otherInbox.Path() + L"\\";
    };
    // Posted, so it waits in the queue, while the drop below is sent straight to the window
    // procedure. The leave handler therefore runs inside the drop, when the tile lets pending
    // messages through.
    PostMessageW(window, WM_MOUSELEAVE, 0, 0);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({file})), 0);
    // Shows that the swap took place during the drop. Without it the two checks below could pass
    // for another reason.
    EXPECT_FALSE(IsWindow(window)) << "the pending message ran first";
    EXPECT_EQ(GetFileAttributesW(inbox.File(L"late.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(otherInbox.File(L"late.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    SetDropServices({});
}
