// TDragFromShell: makes a window an OLE drop target for what the shell and browsers drag: a file
// (the first one of a file list) or an Internet shortcut (its title and its address). The window
// answers every drag with the "link" effect and reports drags that enter it and drops on it.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace menus {

// What a drag carries, as the drop target reports it.
struct ShellDragData {
    std::wstring Filename; // the first file; an Internet shortcut's title without ".url"
    std::wstring URL;      // the shortcut's address; empty for files
};

// Reads the data object: its file list when it has one in global memory, otherwise its address
// ("UniformResourceLocator") with the name of its first virtual file ("FileGroupDescriptor").
// None when neither gives a name. Every storage medium read is released.
std::optional<ShellDragData> ReadShellDrag(IDataObject* data);

using TShellDragEvent = std::function<void(const std::wstring& Filename, const std::wstring& URL)>;

class TDragFromShell {
  public:
    // Registers `owner` as a drop target (OLE is initialised for the thread until destruction).
    // Throws std::runtime_error "Error installing component" when owner is not a window, or when
    // the registration fails.
    explicit TDragFromShell(HWND owner);
    ~TDragFromShell();
    TDragFromShell(const TDragFromShell&) = delete;
    TDragFromShell& operator=(const TDragFromShell&) = delete;

    TShellDragEvent OnShellDragDrop;
    TShellDragEvent OnShellDragEnter;
    // While an event runs: the keys and buttons held at that moment (MK_SHIFT, MK_CONTROL, ...),
    // as the drag reported them.
    DWORD KeyState() const { return keyState_; }

  private:
    class Target;
    HWND owner_ = nullptr;
    Target* target_ = nullptr; // one reference held here; the system holds its own while registered
    bool oleInitialized_ = false;
    DWORD keyState_ = 0;
};

} // namespace menus
