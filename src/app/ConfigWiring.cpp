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
#include "dialogs/ConfigDialog.h"
#include "dialogs/ConfigValues.h"
#include "ui/Dialog.h"

namespace app {

namespace {

// Carries name, size and the two styles only; FillConfig hands the tile font's two colours to the
// dialog in record fields of their own.
desktop::FontChoice FontOf(const base::FontKeys& font) {
    return {font.name, font.size, font.bold, font.italic};
}

// Leaves the font's colour and hoverColour as they are, since a FontChoice brings none; GetConfig
// sets those from the record.
void TakeFont(const desktop::FontChoice& chosen, base::FontKeys& font) {
    font.name = chosen.name;
    font.size = chosen.size;
    font.bold = chosen.bold;
    font.italic = chosen.italic;
}

// For the numbers the dialog edits as text; GetConfig turns them back with NumberOr or a Take
// function that checks them.
std::wstring Number(int value) {
    return std::to_wstring(value);
}

// The size in pixels of the primary monitor only, not of the whole virtual desktop.
SIZE ScreenSize() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// What restarts the task strip when it differs after OK: its settings, whether it runs, and the
// tiles' shadow colour that its captions use.
struct TaskStrip {
    taskbar::TaskbarSettings settings;
    bool on = false;
    COLORREF shadowColour = 0;
    // Defaulted, so it compares member by member: a member added to this struct joins the restart
    // test by itself.
    bool operator==(const TaskStrip&) const = default;
};

// A setting and the dialog's field that shows it as it is: FillConfig copies one way, GetConfig
// the other. Settings that the dialog shows inverted, as text or with checks are mapped by hand.
template <class Settings, class Value> struct Link {
    // Both pointers share the one Value type, so a row that pairs a setting with a record field of
    // another type does not compile.
    Value Settings::*setting;
    Value dialogs::ConfigRecord::*field;
};

// N is deduced from the table, so a new row is copied without any change here.
template <class Settings, class Value, std::size_t N>
void Put(const Settings& from, const Link<Settings, Value> (&links)[N], dialogs::ConfigRecord& record) {
    for (const auto& link : links)
        record.*link.field = from.*link.setting;
}

// The mirror of Put over the same table: a row added to a table is both shown and taken back.
// Members of the settings that have no row keep their values.
template <class Settings, class Value, std::size_t N>
void Take(const dialogs::ConfigRecord& record, const Link<Settings, Value> (&links)[N], Settings& into) {
    for (const auto& link : links)
        into.*link.setting = record.*link.field;
}

using Global = base::GlobalSettings;
using Record = dialogs::ConfigRecord;
using Defaults = tiles::TileDefaults;
using Theme = tiles::ThemeSettings;
using Strip = taskbar::TaskbarSettings;

// The record is plain data, so taking these flags has no effect by itself; GetConfig and
// OpenConfiguration act on usearea, SkinMenu, taskbar, hidedesk and deskpopup afterwards.
constexpr Link<Global, bool> kGlobalFlags[] = {
    {&Global::showgrp, &Record::showGroups},    {&Global::confirm, &Record::confirmDelete},
    {&Global::hover, &Record::hover},           {&Global::OneClick, &Record::singleClick},
    {&Global::usewp, &Record::wallpaper},       {&Global::SkinMenu, &Record::skinMenus},
    {&Global::taskbar, &Record::taskbar},       {&Global::autodet, &Record::autodetect},
    {&Global::usearea, &Record::workArea},      {&Global::hidedesk, &Record::hideDesktopIcons},
    {&Global::deskpopup, &Record::desktopMenu},
};
// A table even for a single row, because Put and Take accept only arrays of links.
constexpr Link<Global, COLORREF> kGlobalColours[] = {{&Global::HoverCol, &Record::hoverColour}};

constexpr Link<Defaults, bool> kDefaultFlags[] = {
    {&Defaults::adjtext, &Record::adjustToTexture}, {&Defaults::defcap, &Record::caption},
    {&Defaults::shadow, &Record::shadow},           {&Defaults::outline, &Record::outline},
    {&Defaults::deftrans, &Record::transparent},    {&Defaults::defbord, &Record::border},
};
constexpr Link<Defaults, COLORREF> kDefaultColours[] = {
    {&Defaults::DefCol, &Record::tileColour},
    {&Defaults::ShadowCol, &Record::shadowColour},
    {&Defaults::outcolor, &Record::outlineColour},
};
constexpr Link<Defaults, int> kDefaultChoices[] = {{&Defaults::defsize, &Record::iconSize},
                                                   {&Defaults::txtplace, &Record::iconPlace}};
constexpr Link<Defaults, std::wstring> kDefaultPictures[] = {{&Defaults::Texture, &Record::texture},
                                                             {&Defaults::HTexture, &Record::hoverTexture}};

constexpr Link<Theme, bool> kThemeFlags[] = {{&Theme::autoclose, &Record::autoCloseGroups}};
constexpr Link<Theme, std::wstring> kThemeSounds[] = {
    {&Theme::sndopen, &Record::groupOpenSound},
    {&Theme::sndclose, &Record::groupCloseSound},
    {&Theme::mnusndopen, &Record::menuOpenSound},
    {&Theme::mnusndclose, &Record::menuCloseSound},
};

constexpr Link<Strip, bool> kStripFlags[] = {
    {&Strip::caption, &Record::taskCaption},    {&Strip::vertical, &Record::vertical},
    {&Strip::transp, &Record::taskTransparent}, {&Strip::border, &Record::taskBorder},
    {&Strip::blend, &Record::blendActive},      {&Strip::grouptask, &Record::groupSimilar},
    {&Strip::outline, &Record::taskOutline},    {&Strip::shadow, &Record::taskShadow},
    {&Strip::tray, &Record::showTray},          {&Strip::traytrans, &Record::trayTransparent},
    {&Strip::shtray, &Record::trayShadow},
};
constexpr Link<Strip, COLORREF> kStripColours[] = {
    {&Strip::FntCol, &Record::taskFontColour},
    {&Strip::FntColH, &Record::taskFontActiveColour},
    {&Strip::Color, &Record::taskColour},
    {&Strip::OutColor, &Record::taskOutlineColour},
};
constexpr Link<Strip, int> kStripChoices[] = {{&Strip::icosize, &Record::taskIconSize}};
constexpr Link<Strip, std::wstring> kStripPictures[] = {
    {&Strip::Texture, &Record::taskTexture},
    {&Strip::ActiveText, &Record::activeTaskTexture},
    {&Strip::HoverText, &Record::hoverTaskTexture},
    {&Strip::SysText, &Record::trayTexture},
};

} // namespace

// Only reads the live settings and returns a separate record, so edits in the dialog reach the
// program through GetConfig or the Keep functions alone.
dialogs::ConfigRecord TTILESCAPE::FillConfig() const {
    const base::GlobalSettings& s = session_.settings;
    const tiles::TileDefaults& d = desk_->Defaults();
    const tiles::ThemeSettings& theme = desk_->Theme();
    const taskbar::TaskbarSettings& tb = taskbar_->Settings();
    dialogs::ConfigRecord r;
    Put(s, kGlobalFlags, r);
    Put(s, kGlobalColours, r);
    Put(d, kDefaultFlags, r);
    Put(d, kDefaultColours, r);
    Put(d, kDefaultChoices, r);
    Put(d, kDefaultPictures, r);
    Put(theme, kThemeFlags, r);
    Put(theme, kThemeSounds, r);
    Put(tb, kStripFlags, r);
    Put(tb, kStripColours, r);
    Put(tb, kStripChoices, r);
    Put(tb, kStripPictures, r);

    r.toolTips = !s.NoToolTips;
    // Read from the disk, not from a setting: the box shows whether the startup link exists now,
    // even if it was deleted outside the program.
    r.runAtStartup = base::FileExists(desktop::AutoRunLinkPath());
    // The order left, top, right, bottom is the one GetConfig relies on when it passes the four
    // texts on by index.
    r.workSides = {Number(s.l_area), Number(s.t_area), Number(s.r_area), Number(s.b_area)};
    r.desktopHotkey = s.deskhk;
    r.trayHotkey = s.hotkey;
    r.layeredWindows = LayeredWindows;
    r.alphaBlend = s.alphablend;
    r.alphaValue = Number(s.alphaval);
    r.snapDistance = s.snapix;

    r.tileFont = FontOf(d.Font);
    r.fontColour = d.Font.colour;
    r.fontHoverColour = d.Font.hoverColour;
    r.shadowDepth = Number(d.shval);
    // Inverted, like the next line: the dialog asks what to keep, the theme stores what may move
    // or close. GetConfig inverts both again.
    r.keepMainDockLevel = !theme.movevert;
    r.keepOtherGroupsOpen = !theme.closegrp;

    r.taskFont = {tb.FntName, tb.FntSize, tb.FntBold, tb.FntItal};
    r.taskMaxWidth = Number(tb.MaxTaskW);
    r.taskX1 = Number(tb.task_x1);
    r.taskX2 = Number(tb.task_x2);
    r.captionMaxWidth = Number(tb.MaxTextW);
    r.captionOffsetY = Number(tb.cap_ofy);
    r.startX = Number(tb.OfX);
    r.endX = Number(tb.taskstop);
    r.startY = Number(tb.OfY);
    r.iconOffsetX = Number(tb.ico_ofx);
    r.iconOffsetY = Number(tb.ico_ofy);
    r.taskShadowDepth = Number(tb.shval);
    r.taskSpacing = tb.space;
    r.trayX1 = Number(tb.tray_x1);
    r.trayX2 = Number(tb.tray_x2);
    r.trayIconsY = Number(tb.tray_iconY);
    r.windowsXP = desktop::IsWindowsXP();
    r.xpTransparency = Number(tb.XPSel);
    r.xpMaskOffset = Number(tb.XPOff);
    return r;
}

// Takes the record into the live settings and applies some of it on the way. The order matters:
// several lines read values that earlier ones have just taken, and one needs values not yet
// replaced. The tile and task fonts are not read here, because KeepTileFont and KeepTaskFont have
// already stored them.
void TTILESCAPE::GetConfig(const dialogs::ConfigRecord& r) {
    using base::NumberOr;
    base::GlobalSettings& s = session_.settings;
    tiles::TileDefaults& d = desk_->Defaults();
    tiles::ThemeSettings& theme = desk_->Theme();
    taskbar::TaskbarSettings& tb = taskbar_->Settings();
    const SIZE screen = ScreenSize();

    Take(r, kGlobalFlags, s);
    Take(r, kGlobalColours, s);
    s.NoToolTips = !r.toolTips;
    // Without layered windows the stored choice stays untouched, whatever the record holds.
    if (LayeredWindows)
        s.alphablend = r.alphaBlend;

    // The work area, set at once.
    const RECT current{s.l_area, s.t_area, s.r_area, s.b_area};
    const std::wstring sides[4] = {r.workSides[0], r.workSides[1], r.workSides[2], r.workSides[3]};
    // The old sides were copied to a RECT first, so the call sees all four before any is
    // overwritten.
    const RECT area = dialogs::TakeWorkArea(sides, StartWorkArea, current, screen);
    s.l_area = area.left;
    s.t_area = area.top;
    s.r_area = area.right;
    s.b_area = area.bottom;
    // With usearea off the area goes back to StartWorkArea, while the sides just taken stay in the
    // settings for later use.
    desktop::SetWorkArea(s.usearea ? area : StartWorkArea);

    // The hotkeys, registered again when they changed.
    if (r.trayHotkey != s.hotkey || r.desktopHotkey != s.deskhk) {
        // Released while the settings still hold the old keys, and registered once both new ones
        // are stored.
        UnregisterSettingHotkeys();
        s.hotkey = r.trayHotkey;
        s.deskhk = r.desktopHotkey;
        RegisterSettingHotkeys();
    }

    if (s.SkinMenu)
        ApplyMenuSkin();
    else
        RemoveMenuSkin();
    // Runs on every OK, with false as well, so the startup link follows the box in both
    // directions.
    desktop::SetAutoRun(r.runAtStartup, base::ProgramPath());

    s.alphaval = static_cast<std::uint8_t>(dialogs::TakeAlphaValue(r.alphaValue, s.alphaval));
    // Stored in one byte, so the record's number has to lie between 0 and 255.
    s.snapix = static_cast<std::uint8_t>(r.snapDistance);

    Take(r, kDefaultFlags, d);
    Take(r, kDefaultColours, d);
    Take(r, kDefaultChoices, d);
    Take(r, kDefaultPictures, d);
    // A copy of the tile default in the global settings; it must follow the Take of the flags
    // above to get the new value.
    s.size2text = d.adjtext;
    d.Font.colour = r.fontColour;
    d.Font.hoverColour = r.fontHoverColour;
    d.shval = NumberOr(r.shadowDepth, 1);
    Take(r, kThemeFlags, theme);
    Take(r, kThemeSounds, theme);
    theme.movevert = !r.keepMainDockLevel;
    theme.closegrp = !r.keepOtherGroupsOpen;

    Take(r, kStripFlags, tb);
    Take(r, kStripColours, tb);
    Take(r, kStripChoices, tb);
    Take(r, kStripPictures, tb);
    tb.space = static_cast<std::uint8_t>(r.taskSpacing);
    // The width is cut to the strip as it was before this change.
    tb.MaxTaskW = dialogs::TakeTaskMaxWidth(r.taskMaxWidth, tb.taskstop, tb.OfX);
    tb.MaxTextW = NumberOr(r.captionMaxWidth, -1);
    tb.shval = NumberOr(r.taskShadowDepth, 1);
    const dialogs::Stretch task = dialogs::TakeStretch(r.taskX1, r.taskX2);
    tb.task_x1 = task.x1;
    tb.task_x2 = task.x2;
    tb.cap_ofy = NumberOr(r.captionOffsetY, -1);
    const dialogs::Stretch tray = dialogs::TakeStretch(r.trayX1, r.trayX2);
    tb.tray_x1 = tray.x1;
    tb.tray_x2 = tray.x2;
    tb.tray_iconY = NumberOr(r.trayIconsY, 0);
    // OfX and taskstop change only here, after TakeTaskMaxWidth has used their old values.
    tb.OfX = NumberOr(r.startX, 0);
    tb.taskstop = NumberOr(r.endX, screen.cx);
    tb.XPSel = NumberOr(r.xpTransparency, 40);
    // A typed negative is still a number, so the fallback above does not catch it: -5 becomes 40
    // here.
    if (tb.XPSel < 0)
        tb.XPSel = 40;
    tb.XPOff = NumberOr(r.xpMaskOffset, 0);
    // An end left of the start is replaced by room for two tasks of full width. With start 500,
    // end 300 and MaxTaskW 160, the end becomes 500 + 2 * 160 = 820. It needs the new OfX and
    // MaxTaskW, so it comes after both.
    if (tb.taskstop < tb.OfX)
        tb.taskstop = tb.OfX + 2 * tb.MaxTaskW;
    // The fallback depends on the icon size taken above: on a screen 1080 high with icosize 2 it
    // is 1080 - 32 - 46 = 1002.
    tb.OfY = NumberOr(r.startY, screen.cy - 16 * tb.icosize - 46);
    tb.ico_ofx = NumberOr(r.iconOffsetX, -1);
    tb.ico_ofy = NumberOr(r.iconOffsetY, -1);
}

void TTILESCAPE::OpenConfiguration() {
    // Does nothing while any modal dialog is open, so the configuration cannot be opened a second
    // time over itself.
    if (ui::ModalDialog::OpenCount() > 0)
        return;
    dialogs::ConfigRecord record = FillConfig();
    // Builds a fresh copy at each call, so clearing the tray position below does not touch the
    // live settings.
    const auto strip = [this] {
        TaskStrip now{taskbar_->Settings(), session_.settings.taskbar, desk_->Defaults().ShadowCol};
        // Where the user dragged the tray is no setting of the dialog.
        now.settings.trayx = now.settings.trayy = 0;
        return now;
    };
    // Taken before the dialog opens, because KeepTaskFont and KeepTaskMaxWidth write to the live
    // settings while it is shown; after OK their changes then count as a difference.
    const TaskStrip before = strip();
    if (!dialogs::ShowConfigDialog(Handle(), record, *this, session_.ThemeFolder))
        return;
    // Comes before saving and applying, since the steps below work from the live settings and not
    // from the record.
    GetConfig(record);
    SavConfig();
    // Acts only when the hook and the setting disagree. If the install fails the setting stays on,
    // so the next OK tries again.
    if (session_.settings.deskpopup && !hook_.IsSet()) {
        if (!hook_.Install(Handle()))
            desktop::ShowError(L"Tilescape Desktop Menu not installed !");
    } else if (!session_.settings.deskpopup && hook_.IsSet()) {
        CloseAllMenus();
        // This also drops the menu key's watcher, so the menu key and Shift+F10 over the desktop
        // are no longer taken by the program.
        hook_.Remove();
    }
    desktop::SetDesktopIconsHidden(session_.settings.hidedesk);
    taskbar_->PlaceTrayIcons();
    desk_->ApplyTileOptions();
    SetGrp(true);
    // Any change to the strip's values restarts it (a font chosen before a cancel included).
    if (strip() != before) {
        // Also reached when the strip was off and only one of its values changed, so StopTaskbar
        // has to cope with a strip that is not running.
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

// Stored without a check; on OK, GetConfig sets MaxTaskW again from the record's text, which has
// the last word.
void TTILESCAPE::KeepTaskMaxWidth(int width) {
    taskbar_->Settings().MaxTaskW = width;
}

void TTILESCAPE::EditDesktopMenu(HWND owner) {
    menus::ShowMenuEditor(owner, session_.ThemeFolder);
}

dialogs::SystemInformation TTILESCAPE::Information() {
    MEMORYSTATUSEX memory{};
    // GlobalMemoryStatusEx fails unless the size is filled in first. The struct starts zeroed, so
    // after a failure the text is made from zeros and not from stray values.
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatusEx(&memory);
    return {desktop::GetWindowsVersionText(), dialogs::MemoryText(memory.ullAvailPhys, memory.ullTotalPhys),
            desktop::GetScreenInfoText()};
}

} // namespace app
