// The taskbar's two theme files: TASKBAR.INI (every setting of the task tiles and the tray) and
// TaskIco.ini (the icons the user gave to programs' task tiles). Reading, defaults and repairs,
// the byte-exact writer, and the icon assignments.
#pragma once

#include "base/SettingsFile.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace taskbar {

// The values of TASKBAR.INI, as the program holds them while the taskbar runs. File names are
// full paths once read (a theme-relative name that exists in the theme folder), empty for none.
struct TaskbarSettings {
    bool grouptask = false;
    bool transp = false;
    bool border = false;
    bool caption = false;
    bool shadow = false;
    bool outline = false;
    int shval = 1;
    bool size2text = false;
    bool vertical = false;
    std::wstring Texture, HoverText, ActiveText, SysText;
    int task_x1 = -1, task_x2 = -1;
    int tray_x1 = -1, tray_x2 = -1;
    bool shtray = false;
    int tray_iconY = 0;
    COLORREF OutColor = RGB(0, 0, 0);
    COLORREF Color = RGB(192, 192, 192);
    int icosize = 2; // 0..3: icons of 16, 32, 48, 64 pixels
    std::wstring FntName = L"Ms Sans Serif";
    int FntSize = 8;
    COLORREF FntCol = RGB(0, 0, 0);
    COLORREF FntColH = RGB(255, 255, 255);
    bool FntBold = false;
    bool FntItal = false;
    int OfX = 0;
    int taskstop = 0; // the screen width when missing
    int MaxTaskW = 120;
    int MaxTextW = -1;
    int OfY = 0; // screen height - icosize * 16 - 46 when missing
    int ico_ofx = -1, ico_ofy = -1, cap_ofy = -1;
    bool tray = false;
    int trayx = 0, trayy = 0;
    bool traytrans = false;
    int XPSel = 40;
    int XPOff = 0;
    bool blend = true; // blending of the active tile; the file's "blend = 0" means on
    std::uint8_t space = 0;

    int IconEdge() const { return icosize * 16 + 16; }
    bool operator==(const TaskbarSettings&) const = default;
};

// Defaults for a screen of this size (TaskStop and OfY depend on it).
TaskbarSettings DefaultTaskbarSettings(SIZE screen);

// The theme folder's TASKBAR.INI.
std::wstring TaskbarFile(const std::wstring& themeFolder);

// LitTaskbarConfig: TASKBAR.INI of the theme folder; a missing file gives the defaults.
// A colour that is not three integers throws base::ConversionError: the keys before it are read
// (into `settings` with the second form), the others keep their defaults. A file read only in part
// must not be saved over (SavTaskbarConfig would write the defaults in place of what was not read).
TaskbarSettings LitTaskbarConfig(const std::wstring& themeFolder, SIZE screen);
void LitTaskbarConfig(const std::wstring& themeFolder, SIZE screen, TaskbarSettings& settings);

// The lines of TASKBAR.INI for these settings; textures by their file names, trayx and trayy from
// the tray window's left and top.
base::SettingsFile FormatTaskbarConfig(const TaskbarSettings& settings, POINT trayWindow);

// SavTaskbarConfig: writes TASKBAR.INI (textures from outside the theme folder are copied into it
// first; trayx and trayy are the tray window's current left and top, written as absolute values),
// then copies it over "TASKBAR." + the screen width. Nothing is written unless the theme folder
// exists. False when the file could not be written.
bool SavTaskbarConfig(const std::wstring& themeFolder, const TaskbarSettings& settings, POINT trayWindow,
                      int screenWidth);

// The icon assigned in TaskIco.ini to the program at programPath (matched by its lower-case file
// name); none when there is no assignment or the file cannot be read.
std::optional<std::wstring> AssignedTaskIcon(const std::wstring& themeFolder,
                                             const std::wstring& programPath);

// AssignTaskIcon: records iconPath for the program at programPath in TaskIco.ini (by its file name
// when the icon is in the theme folder): the program's line is replaced where it stands, or a new
// one goes at the end; comments keep their places. Dialog boxes (class "#32770") are never
// recorded, and an Explorer folder window only replaces an existing line. The file is rewritten
// whole through a replace, so it is never left half-written. False when the file could not be read
// whole (it is then left as it is) or not written.
bool AssignTaskIcon(const std::wstring& themeFolder, const std::wstring& iconPath,
                    const std::wstring& windowClass, const std::wstring& programPath);

} // namespace taskbar
