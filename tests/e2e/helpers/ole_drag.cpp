// A drag source for the end-to-end tests, as the shell is one: it shows a small window at a point,
// and once the left button is pressed on it, drags the shell's own data object for the file named
// on its command line with DoDragDrop. The test moves the pointer and lets go at the X server.
//
// Usage: ole_drag.exe FILE X Y
//        ole_drag.exe --url ADDRESS TITLE X Y   an Internet shortcut as a browser drags it: the
//                                                address and a virtual file "TITLE.url"
// Exit code: 0 the file was dropped, 1 the drag ended without a drop, 2 wrong use or no data
// object, 3 nothing pressed in time.
#include <windows.h>

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>

namespace {

class DropSource : public IDropSource {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

IDataObject* ShellDataObject(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)))
        return nullptr;
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD child = nullptr;
    IDataObject* data = nullptr;
    if (SUCCEEDED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
        parent->GetUIObjectOf(nullptr, 1, &child, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
        parent->Release();
    }
    CoTaskMemFree(item);
    return data;
}

// An Internet shortcut in the two formats browsers give it, in the system's own data object (the
// clipboard's).
IDataObject* ShortcutDataObject(const std::wstring& address, const std::wstring& title) {
    auto global = [](const void* bytes, std::size_t size) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
        return memory;
    };
    const std::string url(address.begin(), address.end());
    FILEGROUPDESCRIPTORA group{};
    group.cItems = 1;
    WideCharToMultiByte(CP_ACP, 0, (title + L".url").c_str(), -1, group.fgd[0].cFileName, MAX_PATH, nullptr,
                        nullptr);
    if (!OpenClipboard(nullptr))
        return nullptr;
    EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatW(L"UniformResourceLocator"),
                     global(url.c_str(), url.size() + 1));
    SetClipboardData(RegisterClipboardFormatW(L"FileGroupDescriptor"), global(&group, sizeof group));
    CloseClipboard();
    IDataObject* data = nullptr;
    OleGetClipboard(&data);
    return data;
}

std::wstring g_file, g_url;
int g_result = 3;

LRESULT CALLBACK SourceProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        KillTimer(window, 1);
        IDataObject* data = g_url.empty() ? ShellDataObject(g_file) : ShortcutDataObject(g_url, g_file);
        if (!data) {
            g_result = 2;
        } else {
            DropSource source;
            DWORD effect = DROPEFFECT_NONE;
            const HRESULT done =
                DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
            g_result = done == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? 0 : 1;
            data->Release();
        }
        DestroyWindow(window);
        return 0;
    }
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 4)
        return 2;
    int next = 1;
    if (std::wstring(arguments[1]) == L"--url") {
        if (count < 6)
            return 2;
        g_url = arguments[2];
        next = 3;
    }
    g_file = arguments[next];
    const int x = _wtoi(arguments[next + 1]), y = _wtoi(arguments[next + 2]);
    LocalFree(arguments);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SourceProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"TilescapeTestDragSource";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"drag source",
                        WS_POPUP | WS_VISIBLE, x - 20, y - 20, 40, 40, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 2;
    SetTimer(window, 1, 60000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    OleUninitialize();
    return g_result;
}
