// TVirtualDesktop: the pager control on the plug-in's form. Four cells, one per virtual desktop; a
// left press on a cell switches desktops by hiding the windows of the desktop being left and
// setting the chosen desktop's remembered windows back in place. Drawn from a texture, or in the
// Default theme's blue when there is none; the current desktop's cell carries the active picture
// or is lightened.
#pragma once

#include "plugins/vwm/Desktops.h"
#include "plugins/vwm/PagerLayout.h"
#include "ui/Control.h"
#include "ui/DibBitmap.h"
#include "ui/PopupMenu.h"

#include <array>
#include <functional>
#include <string>

namespace vwm {

// The menu's commands (also accepted as WM_COMMAND on the control).
enum PagerCommand : int {
    cmdTransparent = 1,
    cmdModeGrid = 2,
    cmdModeRow = 3,
    cmdModeColumn = 4,
    cmdClearTexture = 5,
    cmdClearActiveTexture = 6,
    cmdReloadSettings = 999,
};

class Pager : public ui::Control {
  public:
    // form: the plug-in's form the pager sits on (its shape follows the pager).
    explicit Pager(HWND form);
    ~Pager() override;

    int NumberOfDesktop() const { return kDesktops; }
    int CurrentDesktop() const { return current_; }
    // Switches to desktop (1 to 4); nothing happens for the current one or one out of range.
    void SetCurrentDesktop(int desktop);

    const std::wstring& Texture() const { return texture_; }
    void SetTexture(const std::wstring& file);
    const std::wstring& ActiveTexture() const { return activeTexture_; }
    void SetActiveTexture(const std::wstring& file);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    PagerMode Mode() const { return mode_; }
    void SetMode(PagerMode mode);

    // Sets back the windows remembered as visible that are hidden now (see PlanRelease); the
    // destructor does it too.
    void Release();

    // What "Reload Settings" runs.
    std::function<void()> onReloadSettings;
    // Called after every switch, with the table of hidden windows up to date.
    std::function<void()> onSwitched;

    void RunCommand(int command);

  protected:
    void Paint(HDC dc, const RECT& client) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Marks the form while windows are held hidden, so that the program never hides it.
    void MarkHeldWindows();

    void Resize(int width, int height);
    void OpenMenu();
    void DropFiles(HDROP drop);

    HWND form_;
    int current_ = 1;
    std::array<DesktopMemory, kDesktops> desktops_;
    ExcludedWindows excluded_;
    std::wstring texture_;
    std::wstring activeTexture_;
    bool transparent_ = false;
    PagerMode mode_ = PagerMode::Grid;
    ui::DibBitmap textureBitmap_;
    ui::DibBitmap face_;
    bool released_ = false;
};

// The window layer of switching: every top-level window in system order that takes part, with
// the fields of its record.
std::vector<WindowRecord> SnapshotWindows(HWND pagerForm);

} // namespace vwm
