// The windows of a stand-in for the Windows shell's taskbar, for the tests of the embedded notification area:
// a visible "Shell_TrayWnd" along the bottom of the screen with a "TrayNotifyWnd" child at its right end,
// which holds a few icon-sized children and a "TrayClockWClass" child, every one painted in a solid colour of
// its own so that shapes and pixels can be checked on the screen.
//
// shell_tray.exe runs them as a program of their own; a test can make them on its own thread too.
//
// Commands, posted to its Shell_TrayWnd as the registered message "ShellTrayFixtureCommand":
//   wParam 1  adds an icon child: the notification area grows to the left, as it does on Windows
//   wParam 2  plays an Explorer restart: every window goes, new ones are made, and
//             "TaskbarCreated" is broadcast to the top-level windows
// WM_CLOSE to its Shell_TrayWnd ends it (the notification area goes too, wherever it lives).
//
// The icon colours, left to right, and the other colours are listed below; the tests use the same
// values.
#pragma once

#include <windows.h>

#include <cwchar>

namespace shell_tray {

inline constexpr COLORREF taskbarColour = RGB(200, 200, 200);
inline constexpr COLORREF trayColour = RGB(40, 70, 140);
inline constexpr COLORREF clockColour = RGB(250, 250, 250);
inline constexpr COLORREF iconColours[] = {RGB(230, 30, 30),  RGB(30, 190, 60),  RGB(240, 220, 20),
                                           RGB(240, 130, 20), RGB(30, 200, 220), RGB(150, 60, 200)};
inline constexpr int maxIcons = sizeof iconColours / sizeof iconColours[0];

inline constexpr int barHeight = 30;
inline constexpr int trayHeight = barHeight; // the notification area is as high as the taskbar
inline constexpr int iconSize = 16;
inline constexpr int iconPitch = 22; // icon and gap
inline constexpr int clockWidth = 40;

inline UINT commandMessage = 0;
inline UINT taskbarCreatedMessage = 0;
// Told to a window of class "ShellTrayFixtureListener", when there is one, as the taskbar is being
// hidden: a test can stop the hiding program at that very moment.
inline UINT hidingMessage = 0;
// Whether WM_CLOSE ends the thread's message loop (the program) or only takes the windows away.
inline bool quitOnClose = true;

struct Windows {
    HWND shell = nullptr;
    HWND tray = nullptr;
    HWND clock = nullptr;
    HWND icons[maxIcons] = {};
    int iconCount = 0;
};
inline Windows shell;

inline void PaintSolid(HWND window, HDC dc) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

// Under Wine a window that SetParent moved into another window is not asked to paint any more (its
// update region stays empty), although what it draws shows: the notification area and its
// children also paint themselves on a timer, as a clock would.
inline void PaintNotificationArea();

inline LRESULT CALLBACK SolidProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintSolid(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline void DestroyShell();
inline void CreateShell();

inline LRESULT CALLBACK ShellProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == commandMessage && commandMessage) {
        if (wParam == 1 && shell.iconCount < maxIcons) {
            ++shell.iconCount;
            CreateShell(); // lays out again, making only the new icon
        } else if (wParam == 2) {
            const int icons = shell.iconCount;
            DestroyShell();
            shell.iconCount = icons;
            CreateShell();
            PostMessageW(HWND_BROADCAST, taskbarCreatedMessage, 0, 0);
        }
        return 0;
    }
    if (message == WM_TIMER) {
        PaintNotificationArea();
        return 0;
    }
    if (message == WM_SHOWWINDOW && !wParam && hidingMessage)
        if (HWND listener = FindWindowW(L"ShellTrayFixtureListener", nullptr))
            SendMessageTimeoutW(listener, hidingMessage, 0, 0, SMTO_BLOCK, 1000, nullptr);
    if (message == WM_CLOSE) {
        DestroyShell();
        if (quitOnClose)
            PostQuitMessage(0);
        return 0;
    }
    return SolidProcedure(window, message, wParam, lParam);
}

inline HWND MakeSolid(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, COLORREF colour) {
    HWND window = CreateWindowExW(exStyle, className, L"", style, 0, 0, 1, 1, parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return window;
}

inline void PaintNotificationArea() {
    HWND windows[maxIcons + 2] = {shell.tray, shell.clock};
    for (int index = 0; index < shell.iconCount; ++index)
        windows[2 + index] = shell.icons[index];
    for (HWND window : windows)
        if (window && IsWindowVisible(window)) {
            HDC dc = GetDC(window);
            PaintSolid(window, dc);
            ReleaseDC(window, dc);
        }
}

inline int TrayWidth() {
    return 4 + shell.iconCount * iconPitch + clockWidth + 4;
}

// Makes what is missing and places everything: the notification area ends 4 pixels from the
// right edge, as on Windows. The tray window is placed in whatever window holds it now.
inline void CreateShell() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool fresh = !shell.shell;
    if (fresh) {
        shell.shell = MakeSolid(L"Shell_TrayWnd", WS_POPUP | WS_CLIPCHILDREN,
                                WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, taskbarColour);
        shell.tray =
            MakeSolid(L"TrayNotifyWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, shell.shell, trayColour);
        shell.clock = MakeSolid(L"TrayClockWClass", WS_CHILD | WS_VISIBLE, 0, shell.tray, clockColour);
        SetWindowPos(shell.shell, HWND_TOPMOST, 0, screenHeight - barHeight, screenWidth, barHeight,
                     SWP_NOACTIVATE);
        SetTimer(shell.shell, 1, 100, nullptr);
    }
    for (int index = 0; index < shell.iconCount; ++index) {
        if (!shell.icons[index])
            shell.icons[index] =
                MakeSolid(L"ShellTrayFixtureIcon", WS_CHILD | WS_VISIBLE, 0, shell.tray, iconColours[index]);
        SetWindowPos(shell.icons[index], nullptr, 4 + index * iconPitch, (trayHeight - iconSize) / 2,
                     iconSize, iconSize, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int width = TrayWidth();
    // The clock is laid out only while it is in the tray window.
    if (GetParent(shell.clock) == shell.tray)
        SetWindowPos(shell.clock, nullptr, width - 4 - clockWidth, (trayHeight - iconSize) / 2, clockWidth,
                     iconSize, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(shell.tray, nullptr, screenWidth - 4 - width, (barHeight - trayHeight) / 2, width,
                 trayHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(shell.tray, nullptr, TRUE);
    if (fresh)
        ShowWindow(shell.shell, SW_SHOWNA); // shown once laid out
}

// The tray window and the clock may live in another program's window by now: they go on their own.
inline void DestroyShell() {
    if (shell.clock && IsWindow(shell.clock))
        DestroyWindow(shell.clock);
    if (shell.tray && IsWindow(shell.tray))
        DestroyWindow(shell.tray);
    if (shell.shell && IsWindow(shell.shell))
        DestroyWindow(shell.shell);
    shell = Windows{};
}

// Registers the window classes and the two messages; true when all is there.
inline bool RegisterClasses() {
    commandMessage = RegisterWindowMessageW(L"ShellTrayFixtureCommand");
    taskbarCreatedMessage = RegisterWindowMessageW(L"TaskbarCreated");
    hidingMessage = RegisterWindowMessageW(L"ShellTrayFixtureHiding");
    const wchar_t* names[] = {L"Shell_TrayWnd", L"TrayNotifyWnd", L"TrayClockWClass",
                              L"ShellTrayFixtureIcon"};
    for (const wchar_t* name : names) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = std::wcscmp(name, L"Shell_TrayWnd") == 0 ? ShellProcedure : SolidProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = name;
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    return true;
}

} // namespace shell_tray
