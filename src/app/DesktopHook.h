// The program's side of the desktop mouse hook library TLXHOOK.DLL: the three functions the
// program uses, bound by name from the program folder when it starts, and the install that makes
// the library report bare-desktop clicks to the main window (with the keyboard's menu key over the
// desktop, which the program watches itself).
#pragma once

#include "app/DesktopMenuKey.h"
#include "base/Handles.h"
#include "hook/TlxHook.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace app {

class DesktopHook {
  public:
    // Binds the library at `path`; nothing when the file cannot be loaded or lacks one of the
    // three functions.
    static std::optional<DesktopHook> Bind(const std::wstring& path);

    // Installs the hook for all threads, reporting to `mainWindow`.
    bool Install(HWND mainWindow);
    bool Remove();
    bool IsSet() const;

  private:
    DesktopHook() = default;

    base::UniqueModule module_;
    InstallHookFunction InstallHook_ = nullptr;
    RemoveHookFunction RemoveHook_ = nullptr;
    IsHookSetFunction IsHookSet_ = nullptr;
    std::unique_ptr<DesktopMenuKey> menuKey_;
};

// The library's file name in the program folder.
inline constexpr wchar_t HookLibraryName[] = L"TLXHOOK.DLL";

// What the user is told when the program cannot start without the library.
std::wstring HookLibraryMissingMessage(const std::wstring& folder);

} // namespace app
