// The widgets in a dialog made from a template, as the program's dialogs make them: the classes
// are found by name, the dialog's font reaches them, Tab walks them, Space and Alt+letter act.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace widget_test;

namespace {

// A DLGTEMPLATE with its items, built in memory.
class DialogTemplate {
  public:
    DialogTemplate(const wchar_t* title, short width, short height) {
        // DS_SETFONT obliges the template to carry a point size and a face name after the title;
        // without them the dialog manager would misread the words that follow.
        Dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
        Dword(WS_EX_TOPMOST);
        // Two double words, so four words, come before the item count. countAt_ is therefore 4,
        // and Add raises words_[4] in place.
        countAt_ = words_.size();
        Word(0);
        for (short value : {short(10), short(10), width, height})
            Word(static_cast<WORD>(value));
        Word(0); // no menu
        Word(0); // the dialog class
        Text(title);
        Word(8);
        Text(L"MS Shell Dlg");
    }
    void Add(const wchar_t* className, const wchar_t* caption, DWORD style, short x, short y, short cx,
             short cy, WORD id) {
        // Each item must start on a double word boundary. words_ counts 16-bit units, so an odd
        // size, say 31, gets one zero word and the item starts at 32.
        if (words_.size() % 2)
            Word(0);
        Dword(WS_CHILD | WS_VISIBLE | style);
        Dword(0);
        for (short value : {x, y, cx, cy})
            Word(static_cast<WORD>(value));
        Word(id);
        // The class is written as a string, not as a predefined class number, so it must be
        // registered under this name before the dialog is created.
        Text(className);
        Text(caption);
        Word(0);
        ++words_[countAt_];
    }
    // The pointer goes into the vector's storage, so a later Add may leave it dangling. Call this
    // once the last item is in.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void Word(WORD value) { words_.push_back(value); }
    void Dword(DWORD value) {
        // The low word goes first, which is how a DWORD lies in memory on Windows.
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const wchar_t* text) {
        for (; *text; ++text)
            Word(static_cast<WORD>(*text));
        // The terminator is written for an empty string too: the caption L"" of the combo box
        // becomes a single zero word.
        Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// Both point into the one live Dialog and are null outside its lifetime, so two Dialogs must not
// exist at once.
std::vector<Command>* dialogCommands = nullptr;
HWND keyDialog = nullptr;

INT_PTR CALLBACK DialogProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // TRUE lets the dialog manager give the focus to the first tab stop, the check box 101 from
    // which the Tab test starts.
    if (message == WM_INITDIALOG)
        return TRUE;
    // lParam is the control's window in a control's notification and zero for menu and accelerator
    // commands, which stay out of the record.
    if (message == WM_COMMAND && lParam && dialogCommands)
        dialogCommands->push_back({LOWORD(wParam), HIWORD(wParam)});
    return FALSE;
}

// The dialog manager's keys for a modeless dialog, inside the tests' own message pump.
LRESULT CALLBACK DialogKeys(int code, WPARAM wParam, LPARAM lParam) {
    // The hook also runs for messages that are only peeked at and stay in the queue. Acting on
    // those would handle the same key twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && keyDialog) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        // IsDialogMessageW has already translated and dispatched a message it accepts. Turning it
        // into WM_NULL keeps the pump from delivering it again.
        if (IsDialogMessageW(keyDialog, message))
            message->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Holds the modeless dialog with its message hook. The constructor registers the classes before
// creating the window; the destructor removes the hook first, so no key reaches a dialog that is
// being destroyed.
struct Dialog {
    std::vector<Command> commands;
    ui::UniqueWindow window;
    HHOOK hook = nullptr;
    Dialog() {
        widgets::RegisterWidgetClasses();
        DialogTemplate layout(L"Widgets", 200, 120);
        layout.Add(L"TLumeCheckBox", L"&Alpha", WS_TABSTOP | CHKS_NORMAL, 10, 10, 80, 10, 101);
        layout.Add(L"TLumeImg", L"&Page", WS_TABSTOP | IMGS_LINK, 10, 25, 80, 12, 102);
        layout.Add(L"TLumeComboBox", L"", WS_TABSTOP | CMBS_NORMAL, 10, 40, 80, 12, 103);
        layout.Add(L"TLumeCheckBox", L"&Gamma", WS_TABSTOP | CHKS_ALLOWGRAYED, 10, 60, 80, 10, 104);
        layout.Add(L"TLumeGrpBox", L"Frame", GRPS_LUME, 100, 10, 90, 60, 105);
        // Set before the window exists, so a command sent during creation would be recorded and
        // fail the comparison in the Tab test.
        dialogCommands = &commands;
        window.reset(
            CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), nullptr, DialogProcedure, 0));
        keyDialog = window.get();
        // The hook covers this thread alone, which is the one that owns the dialog and pumps its
        // messages.
        hook = SetWindowsHookExW(WH_GETMESSAGE, DialogKeys, nullptr, GetCurrentThreadId());
        SetForegroundWindow(window.get());
    }
    ~Dialog() {
        if (hook)
            UnhookWindowsHookEx(hook);
        keyDialog = nullptr;
        window.reset();
        dialogCommands = nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(window.get(), id); }
};

} // namespace

