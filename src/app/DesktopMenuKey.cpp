#include "app/DesktopMenuKey.h"

#include "base/Messages.h"

namespace app {

namespace {

HWND reportWindow = nullptr;

bool Held(int key) {
    return GetAsyncKeyState(key) < 0;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && reportWindow) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (OpensDesktopMenu(key->vkCode, Held(VK_SHIFT), Held(VK_CONTROL) || Held(VK_MENU),
                             DesktopInFront(GetForegroundWindow()))) {
            // Posted: a low-level hook must return at once. The key is ours, as the click is.
            PostMessageW(reportWindow, base::TileNotifyMessage,
                         base::ToWParam(base::TileNotifyCode::DesktopRightClick), 0);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

} // namespace

bool OpensDesktopMenu(DWORD key, bool shift, bool controlOrAlt, bool desktopInFront) {
    if (!desktopInFront || controlOrAlt)
        return false;
    return (key == VK_APPS && !shift) || (key == VK_F10 && shift);
}

bool DesktopInFront(HWND front) {
    if (!front || front == GetDesktopWindow() || front == GetShellWindow())
        return true;
    wchar_t name[32] = {};
    GetClassNameW(front, name, 32);
    // The shell's desktop, and the window it puts behind the icons to draw the wallpaper.
    return lstrcmpW(name, L"Progman") == 0 || lstrcmpW(name, L"WorkerW") == 0;
}

DesktopMenuKey::DesktopMenuKey(HWND mainWindow)
    : hook_(SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0)) {
    if (hook_)
        reportWindow = mainWindow;
}

DesktopMenuKey::~DesktopMenuKey() {
    if (hook_)
        reportWindow = nullptr;
}

} // namespace app
