// Modal dialogs from templates answer the keyboard as Windows dialogs do: Tab walks the controls,
// Space presses the focused one, Enter is the default button, Escape the cancel button.
#include "ui/Dialog.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestDialog : public ui::ModalDialog {
  public:
    explicit TestDialog(std::string keys) : ModalDialog(100, L"TTestForm"), keys_(std::move(keys)) {}

    HWND foundByClass = nullptr;
    std::vector<int> focusedIds; // the control with the focus after each check box click
    bool checked = false;
    std::unique_ptr<test_input::XInputRun> input;

  protected:
    bool OnInit() override {
        foundByClass = FindWindowW(L"TTestForm", L"Tilescape");
        // The keys are played once the dialog is shown and has the keyboard, while its own loop
        // runs, so that the system's dialog keys handle them. A dialog that never ends is ended
        // by the safety net.
        SetTimer(Handle(), kWatch, 10, nullptr);
        SetTimer(Handle(), kSafetyNet, static_cast<UINT>(testing_support::SafetyNet.count()), nullptr);
        return true;
    }
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) override {
        if (message != WM_TIMER)
            return 0;
        handled = true;
        if (wParam == kSafetyNet) {
            End(-2);
        } else if (!input && IsWindowVisible(Handle()) && GetForegroundWindow() == Handle()) {
            KillTimer(Handle(), kWatch);
            input = std::make_unique<test_input::XInputRun>(keys_);
        }
        return 0;
    }
    bool OnCommand(int id, int code, HWND control) override {
        if (id == 11 && code == BN_CLICKED)
            checked = IsDlgButtonChecked(Handle(), 11) == BST_CHECKED;
        return ModalDialog::OnCommand(id, code, control);
    }

  private:
    static constexpr UINT_PTR kWatch = 1, kSafetyNet = 2;
    std::string keys_;
};

std::string Press(const std::string& key) {
    return test_input::XKey(key, true) + test_input::XKey(key, false);
}

} // namespace

TEST(ModalDialog, KeysWalkAndPressTheControlsAndEnterOrEscapeEndIt) {
    struct Case {
        const char* last;
        INT_PTR result;
    } cases[] = {{"Escape", IDCANCEL}, {"Return", IDOK}};
    for (const Case& c : cases) {
        TestDialog dialog(Press("Tab") + Press("space") + Press(c.last));
        EXPECT_EQ(ui::ModalDialog::OpenCount(), 0);
        EXPECT_EQ(dialog.ShowModal(nullptr), c.result) << c.last;
        EXPECT_NE(dialog.foundByClass, nullptr) << "the form's name is its window class";
        EXPECT_TRUE(dialog.checked) << "Tab moved from the edit to the check box and Space checked it";
        EXPECT_EQ(ui::ModalDialog::OpenCount(), 0);
        EXPECT_EQ(dialog.Handle(), nullptr);
        ASSERT_TRUE(dialog.input);
        ASSERT_TRUE(testing_support::PumpUntil([&] { return dialog.input->State() <= 0; }));
        EXPECT_TRUE(test_input::WaitUntilReleased());
    }
}
