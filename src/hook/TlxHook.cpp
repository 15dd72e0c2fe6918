// TLXHOOK.DLL: the system loads this library into every process that receives mouse input while
// the hook is set, so it stays small, reads no files and keeps its state in the shared block.
#include "hook/TlxHook.h"

#include "base/Messages.h"
#include "hook/SharedBlock.h"

namespace {

// How long a clicked program waits for the main window to take a report. The report runs on the
// clicked program's own thread (the desktop's, mostly): a main window that does not answer must
// not freeze the desktop with it. The report is still handled once the main window gets to it.
constexpr UINT ReportTimeoutMs = 500;

// Per process: this copy's mapping of the shared block.
HMODULE ownModule = nullptr;
HANDLE mapping = nullptr;
hook::SharedBlock* block = nullptr;

void OpenSharedBlock() {
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(hook::SharedBlock),
                                 hook::SharedBlockName);
    if (!mapping)
        return;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    block = static_cast<hook::SharedBlock*>(
        MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(hook::SharedBlock)));
    if (!block)
        return;
    if (!existed)
        *block = hook::SharedBlock{};
    block->monitorMessage = RegisterWindowMessageW(hook::MonitorMouseMoveMessageName);
}

void CloseSharedBlock() {
    if (block)
        UnmapViewOfFile(block);
    if (mapping)
        CloseHandle(mapping);
    block = nullptr;
    mapping = nullptr;
}

HHOOK StoredHook() {
    // User handles are sign-extended from their 32 bits.
    return block ? static_cast<HHOOK>(LongToHandle(static_cast<LONG>(block->hookHandle))) : nullptr;
}

// The report for a mouse message: TileNotify -2 for the left button let go, -1 for the right one.
bool ReportFor(WPARAM message, base::TileNotifyCode& report) {
    if (message == WM_LBUTTONUP)
        report = base::TileNotifyCode::DesktopLeftClick;
    else if (message == WM_RBUTTONUP)
        report = base::TileNotifyCode::DesktopRightClick;
    else
        return false;
    return true;
}

// The shell's desktop window; Wine, which has no "Progman", takes clicks on the system's desktop
// window itself.
HWND DesktopWindow() {
    if (HWND progman = FindWindowW(L"Progman", L"Program Manager"))
        return progman;
    return GetDesktopWindow();
}

// Exactly the desktop window at the point of the release: its children (the icon view) do not
// count. The point is the message's own: by the time a busy program reads the message the pointer
// may be somewhere else already, over the desktop or off it.
bool ReleasedOverDesktop(LPARAM data) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
    return mouse && WindowFromPoint(mouse->pt) == DesktopWindow();
}

void Report(base::TileNotifyCode report) {
    HWND main = FindWindowW(base::MainWindowClass, base::MainWindowCaption);
    if (!main)
        return;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, base::TileNotifyMessage, base::ToWParam(report), 0,
                        SMTO_NORMAL | SMTO_ABORTIFHUNG, ReportTimeoutMs, &answer);
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        ownModule = instance;
        DisableThreadLibraryCalls(instance);
        OpenSharedBlock();
        if (!block)
            CloseSharedBlock();
        break;
    case DLL_PROCESS_DETACH:
        CloseSharedBlock();
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL WINAPI InstallHook(BOOL global, DWORD threadId, DWORD reportValue) {
    if (!block)
        return FALSE;
    // A program that ended without removing its hook (it crashed or was killed) took the hook
    // with it, but the count stays in the block for as long as any process keeps this library
    // loaded. Its report window is gone then: start over instead of counting on a dead hook.
    if (block->installCount > 0 && block->reportValue != 0 &&
        !IsWindow(static_cast<HWND>(LongToHandle(static_cast<LONG>(block->reportValue)))))
        block->installCount = 0;
    if (block->installCount == 0) {
        block->reportValue = reportValue;
        HHOOK hook = SetWindowsHookExW(WH_MOUSE, MouseHookCallBack, ownModule, global ? 0 : threadId);
        block->hookHandle = HandleToULong(hook);
        if (!hook)
            return FALSE;
    }
    ++block->installCount;
    return TRUE;
}

BOOL WINAPI RemoveHook(void) {
    if (!block || block->installCount <= 0)
        return FALSE;
    if (--block->installCount == 0)
        return UnhookWindowsHookEx(StoredHook());
    return TRUE;
}

BOOL WINAPI IsHookSet(void) {
    return block && block->installCount > 0 && block->hookHandle != 0;
}

DWORD WINAPI GetMonitorMouseMoveMsg(void) {
    return block ? block->monitorMessage : 0;
}

LRESULT CALLBACK MouseHookCallBack(int code, WPARAM message, LPARAM data) {
    const DWORD reportValue = block ? block->reportValue : 0;
    const HHOOK hook = StoredHook();
    base::TileNotifyCode report{};
    if (code >= 0 && reportValue != 0 && ReportFor(message, report) && ReleasedOverDesktop(data))
        Report(report);
    // Never swallowed: the clicked window gets its message whatever happened here.
    return CallNextHookEx(hook, code, message, data);
}

} // extern "C"
