#include "plugins/PlugInHost.h"

#include "base/Text.h"
#include "plugins/PlugInJournal.h"

#include <commctrl.h>
#include <malloc.h>

#include <algorithm>

namespace plugins {

namespace {

// Runs a call into a plug-in so that a processor fault inside it (a bad pointer, a division by
// zero) comes back here as a failure instead of ending the program. Only faults of the processor
// are taken; every other exception goes its usual way. Calls into plug-ins happen on the main
// thread, one at a time.
struct Guard {
    void* jump[5];
    DWORD thread = 0;
    bool active = false;
    DWORD code = 0;
};
Guard guard;

bool IsProcessorFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW: // a plug-in that recurses without end
        return true;
    default:
        return false;
    }
}

LONG CALLBACK FaultHandler(EXCEPTION_POINTERS* info) {
    if (!guard.active || guard.thread != GetCurrentThreadId() ||
        !IsProcessorFault(info->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    guard.active = false;
    guard.code = info->ExceptionRecord->ExceptionCode;
    __builtin_longjmp(guard.jump, 1);
}

// Calls call(argument); false when the processor faulted inside it.
__attribute__((noinline)) bool Guarded(void (*call)(void*), void* argument) {
    // A call into one plug-in may run a message loop in which another one is called: the outer
    // guard is put back when the inner one ends.
    const Guard outer = guard;
    PVOID handler = AddVectoredExceptionHandler(1, FaultHandler);
    bool completed = false;
    if (__builtin_setjmp(guard.jump) == 0) {
        guard.thread = GetCurrentThreadId();
        guard.code = 0;
        guard.active = true;
        call(argument);
        guard.active = false;
        completed = true;
    } else if (guard.code == EXCEPTION_STACK_OVERFLOW) {
        // The stack's guard page was used up by the overflow: it is put back, so that a second
        // overflow is caught too.
        _resetstkoflw();
    }
    if (handler)
        RemoveVectoredExceptionHandler(handler);
    guard = outer;
    return completed;
}

// The exports as the program looks them up.
struct Exports {
    TsGetNameProc GetName = nullptr;
    TsInitPlugProc InitPlug = nullptr;
    TsGetFormProc GetForm = nullptr;
    TsGetControlProc GetControl = nullptr;
    TsFreePlugProc FreePlug = nullptr;
};

template <class Proc> Proc Export(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The first export that is missing, or empty.
std::wstring FindExports(HMODULE module, Exports& exports) {
    exports.GetName = Export<TsGetNameProc>(module, "GetName");
    exports.InitPlug = Export<TsInitPlugProc>(module, "InitPlug");
    exports.GetForm = Export<TsGetFormProc>(module, "GetForm");
    exports.GetControl = Export<TsGetControlProc>(module, "GetControl");
    exports.FreePlug = Export<TsFreePlugProc>(module, "FreePlug");
    if (!exports.GetName)
        return L"GetName";
    if (!exports.InitPlug)
        return L"InitPlug";
    if (!exports.GetForm)
        return L"GetForm";
    if (!exports.GetControl)
        return L"GetControl";
    if (!exports.FreePlug)
        return L"FreePlug";
    return {};
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = text ? base::Trim(text) : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    return result;
}

// Windows of this thread made with the library's classes outlive the library only as windows
// whose procedure is gone: they are destroyed, and their classes taken back, before it is freed.
void DestroyLibraryWindows(HMODULE module) {
    struct Found {
        HMODULE module;
        std::vector<HWND> windows;
    } found{module, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* found = reinterpret_cast<Found*>(parameter);
            if (reinterpret_cast<HMODULE>(GetClassLongPtrW(window, GCLP_HMODULE)) == found->module ||
                reinterpret_cast<HMODULE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) == found->module)
                found->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::vector<std::wstring> classes;
    for (HWND window : found.windows) {
        wchar_t name[256];
        if (GetClassNameW(window, name, 256) > 0 &&
            reinterpret_cast<HMODULE>(GetClassLongPtrW(window, GCLP_HMODULE)) == module)
            classes.emplace_back(name);
        if (IsWindow(window))
            DestroyWindow(window);
    }
    for (const std::wstring& name : classes)
        UnregisterClassW(name.c_str(), module);
}

struct InitCall {
    Exports* exports;
    HWND application;
    HWND form = nullptr;
    HWND control = nullptr;
};

struct NameCall {
    TsGetNameProc getName;
    std::wstring name;
    bool ok = false;
};

// The mouse on a plug-in's control: the plug-in sees each message first, then the site.
constexpr UINT_PTR SubclassId = 0x706C7567; // "plug"

ui::ShiftState ShiftOf(WPARAM keys) {
    ui::ShiftState shift = 0;
    if (keys & MK_SHIFT)
        shift |= ui::ssShift;
    if (keys & MK_CONTROL)
        shift |= ui::ssCtrl;
    if (keys & MK_LBUTTON)
        shift |= ui::ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ui::ssRight;
    if (keys & MK_MBUTTON)
        shift |= ui::ssMiddle;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ui::ssAlt;
    return shift;
}

LRESULT CALLBACK ControlMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto& site = *reinterpret_cast<PlugInSite*>(data);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (!IsWindow(window))
            return result;
        HWND form = static_cast<HWND>(GetPropW(window, TSPLUGIN_TAG_PROPERTY));
        ui::ShiftState shift = ShiftOf(wParam);
        if (message == WM_MOUSEMOVE) {
            site.PlugInMouseMove(form, shift);
        } else if (message == WM_LBUTTONUP) {
            if (GetCapture() == window)
                ReleaseCapture();
            site.PlugInMouseUp(form, shift);
        } else {
            // The drag goes on when the pointer leaves the control.
            if (GetCapture() != window)
                SetCapture(window);
            site.PlugInMouseDown(form, message == WM_LBUTTONDBLCLK ? shift | ui::ssDouble : shift);
        }
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, ControlMouse, SubclassId);
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

std::wstring Caption(const TPlugIns& plugIn) {
    return plugIn.Name + L" (" + plugIn.FileName + L")";
}

std::wstring LeftOutText(std::wstring_view fileName) {
    return L"The plug-in " + std::wstring(fileName) +
           L" took Tilescape down the last time it ran, so it is left out.\n\r"
           L"Choose it in the Plugins submenu to try it again.";
}

std::wstring FailureText(std::wstring_view fileName, PlugInFailure failure, std::wstring_view detail) {
    const std::wstring file(fileName);
    const std::wstring more(detail);
    switch (failure) {
    case PlugInFailure::NotLoadable:
        return L"The plug-in " + file + L" cannot be loaded" + (more.empty() ? L"" : L": " + more) +
               L"\n\rIt is left out.";
    case PlugInFailure::MissingExport:
        return L"The plug-in " + file + L" cannot be used: it does not export " + more +
               L".\n\rIt is left out.";
    case PlugInFailure::InitFailed:
        return L"The plug-in " + file + L" failed to start: " + more + L".\n\rIt was unloaded.";
    case PlugInFailure::Crashed:
        return L"The plug-in " + file + L" crashed in " + more + L".\n\rIt was unloaded.";
    }
    return L"The plug-in " + file + L" cannot be used.";
}

bool AttachControlMouse(HWND control, PlugInSite& site) {
    return SetWindowSubclass(control, ControlMouse, SubclassId, reinterpret_cast<DWORD_PTR>(&site)) != FALSE;
}

void DetachControlMouse(HWND control) {
    if (IsWindow(control))
        RemoveWindowSubclass(control, ControlMouse, SubclassId);
}

PlugInHost::PlugInHost(PlugInSite& site, std::wstring folder) : site_(site), folder_(std::move(folder)) {}

PlugInHost::~PlugInHost() {
    FreeAll();
}

void PlugInHost::Reject(const std::wstring& file, std::wstring reason, const std::wstring& message,
                        bool retry) {
    rejected_.push_back({file, std::move(reason), retry});
    if (told_.insert(base::ToLower(file)).second)
        site_.ReportPlugInFailure(message);
}

void PlugInHost::Scan() {
    FreeAll();
    rejected_.clear();
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW((folder_ + L"\\*.dll").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.emplace_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    // In the order of the file names, letter case aside, as an NTFS folder lists them; other file
    // systems list in any order, and the menu should not change with the disk.
    std::sort(files.begin(), files.end(), [](const std::wstring& a, const std::wstring& b) {
        return base::ToLower(a) < base::ToLower(b);
    });

    for (const std::wstring& file : files)
        ScanFile(file);
}

void PlugInHost::ScanFile(const std::wstring& file) {
    if (leftOut_.count(base::ToLower(file))) {
        Reject(file, L"left out: it took Tilescape down", LeftOutText(file), true);
        return;
    }
    NameCall call{nullptr, {}, false};
    std::wstring missing;
    bool completed = true;
    {
        // Its DllMain and GetName are the plug-in's code: a run that ends in them is noted.
        JournalEntry running(file);
        HMODULE module = LoadLibraryW((folder_ + L"\\" + file).c_str());
        if (!module) {
            const std::wstring why = SystemErrorText(GetLastError());
            Reject(file, L"cannot be loaded", FailureText(file, PlugInFailure::NotLoadable, why));
            return;
        }
        Exports exports;
        missing = FindExports(module, exports);
        call.getName = exports.GetName;
        if (missing.empty())
            completed = Guarded(
                [](void* argument) {
                    auto& call = *static_cast<NameCall*>(argument);
                    const wchar_t* name = call.getName();
                    if (name) {
                        call.name = name;
                        call.ok = true;
                    }
                },
                &call);
        DestroyLibraryWindows(module);
        FreeLibrary(module);
    }
    if (!missing.empty()) {
        Reject(file, L"not a plug-in", FailureText(file, PlugInFailure::MissingExport, missing));
    } else if (!completed) {
        Reject(file, L"crashed in GetName", FailureText(file, PlugInFailure::Crashed, L"GetName"));
    } else if (!call.ok || base::Trim(call.name).empty()) {
        Reject(file, L"has no name", FailureText(file, PlugInFailure::InitFailed, L"it has no name"));
    } else {
        TPlugIns plugIn;
        plugIn.Name = call.name;
        plugIn.FileName = file;
        // In the order of the file names, letter case aside.
        auto at = std::find_if(list_.begin(), list_.end(), [&](const TPlugIns& other) {
            return base::ToLower(other.FileName) > base::ToLower(file);
        });
        list_.insert(at, std::move(plugIn));
    }
}

void PlugInHost::LeaveOut(const std::wstring& fileName) {
    leftOut_.insert(base::ToLower(fileName));
}

bool PlugInHost::IsLeftOut(std::wstring_view caption) const {
    // "Name (FileName)": the file name in the last brackets.
    const size_t open = caption.rfind(L'(');
    if (open == std::wstring_view::npos || caption.empty() || caption.back() != L')')
        return false;
    return leftOut_.count(base::ToLower(caption.substr(open + 1, caption.size() - open - 2))) != 0;
}

bool PlugInHost::TryAgain(const std::wstring& fileName) {
    if (!leftOut_.erase(base::ToLower(fileName)))
        return false;
    // What goes wrong this time is told again.
    told_.erase(base::ToLower(fileName));
    rejected_.erase(
        std::remove_if(rejected_.begin(), rejected_.end(),
                       [&](const Rejected& r) { return base::EqualsIgnoreCase(r.fileName, fileName); }),
        rejected_.end());
    const size_t before = list_.size();
    ScanFile(fileName);
    return list_.size() > before;
}

TPlugIns* PlugInHost::FindByCaption(std::wstring_view caption) {
    for (TPlugIns& plugIn : list_)
        if (base::EqualsIgnoreCase(Caption(plugIn), caption))
            return &plugIn;
    return nullptr;
}

bool PlugInHost::Load(TPlugIns& plugIn) {
    if (plugIn.Loaded())
        return true;
    const std::wstring& file = plugIn.FileName;
    // Everything up to the end of the checks runs the plug-in's code: a run that ends there is noted.
    JournalEntry running(file);
    HMODULE module = LoadLibraryW((folder_ + L"\\" + file).c_str());
    if (!module) {
        site_.ReportPlugInFailure(
            FailureText(file, PlugInFailure::NotLoadable, SystemErrorText(GetLastError())));
        return false;
    }
    Exports exports;
    if (std::wstring missing = FindExports(module, exports); !missing.empty()) {
        FreeLibrary(module);
        site_.ReportPlugInFailure(FailureText(file, PlugInFailure::MissingExport, missing));
        return false;
    }

    InitCall call{&exports, site_.ApplicationWindow()};
    const bool completed = Guarded(
        [](void* argument) {
            auto& call = *static_cast<InitCall*>(argument);
            call.exports->InitPlug(call.application);
            call.form = call.exports->GetForm();
            call.control = call.exports->GetControl();
        },
        &call);
    std::wstring problem;
    if (!completed)
        problem = L"InitPlug";
    else if (!call.form || !IsWindow(call.form))
        problem = L"it made no window";
    else if (!call.control || !IsWindow(call.control) || GetAncestor(call.control, GA_ROOT) != call.form ||
             call.control == call.form)
        problem = L"it made no control on its window";
    else if (GetPropW(call.control, TSPLUGIN_TAG_PROPERTY) != call.form)
        problem = L"its control does not carry the mark of its window";
    else if (!AttachControlMouse(call.control, site_))
        problem = L"its control cannot be taken over";

    if (!problem.empty()) {
        // Whatever it made goes: its own FreePlug first, then anything left of its windows.
        if (completed)
            Guarded([](void* freePlug) { reinterpret_cast<TsFreePlugProc>(freePlug)(); },
                    reinterpret_cast<void*>(exports.FreePlug));
        DestroyLibraryWindows(module);
        FreeLibrary(module);
        site_.ReportPlugInFailure(
            FailureText(file, completed ? PlugInFailure::InitFailed : PlugInFailure::Crashed, problem));
        return false;
    }
    RememberPlugInLibrary(module, file);
    plugIn.Handle = module;
    plugIn.Form = call.form;
    plugIn.Control = call.control;
    plugIn.FreeProc = exports.FreePlug;
    return true;
}

void PlugInHost::Unload(TPlugIns& plugIn) {
    if (!plugIn.Loaded())
        return;
    DetachControlMouse(plugIn.Control);
    bool completed = false;
    {
        JournalEntry running(plugIn.FileName);
        completed =
            plugIn.FreeProc && Guarded([](void* freePlug) { reinterpret_cast<TsFreePlugProc>(freePlug)(); },
                                       reinterpret_cast<void*>(plugIn.FreeProc));
        DestroyLibraryWindows(plugIn.Handle);
        ForgetPlugInLibrary(plugIn.Handle);
        FreeLibrary(plugIn.Handle);
    }
    const std::wstring file = plugIn.FileName;
    plugIn.Handle = nullptr;
    plugIn.Form = nullptr;
    plugIn.Control = nullptr;
    plugIn.FreeProc = nullptr;
    if (!completed)
        site_.ReportPlugInFailure(FailureText(file, PlugInFailure::Crashed, L"FreePlug"));
}

void PlugInHost::FreeAll() {
    for (size_t i = list_.size(); i-- > 0;) {
        TPlugIns& plugIn = list_[i];
        if (!plugIn.Loaded())
            continue;
        // Errors here are not reported: this runs on the way out.
        DetachControlMouse(plugIn.Control);
        JournalEntry running(plugIn.FileName);
        if (plugIn.FreeProc)
            Guarded([](void* freePlug) { reinterpret_cast<TsFreePlugProc>(freePlug)(); },
                    reinterpret_cast<void*>(plugIn.FreeProc));
        DestroyLibraryWindows(plugIn.Handle);
        ForgetPlugInLibrary(plugIn.Handle);
        FreeLibrary(plugIn.Handle);
        plugIn = TPlugIns{plugIn.Name, plugIn.FileName};
    }
    list_.clear();
}

} // namespace plugins
