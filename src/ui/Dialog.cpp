/*
 * Runs modal dialogs built from resource templates and provides helpers for child pages, control
 * lookup and reading text. ShowModal hands the object to the system, Procedure stores it with the
 * window when WM_INITDIALOG arrives, and later messages find it there and go through Dispatch to
 * OnInit, OnCommand or OnMessage. All open dialogs share one stack: ShowModal adds and removes the
 * entry, and Procedure fills in the window.
 */
#include "ui/Dialog.h"

#include "ui/WindowClass.h"

#include <string>
#include <vector>

namespace ui {

namespace {

// The windows of the open modal dialogs, the innermost last (null until its window exists).
std::vector<HWND> openDialogs;

} // namespace

// Only the style is taken from the system's class; the other fields are set here. Returns false
// when the system's class cannot be read or the registration fails.
bool RegisterDialogClass(const wchar_t* className) {
    // The system's dialog class, under the form's name.
    WNDCLASSEXW dialog{};
    dialog.cbSize = sizeof dialog;
    if (!GetClassInfoExW(nullptr, MAKEINTATOM(32770), &dialog))
        return false;
    WNDCLASSEXW description{};
    description.style = dialog.style;
    description.lpfnWndProc = DefDlgProcW;
    // DefDlgProcW keeps its data in these extra bytes, and DWLP_USER and DWLP_MSGRESULT are
    // offsets into them.
    description.cbWndExtra = DLGWINDOWEXTRA;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system colour must be the colour's index plus one.
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    description.lpszClassName = className;
    return RegisterWindowClass(description);
}

ModalDialog::ModalDialog(int templateId, const wchar_t* className)
    : templateId_(templateId), className_(className) {}

// Includes a dialog whose window is still being created, so the count can be 1 while Innermost
// returns null.
int ModalDialog::OpenCount() {
    return static_cast<int>(openDialogs.size());
}

HWND ModalDialog::Innermost() {
    return openDialogs.empty() ? nullptr : openDialogs.back();
}

// Blocks until the dialog closes and returns the value given to End, or -1 when the class could
// not be registered. The class comes first because a template that names an unregistered class
// cannot be created.
INT_PTR ModalDialog::ShowModal(HWND owner) {
    if (!RegisterDialogClass(className_))
        return -1;
    openDialogs.push_back(nullptr);
    const size_t slot = openDialogs.size() - 1;
    INT_PTR result = DialogBoxParamW(CodeModule(), MAKEINTRESOURCEW(templateId_), owner, &Procedure,
                                     reinterpret_cast<LPARAM>(this));
    // Cuts the stack back to its height before this call, even if no window was created. With one
    // dialog already open, slot is 1 and one entry remains.
    openDialogs.resize(slot);
    // From here on End does nothing instead of using a destroyed window.
    window_ = nullptr;
    return result;
}

HWND ModalDialog::Item(int id) const {
    return FindDialogItem(window_, id);
}

// By default OK and Cancel close the dialog with their own id as the result. Esc also arrives as
// IDCANCEL.
bool ModalDialog::OnCommand(int id, int, HWND) {
    if (id == IDOK || id == IDCANCEL) {
        End(id);
        return true;
    }
    return false;
}

// Leaves the handled flag false, so Dispatch lets the system's default handling go ahead.
INT_PTR ModalDialog::OnMessage(UINT, WPARAM, LPARAM, bool&) {
    return 0;
}

// EndDialog only marks the dialog for closing; the window goes after the current message has been
// handled, so code following End still runs.
void ModalDialog::End(INT_PTR result) {
    if (window_)
        EndDialog(window_, result);
}

// Dialog units depend on the dialog's font, so the window must exist. Four horizontal units make
// one average character width: at 6 pixels per character, 40 units are 60 pixels.
int ModalDialog::DialogUnitsX(int units) const {
    RECT box{0, 0, units, 0};
    MapDialogRect(window_, &box);
    return box.right;
}

// Eight vertical units make one character height: at 13 pixels, 16 units are 26 pixels.
int ModalDialog::DialogUnitsY(int units) const {
    RECT box{0, 0, 0, units};
    MapDialogRect(window_, &box);
    return box.bottom;
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->window_ = window;
        // Only the empty place pushed by ShowModal is filled; an entry that already has its window
        // is not overwritten.
        if (!openDialogs.empty() && !openDialogs.back())
            openDialogs.back() = window;
    } else {
        dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored
    // yet.
    if (!dialog)
        return FALSE;
    // An exception must not pass through the system's own frames that called this procedure; the
    // message then counts as not handled.
    try {
        return dialog->Dispatch(message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // TRUE lets the system give the focus to its default control; FALSE keeps a focus that
        // OnInit has set.
        return OnInit() ? TRUE : FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
    default: {
        bool handled = false;
        INT_PTR result = OnMessage(message, wParam, lParam, handled);
        if (!handled)
            return FALSE;
        // These few are answered by the procedure's own result; all others through DWLP_MSGRESULT.
        if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
            message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON)
            return result;
        // Set immediately before returning, since a nested message to the same dialog could
        // overwrite the value.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
        return TRUE;
    }
    }
}

namespace {

// Controls on a page notify the page, not the dialog. Passing these messages on lets the dialog
// handle them as if the controls were its own, and the dialog's answer is handed back as the
// page's result.
INT_PTR CALLBACK PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
        // The dialog the page belongs to answers for its controls.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, SendMessageW(GetParent(page), message, wParam, lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns null if the page cannot be created. The rectangle's edges become a position and a size:
// {10, 20, 210, 120} puts a 200 by 100 page at (10, 20).
HWND CreateDialogPage(HWND parent, int templateId, int pageId, const RECT& bounds) {
    HWND page = CreateDialogParamW(CodeModule(), MAKEINTRESOURCEW(templateId), parent, &PageProcedure, 0);
    if (!page)
        return nullptr;
    // The id lets GetDlgItem on the parent find the page like any other control.
    SetWindowLongPtrW(page, GWLP_ID, pageId);
    SetWindowPos(page, HWND_TOP, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOACTIVATE);
    return page;
}

// The dialog's own controls win over those on pages. Only direct children marked
// WS_EX_CONTROLPARENT are searched, one level deep, and the first match in stacking order is
// returned.
HWND FindDialogItem(HWND dialog, int id) {
    if (HWND item = GetDlgItem(dialog, id))
        return item;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            if (HWND item = GetDlgItem(child, id))
                return item;
    return nullptr;
}

// An invalid index gives an empty string. The extra character is room for the terminator, and the
// final length is what was actually copied, because the length reported first may be larger than
// the text.
std::wstring ListBoxText(HWND list, int index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

// If the count fails it is -1, so the loop does not run and the result is empty.
std::vector<std::wstring> ListBoxTexts(HWND list) {
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        texts.push_back(ListBoxText(list, static_cast<int>(i)));
    return texts;
}

// For "Save" the buffer holds five characters and is cut to the four copied. An empty control
// gives an empty string.
std::wstring ItemText(HWND dialog, int id) {
    HWND item = FindDialogItem(dialog, id);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace ui
