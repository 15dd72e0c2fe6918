// A modal dialog made from a DIALOGEX template of the program's resources. The template names the
// form's window class (CLASS "TAbout"), which is registered here as a dialog class, so that the
// dialog's window can be found by the form's name. Keyboard handling is the system's: Tab and
// Shift+Tab, Alt with a caption's letter, Enter for the default button and Escape for IDCANCEL.
// Exceptions never leave the dialog procedure.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

// Registers a window class of that name that behaves as the system's dialog class. Idempotent.
bool RegisterDialogClass(const wchar_t* className);

class ModalDialog {
  public:
    // templateId: the DIALOGEX resource of the module holding this code; className: its CLASS.
    ModalDialog(int templateId, const wchar_t* className);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Shows the dialog owned by owner (disabled meanwhile) and returns the result given to End, or
    // IDCANCEL when it was closed by its close button or Escape; -1 when it could not be made.
    INT_PTR ShowModal(HWND owner);
    HWND Handle() const { return window_; }
    // A control of the dialog or of one of its pages.
    HWND Item(int id) const;
    // How many modal dialogs of ours are open on this thread.
    static int OpenCount();
    // The last one opened that is still open (the one a message box should belong to), or null.
    static HWND Innermost();

  protected:
    // WM_INITDIALOG: the controls exist. Return false when the focus was set by the handler.
    virtual bool OnInit() { return true; }
    // WM_COMMAND from a control or a menu; true when handled. The default ends the dialog with
    // IDOK or IDCANCEL for those two ids.
    virtual bool OnCommand(int id, int code, HWND control);
    // Any other message; set handled to answer it with the result.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void End(INT_PTR result);
    // A dialog-unit length in this dialog's pixels (horizontal or vertical).
    int DialogUnitsX(int units) const;
    int DialogUnitsY(int units) const;

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    int templateId_;
    const wchar_t* className_;
    HWND window_ = nullptr;
};

// A page of a dialog: a child dialog made from its own template (DS_CONTROL | WS_CHILD), placed
// at `bounds` of the parent's client area, whose controls tell the parent (WM_COMMAND) as if they
// were its own. Its controls' ids must not repeat the parent's. Hidden until shown; destroyed with
// the parent. Null when it cannot be made.
HWND CreateDialogPage(HWND parent, int templateId, int pageId, const RECT& bounds);

// The control of that id on the dialog or on any of its pages.
HWND FindDialogItem(HWND dialog, int id);

// The text of a list box's entry (empty for an index it does not have), and all its entries.
std::wstring ListBoxText(HWND list, int index);
std::vector<std::wstring> ListBoxTexts(HWND list);

// The text of a dialog's control.
std::wstring ItemText(HWND dialog, int id);

} // namespace ui