TEST(WidgetDialog, TemplateMakesTheWidgetsWithTheDialogFont) {
    Dialog dialog;
    ASSERT_TRUE(dialog.window);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog.window.get(), WM_GETFONT, 0, 0));
    // The dialog manager sends its font to each control with WM_SETFONT. Getting the identical
    // handle back shows that the widget stored it and answers WM_GETFONT.
    for (int id : {101, 102, 103, 104, 105}) {
        ASSERT_TRUE(dialog.Item(id)) << id;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog.Item(id), WM_GETFONT, 0, 0)), font) << id;
    }
    EXPECT_EQ(widgets::WindowText(dialog.Item(101)), L"&Alpha");
}

TEST(WidgetDialog, TabWalksTheControlsAndSpaceAndMnemonicsToggle) {
    Dialog dialog;
    ASSERT_TRUE(dialog.window);
    // Keyboard input goes to the focus window of the foreground thread, so both waits must succeed
    // before the first key is pressed.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog.window.get(); }));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == dialog.Item(101); }));
    // Tab follows the order of the template. The frame 105 has no WS_TABSTOP, so the step after
    // 104 wraps round to 101.
    for (int next : {102, 103, 104, 101}) {
        PressKey(VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == dialog.Item(next); })) << next;
    }
    // Round to the last one again.
    for (int i = 0; i < 3; ++i)
        PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == dialog.Item(104); }));
    PressKey(VK_SPACE);
    // With CHKS_ALLOWGRAYED the first Space leads to the grayed state and only the second to the
    // checked one.
    EXPECT_TRUE(
        PumpUntil([&] { return widgets::GetCheckState(dialog.Item(104)) == widgets::CheckState::Grayed; }));
    PressKey(VK_SPACE);
    EXPECT_TRUE(PumpUntil([&] { return widgets::IsChecked(dialog.Item(104)); }));
    // Alt+A as the keyboard delivers it to the focused control: the first check box toggles and
    // takes the focus.
    PostMessageW(dialog.Item(104), WM_SYSCHAR, L'a', 0x201E0001);
    EXPECT_TRUE(PumpUntil([&] { return widgets::IsChecked(dialog.Item(101)); }));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
    // Two Spaces on 104 and one mnemonic on 101 make three clicks. The Tab steps and focus changes
    // before them must add none.
    EXPECT_EQ(dialog.commands,
              (std::vector<Command>{{104, BN_CLICKED}, {104, BN_CLICKED}, {101, BN_CLICKED}}));
    WaitUntilReleased();
}
