// The program's message vocabulary: the main window's identity and its two private messages with
// their codes. Everything that finds the main window or talks to it (tiles, the mouse hook, menus,
// a second copy of the program) takes the numbers from here; the values on the wire are fixed.
#pragma once

#include <windows.h>

namespace base {

inline constexpr wchar_t MainWindowClass[] = L"TTILESCAPE";
inline constexpr wchar_t MainWindowCaption[] = L"TILESCAPE";

// wParam: a MainCommandCode; lParam unused.
inline constexpr UINT MainCommandMessage = 0x2160;
// wParam: a TileNotifyCode, or the host window of a tile a file was dropped on; lParam as below.
inline constexpr UINT TileNotifyMessage = 0x2161;

// Posted by the main window to itself: theme archives handed over by a second copy wait to be
// installed. No parameters.
inline constexpr UINT HandOverPendingMessage = WM_APP + 1;
// Posted by the main window to itself: something dropped on it through OLE waits to be taken up
// once the drag is over. No parameters.
inline constexpr UINT ShellDropPendingMessage = WM_APP + 7;

enum class MainCommandCode : WPARAM {
    ShutDown = 0,
    Restart = 1,
    Quit = 2,
    Configuration = 3,
    ThemeManager = 4,
    MenuEditor = 5,
    LogOff = 6,
    HideMenus = 10,
};

enum class TileNotifyCode : INT_PTR {
    DesktopRightClick = -1, // from the mouse hook, lParam 0
    DesktopLeftClick = -2,  // from the mouse hook, lParam 0
    DebugHover = -4,        // the pointer entered a tile in theme debug mode; lParam: its host window
    TaskTileDrop = 0,       // a file was dropped on a task tile; lParam: the tile's Tag
    // Any value from 1 up: a file was dropped on the tile whose host window is wParam.
};

inline WPARAM ToWParam(MainCommandCode code) {
    return static_cast<WPARAM>(code);
}
inline WPARAM ToWParam(TileNotifyCode code) {
    return static_cast<WPARAM>(static_cast<INT_PTR>(code));
}

// Sends a TileNotify to the running main window, if there is one, and waits until it is handled.
inline void SendTileNotify(WPARAM wParam, LPARAM lParam) {
    if (HWND main = FindWindowW(MainWindowClass, MainWindowCaption))
        SendMessageW(main, TileNotifyMessage, wParam, lParam);
}

} // namespace base
