// Windows of another program for the taskbar tests: each TaskWindow runs one task_window.exe (built
// beside the test programs) and finds its window; the test then drives it from its own process as
// a user's program is driven (a new title, minimize, restore, close). Used by the unit tests and the
// end-to-end tests alike; everything still running is closed, or ended, when its owner goes.
#pragma once

#include "support/Pump.h"

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct TaskWindowOptions {
    bool owned = false;     // owned by a hidden window of the same program
    bool appWindow = false; // WS_EX_APPWINDOW
    bool tool = false;      // WS_EX_TOOLWINDOW
    bool dialog = false;    // a dialog box, window class "#32770"
    bool minimized = false; // shown minimized
    std::optional<POINT> at = std::nullopt;
};

class TaskWindow {
  public:
    // The fixture's window class (a dialog box has "#32770").
    static constexpr wchar_t WindowClass[] = L"TilescapeTestTaskWindow";

    static std::wstring ProgramPath() {
        wchar_t exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path(exe);
        return path.substr(0, path.find_last_of(L'\\') + 1) + L"task_window.exe";
    }

    // Starts the program and waits until its window is shown; Window() is null when it never was.
    explicit TaskWindow(const std::wstring& title, const TaskWindowOptions& options = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::wstring command = L"\"" + ProgramPath() + L"\"";
        if (options.owned)
            command += L" --owned";
        if (options.appWindow)
            command += L" --appwindow";
        if (options.tool)
            command += L" --tool";
        if (options.dialog)
            command += L" --dialog";
        if (options.minimized)
            command += L" --minimized";
        if (options.at)
            command += L" --at " + std::to_wstring(options.at->x) + L"," + std::to_wstring(options.at->y);
        command += L" \"" + title + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info))
            return;
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
        // Once it waits for input, its window is made and answers messages.
        WaitForInputIdle(process_, static_cast<DWORD>(timeout.count()));
        testing_support::PumpUntil(
            [&] {
                window_ = FindShownWindow(processId_, options.dialog ? L"#32770" : WindowClass);
                return window_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
            },
            timeout);
    }
    ~TaskWindow() {
        if (!process_)
            return;
        if (!Close())
            TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    TaskWindow(const TaskWindow&) = delete;
    TaskWindow& operator=(const TaskWindow&) = delete;

    HWND Window() const { return window_; }
    DWORD ProcessId() const { return processId_; }
    bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

    // WM_SETTEXT is carried across processes by the system, text included.
    bool SetTitle(const std::wstring& title) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()),
                                   SMTO_ABORTIFHUNG, 5000, &result) != 0;
    }
    void Minimize() const { ShowWindowAsync(window_, SW_MINIMIZE); }
    void Restore() const { ShowWindowAsync(window_, SW_RESTORE); }

    // Asks the window to close and waits for the program to end; true when it did.
    // The program stops taking messages, as a hung program does, until Wake.
    void Hang() const {
        if (window_)
            PostMessageW(window_, RegisterWindowMessageW(L"TilescapeTestTaskWindowHang"), 0, 0);
    }
    // Ends a Hang (true once the program had started to hang and was woken).
    bool Wake() const {
        const std::wstring name = L"TilescapeTestTaskWindowWake-" + std::to_wstring(processId_);
        HANDLE wake = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
        if (!wake)
            return false;
        SetEvent(wake);
        CloseHandle(wake);
        return true;
    }

    bool Close(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        if (!process_)
            return true;
        if (window_ && IsWindow(window_))
            PostMessageW(window_, WM_CLOSE, 0, 0);
        return WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    }

    // The shown top-level window of that class of the process; null when there is none yet.
    static HWND FindShownWindow(DWORD processId, const wchar_t* className) {
        struct Search {
            DWORD processId;
            const wchar_t* className;
            HWND found;
        } search{processId, className, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[256] = L"";
                GetClassNameW(window, name, 256);
                if (owner != s->processId || !IsWindowVisible(window) || lstrcmpiW(name, s->className) != 0)
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

  private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

// Several fixture windows, titled prefix + " 1", " 2" ...; all closed when the set goes.
class TaskWindowSet {
  public:
    void Open(int count, const std::wstring& prefix, const TaskWindowOptions& options = {}) {
        for (int i = 0; i < count; ++i)
            windows_.push_back(
                std::make_unique<TaskWindow>(prefix + L" " + std::to_wstring(windows_.size() + 1), options));
    }
    // Closes them all at once: every close is asked for before the first is waited on.
    bool CloseAll() {
        for (auto& window : windows_)
            if (window->Window() && IsWindow(window->Window()))
                PostMessageW(window->Window(), WM_CLOSE, 0, 0);
        bool closed = true;
        for (auto& window : windows_)
            closed = window->Close() && closed;
        windows_.clear();
        return closed;
    }
    std::size_t Size() const { return windows_.size(); }
    TaskWindow& operator[](std::size_t i) { return *windows_[i]; }
    std::vector<HWND> Windows() const {
        std::vector<HWND> handles;
        for (const auto& window : windows_)
            handles.push_back(window->Window());
        return handles;
    }

  private:
    std::vector<std::unique_ptr<TaskWindow>> windows_;
};

} // namespace testing_support
