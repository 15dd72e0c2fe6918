/*
 * Opens shell dialogs, three through entry points fetched from shell32 by number and the Format
 * one by launching rundll32. The three get their function from Shell32Ordinal and return false
 * when it is null. A true result says that the dialog was asked for, not what the user did in it.
 */
#include "desktop/SystemDialogs.h"

#include "desktop/ApplicationWindow.h"
#include "desktop/SystemVersion.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace desktop {

namespace {

using RunFileDialog = void(WINAPI*)(HWND owner, HICON icon, const void* folder, const void* title,
                                    const void* prompt, UINT flags);
using FindComputer = BOOL(WINAPI*)(const void* folder, const void* savedSearch);
using ExitWindowsDialog = void(WINAPI*)(HWND owner);

template <typename Function> Function Shell32Ordinal(WORD ordinal) {
    // shell32 is loaded for the whole life of the program (it is linked), so the handle is not kept.
    HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
    if (!shell32)
        shell32 = LoadLibraryW(L"shell32.dll");
    if (!shell32)
        return nullptr;
    // GetProcAddress takes a pointer whose high part is zero as an ordinal, hence the WORD widened
    // to pointer size. Nothing checks Function against the export, so the caller must pair each
    // ordinal with the right signature.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(shell32, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)))));
}

HICON ApplicationIcon() {
    HWND window = ApplicationWindow();
    HICON icon = nullptr;
    if (window)
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    // The class icon belongs to the window class and the stock one is shared, so the caller must
    // not destroy the result.
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

} // namespace

std::vector<char> RunDialogText(std::wstring_view text, bool wide) {
    std::vector<char> bytes;
    if (wide) {
        bytes.resize((text.size() + 1) * sizeof(wchar_t), 0);
        std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
        return bytes;
    }
    // Given an explicit length, the conversion writes no terminator. The extra zero byte from
    // resize supplies it, and passing length as the capacity below keeps that byte untouched.
    // "Run" takes 4 bytes here and 8 in the wide form.
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    bytes.resize(length + 1, 0);
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

bool ShowRunDialog() {
    auto run = Shell32Ordinal<RunFileDialog>(61);
    if (!run)
        return false;
    bool wide = IsWindowsNT();
    std::vector<char> title = RunDialogText(kRunDialogTitle, wide);
    std::vector<char> prompt = RunDialogText(kRunDialogPrompt, wide);
    run(ApplicationWindow(), ApplicationIcon(), nullptr, title.data(), prompt.data(), 0);
    return true;
}

bool ShowFormatDriveDialog() {
    auto answer = ShellExecuteW(ApplicationWindow(), L"Open", L"Rundll32.exe", L"Shell32.dll,SHFormatDrive",
                                L"", SW_SHOWNORMAL);
    // ShellExecuteW returns a value above 32 on success and an error code otherwise.
    return reinterpret_cast<INT_PTR>(answer) > 32;
}

bool ShowFindComputerDialog() {
    auto find = Shell32Ordinal<FindComputer>(91);
    if (!find)
        return false;
    find(nullptr, nullptr);
    return true;
}

bool ShowShutdownDialog() {
    auto shutdown = Shell32Ordinal<ExitWindowsDialog>(60);
    if (!shutdown)
        return false;
    shutdown(nullptr);
    return true;
}

} // namespace desktop
