// The exports of the resource monitor plug-in. One monitor per loaded library; no exception
// leaves an export.
#include "plugins/TilescapePlugin.h"
#include "plugins/rescpu/ResourceMonitor.h"
#include "ui/WindowClass.h"

#include <memory>

namespace {

// A local static is constructed on the first call; the exports share this one owner.
std::unique_ptr<rescpu::ResourceMonitor>& Monitor() {
    static std::unique_ptr<rescpu::ResourceMonitor> monitor;
    return monitor;
}

} // namespace

extern "C" {

const wchar_t* TSPLUGIN_CALL GetName(void) {
    return L"TileCPURes";
}

void TSPLUGIN_CALL InitPlug(HWND) {
    try {
        // The old monitor must go before the new one is built: its destructor unregisters the
        // window classes by name, which would hit the classes the new monitor uses.
        Monitor().reset();
        auto monitor = std::make_unique<rescpu::ResourceMonitor>(ui::CodeModule());
        monitor->FitForm();
        monitor->ApplyStoredTransparency();
        monitor->SetStart(true);
        // Handed over once setup has succeeded, so the other exports see either a finished monitor
        // or none.
        Monitor() = std::move(monitor);
    } catch (...) {
        Monitor().reset();
    }
}

HWND TSPLUGIN_CALL GetForm(void) {
    return Monitor() ? Monitor()->Form() : nullptr;
}

HWND TSPLUGIN_CALL GetControl(void) {
    return Monitor() ? Monitor()->Control() : nullptr;
}

void TSPLUGIN_CALL FillPlug(void) {
    try {
        if (Monitor())
            Monitor()->FillSettings();
    } catch (...) {
    }
}

void TSPLUGIN_CALL FreePlug(void) {
    try {
        if (Monitor())
            Monitor()->SaveSettings();
    } catch (...) {
    }
    // A separate try block, so that a failure while saving does not keep the monitor from being
    // destroyed.
    try {
        Monitor().reset();
    } catch (...) {
    }
}

} // extern "C"
