// TLXWATCH.EXE, the taskbar's watchdog: started by the program when its taskbar takes the
// notification area or parks a window away, it holds the notification area in a window of its own
// (so that it outlives the program) and waits for the program to end. Told goodbye, it ends; when
// the program ends without one (killed), it gives back what the program's block still says is
// taken: the notification area and the clock into the Windows taskbar, the Windows taskbar shown
// (unless it was hidden before the program started), the parked windows to where they were.
//
// Usage: TLXWATCH.EXE <program process id>. It acts on that process's block only, and on a window
// only while it is still a window of the expected kind.
#include "watch/WatchBlock.h"

#include <windows.h>

#include <cwchar>

namespace {

watch::Block* block = nullptr;
HWND trayForm = nullptr; // the program's tray window, where the host's mouse goes
UINT hostMouseMessage = 0;

HWND ToWindow(std::uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

bool IsWindowOfClass(HWND window, const wchar_t* className) {
    if (!window || !IsWindow(window))
        return false;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return std::wcscmp(name, className) == 0;
}

// The mouse on the notification area goes to the program's tray window, which drags the tray with
// Shift and the left button. The host holds the capture for the drag, as the program's window did.
void ForwardMouse(HWND window, UINT message, WPARAM keys) {
    if (message == WM_LBUTTONDOWN && (keys & MK_SHIFT))
        SetCapture(window);
    else if (message == WM_LBUTTONUP && GetCapture() == window)
        ReleaseCapture();
    if (!trayForm || !IsWindow(trayForm) || !hostMouseMessage)
        return;
    const DWORD position = GetMessagePos();
    PostMessageW(trayForm, hostMouseMessage, MAKEWPARAM(message, LOWORD(keys)),
                 static_cast<LPARAM>(position));
}

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        ForwardMouse(window, message, wParam);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window)
            ForwardMouse(window, WM_LBUTTONUP, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND CreateHostWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = watch::HostWindowClass;
    if (!RegisterClassExW(&windowClass))
        return nullptr;
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, watch::HostWindowClass, L"",
                           WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Gives back what the block still says is taken. The program clears its records as it gives
// things back itself, so after a clean end there is nothing left to do here.
void GiveBack(const watch::Block& record) {
    if (record.taken) {
        const HWND shellTray = ToWindow(record.shellTray);
        const HWND tray = ToWindow(record.tray);
        const HWND clock = ToWindow(record.clock);
        if (IsWindowOfClass(shellTray, L"Shell_TrayWnd")) {
            if (IsWindowOfClass(tray, L"TrayNotifyWnd")) {
                SetParent(tray, shellTray);
                if (IsWindowOfClass(clock, L"TrayClockWClass")) {
                    SetParent(clock, tray);
                    SetWindowPos(clock, nullptr, record.clockX, record.clockY, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            if (!record.hiddenAtStart)
                ShowWindowAsync(shellTray, SW_SHOWNA);
        }
    }
    std::int32_t count = record.parkedCount;
    if (count < 0 || count > static_cast<std::int32_t>(watch::MaxParked))
        count = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const watch::ParkedWindow& parked = record.parked[i];
        const HWND window = ToWindow(parked.window);
        RECT now{};
        // Only a window still where it was put goes back: one moved since is left where it is.
        if (!window || !IsWindow(window) || !GetWindowRect(window, &now) || now.left != parked.left ||
            now.top != parked.top)
            continue;
        SetWindowPos(window, nullptr, parked.left - parked.dx, parked.top - parked.dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    }
}

// Whatever of the shell is still in the host window goes back before the window goes: never
// destroy the notification area with it.
void EmptyHost(HWND host) {
    const HWND shellTray = ToWindow(block->shellTray);
    const HWND tray = ToWindow(block->tray);
    if (!IsWindowOfClass(shellTray, L"Shell_TrayWnd"))
        return;
    if (IsWindowOfClass(tray, L"TrayNotifyWnd") && GetParent(tray) == host)
        SetParent(tray, shellTray);
    const HWND clock = ToWindow(block->clock);
    if (IsWindowOfClass(clock, L"TrayClockWClass") && GetParent(clock) == host &&
        IsWindowOfClass(tray, L"TrayNotifyWnd")) {
        SetParent(clock, tray);
        SetWindowPos(clock, nullptr, block->clockX, block->clockY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

unsigned long ParseProcessId(const wchar_t* text) {
    while (*text == L' ' || *text == L'\t')
        ++text;
    unsigned long value = 0;
    int digits = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text, ++digits) {
        value = value * 10 + static_cast<unsigned long>(*text - L'0');
        if (digits > 10)
            return 0;
    }
    while (*text == L' ' || *text == L'\t')
        ++text;
    return *text == 0 ? value : 0;
}

// The command line after the program's own name.
const wchar_t* Arguments() {
    const wchar_t* text = GetCommandLineW();
    if (*text == L'"') {
        ++text;
        while (*text && *text != L'"')
            ++text;
        if (*text)
            ++text;
    } else {
        while (*text && *text != L' ' && *text != L'\t')
            ++text;
    }
    return text;
}

int Run() {
    const unsigned long programId = ParseProcessId(Arguments());
    if (programId == 0 || programId == GetCurrentProcessId())
        return 2;
    // The process first, then its block: the block exists only while the program (or a watchdog it
    // started) holds it, so a process id that was given to another process finds none.
    const HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, programId);
    if (!program)
        return 1;
    wchar_t name[64];
    watch::BlockName(programId, name, 64);
    const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!mapping)
        return 1;
    block = static_cast<watch::Block*>(
        MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(watch::Block)));
    if (!block || block->version != watch::BlockVersion || block->size != sizeof(watch::Block) ||
        block->programId != programId || !block->watched || block->goodbye)
        return 1;
    watch::GoodbyeEventName(programId, name, 64);
    const HANDLE goodbye = OpenEventW(SYNCHRONIZE, FALSE, name);
    if (!goodbye)
        return 1;

    trayForm = ToWindow(block->trayForm);
    hostMouseMessage = RegisterWindowMessageW(watch::HostMouseMessageName);
    const HWND host = CreateHostWindow();
    if (host)
        block->hostWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host));

    const HANDLE waits[] = {program, goodbye};
    bool ended = false;
    for (;;) {
        // Messages first: the program waits until this process waits for input with none queued,
        // and then finds the window in the block.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD woken = MsgWaitForMultipleObjects(2, waits, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woken == WAIT_OBJECT_0 + 1)
            break; // goodbye
        if (woken != WAIT_OBJECT_0 + 2)
            break;
    }
    if (ended && !block->goodbye)
        GiveBack(*block);
    if (host) {
        EmptyHost(host);
        block->hostWindow = 0;
        DestroyWindow(host);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return Run();
}
