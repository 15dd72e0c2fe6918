// Helpers for the desktop services tests: a scratch folder, the test data folder, and a second
// thread that answers a dialog the way a user would.
#pragma once

#include "base/Paths.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace desktop_test {

inline std::wstring TestData(const std::wstring& name) {
    return base::ProgramFolder() + L"testdata\\" + name;
}

inline std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        static int counter = 0;
        path_ = std::wstring(base) + L"tlxdesk" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++counter);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
};

// Waits on its own thread for a dialog of this process with the given class and title, reads the
// texts of its static controls and its owner, and presses the button with the given identifier.
// It looks until the dialog comes or the test asks for the answer (the call that shows the dialog
// has then returned); should the dialog not come for the safety net's time while the test waits
// in another one, every dialog of this process is dismissed so that the test goes on and fails.
class DialogAnswerer {
  public:
    DialogAnswerer(std::wstring title, int button, std::wstring className = L"#32770")
        : title_(std::move(title)), className_(std::move(className)), button_(button),
          thread_([this] { Run(); }) {}
    ~DialogAnswerer() { Join(); }

    void Join() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool Answered() {
        Join();
        return answered_;
    }
    // The texts of the dialog's static controls, one per line.
    std::wstring Text() {
        Join();
        return text_;
    }
    HWND Owner() {
        Join();
        return owner_;
    }

  private:
    struct Search {
        const DialogAnswerer* self;
        HWND found;
    };

    static BOOL CALLBACK Check(HWND window, LPARAM parameter) {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[64] = {}, title[256] = {};
        GetClassNameW(window, className, 64);
        GetWindowTextW(window, title, 256);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            search->self->className_ == className && search->self->title_ == title) {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK CollectText(HWND child, LPARAM parameter) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        if (_wcsicmp(className, L"Static") == 0) {
            wchar_t text[1024] = {};
            GetWindowTextW(child, text, 1024);
            if (text[0]) {
                auto* all = reinterpret_cast<std::wstring*>(parameter);
                *all += text;
                *all += L"\n";
            }
        }
        return TRUE;
    }

    static BOOL CALLBACK Dismiss(HWND window, LPARAM) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            std::wstring(className) == L"#32770")
            for (int button : {IDCANCEL, IDNO, IDOK})
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return TRUE;
    }

    void Run() {
        const auto safetyNet = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop_) {
            Search search{this, nullptr};
            EnumWindows(Check, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                EnumChildWindows(search.found, CollectText, reinterpret_cast<LPARAM>(&text_));
                owner_ = GetWindow(search.found, GW_OWNER);
                HWND button = GetDlgItem(search.found, button_);
                PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
                answered_ = true;
                return;
            }
            if (std::chrono::steady_clock::now() > safetyNet)
                EnumWindows(Dismiss, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::wstring title_;
    std::wstring className_;
    int button_;
    std::wstring text_;
    HWND owner_ = nullptr;
    bool answered_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace desktop_test
