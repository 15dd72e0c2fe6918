// A window program for the taskbar tests: one top-level window per process, titled from its command
// line, with an icon of its own (an orange tile with a white arrow) so that its task tiles can be
// told apart on the screen. The tests drive it from their own process as a user's program is
// driven: SetWindowTextW for a new title, ShowWindow to minimize or restore, WM_CLOSE to end it.
// The process ends when its window closes.
//
// Usage: task_window.exe [options] TITLE      ("" for a window without caption)
//   --owned      the window has an owner: a hidden window of the same process
//   --appwindow  the window asks to be listed (WS_EX_APPWINDOW), with --owned too
//   --tool       a tool window (WS_EX_TOOLWINDOW)
//   --dialog     a dialog box (window class "#32770") in place of an application window
//   --minimized  shown minimized
//   --at X,Y     the window's top-left corner (else the system's default place)
// Exit code: 0 when the window closed, 2 on wrong use.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t WindowClass[] = L"TilescapeTestTaskWindow";
constexpr int IconResource = 1;

struct Options {
    std::wstring title;
    bool owned = false;
    bool appWindow = false;
    bool tool = false;
    bool dialog = false;
    bool minimized = false;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
};

bool ParseOptions(int count, wchar_t** args, Options& options) {
    bool titled = false;
    for (int i = 1; i < count; ++i) {
        const std::wstring arg = args[i];
        if (arg == L"--owned")
            options.owned = true;
        else if (arg == L"--appwindow")
            options.appWindow = true;
        else if (arg == L"--tool")
            options.tool = true;
        else if (arg == L"--dialog")
            options.dialog = true;
        else if (arg == L"--minimized")
            options.minimized = true;
        else if (arg == L"--at" && i + 1 < count) {
            if (swscanf(args[++i], L"%d,%d", &options.x, &options.y) != 2)
                return false;
        } else if (!titled) {
            options.title = arg;
            titled = true;
        } else {
            return false;
        }
    }
    return titled;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Told to hang, the program stops taking messages, busy elsewhere (as a hung program is),
    // until its wake event is set.
    static const UINT hang = RegisterWindowMessageW(L"TilescapeTestTaskWindowHang");
    if (message == hang) {
        const std::wstring name = L"TilescapeTestTaskWindowWake-" + std::to_wstring(GetCurrentProcessId());
        HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        if (wake) {
            WaitForSingleObject(wake, INFINITE);
            CloseHandle(wake);
        }
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

// A dialog box template in memory: no controls, the caption set once it exists.
HWND CreateDialogBox(HINSTANCE instance, HWND owner, const Options& options, DWORD exStyle) {
    // DLGTEMPLATE, then the menu, class and title arrays (each an empty string), WORD aligned.
    std::vector<WORD> memory(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3 + 1, 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(memory.data());
    header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
    header->dwExtendedStyle = exStyle;
    header->cdit = 0;
    header->x = 0;
    header->y = 0;
    header->cx = 200;
    header->cy = 100;
    HWND dialog = CreateDialogIndirectParamW(instance, header, owner, DialogProc, 0);
    if (dialog && options.x != CW_USEDEFAULT)
        SetWindowPos(dialog, nullptr, options.x, options.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return dialog;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    Options options;
    const bool valid = args && ParseOptions(count, args, options);
    LocalFree(args);
    if (!valid)
        return 2;

    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IconResource));
    HICON smallIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClass;
    if (!RegisterClassExW(&windowClass))
        return 2;

    // The owner stays hidden: the owned window is the only one a user sees.
    HWND owner = nullptr;
    if (options.owned)
        owner = CreateWindowExW(0, WindowClass, L"task window owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, instance, nullptr);

    DWORD exStyle = 0;
    if (options.appWindow)
        exStyle |= WS_EX_APPWINDOW;
    if (options.tool)
        exStyle |= WS_EX_TOOLWINDOW;
    HWND window = options.dialog ? CreateDialogBox(instance, owner, options, exStyle)
                                 : CreateWindowExW(exStyle, WindowClass, L"", WS_OVERLAPPEDWINDOW, options.x,
                                                   options.y, 360, 240, owner, nullptr, instance, nullptr);
    if (!window)
        return 2;
    SetWindowTextW(window, options.title.c_str());
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    ShowWindow(window, options.minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (options.dialog && IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (owner)
        DestroyWindow(owner);
    if (smallIcon)
        DestroyIcon(smallIcon);
    return 0;
}
