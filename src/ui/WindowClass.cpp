// Registration of the UI layer's window classes for the module that holds the code.
#include "ui/WindowClass.h"

namespace ui {

HINSTANCE CodeModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CodeModule), &module);
    return module;
}

bool RegisterWindowClass(WNDCLASSEXW& description) {
    description.cbSize = sizeof description;
    description.hInstance = CodeModule();
    if (RegisterClassExW(&description))
        return true;
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // Classes outlive the library that registered them.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(description.hInstance, description.lpszClassName, &existing) &&
        existing.lpfnWndProc == description.lpfnWndProc)
        return true;
    UnregisterClassW(description.lpszClassName, description.hInstance);
    return RegisterClassExW(&description) != 0;
}

} // namespace ui
