// Top-level and child windows of the program: class registration, creation, and the window
// procedure that hands every message to the Form behind the window.
#include "ui/Form.h"

#include "ui/WindowClass.h"

#include <mutex>
#include <set>
#include <stdexcept>

namespace ui {

namespace {

constexpr wchar_t defaultClassName[] = L"TilescapeForm";

void RegisterFormClass(const std::wstring& name, WNDPROC procedure) {
    static std::mutex guard;
    static std::set<std::wstring> registered;
    std::lock_guard lock(guard);
    if (registered.count(name))
        return;
    WNDCLASSEXW windowClass{};
    // Double clicks for every form and control, as the tiles tell a double click by its flag.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    if (!RegisterWindowClass(windowClass))
        throw std::runtime_error("window class registration failed");
    registered.insert(name);
}

} // namespace

Form::Form(const FormOptions& options) : background_(options.background) {
    const HINSTANCE instance = CodeModule();
    const std::wstring className = options.className.empty() ? defaultClassName : options.className;
    RegisterFormClass(className, &WindowProcedure);

    DWORD style = WS_CLIPCHILDREN;
    DWORD exStyle = options.toolWindow ? WS_EX_TOOLWINDOW : 0;
    if (options.child) {
        style |= WS_CHILD | WS_CLIPSIBLINGS | (options.borderless ? 0 : WS_BORDER);
    } else {
        style |= options.borderless ? WS_POPUP : WS_OVERLAPPEDWINDOW;
        if (options.topmost)
            exStyle |= WS_EX_TOPMOST;
    }
    const RECT& b = options.bounds;
    // WM_NCCREATE stores the window in window_; a failed creation leaves it empty again.
    CreateWindowExW(exStyle, className.c_str(), options.caption.c_str(), style, b.left, b.top,
                    b.right - b.left, b.bottom - b.top, options.owner, nullptr, instance, this);
    if (!window_)
        throw std::runtime_error("window creation failed");
}

Form::~Form() {
    // The derived parts are gone already: the last messages of the window go to DefWindowProc.
    if (HWND window = window_.get())
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    window_.reset();
}

void Form::Show(bool activate) {
    if (!Handle())
        return;
    if (!activate) {
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        return;
    }
    ShowWindow(Handle(), SW_SHOW);
    if (!(GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_CHILD))
        SetForegroundWindow(Handle());
}

void Form::Hide() {
    if (Handle())
        ShowWindow(Handle(), SW_HIDE);
}

bool Form::Visible() const {
    return Handle() && IsWindowVisible(Handle());
}

void Form::Move(int left, int top, int width, int height) {
    if (Handle())
        SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Form::Bounds() const {
    RECT bounds{};
    if (Handle())
        GetWindowRect(Handle(), &bounds);
    return bounds;
}

void Form::SetCaption(const std::wstring& caption) {
    if (Handle())
        SetWindowTextW(Handle(), caption.c_str());
}

void Form::PlaceInZOrder(HWND after) {
    if (Handle())
        SetWindowPos(Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::Destroy() {
    window_.reset();
}

Form* Form::FromHandle(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    // Another instance of the program has the same procedure address but not our objects.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return nullptr;
    if (GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&WindowProcedure))
        return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandling(message, wParam, lParam);
}

LRESULT Form::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client{};
        GetClientRect(Handle(), &client);
        UniqueBrush brush(CreateSolidBrush(background_));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush.get());
        return 1;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT CALLBACK Form::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Form* form = nullptr;
    if (message == WM_NCCREATE) {
        form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (form) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
            form->window_.reset(window);
        }
    } else {
        form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);

    LRESULT result = 0;
    try {
        result = form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // A failed handler must not leave the message unanswered (an unvalidated WM_PAINT
        // would come back forever).
        result = DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Destroyed from outside (a parent going away, DestroyWindow by someone else): the
        // object stays as an empty shell and must not destroy a handle that may be reused.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (form->window_.get() == window)
            form->window_.release();
    }
    return result;
}

} // namespace ui
