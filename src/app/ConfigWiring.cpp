// The main window's part in the configuration dialog: FillConfig puts the settings of the program,
// the theme's tile defaults, groups and sounds, and the task strip into the dialog's record;
// GetConfig takes them back with their checks; the configuration command shows the dialog and, on
// OK, saves and applies what changed. What a font button or the normal task picture changes is
// kept at once (ConfigSite), even when the dialog is cancelled.
#include "app/MainWindow.h"

#include "base/IniValues.h"
#include "base/Paths.h"
#include "desktop/DesktopWindows.h"
#include "desktop/MessageBoxes.h"
#include "desktop/ShellLink.h"
#include "desktop/SystemTexts.h"
#include "desktop/SystemVersion.h"
#include "menus/MenuEditor.h"
#include "settings/ConfigDialog.h"
#include "settings/ConfigValues.h"
#include "ui/Dialog.h"

namespace app {

namespace {

desktop::FontChoice FontOf(const base::FontKeys& font) {
    return {font.name, font.size, font.bold, font.italic};
}

void TakeFont(const desktop::FontChoice& chosen, base::FontKeys& font) {
    font.name = chosen.name;
    font.size = chosen.size;
    font.bold = chosen.bold;
    font.italic = chosen.italic;
}

std::wstring Number(int value) {
    return std::to_wstring(value);
}

SIZE ScreenSize() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// What restarts the task strip when it differs after OK: its settings, whether it runs, and the
// tiles' shadow colour that its captions use.
struct TaskStrip {
    taskbar::TaskbarSettings settings;
    bool on = false;
    COLORREF shadowColour = 0;
    bool operator==(const TaskStrip&) const = default;
};

} // namespace

settings::ConfigRecord TTILESCAPE::FillConfig() const {
    const base::GlobalSettings& s = session_.settings;
    const tiles::TileDefaults& d = desk_->Defaults();
    const tiles::ThemeSettings& theme = desk_->Theme();
    const taskbar::TaskbarSettings& tb = taskbar_->Settings();
    settings::ConfigRecord r;
    r.showGroups = s.showgrp;
    r.toolTips = !s.NoToolTips;
    r.confirmDelete = s.confirm;
    r.hover = s.hover;
    r.hoverColour = s.HoverCol;
    r.singleClick = s.OneClick;
    r.wallpaper = s.usewp;
    r.skinMenus = s.SkinMenu;
    r.runAtStartup = base::FileExists(desktop::AutoRunLinkPath());
    r.taskbar = s.taskbar;
    r.autodetect = s.autodet;
    r.workArea = s.usearea;
    r.workSides = {Number(s.l_area), Number(s.t_area), Number(s.r_area), Number(s.b_area)};
    r.hideDesktopIcons = s.hidedesk;
    r.desktopHotkey = s.deskhk;
    r.desktopMenu = s.deskpopup;
    r.layeredWindows = LayeredWindows;
    r.alphaBlend = s.alphablend;
    r.alphaValue = Number(s.alphaval);

    r.texture = d.Texture;
    r.hoverTexture = d.HTexture;
    r.adjustToTexture = d.adjtext;
    r.iconSize = d.defsize;
    r.iconPlace = d.txtplace;
    r.tileColour = d.DefCol;
    r.tileFont = FontOf(d.Font);
    r.fontColour = d.Font.colour;
    r.fontHoverColour = d.Font.hoverColour;
    r.caption = d.defcap;
    r.shadow = d.shadow;
    r.shadowDepth = Number(d.shval);
    r.shadowColour = d.ShadowCol;
    r.outline = d.outline;
    r.outlineColour = d.outcolor;
    r.transparent = d.deftrans;
    r.border = d.defbord;
    r.autoCloseGroups = theme.autoclose;
    r.keepMainDockLevel = !theme.movevert;
    r.keepOtherGroupsOpen = !theme.closegrp;
    r.snapDistance = s.snapix;
    r.groupOpenSound = theme.sndopen;
    r.groupCloseSound = theme.sndclose;
    r.menuOpenSound = theme.mnusndopen;
    r.menuCloseSound = theme.mnusndclose;

    r.taskTexture = tb.Texture;
    r.activeTaskTexture = tb.ActiveText;
    r.hoverTaskTexture = tb.HoverText;
    r.taskMaxWidth = Number(tb.MaxTaskW);
    r.taskX1 = Number(tb.task_x1);
    r.taskX2 = Number(tb.task_x2);
    r.taskCaption = tb.caption;
    r.taskFont = {tb.FntName, tb.FntSize, tb.FntBold, tb.FntItal};
    r.taskFontColour = tb.FntCol;
    r.taskFontActiveColour = tb.FntColH;
    r.captionMaxWidth = Number(tb.MaxTextW);
    r.captionOffsetY = Number(tb.cap_ofy);
    r.vertical = tb.vertical;
    r.startX = Number(tb.OfX);
    r.endX = Number(tb.taskstop);
    r.startY = Number(tb.OfY);
    r.taskIconSize = tb.icosize;
    r.iconOffsetX = Number(tb.ico_ofx);
    r.iconOffsetY = Number(tb.ico_ofy);
    r.taskColour = tb.Color;
    r.taskTransparent = tb.transp;
    r.taskBorder = tb.border;
    r.blendActive = tb.blend;
    r.groupSimilar = tb.grouptask;
    r.taskOutline = tb.outline;
    r.taskOutlineColour = tb.OutColor;
    r.taskShadow = tb.shadow;
    r.taskShadowDepth = Number(tb.shval);
    r.taskSpacing = tb.space;
    r.showTray = tb.tray;
    r.trayHotkey = s.hotkey;
    r.trayTransparent = tb.traytrans;
    r.trayTexture = tb.SysText;
    r.trayX1 = Number(tb.tray_x1);
    r.trayX2 = Number(tb.tray_x2);
    r.trayShadow = tb.shtray;
    r.trayIconsY = Number(tb.tray_iconY);
    r.windowsXP = desktop::IsWindowsXP();
    r.xpTransparency = Number(tb.XPSel);
    r.xpMaskOffset = Number(tb.XPOff);
    return r;
}

void TTILESCAPE::GetConfig(const settings::ConfigRecord& r) {
    using base::NumberOr;
    base::GlobalSettings& s = session_.settings;
    tiles::TileDefaults& d = desk_->Defaults();
    tiles::ThemeSettings& theme = desk_->Theme();
    taskbar::TaskbarSettings& tb = taskbar_->Settings();
    const SIZE screen = ScreenSize();

    s.showgrp = r.showGroups;
    s.NoToolTips = !r.toolTips;
    s.confirm = r.confirmDelete;
    s.hover = r.hover;
    s.HoverCol = r.hoverColour;
    s.OneClick = r.singleClick;
    s.usewp = r.wallpaper;
    s.taskbar = r.taskbar;
    s.autodet = r.autodetect;
    s.hidedesk = r.hideDesktopIcons;
    s.deskpopup = r.desktopMenu;
    if (LayeredWindows)
        s.alphablend = r.alphaBlend;

    // The work area, set at once.
    s.usearea = r.workArea;
    const RECT current{s.l_area, s.t_area, s.r_area, s.b_area};
    const std::wstring sides[4] = {r.workSides[0], r.workSides[1], r.workSides[2], r.workSides[3]};
    const RECT area = settings::TakeWorkArea(sides, StartWorkArea, current, screen);
    s.l_area = area.left;
    s.t_area = area.top;
    s.r_area = area.right;
    s.b_area = area.bottom;
    desktop::SetWorkArea(s.usearea ? area : StartWorkArea);

    // The hotkeys, registered again when they changed.
    if (r.trayHotkey != s.hotkey || r.desktopHotkey != s.deskhk) {
        UnregisterSettingHotkeys();
        s.hotkey = r.trayHotkey;
        s.deskhk = r.desktopHotkey;
        RegisterSettingHotkeys();
    }

    s.SkinMenu = r.skinMenus;
    if (s.SkinMenu)
        ApplyMenuSkin();
    else
        RemoveMenuSkin();
    desktop::SetAutoRun(r.runAtStartup, base::ProgramPath());

    s.alphaval = static_cast<std::uint8_t>(settings::TakeAlphaValue(r.alphaValue, s.alphaval));
    s.snapix = static_cast<std::uint8_t>(r.snapDistance);

    d.Texture = r.texture;
    d.HTexture = r.hoverTexture;
    d.adjtext = r.adjustToTexture;
    s.size2text = r.adjustToTexture;
    d.defsize = r.iconSize;
    d.txtplace = r.iconPlace;
    d.DefCol = r.tileColour;
    d.Font.colour = r.fontColour;
    d.Font.hoverColour = r.fontHoverColour;
    d.defcap = r.caption;
    d.shadow = r.shadow;
    d.shval = NumberOr(r.shadowDepth, 1);
    d.ShadowCol = r.shadowColour;
    d.outline = r.outline;
    d.outcolor = r.outlineColour;
    d.deftrans = r.transparent;
    d.defbord = r.border;
    theme.autoclose = r.autoCloseGroups;
    theme.movevert = !r.keepMainDockLevel;
    theme.closegrp = !r.keepOtherGroupsOpen;
    theme.sndopen = r.groupOpenSound;
    theme.sndclose = r.groupCloseSound;
    theme.mnusndopen = r.menuOpenSound;
    theme.mnusndclose = r.menuCloseSound;

    tb.Texture = r.taskTexture;
    tb.ActiveText = r.activeTaskTexture;
    tb.HoverText = r.hoverTaskTexture;
    tb.caption = r.taskCaption;
    tb.FntCol = r.taskFontColour;
    tb.FntColH = r.taskFontActiveColour;
    tb.vertical = r.vertical;
    tb.icosize = r.taskIconSize;
    tb.Color = r.taskColour;
    tb.transp = r.taskTransparent;
    tb.border = r.taskBorder;
    tb.blend = r.blendActive;
    tb.grouptask = r.groupSimilar;
    tb.outline = r.taskOutline;
    tb.OutColor = r.taskOutlineColour;
    tb.shadow = r.taskShadow;
    tb.space = static_cast<std::uint8_t>(r.taskSpacing);
    tb.tray = r.showTray;
    tb.traytrans = r.trayTransparent;
    tb.SysText = r.trayTexture;
    tb.shtray = r.trayShadow;
    // The width is cut to the strip as it was before this change.
    tb.MaxTaskW = settings::TakeTaskMaxWidth(r.taskMaxWidth, tb.taskstop, tb.OfX);
    tb.MaxTextW = NumberOr(r.captionMaxWidth, -1);
    tb.shval = NumberOr(r.taskShadowDepth, 1);
    const settings::Stretch task = settings::TakeStretch(r.taskX1, r.taskX2);
    tb.task_x1 = task.x1;
    tb.task_x2 = task.x2;
    tb.cap_ofy = NumberOr(r.captionOffsetY, -1);
    const settings::Stretch tray = settings::TakeStretch(r.trayX1, r.trayX2);
    tb.tray_x1 = tray.x1;
    tb.tray_x2 = tray.x2;
    tb.tray_iconY = NumberOr(r.trayIconsY, 0);
    tb.OfX = NumberOr(r.startX, 0);
    tb.taskstop = NumberOr(r.endX, screen.cx);
    tb.XPSel = NumberOr(r.xpTransparency, 40);
    if (tb.XPSel < 0)
        tb.XPSel = 40;
    tb.XPOff = NumberOr(r.xpMaskOffset, 0);
    if (tb.taskstop < tb.OfX)
        tb.taskstop = tb.OfX + 2 * tb.MaxTaskW;
    tb.OfY = NumberOr(r.startY, screen.cy - 16 * tb.icosize - 46);
    tb.ico_ofx = NumberOr(r.iconOffsetX, -1);
    tb.ico_ofy = NumberOr(r.iconOffsetY, -1);
}

void TTILESCAPE::OpenConfiguration() {
    if (ui::ModalDialog::OpenCount() > 0)
        return;
    settings::ConfigRecord record = FillConfig();
    const auto strip = [this] {
        TaskStrip now{taskbar_->Settings(), session_.settings.taskbar, desk_->Defaults().ShadowCol};
        // Where the user dragged the tray is no setting of the dialog.
        now.settings.trayx = now.settings.trayy = 0;
        return now;
    };
    const TaskStrip before = strip();
    if (!settings::ShowConfigDialog(Handle(), record, *this, session_.ThemeFolder))
        return;
    GetConfig(record);
    SavConfig();
    if (session_.settings.deskpopup && !hook_.IsSet()) {
        if (!hook_.Install(Handle()))
            desktop::ShowError(L"Tilescape Desktop Menu not installed !");
    } else if (!session_.settings.deskpopup && hook_.IsSet()) {
        CloseAllMenus();
        hook_.Remove();
    }
    desktop::SetDesktopIconsHidden(session_.settings.hidedesk);
    taskbar_->PlaceTrayIcons();
    desk_->ApplyTileOptions();
    SetGrp(true);
    // Any change to the strip's values restarts it (a font chosen before a cancel included).
    if (strip() != before) {
        StopTaskbar();
        if (session_.settings.taskbar)
            StartTaskbar();
    }
}

void TTILESCAPE::KeepTileFont(const desktop::FontChoice& font) {
    TakeFont(font, desk_->Defaults().Font);
}

void TTILESCAPE::KeepTaskFont(const desktop::FontChoice& font) {
    taskbar::TaskbarSettings& tb = taskbar_->Settings();
    tb.FntName = font.name;
    tb.FntSize = font.size;
    tb.FntBold = font.bold;
    tb.FntItal = font.italic;
}

void TTILESCAPE::KeepTaskMaxWidth(int width) {
    taskbar_->Settings().MaxTaskW = width;
}

void TTILESCAPE::EditDesktopMenu(HWND owner) {
    menus::ShowMenuEditor(owner, session_.ThemeFolder);
}

settings::SystemInformation TTILESCAPE::Information() {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatusEx(&memory);
    return {desktop::GetWindowsVersionText(), settings::MemoryText(memory.ullAvailPhys, memory.ullTotalPhys),
            desktop::GetScreenInfoText()};
}

} // namespace app
