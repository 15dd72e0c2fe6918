// Input as a user makes it, for the tests that drive real windows: mouse and keys played at the X
// server through scripts/x-input, the pacing of clicks, and waiting until the session counts keys
// and buttons released. Shared by the window-layer tests and the end-to-end tests.
#pragma once

#include "base/Handles.h"
#include "support/Pump.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace test_input {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// Input as a user makes it, played at the X server (XTEST) through scripts/x-input as the
// end-to-end tests do. Under Wine a SendInput move warps the X pointer, and the X server reports
// that warp back later with its own buttons and modifier keys: a report that arrives after a newer
// move puts the cursor back where it was, a SendInput click (which has no position of its own)
// then lands there, and a key held through SendInput is let go. Input made at the X server exists
// once, in order, and each button event carries its own position and the keys held with it.
// Wine's virtual desktop sits at the X screen's origin: screen points are X points.

// One run of scripts/x-input, started on construction. Under Wine a Windows program gets no
// handle it can wait on for a Linux process, so the script writes a file once the X server has
// every action, and the run watches for it (in this Wine prefix's temporary folder).
class XInputRun {
  public:
    explicit XInputRun(const std::string& actions) {
        static unsigned runs = 0;
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        done_ = folder + (L"tilescape-x-input-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(++runs));
        DeleteFileW(done_.c_str());
        // Wine's own call for the Linux path of a file.
        using UnixFileName = char*(CDECL*)(const wchar_t*);
        const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* done = unixFileName ? unixFileName(done_.c_str()) : nullptr;
        if (!done)
            return;
        wchar_t doneW[MAX_PATH * 3] = {};
        MultiByteToWideChar(CP_UTF8, 0, done, -1, doneW, MAX_PATH * 3);
        HeapFree(GetProcessHeap(), 0, done);
        std::wstring command = L"Z:\\usr\\bin\\python3 " TILESCAPE_SCRIPTS_W L"/x-input --done \"";
        command += doneW;
        command += L"\"";
        command += std::wstring(actions.begin(), actions.end());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process);
        if (started_) {
            if (process.hThread)
                CloseHandle(process.hThread);
            if (process.hProcess)
                CloseHandle(process.hProcess);
        }
    }
    ~XInputRun() { DeleteFileW(done_.c_str()); }
    XInputRun(const XInputRun&) = delete;
    XInputRun& operator=(const XInputRun&) = delete;

    // 1 while the actions are being played, 0 once the X server has them all, -1 if playing failed.
    int State() {
        if (state_ != 1 || !started_)
            return started_ ? state_ : -1;
        base::UniqueFile file(CreateFileW(done_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file)
            return state_;
        char text[2] = {};
        DWORD read = 0;
        state_ =
            ReadFile(file.get(), text, 2, &read, nullptr) && read == 2 && text[0] == 'o' && text[1] == 'k'
                ? 0
                : -1;
        return state_;
    }

  private:
    std::wstring done_;
    bool started_ = false;
    int state_ = 1;
};

// Plays the actions and returns true once the X server has them all; this thread's messages are
// dispatched meanwhile. A button pressed among them counts as a click for PaceClick from the
// moment the X server has it.
inline void NoteClick();
inline bool XInput(const std::string& actions) {
    XInputRun run(actions);
    const bool played = PumpUntil([&] { return run.State() <= 0; }) && run.State() == 0;
    if (actions.find(" button ") != std::string::npos)
        NoteClick();
    return played;
}

inline std::string XMove(POINT at) {
    return " move " + std::to_string(at.x) + " " + std::to_string(at.y);
}

// A move onto the point that the X server reports even when the pointer is there already.
inline std::string XMoveOnto(POINT at) {
    return XMove({at.x + 1, at.y}) + XMove(at);
}

// Button 1 is the left one, 3 the right one.
inline std::string XButton(int button, bool down) {
    return " button " + std::to_string(button) + (down ? " down" : " up");
}

inline std::string XClick(int button = 1) {
    return XButton(button, true) + XButton(button, false);
}

// A key by its X name (Shift_L, Control_L).
inline std::string XKey(const std::string& name, bool down) {
    return " key " + name + (down ? " down" : " up");
}

// Separate clicks are kept a double-click time apart, as a hand keeps them: Wine makes a double
// click of two clicks close in time and place, even when the first went to another window. The
// time counts from when the last click was made (XInput notes it once the X server has it, a
// SendInput click once it is sent), not from when it was asked for: starting x-input can take a
// while on a busy machine, and two clicks asked for a double-click time apart could land closer.
inline ULONGLONG& LastClickTime() {
    static ULONGLONG last = 0;
    return last;
}

inline bool ClickIsDue() {
    return LastClickTime() == 0 || GetTickCount64() >= LastClickTime() + GetDoubleClickTime() + 50;
}

inline void NoteClick() {
    LastClickTime() = GetTickCount64();
}

// Returns when a click made now is a click of its own.
inline void PaceClick() {
    PumpUntil(ClickIsDue);
}

inline bool NothingHeld() {
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        if (GetAsyncKeyState(key) < 0)
            return false;
    return true;
}

// Waits until the session counts no modifier key and no mouse button as held: a release reaches
// the session only once the program that has the input has read it.
inline bool WaitUntilReleased() {
    return PumpUntil(NothingHeld);
}

// Wine keeps the state of keys and buttons for the whole session: a release that an earlier
// program did not live to read leaves Shift or a button held for this one. Lets go of them.
inline bool ReleaseHeldInput() {
    const WORD keys[] = {VK_SHIFT,    VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL,
                         VK_RCONTROL, VK_MENU,   VK_LMENU,  VK_RMENU};
    for (WORD key : keys) {
        if (GetAsyncKeyState(key) >= 0)
            continue;
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
    }
    const std::pair<int, DWORD> buttons[] = {{VK_LBUTTON, MOUSEEVENTF_LEFTUP},
                                             {VK_RBUTTON, MOUSEEVENTF_RIGHTUP},
                                             {VK_MBUTTON, MOUSEEVENTF_MIDDLEUP}};
    for (auto [button, up] : buttons) {
        if (GetAsyncKeyState(button) >= 0)
            continue;
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = up;
        SendInput(1, &input, sizeof input);
    }
    return WaitUntilReleased();
}

// A key pressed and released at once through SendInput: a key that is not a modifier leaves no
// state behind that the X server's reports could undo. Nothing waits for it, so that a modal loop
// gets it itself.
inline void PressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

} // namespace test_input
