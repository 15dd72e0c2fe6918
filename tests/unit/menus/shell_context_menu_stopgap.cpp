// Stand-in until the shell context menu is merged: no menu, nothing run.
#include <windows.h>

#include <string>

namespace menus {
bool ShowShellContextMenu(HWND, const std::wstring&) {
    return false;
}
} // namespace menus
