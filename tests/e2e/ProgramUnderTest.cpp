/*
 * Copies the built program into a temporary folder, launches it there and observes it from outside
 * through its process handle and its windows. Start records the process handle, the process id and
 * the state of the desktop hook; the waiting, quitting and killing methods then work on these.
 * Start has to come before WaitForMainWindow or Quit, because a process id of 0 makes the window
 * search accept any process. Window lookups are single snapshots of the desktop, and WaitFor
 * repeats them until they succeed or time runs out. The settings readers turn saved text into maps
 * for comparison.
 */
#include "ProgramUnderTest.h"

#include "support/HookBlock.h"
#include "support/XInput.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

std::wstring DistFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The first parent_path drops the executable's name, the second goes up one folder, so dist is
    // looked for beside the folder that holds the test executable.
    std::filesystem::path tests = std::filesystem::path(exe).parent_path();
    return (tests.parent_path() / L"dist").wstring();
}

// Passed by pointer through EnumWindows: the first three fields are the filter, found is the
// answer. A processId of 0 or a null caption matches anything; className must be given.
struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* caption;
    HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration, so the first match is the
// one kept.
BOOL CALLBACK Match(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search->processId && owner != search->processId)
        return TRUE;
    wchar_t className[256] = {}, caption[256] = {};
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, caption, 256);
    if (std::wstring_view(className) != search->className)
        return TRUE;
    if (search->caption && std::wstring_view(caption) != search->caption)
        return TRUE;
    // Hidden windows are passed over for the dialog class alone. With any other class a hidden
    // window still matches, which is why WaitForMainWindow tests visibility itself.
    if (!IsWindowVisible(window) && std::wstring_view(search->className) == L"#32770")
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindTopLevel(DWORD processId, const wchar_t* className, const wchar_t* caption) {
    WindowSearch search{processId, className, caption, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    // One extra character gives GetWindowTextW room for its terminating null, which the resize
    // below cuts off again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className, bool shownOnly) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        bool shownOnly;
        std::vector<HWND> found;
    } search{processId, className, shownOnly, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // Class names are compared without regard to case here, unlike in Match, which wants
            // them exact.
            if (owner == s->processId && (!s->className || _wcsicmp(name, s->className) == 0) &&
                (!s->shownOnly || IsWindowVisible(window)))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> ShownWindows(DWORD processId, const wchar_t* className) {
    return ProcessWindows(processId, className, true);
}

std::size_t WindowCount(DWORD processId) {
    std::size_t count = 0;
    for (HWND window : ProcessWindows(processId, nullptr, false)) {
        ++count;
        // EnumChildWindows descends into grandchildren by itself, so one call per top-level window
        // counts the whole tree without recursion.
        EnumChildWindows(
            window,
            [](HWND, LPARAM counter) -> BOOL {
                ++*reinterpret_cast<std::size_t*>(counter);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

// Keys before the first header land under the empty section name. A header that comes twice
// continues the same section, and a repeated key keeps its last value.
IniSections ReadSections(const std::string& text) {
    IniSections sections;
    std::istringstream lines(text);
    std::string line, section;
    auto trim = [](std::string s) {
        // getline splits at the line feed only, so the carriage return of a Windows line ending is
        // still there to be removed. Tabs are kept.
        while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
            s.pop_back();
        while (!s.empty() && s.front() == ' ')
            s.erase(0, 1);
        return s;
    };
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        // Splitting at the first equals sign leaves later ones in the value. "Pos =10,10" becomes
        // key "pos" with value "10,10".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, equals));
        // Taking the character as unsigned char matters: tolower is undefined for negative values,
        // which bytes above 127 can be as plain char.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        sections[section][key] = trim(line.substr(equals + 1));
    }
    return sections;
}

// Sections without a numbtn key are left out, and a numbtn that is not a number makes stoi throw.
// If two sections share a number, the later header in text order wins, and there "[App10]" sorts
// before "[App2]".
std::map<int, std::map<std::string, std::string>> SavedTileSections(const std::string& text) {
    std::map<int, std::map<std::string, std::string>> tiles;
    for (const auto& [header, keys] : ReadSections(text)) {
        const auto number = keys.find("numbtn");
        if (header.rfind("[App", 0) == 0 && number != keys.end())
            tiles[std::stoi(number->second)] = keys;
    }
    return tiles;
}

std::vector<HWND> ShownTileWindows(DWORD processId) {
    return ShownWindows(processId, L"TTileHost");
}

HWND TileWindowAt(DWORD processId, POINT at) {
    for (HWND window : ShownTileWindows(processId)) {
        RECT r{};
        GetWindowRect(window, &r);
        if (r.left == at.x && r.top == at.y)
            return window;
    }
    return nullptr;
}

HWND WaitForTileWindowAt(DWORD processId, POINT at, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    // The condition stores its last result in found, so a time-out leaves null there.
    WaitFor([&] { return (found = TileWindowAt(processId, at)) != nullptr; }, timeout);
    return found;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return testing_support::PumpUntil(condition, timeout);
}

void MessageDialog::Press(int button) const {
    // Posted, not sent, so this returns before the dialog has reacted; callers wait for the
    // effect. The low word carries the button's id, the high word the click notification.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

MessageDialog FindMessageBox(DWORD processId) {
    MessageDialog box;
    box.window = FindTopLevel(processId, L"#32770", nullptr);
    if (box.window) {
        box.title = WindowText(box.window);
        // The message text is the static control with id 0xFFFF.
        if (HWND text = GetDlgItem(box.window, 0xFFFF))
            box.text = WindowText(text);
    }
    return box;
}

MessageDialog WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout) {
    MessageDialog box;
    WaitFor(
        [&] {
            // Each poll replaces the whole box, so on time-out the caller gets one with a null
            // window and empty texts.
            box = FindMessageBox(processId);
            return box.window != nullptr;
        },
        timeout);
    return box;
}

HWND FindMainWindow(DWORD processId) {
    return FindTopLevel(processId, L"TTILESCAPE", L"TILESCAPE");
}

ProgramUnderTest::ProgramUnderTest(const std::string& settings, const std::wstring& theme) {
    std::filesystem::copy(DistFolder(), folder_.Path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Succeeds too when the copied folder already has this theme. The settings are written after
    // the copy so that they replace any Tilescape.ini that came with it.
    std::filesystem::create_directories(std::filesystem::path(folder_.Path()) / L"Themes" / theme);
    folder_.Write(L"Tilescape.ini", settings);
}

ProgramUnderTest::~ProgramUnderTest() {
    // Kill needs the handle still open. Members are destroyed after this body, so the process is
    // ended before folder_ goes.
    Kill();
    if (process_)
        CloseHandle(process_);
}

// Starts the copy's Tilescape.exe from its own folder; the process handle is the caller's.
bool ProgramUnderTest::Launch(const std::wstring& arguments, PROCESS_INFORMATION& info) const {
    std::wstring program = folder_.File(L"Tilescape.exe");
    // The quotes keep a path with blanks together as one argument. The string is not const because
    // CreateProcessW may write into the command line buffer.
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    info = PROCESS_INFORMATION{};
    // Under Wine a start right after the program folder was copied is now and then refused; a user
    // would start it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder_.Path().c_str(), &startup, &info)) {
            CloseHandle(info.hThread);
            return true;
        }
        // Read straight after the failed call, before another API call can overwrite it; Start
        // puts it in its exception.
        lastStartError_ = GetLastError();
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

DWORD ProgramUnderTest::Start(const std::wstring& arguments) {
    test_input::ReleaseHeldInput();
    // Taken before the launch, so that Kill can compare with the state the program had not yet
    // touched.
    hookAtStart_ = testing_support::HookBlock();
    PROCESS_INFORMATION info{};
    if (!Launch(arguments, info))
        throw std::runtime_error("cannot start Tilescape.exe: error " + std::to_string(lastStartError_));
    if (process_)
        CloseHandle(process_); // an earlier run of the same copy, ended
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    return processId_;
}

// The timeout applies to each of the three waits in turn, so the total can be longer. If the
// window exists but never becomes visible, it is still returned; null means none was found.
HWND ProgramUnderTest::WaitForMainWindow(std::chrono::milliseconds timeout) {
    HWND window = nullptr;
    WaitFor(
        [&] {
            window = FindMainWindow(processId_);
            return window != nullptr && IsWindowVisible(window);
        },
        timeout);
    // The window shows once the theme is read and the main tile has its look; a message answered
    // means the start has reached the message loop (or a point where it lets messages in).
    DWORD_PTR ignored = 0;
    if (window)
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, static_cast<UINT>(timeout.count()), &ignored);
    // And once the program waits for input with nothing left to do, input goes where it is aimed.
    if (window)
        WaitForIdle(timeout);
    return window;
}

void ProgramUnderTest::WaitForIdle(std::chrono::milliseconds timeout) const {
    if (process_)
        WaitForInputIdle(process_, static_cast<DWORD>(timeout.count()));
}

bool ProgramUnderTest::Running() const {
    // A wait of zero milliseconds only polls: the time-out result means the process has not ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

long ProgramUnderTest::WaitForExit(std::chrono::milliseconds timeout) {
    // Also gives -1 when nothing was started. Unlike WaitFor, this blocks without dispatching the
    // calling thread's messages.
    if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<long>(code);
}

long ProgramUnderTest::Quit() {
    // Without a main window nothing is posted, and this simply waits for the process to end.
    if (HWND window = FindMainWindow(processId_))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitForExit();
}

void ProgramUnderTest::Kill() {
    // A program that ended by itself is left alone, and so is the hook block.
    if (!Running())
        return;
    TerminateProcess(process_, 1);
    // TerminateProcess only begins the ending; the hook counts are compared after the process is
    // gone.
    WaitForSingleObject(process_, 10000);
    // A killed program does not remove its desktop hook: its count goes back as it was.
    if (testing_support::InstallCount(testing_support::HookBlock()) !=
        testing_support::InstallCount(hookAtStart_))
        testing_support::PutHookBlockBack(hookAtStart_);
}

// Gives -2 when the copy could not be started and -1 when it had to be terminated on time-out. It
// uses its own handle, so process_ and processId_ keep referring to the program begun by Start.
long ProgramUnderTest::RunSecondCopy(const std::wstring& arguments, std::chrono::milliseconds timeout) {
    PROCESS_INFORMATION info{};
    if (!Launch(arguments, info))
        return -2;
    long code = -1;
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
        DWORD exit = 0;
        GetExitCodeProcess(info.hProcess, &exit);
        code = static_cast<long>(exit);
    } else {
        TerminateProcess(info.hProcess, 1);
    }
    CloseHandle(info.hProcess);
    return code;
}

} // namespace e2e
