// Mouse and keyboard input as a user makes it, through SendInput. Under Wine input travels through
// the X server: a press sent before the pointer has arrived lands at the old position, and a key
// is only held once the system says so, so each step waits for its effect.
#pragma once

#include "ProgramUnderTest.h"
#include "support/XInput.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace e2e {

using test_input::PaceClick;
using test_input::PressKey;
using test_input::XInput;

inline void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
}

// Moves the pointer and returns once it is there.
inline bool MoveMouse(int x, int y) {
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    return WaitFor(
        [&] {
            POINT at{};
            GetCursorPos(&at);
            return std::abs(at.x - x) <= 1 && std::abs(at.y - y) <= 1;
        },
        5s);
}

// Moves the pointer at the X server and returns once the session has it there: unlike a SendInput
// move, no late report of an earlier move can put it back afterwards.
inline bool PointerTo(POINT at) {
    XInput(" move " + std::to_string(at.x) + " " + std::to_string(at.y));
    return WaitFor([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == at.x && now.y == at.y;
    });
}

inline void MouseClick(int x, int y, DWORD down, DWORD up) {
    PaceClick();
    MoveMouse(x, y);
    SendMouse(down);
    SendMouse(up);
    test_input::NoteClick();
}

// Drags play their input at the X server (test_input::XInput): Wine reads the buttons and modifier
// keys of every pointer event from the X server, so a Shift held only through SendInput is let go
// by the next mouse move. Moves there pause a little, as a hand does.
inline std::string XMove(POINT at) {
    return " move " + std::to_string(at.x) + " " + std::to_string(at.y) + " pause 15";
}

// The pointer's way from `from` to `to` in equal steps, as a hand moves it.
inline std::string XPath(POINT from, POINT to, int steps = 8) {
    std::string path;
    for (int i = 1; i <= steps; ++i)
        path += XMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    return path;
}

inline const char* XShift(bool down) {
    return down ? " key Shift_L down" : " key Shift_L up";
}

// The hand comes to rest on the spot. Under Wine a pointer event that the X server made while a
// moved window had not reached it yet is placed by the window's new position, so the last steps
// of a drag can report the pointer a step further than it is; small moves at rest, each made once
// the window has followed the one before, report where it really is.
inline std::string XRestAt(POINT at) {
    return " pause 150" + XMove({at.x + 1, at.y}) + " pause 150" + XMove(at) + " pause 150";
}

// Returns once the session has the pointer at `at` and the program that owns `window` has handled
// all the input queued for it until then. Under Wine a pointer event is placed by where Wine last
// saw the window under the pointer: a move made at the X server while the program was still moving
// the dragged window lands off by the distance it moved, as much as the machine is busy. A drag
// that goes on only once the program has answered each step keeps every event where it was made.
// Returns once the program that owns `window` has handled the input queued for it until now. A
// sent message is handled when the program next asks for a message, so the second one returns only
// after the input in the queue before it was handled.
inline void WaitUntilHandled(HWND window) {
    for (int i = 0; i < 2; ++i)
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30'000, nullptr);
}

inline void WaitUntilAnswered(HWND window, POINT at) {
    WaitFor([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == at.x && now.y == at.y;
    });
    // The move is in the program's queue now.
    WaitUntilHandled(window);
}

// Shift goes down at the X server with the pointer on `from`, and the session counts it held before
// anything else happens. A key goes to the program whose window has the keyboard, which may be
// another one than the program under the pointer: a button pressed before that program has read
// the key would reach the one under the pointer without Shift, and how soon it reads it depends
// on how busy the machine is.
inline void HoldShiftAt(POINT from) {
    HWND window = GetAncestor(WindowFromPoint(from), GA_ROOT);
    XInput(XMove(from));
    WaitUntilAnswered(window, from);
    XInput(XShift(true));
    test_input::PumpUntil([] { return GetAsyncKeyState(VK_SHIFT) < 0; });
}

// A press at `from` and a way to `to`, each step answered before the next, ending at rest on `to`;
// Shift held when asked. The button stays down.
inline void PressAndMove(POINT from, POINT to, bool shift, int steps = 8) {
    HWND window = GetAncestor(WindowFromPoint(from), GA_ROOT);
    if (shift)
        HoldShiftAt(from);
    XInput(XMove(from) + " button 1 down");
    for (int i = 1; i < steps; ++i) {
        const POINT step{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        XInput(XMove(step));
        WaitUntilAnswered(window, step);
    }
    XInput(XMove(to) + XRestAt(to));
}

// A press at `from`, a way to `to` and a release, with Shift held when asked (and counted held
// first), played at the X server in one go. (A drag whose tile must snap on the way uses PressAndMove, which
// waits for each step to be answered; a drag out of a task tile hands the move to a new window, which that
// waiting does not follow.)
inline void Drag(POINT from, POINT to, bool shift) {
    const std::string way = XPath(from, to) + XRestAt(to) + " button 1 up";
    if (!shift) {
        XInput(XMove(from) + " button 1 down" + way);
        WaitUntilReleased();
        return;
    }
    // A program reads Shift as the session holds it when it handles the press, which on a busy
    // machine may come after the whole drag was played: Shift stays down until the press was
    // handled.
    HWND window = GetAncestor(WindowFromPoint(from), GA_ROOT);
    HoldShiftAt(from);
    XInput(" button 1 down");
    test_input::PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) < 0; });
    WaitUntilHandled(window);
    XInput(way + XShift(false));
    WaitUntilReleased();
}

inline void LeftClick(POINT at) {
    PaceClick();
    XInput(XMove(at) + " button 1 down button 1 up");
    WaitUntilReleased();
}

inline void DoubleClick(POINT at) {
    PaceClick();
    XInput(XMove(at) + " button 1 down button 1 up pause 30 button 1 down button 1 up");
    WaitUntilReleased();
}

// Opens the main menu with a right click on the main tile, as a user does. The pointer goes to the
// tile at the X server first and rests there: a late report of where an earlier test's drag or
// click left it would otherwise take the click there.
inline HWND OpenMainMenu(HWND main) {
    RECT tile;
    GetWindowRect(main, &tile);
    const POINT centre{(tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2};
    XInput(XMove(centre) + XRestAt(centre));
    SetForegroundWindow(main);
    MouseClick(centre.x, centre.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    HWND menu = nullptr;
    WaitFor([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    });
    return menu;
}

} // namespace e2e
