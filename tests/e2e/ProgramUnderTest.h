// Runs the built program from a temporary copy of the program folder, the way a user starts it,
// and finds what it shows: its main window, its message boxes.
#pragma once

#include "support/HookBlock.h"
#include "support/TempFolder.h"
#include "support/XInput.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// Waits until the session counts no modifier key and no mouse button as held. Under Wine a
// release reaches the session only when the program whose window has the X focus has read it.
using test_input::WaitUntilReleased;

// Waits (dispatching this thread's messages) until the condition holds; true when it held. The
// timeout is a safety net, never under testing_support::SafetyNet.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s);

using testing_support::HandledPostedMessages;

// Puts the screen back to the size the test prefix was made with and waits until the desktop
// window has it; true when it has. A test that changes the screen size ends with it.
bool PutScreenBack();
// ChangeDisplaySettings to that size; its result.
LONG ChangeScreenTo(DWORD width, DWORD height, DWORD flags = 0);

// The top-level windows of the process with that class name (letter case aside; null: any),
// shown ones only or all.
std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className, bool shownOnly);
// The shown top-level windows of the process with that class name.
std::vector<HWND> ShownWindows(DWORD processId, const wchar_t* className);
// Every window of the process, children included.
std::size_t WindowCount(DWORD processId);

// A settings file's sections by header line ("[App1]"), each key lower-cased with its trimmed
// value; comment lines aside.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;
IniSections ReadSections(const std::string& text);
// The tile sections of a saved tile list, by tile number.
std::map<int, std::map<std::string, std::string>> SavedTileSections(const std::string& text);

inline RECT Rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}
inline POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// The program's shown tile windows (their hosts).
std::vector<HWND> ShownTileWindows(DWORD processId);
// The shown tile window of the program whose top-left corner is at `at`; null when none is.
HWND TileWindowAt(DWORD processId, POINT at);
// The same, waited for until the timeout; null when none came.
HWND WaitForTileWindowAt(DWORD processId, POINT at, std::chrono::milliseconds timeout = 20s);
inline int VisibleTiles(DWORD processId) {
    return static_cast<int>(ShownTileWindows(processId).size());
}

struct MessageDialog {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;
    // Presses the button with this id (IDOK, IDYES, IDNO) as a click would.
    void Press(int button) const;
};

// The first message box of the given process (any process when 0) that shows up in time.
MessageDialog WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout = 20s);
// A message box of the process open right now, if any.
MessageDialog FindMessageBox(DWORD processId);

class ProgramUnderTest {
  public:
    // A copy of build/dist in a temporary folder, with a theme folder Themes\<theme> and a
    // Tilescape.ini holding `settings` (bytes as given).
    ProgramUnderTest(const std::string& settings, const std::wstring& theme = L"Test");
    ~ProgramUnderTest();

    const std::wstring& Folder() const { return folder_.Path(); }
    std::wstring File(const std::wstring& name) const { return folder_.File(name); }
    std::string Settings() const { return folder_.Read(L"Tilescape.ini"); }

    // Starts Tilescape.exe with the given argument text; returns the process id.
    DWORD Start(const std::wstring& arguments = L"");
    DWORD ProcessId() const { return processId_; }
    // The program's main window once it exists and the start (theme loading included) is over.
    HWND WaitForMainWindow(std::chrono::milliseconds timeout = 30s);
    bool Running() const;
    // Returns once the program waits for input with nothing queued (its start is over).
    void WaitForIdle(std::chrono::milliseconds timeout = 30s) const;
    // Waits for the process to end; its exit code, or -1 on time-out.
    long WaitForExit(std::chrono::milliseconds timeout = 30s);
    // Closes the main window as the Quit item does and waits for the process to end.
    long Quit();
    // Ends the process as Windows does after a session's end (or as a task manager does): no
    // window is destroyed, nothing more runs. Returns once it has ended.
    void Kill();

    // Runs another copy of the program with the argument text and waits for it to end.
    long RunSecondCopy(const std::wstring& arguments, std::chrono::milliseconds timeout = 30s);

  private:
    bool Launch(const std::wstring& arguments, PROCESS_INFORMATION& info) const;

    testing_support::TempFolder folder_;
    mutable DWORD lastStartError_ = 0;             // why the last start was refused
    std::optional<hook::SharedBlock> hookAtStart_; // the desktop hook's block when it started
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// The window of class TTILESCAPE and caption TILESCAPE of the process.
HWND FindMainWindow(DWORD processId);

} // namespace e2e
