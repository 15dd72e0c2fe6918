#include "desktop/MessageBoxes.h"

#include "desktop/ApplicationWindow.h"

#include "ui/Dialog.h"

#include <windows.h>

#include <string>

namespace desktop {

namespace {

int Show(std::wstring_view text, const wchar_t* title, UINT style) {
    std::wstring message(text);
    // Over an open dialog of ours the box belongs to the dialog, which is then disabled until the
    // box is answered, as a dialog's own questions are.
    HWND owner = ui::ModalDialog::Innermost();
    return MessageBoxW(owner ? owner : ApplicationWindow(), message.c_str(), title, style | MB_SETFOREGROUND);
}

} // namespace

int AskWarning(std::wstring_view text) {
    return Show(text, L"Warning", MB_ICONWARNING | MB_YESNO);
}

void ShowError(std::wstring_view text) {
    Show(text, nullptr, MB_ICONERROR | MB_OK);
}

void ShowWarning(std::wstring_view text) {
    Show(text, L"Warning", MB_ICONWARNING | MB_OK);
}

void ShowInfo(std::wstring_view text) {
    Show(text, L"Info", MB_ICONINFORMATION | MB_OK);
}

} // namespace desktop
