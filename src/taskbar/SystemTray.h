// The notification area while our taskbar runs: the Windows taskbar is hidden and its notification
// area ("TrayNotifyWnd" of "Shell_TrayWnd", with the clock) is lifted into two borderless windows,
// TrayForm and the host window above it, where it can sit on the theme's texture, be shaped to its
// icons and be moved with Shift and the left button. The host window is the watchdog's (see
// Watchdog.h), so that a kill of the program does not destroy the notification area; TrayHostForm,
// a child of TrayForm, stands in when there is no watchdog. Everything taken is given back when the
// taskbar stops, when the program ends, from the crash path, and by the watchdog after a kill.
#pragma once

#include "taskbar/TaskbarSettings.h"

#include <windows.h>

#include <memory>
#include <string>

namespace taskbar {

// What the tray needs from the program around it.
class TrayHost {
  public:
    // The status window of tile and tray drags.
    virtual bool StatusWindowOpen() const = 0;
    virtual void OpenStatusWindow() = 0;
    virtual void SetStatusText(const std::wstring& text) = 0;
    virtual void CloseStatusWindow() = 0;
    // The tile defaults' shadow colour, which the icons' silhouette takes.
    virtual COLORREF ShadowColour() const = 0;

  protected:
    ~TrayHost() = default;
};

class SystemTray {
  public:
    // The settings are the taskbar's own, read and changed in place (tray, trayx, trayy,
    // tray_iconY); they must outlive the tray. The two windows are made hidden.
    SystemTray(TrayHost& host, TaskbarSettings& settings);
    ~SystemTray(); // gives back what is still taken
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // The tray's steps of StartTaskbar: take the notification area, hide the Windows taskbar, place
    // and show our windows (hidden when `tray` is off). Finds nothing under plain Wine, and then
    // shows nothing; the task tiles run all the same.
    void Start();
    // The tray's steps of StopTaskbar: the notification area and the clock go back, the Windows
    // taskbar is shown again unless it was hidden before the program started.
    void Stop();
    // Step one of every task tick: follows the notification area's size and place and advances a
    // pending shape update by one step.
    void PositionWatch();
    // Whether a shape update is under way: it advances a step per tick.
    bool ShapePending() const;
    // Hot key 0 while the taskbar option is on: shows or hides the tray.
    void ToggleTray();
    // Explorer started again ("TaskbarCreated"): hide its new taskbar and take the new
    // notification area, when the tray was running. The tray window hears the broadcast itself;
    // a second call for the same restart changes nothing.
    void OnTaskbarCreated();

    // The settings changed: without a tray texture the icons go to the top (tray_iconY := 0); the
    // inner window moves to x 0, y tray_iconY, keeping its size.
    void PlaceIcons();

    bool Embedded() const;
    // The tray window's left and top, which TASKBAR.INI keeps.
    POINT TrayWindowPosition() const;
    HWND TrayForm() const;

    // The class names of the two windows.
    static constexpr wchar_t TrayFormClass[] = L"TTrayForm";
    static constexpr wchar_t TrayHostFormClass[] = L"TTrayHostForm";

  private:
    friend class TrayWindow;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether the Windows taskbar was hidden when the program started (recorded at creation).
void RecordTaskbarHiddenAtStart();
bool TaskbarHiddenAtStart();

// Gives the notification area back to the Windows taskbar and shows it again, from wherever the
// program is ending (the session ending, an unhandled exception). Uses no heap and no lock, so it
// may run in a crash handler; does nothing when nothing was taken.
void GiveBackTaskbarNow() noexcept;

} // namespace taskbar
