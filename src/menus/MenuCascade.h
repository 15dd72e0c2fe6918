// The program's skinned popup menus as the rest of the program sees them: one cascade of open
// menu windows (the root menu first, then each open submenu), the skin they are drawn with, and
// the openers of a root menu. An opener supplies an init text and a placement rule; everything
// else (building, painting, hovering, paging, running items, closing) happens in here.
#pragma once

#include "menus/MenuContent.h"
#include "menus/MenuSkin.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace menus {

class TMnuWindow;

// The window class of every menu window.
inline constexpr wchar_t MenuWindowClass[] = L"TilescapeMenu";

// What the menus need from the program and its theme beyond the menu file.
struct MenuEnvironment {
    HWND mainWindow = nullptr;                 // receives MainCommand (hide menus, quit, dialogs)
    COLORREF shadowColor = RGB(100, 100, 100); // caption shadows (the tile defaults' ShadowCol)
    std::wstring soundOpen;                    // wave files played when a click opens or closes a
    std::wstring soundClose;                   // submenu (Click2Open), full paths or empty
    bool alphaBlend = false;                   // menus translucent at alphaValue percent
    BYTE alphaValue = 50;
    HWND lastForegroundWindow = nullptr; // drawn apart in task lists; none until tasks are tracked
    TaskWindowsFn taskWindows;           // the application windows, for "TQ/TSK"
    FolderOfCodeFn folderOfCode = FolderOfCode;
};

// Where a root menu goes.
enum class RootPlacement {
    AtPoint,    // top-left at the point, then moved to stay inside the work area (desktop menu)
    BesideTile, // right of the tile's window, or left of it when it would leave the work area
    AboveTile,  // above the tile's window (below it when there is no room), its left edge at the
                // tile's unless the menu would pass the right edge (a task tile's member list)
};

class MenuCascade {
  public:
    MenuCascade();
    ~MenuCascade(); // destroys every menu window
    MenuCascade(const MenuCascade&) = delete;
    MenuCascade& operator=(const MenuCascade&) = delete;

    // Called before every opening (and whenever the theme or its tile defaults change).
    void SetEnvironment(MenuEnvironment environment);
    const MenuSkin& Skin() const { return skin_; }
    // The flags the opener set for the menus built from now on; each menu window starts from them
    // and keeps its own copy as its content changes it (a task list's switches stay with it).
    MenuFlags& Flags() { return flags_; }

    // Destroys the cascade and reads the menu skin of the theme again.
    void InitPopupMenu(const std::wstring& themeFolder);
    // Destroys every menu window (errors of single windows are ignored). Both this and HideAll give
    // the keyboard back to the window that had it when the root menu opened, if a menu still has it.
    void CloseAllMenus();
    // Hides every menu window, the last first; they stay until the cascade is destroyed.
    void HideAll();
    // Whether a root menu exists and is shown.
    bool RootVisible() const;
    // The number of menu windows (shown or hidden).
    std::size_t Count() const;

    // Opens a root menu: InitPopupMenu, build from initText, place by the rule (anchor: the point
    // as a 0-size rectangle, or the tile's window), keep it inside workArea, show it in front.
    // browseFolders sets the cascade's folder browsing for the menus built from now on.
    // A menu that cannot be built (a shell folder that is not known) opens nothing and reports
    // the error to the user.
    void OpenRootMenu(const std::wstring& themeFolder, const std::wstring& initText, bool browseFolders,
                      RootPlacement placement, const RECT& anchor, const RECT& workArea);

    // --- used by the menu windows ---
    const MenuEnvironment& Environment() const { return environment_; }
    const MenuPictures& Pictures() const { return pictures_; }
    // The same pictures as sources for drawing (their device contexts are made on first use).
    MenuPictures& DrawingPictures() { return pictures_; }
    MenuSkin& MutableSkin() { return skin_; }
    // Adds an opened submenu; its level is the count after adding plus 1.
    int Append(TMnuWindow* window);
    // Frees every window below the one of this level (level 0 counts as 2).
    void CloseMenusBelow(int level);
    // Takes a window that is being freed off the list.
    void Forget(TMnuWindow* window);
    // The windows, root first (for tests and for the windows themselves).
    const std::vector<TMnuWindow*>& Windows() const { return windows_; }

  private:
    void DestroyWindows();
    bool KeyboardInMenu() const;
    void GiveBackKeyboard(bool hadIt) const;

    MenuEnvironment environment_;
    MenuSkin skin_;
    MenuPictures pictures_;
    MenuFlags flags_;
    std::unique_ptr<TMnuWindow> root_;
    std::vector<TMnuWindow*> windows_; // root first; submenus are owned by their parent window
    HWND before_ = nullptr;            // the window in front when the root menu opened
};

} // namespace menus
