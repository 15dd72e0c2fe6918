#include "app/DesktopHook.h"

namespace app {

namespace {

template <class Function> Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

std::optional<DesktopHook> DesktopHook::Bind(const std::wstring& path) {
    DesktopHook hook;
    // By its full path: a library of that name elsewhere on the search path is never taken.
    hook.module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!hook.module_)
        return std::nullopt;
    hook.InstallHook_ = Export<InstallHookFunction>(hook.module_.get(), "InstallHook");
    hook.RemoveHook_ = Export<RemoveHookFunction>(hook.module_.get(), "RemoveHook");
    hook.IsHookSet_ = Export<IsHookSetFunction>(hook.module_.get(), "IsHookSet");
    if (!hook.InstallHook_ || !hook.RemoveHook_ || !hook.IsHookSet_)
        return std::nullopt;
    return hook;
}

bool DesktopHook::Install(HWND mainWindow) {
    if (InstallHook_(TRUE, 0, HandleToULong(mainWindow)) == FALSE)
        return false;
    // The menu key is a convenience: the clicks work without it.
    menuKey_ = std::make_unique<DesktopMenuKey>(mainWindow);
    return true;
}

bool DesktopHook::Remove() {
    menuKey_.reset();
    return RemoveHook_() != FALSE;
}

bool DesktopHook::IsSet() const {
    return IsHookSet_() != FALSE;
}

std::wstring HookLibraryMissingMessage(const std::wstring& folder) {
    return std::wstring(HookLibraryName) + L" is missing or damaged in " + folder +
           L"\r\nTilescape cannot start without it: install the program folder again.";
}

} // namespace app
