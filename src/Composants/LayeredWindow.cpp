// Translucent windows: a process-wide, lazily made binding to SetLayeredWindowAttributes.
#include "Composants/LayeredWindow.h"

#include "ui/Handles.h"

#include <algorithm>

namespace composants {

namespace {

using SetLayeredWindowAttributesFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// Loaded on first use and released when the program ends, with the module reference it holds.
struct LayeredWindowApi {
    bool probed = false;
    base::UniqueModule library;
    SetLayeredWindowAttributesFunction setAttributes = nullptr;
};

LayeredWindowApi& Api() {
    // Only the user-interface thread calls in, but a function-local static still makes the first
    // probe safe and ties the release to program end.
    static LayeredWindowApi api;
    if (!api.probed) {
        api.probed = true;
        api.library.reset(LoadLibraryW(L"user32.dll"));
        if (api.library) {
            FARPROC entry = GetProcAddress(api.library.get(), "SetLayeredWindowAttributes");
            api.setAttributes =
                reinterpret_cast<SetLayeredWindowAttributesFunction>(reinterpret_cast<void (*)()>(entry));
        }
    }
    return api;
}

} // namespace

bool LayeredWindowsAvailable() {
    return Api().setAttributes != nullptr;
}

bool SetWindowAlpha(HWND window, BYTE percent) {
    LayeredWindowApi& api = Api();
    if (api.setAttributes) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
        if (percent != 0) {
            // Above 100 the alpha byte would wrap to an arbitrary opacity; full opacity is meant.
            const BYTE alpha = static_cast<BYTE>(std::min<int>(percent, 100) * 255 / 100);
            SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
            api.setAttributes(window, 0, alpha, LWA_ALPHA);
        } else {
            SetWindowLongPtrW(window, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        }
    }
    return static_cast<bool>(api.library);
}

} // namespace composants
