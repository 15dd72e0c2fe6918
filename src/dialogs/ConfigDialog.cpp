/*
 * Runs the modal configuration dialog over a record that the caller owns. Tables pair control ids
 * with record fields; Fill copies the record into the controls when the dialog opens, and Take
 * copies them back on OK. Chosen fonts and the width of a chosen task picture go to the site at
 * once, without waiting for OK. A search edit looks through a further table of settings, shows the
 * page of the match and draws a frame around its control. The pages must be created before
 * anything is filled, because the controls live on them.
 */
#include "dialogs/ConfigDialog.h"

#include "dialogs/ConfigDialogIds.h"
#include "dialogs/ConfigValues.h"

#include "base/IniValues.h"
#include "base/Log.h"
#include "desktop/BitmapFile.h"
#include "desktop/FileChooser.h"
#include "desktop/FontColourChooser.h"
#include "desktop/ShellLaunch.h"
#include "ui/Dialog.h"
#include "ui/Hints.h"
#include "widgets/Widgets.h"

#include <commctrl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {

namespace {

// A pointer to member names the field without naming a record, so Fill and Take can walk the same
// row in opposite directions. A new setting of this kind needs just one more row.
struct CheckField {
    int id;
    bool ConfigRecord::*field;
};
struct TextField {
    int id;
    std::wstring ConfigRecord::*field;
};
struct ColourField {
    int id;
    COLORREF ConfigRecord::*field;
};
// The field holds the position of the chosen item, so its meaning depends on the order of the item
// lists set in OnInit.
struct ComboField {
    int id;
    int ConfigRecord::*field;
};

constexpr CheckField kChecks[] = {
    {IDC_CF_GRPSHOW, &ConfigRecord::showGroups},
    {IDC_CF_TOOLTIPS, &ConfigRecord::toolTips},
    {IDC_CF_DEL, &ConfigRecord::confirmDelete},
    {IDC_CF_HOVER, &ConfigRecord::hover},
    {IDC_CF_SINGLE, &ConfigRecord::singleClick},
    {IDC_CF_WP, &ConfigRecord::wallpaper},
    {IDC_CF_SKMNU, &ConfigRecord::skinMenus},
    {IDC_CF_RUN, &ConfigRecord::runAtStartup},
    {IDC_CF_LMTASK, &ConfigRecord::taskbar},
    {IDC_CF_AUTO, &ConfigRecord::autodetect},
    {IDC_CF_WORKAREA, &ConfigRecord::workArea},
    {IDC_CF_HIDEDESK, &ConfigRecord::hideDesktopIcons},
    {IDC_CF_DESKPOP, &ConfigRecord::desktopMenu},
    {IDC_CF_ADJUST, &ConfigRecord::adjustToTexture},
    {IDC_CF_CAPTION, &ConfigRecord::caption},
    {IDC_CF_SHADOW, &ConfigRecord::shadow},
    {IDC_CF_OUTLINE, &ConfigRecord::outline},
    {IDC_CF_TRANS, &ConfigRecord::transparent},
    {IDC_CF_BORDER, &ConfigRecord::border},
    {IDC_CF_AUTOCL, &ConfigRecord::autoCloseGroups},
    {IDC_CF_MVMAIN, &ConfigRecord::keepMainDockLevel},
    {IDC_CF_CLGRP, &ConfigRecord::keepOtherGroupsOpen},
    {IDC_CF_TKCAP, &ConfigRecord::taskCaption},
    {IDC_CF_TKTRANS, &ConfigRecord::taskTransparent},
    {IDC_CF_TKBORD, &ConfigRecord::taskBorder},
    {IDC_CF_TKBLEND, &ConfigRecord::blendActive},
    {IDC_CF_TKGROUP, &ConfigRecord::groupSimilar},
    {IDC_CF_TKOUTLINE, &ConfigRecord::taskOutline},
    {IDC_CF_TKSHADOW, &ConfigRecord::taskShadow},
    {IDC_CF_TKSHTRAY, &ConfigRecord::showTray},
    {IDC_CF_TRAYTRANS, &ConfigRecord::trayTransparent},
    {IDC_CF_TRAYSHAD, &ConfigRecord::trayShadow},
};

// These fields stay text even where they hold numbers: Take copies what the edit contains without
// parsing it or checking a range.
constexpr TextField kTexts[] = {
    {IDC_CF_ALPHAVAL, &ConfigRecord::alphaValue},
    {IDC_CF_TEXTURE, &ConfigRecord::texture},
    {IDC_CF_HTEXTURE, &ConfigRecord::hoverTexture},
    {IDC_CF_TILESHVAL, &ConfigRecord::shadowDepth},
    {IDC_CF_SNDOP, &ConfigRecord::groupOpenSound},
    {IDC_CF_SNDCL, &ConfigRecord::groupCloseSound},
    {IDC_CF_MNUOP, &ConfigRecord::menuOpenSound},
    {IDC_CF_MNUCL, &ConfigRecord::menuCloseSound},
    {IDC_CF_TKTEXT, &ConfigRecord::taskTexture},
    {IDC_CF_TKACTEXT, &ConfigRecord::activeTaskTexture},
    {IDC_CF_TKHTEXT, &ConfigRecord::hoverTaskTexture},
    {IDC_CF_TASKMAX, &ConfigRecord::taskMaxWidth},
    {IDC_CF_TKTASKX1, &ConfigRecord::taskX1},
    {IDC_CF_TKTASKX2, &ConfigRecord::taskX2},
    {IDC_CF_TEXTMAX, &ConfigRecord::captionMaxWidth},
    {IDC_CF_TKTOFY, &ConfigRecord::captionOffsetY},
    {IDC_CF_TKOFX, &ConfigRecord::startX},
    {IDC_CF_TASKEND, &ConfigRecord::endX},
    {IDC_CF_TKOFY, &ConfigRecord::startY},
    {IDC_CF_TKICOFX, &ConfigRecord::iconOffsetX},
    {IDC_CF_TKICOFY, &ConfigRecord::iconOffsetY},
    {IDC_CF_SHVAL, &ConfigRecord::taskShadowDepth},
    {IDC_CF_TKSYS, &ConfigRecord::trayTexture},
    {IDC_CF_TKX1, &ConfigRecord::trayX1},
    {IDC_CF_TKX2, &ConfigRecord::trayX2},
    {IDC_CF_ICONTOFY, &ConfigRecord::trayIconsY},
    {IDC_CF_XPSEL, &ConfigRecord::xpTransparency},
    {IDC_CF_XPOFF, &ConfigRecord::xpMaskOffset},
};

// The position here is the index into ConfigRecord::workSides: 0 left, 1 top, 2 right, 3 bottom.
constexpr int kWorkSides[4] = {IDC_CF_WKLEFT, IDC_CF_WKTOP, IDC_CF_WKRIGHT, IDC_CF_WKBOTTOM};

// OnCommand searches this table too, so a row here is also what makes a click on that button open
// the colour chooser.
constexpr ColourField kColours[] = {
    {IDC_CF_HVCOL, &ConfigRecord::hoverColour},       {IDC_CF_DEFCOL, &ConfigRecord::tileColour},
    {IDC_CF_NORMCOL, &ConfigRecord::fontColour},      {IDC_CF_HOVERCOL, &ConfigRecord::fontHoverColour},
    {IDC_CF_SHADOWCOL, &ConfigRecord::shadowColour},  {IDC_CF_OUTLINECOL, &ConfigRecord::outlineColour},
    {IDC_CF_TKFNTCOL, &ConfigRecord::taskFontColour}, {IDC_CF_TKFNTCOLH, &ConfigRecord::taskFontActiveColour},
    {IDC_CF_TKCOL, &ConfigRecord::taskColour},        {IDC_CF_TKOUTCOL, &ConfigRecord::taskOutlineColour},
};

// The taskbar direction is a combo box as well, but its field is a bool, so Fill and Take handle
// it on their own.
constexpr ComboField kCombos[] = {
    {IDC_CF_SIZE, &ConfigRecord::iconSize},
    {IDC_CF_ICOPOS, &ConfigRecord::iconPlace},
    {IDC_CF_TKSIZE, &ConfigRecord::taskIconSize},
};

// The page links, each with its page's template and control id, in the side panel's order.
struct Page {
    int link, templateId, pageId;
};
constexpr Page kPages[] = {
    {IDC_CF_LNKOPT, IDD_CONFIG_GENERAL, IDC_CF_PANOPT}, {IDC_CF_LNKDOCK, IDD_CONFIG_THEME, IDC_CF_PANDOCK},
    {IDC_CF_LNKSND, IDD_CONFIG_SOUND, IDC_CF_PANSND},   {IDC_CF_LNKTASK, IDD_CONFIG_TASKBAR, IDC_CF_PANTASK},
    {IDC_CF_LNKTRAY, IDD_CONFIG_TRAY, IDC_CF_PANTRAY},  {IDC_CF_LNKABOUT, IDD_CONFIG_ABOUT, IDC_CF_PANABOUT},
};

// What the search and the hints know of a control: its page's link, the key it is stored under,
// its caption when the control has none of its own (an edit's label), and its hint.
struct SettingInfo {
    // The control to mark and, where it is an edit, to select; also the one that gets the hint.
    int id;
    // Has to be the link of the page that holds the control, because the search shows this page
    // before it marks the control.
    int link;
    // Searched along with the caption and the hint. One control can stand for two keys, as
    // "FntName FntSize" does for a font button.
    const wchar_t* key;
    // Null makes the search use the control's own window text.
    const wchar_t* caption;
    // Null means that OnInit adds no hint and the search gets an empty text.
    const wchar_t* hint;
};
// The row number is the number the search works with: FindFrom copies the rows in this order and
// uses the result as an index here, so the order also sets which match comes first. The two XP
// fields have no hint in their rows because Fill adds theirs, and only on Windows XP.
constexpr SettingInfo kSettings[] = {
    {IDC_CF_GRPSHOW, IDC_CF_LNKOPT, L"showgrp", nullptr, nullptr},
    {IDC_CF_TOOLTIPS, IDC_CF_LNKOPT, L"NoToolTips", nullptr, nullptr},
    {IDC_CF_DEL, IDC_CF_LNKOPT, L"confirm", nullptr, nullptr},
    {IDC_CF_HOVER, IDC_CF_LNKOPT, L"hover", nullptr, nullptr},
    {IDC_CF_HVCOL, IDC_CF_LNKOPT, L"HoverCol", L"Hover color", nullptr},
    {IDC_CF_SINGLE, IDC_CF_LNKOPT, L"1Click", nullptr, nullptr},
    {IDC_CF_WP, IDC_CF_LNKOPT, L"usewp", nullptr, nullptr},
    {IDC_CF_SKMNU, IDC_CF_LNKOPT, L"SkinMenu", nullptr, nullptr},
    {IDC_CF_RUN, IDC_CF_LNKOPT, L"startup", nullptr, nullptr},
    {IDC_CF_LMTASK, IDC_CF_LNKOPT, L"taskbar", nullptr, nullptr},
    {IDC_CF_AUTO, IDC_CF_LNKOPT, L"autodet", nullptr, nullptr},
    {IDC_CF_WORKAREA, IDC_CF_LNKOPT, L"usearea", nullptr, nullptr},
    {IDC_CF_WKLEFT, IDC_CF_LNKOPT, L"l_area", L"Work area Left :", nullptr},
    {IDC_CF_WKTOP, IDC_CF_LNKOPT, L"t_area", L"Work area Top :", nullptr},
    {IDC_CF_WKRIGHT, IDC_CF_LNKOPT, L"r_area", L"Work area Right :", nullptr},
    {IDC_CF_WKBOTTOM, IDC_CF_LNKOPT, L"b_area", L"Work area Bottom :", nullptr},
    {IDC_CF_HIDEDESK, IDC_CF_LNKOPT, L"hidedesk", nullptr, nullptr},
    {IDC_CF_DESKHOTK, IDC_CF_LNKOPT, L"deskhk", L"Show/Hide HotKey :", L"Toggle hide/show desktop icons"},
    {IDC_CF_DESKPOP, IDC_CF_LNKOPT, L"deskpopup", nullptr, L"You must check Hide desktop Icons"},
    {IDC_CF_EDITMNU, IDC_CF_LNKOPT, L"TLXStart", nullptr, nullptr},
    {IDC_CF_ALPHA, IDC_CF_LNKOPT, L"alphablend", nullptr, nullptr},
    {IDC_CF_ALPHAVAL, IDC_CF_LNKOPT, L"alphaval", L"Alpha value %", nullptr},
    {IDC_CF_TEXTURE, IDC_CF_LNKDOCK, L"Texture", L"Normal Texture :", nullptr},
    {IDC_CF_HTEXTURE, IDC_CF_LNKDOCK, L"HTexture", L"HoverTexture :", nullptr},
    {IDC_CF_ADJUST, IDC_CF_LNKDOCK, L"adjtext", nullptr, nullptr},
    {IDC_CF_SIZE, IDC_CF_LNKDOCK, L"defsize", L"Icon size", nullptr},
    {IDC_CF_ICOPOS, IDC_CF_LNKDOCK, L"txtplace", L"Icon position", nullptr},
    {IDC_CF_DEFCOL, IDC_CF_LNKDOCK, L"DefCol", nullptr, nullptr},
    {IDC_CF_FNT, IDC_CF_LNKDOCK, L"FntName FntSize", L"Tile font", nullptr},
    {IDC_CF_NORMCOL, IDC_CF_LNKDOCK, L"FntCol", nullptr, nullptr},
    {IDC_CF_HOVERCOL, IDC_CF_LNKDOCK, L"FntColH", nullptr, nullptr},
    {IDC_CF_CAPTION, IDC_CF_LNKDOCK, L"defcap", nullptr, nullptr},
    {IDC_CF_SHADOW, IDC_CF_LNKDOCK, L"shadow", nullptr, nullptr},
    {IDC_CF_TILESHVAL, IDC_CF_LNKDOCK, L"shval", L"Shadow depth :", nullptr},
    {IDC_CF_SHADOWCOL, IDC_CF_LNKDOCK, L"ShadowCol", nullptr, nullptr},
    {IDC_CF_OUTLINE, IDC_CF_LNKDOCK, L"outline", nullptr, nullptr},
    {IDC_CF_OUTLINECOL, IDC_CF_LNKDOCK, L"outcolor", nullptr, nullptr},
    {IDC_CF_TRANS, IDC_CF_LNKDOCK, L"deftrans", nullptr, nullptr},
    {IDC_CF_BORDER, IDC_CF_LNKDOCK, L"defbord", nullptr, nullptr},
    {IDC_CF_AUTOCL, IDC_CF_LNKDOCK, L"autoclose", nullptr, nullptr},
    {IDC_CF_MVMAIN, IDC_CF_LNKDOCK, L"movevert", nullptr, nullptr},
    {IDC_CF_CLGRP, IDC_CF_LNKDOCK, L"closegrp", nullptr, nullptr},
    {IDC_CF_DIST, IDC_CF_LNKDOCK, L"snapix", L"Snap distance :", nullptr},
    {IDC_CF_SNDOP, IDC_CF_LNKSND, L"sndopen", L"Sound Open group :", nullptr},
    {IDC_CF_SNDCL, IDC_CF_LNKSND, L"sndclose", L"Sound Close group :", nullptr},
    {IDC_CF_MNUOP, IDC_CF_LNKSND, L"mnusndopen", L"Sound Open menu :", nullptr},
    {IDC_CF_MNUCL, IDC_CF_LNKSND, L"mnusndclose", L"Sound Close menu :", nullptr},
    {IDC_CF_TKTEXT, IDC_CF_LNKTASK, L"Texture", L"Normal task : ", nullptr},
    {IDC_CF_TKACTEXT, IDC_CF_LNKTASK, L"ActiveText", L"Active task : ", nullptr},
    {IDC_CF_TKHTEXT, IDC_CF_LNKTASK, L"HoverText", L"Hover task : ", nullptr},
    {IDC_CF_TASKMAX, IDC_CF_LNKTASK, L"MaxTaskW", L"Task tile Max Width :", nullptr},
    {IDC_CF_TKTASKX1, IDC_CF_LNKTASK, L"task_x1", L"Task Stretchable section X1:", L"-1 = auto"},
    {IDC_CF_TKTASKX2, IDC_CF_LNKTASK, L"task_x2", L"Task Stretchable section X2:", L"-1 = auto"},
    {IDC_CF_TKCAP, IDC_CF_LNKTASK, L"caption", nullptr, nullptr},
    {IDC_CF_TKFONT, IDC_CF_LNKTASK, L"FntName FntSize", L"Task font", nullptr},
    {IDC_CF_TKFNTCOL, IDC_CF_LNKTASK, L"FntCol", L"Task font Normal color", nullptr},
    {IDC_CF_TKFNTCOLH, IDC_CF_LNKTASK, L"FntColH", L"Task font Active color", nullptr},
    {IDC_CF_TEXTMAX, IDC_CF_LNKTASK, L"MaxTextW", L"Caption Max Width :", L"Auto = -1"},
    {IDC_CF_TKTOFY, IDC_CF_LNKTASK, L"cap_ofy", L"Caption Offset Y :", L"Auto = -1"},
    {IDC_CF_CBTASK, IDC_CF_LNKTASK, L"vertical", L"Taskbar Direction :", nullptr},
    {IDC_CF_TKOFX, IDC_CF_LNKTASK, L"OfX", L"Taskbar Start X : ", nullptr},
    {IDC_CF_TASKEND, IDC_CF_LNKTASK, L"taskstop", L"Taskbar End X : ", nullptr},
    {IDC_CF_TKOFY, IDC_CF_LNKTASK, L"OfY", L"Taskbar Start Y : ", L"Auto = -1"},
    {IDC_CF_TKSIZE, IDC_CF_LNKTRAY, L"icosize", L"Task Icon :", nullptr},
    {IDC_CF_TKICOFX, IDC_CF_LNKTRAY, L"ico_ofx", L"Icon Offset X :", L"Auto = -1"},
    {IDC_CF_TKICOFY, IDC_CF_LNKTRAY, L"ico_ofy", L"Icon Offset Y :", L"Auto = -1"},
    {IDC_CF_TKCOL, IDC_CF_LNKTRAY, L"Color", L"Task Tile Color", nullptr},
    {IDC_CF_TKTRANS, IDC_CF_LNKTRAY, L"transp", nullptr, nullptr},
    {IDC_CF_TKBORD, IDC_CF_LNKTRAY, L"border", nullptr, nullptr},
    {IDC_CF_TKBLEND, IDC_CF_LNKTRAY, L"blend", nullptr, nullptr},
    {IDC_CF_TKGROUP, IDC_CF_LNKTRAY, L"grouptask", nullptr, nullptr},
    {IDC_CF_TKOUTLINE, IDC_CF_LNKTRAY, L"outline", nullptr, nullptr},
    {IDC_CF_TKOUTCOL, IDC_CF_LNKTRAY, L"OutColor", L"Task Outline Color", nullptr},
    {IDC_CF_TKSHADOW, IDC_CF_LNKTRAY, L"shadow", nullptr, nullptr},
    {IDC_CF_SHVAL, IDC_CF_LNKTRAY, L"shval", L"Task Shadow Depth :", nullptr},
    {IDC_CF_SPACE, IDC_CF_LNKTRAY, L"space", L"Tasks spacing :", nullptr},
    {IDC_CF_TKSHTRAY, IDC_CF_LNKTRAY, L"tray", nullptr, nullptr},
    {IDC_CF_HOTK, IDC_CF_LNKTRAY, L"hotkey", L"HotKey (show/hide systray)  :", L"Toggle hide/show systray"},
    {IDC_CF_TRAYTRANS, IDC_CF_LNKTRAY, L"traytrans", nullptr, nullptr},
    {IDC_CF_TKSYS, IDC_CF_LNKTRAY, L"SysText", L"Tray Texture : ", nullptr},
    {IDC_CF_TKX1, IDC_CF_LNKTRAY, L"tray_x1", L"Tray Stretchable section X1:", L"-1 = auto"},
    {IDC_CF_TKX2, IDC_CF_LNKTRAY, L"tray_x2", L"Tray Stretchable section X2:", L"-1 = auto"},
    {IDC_CF_TRAYSHAD, IDC_CF_LNKTRAY, L"shtray", nullptr, nullptr},
    {IDC_CF_ICONTOFY, IDC_CF_LNKTRAY, L"tray_iconY", L"Icons offset Y :",
     L"do not exceed 3 for better result"},
    {IDC_CF_XPSEL, IDC_CF_LNKTRAY, L"XPSel", L"XP msstyles tray Transp. Val :", nullptr},
    {IDC_CF_XPOFF, IDC_CF_LNKTRAY, L"XPOff", L"XP msstyles tray Mask Offset :", nullptr},
    {IDC_CF_THEMES, IDC_CF_LNKABOUT, L"", L"Themes on the web :", nullptr},
};

constexpr wchar_t kXPSelHint[] = L"Enter a value from 0 to 100 for the transparency\r\nadjustment when using "
                                 L"msstyles under XP\r\n0 = not transparent / Auto = -1";
constexpr wchar_t kXPOffHint[] =
    L"Enter the Y Offset value for the transparency mask placement\r\nThis is for "
    L"your systray icons placement on the mask\r\nDefault = 0";

// Web sites with themes for the Information page.
const wchar_t* const kThemeSites[] = {L"www.deviantart.com", L"www.wincustomize.com"};

// The written zero after the pattern and the literal's own make the double zero that ends a filter
// list. The array has 23 characters here: 15 for the name, 5 for the pattern and 3 zeros.
constexpr wchar_t kPictureFilter[] = L"Bitmaps (*.bmp)\0*.bmp\0";
constexpr wchar_t kSoundFilter[] = L"Wav files (*.wav)\0*.wav\0";

// The frame that marks the setting found: four thin windows of this class, filled with its colour.
constexpr wchar_t kMarkClass[] = L"TConfigMark";
constexpr COLORREF kMarkColour = RGB(230, 80, 0);

// Can be called each time the dialog is opened: once the class exists, the lookup succeeds and no
// second brush is made.
void RegisterMarkClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kMarkClass, &windowClass))
        return;
    // The default procedure erases the window with the class brush, which is all the drawing the
    // frame needs.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The class keeps its brush for as long as the program runs.
    windowClass.hbrBackground = CreateSolidBrush(kMarkColour);
    windowClass.lpszClassName = kMarkClass;
    RegisterClassExW(&windowClass);
}

std::wstring FontCaption(const desktop::FontChoice& font) {
    return desktop::FontButtonCaption(font.name, font.size);
}

// The search edit: Enter goes to the next match and Escape clears it, instead of ending the dialog.
LRESULT CALLBACK FindEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_GETDLGCODE:
        // lParam is null when the dialog manager asks in general rather than about one message.
        // Only Enter and Escape are claimed here, so Tab still moves between the controls.
        if (lParam) {
            const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
            if ((keyMessage->message == WM_KEYDOWN || keyMessage->message == WM_CHAR) &&
                (keyMessage->wParam == VK_RETURN || keyMessage->wParam == VK_ESCAPE))
                return DLGC_WANTMESSAGE | DefSubclassProc(edit, message, wParam, lParam);
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // Passes the key on as if it were a notification of the edit: the id is the edit's own
            // and the code is IDOK or IDCANCEL. OnCommand therefore takes it to the search and not
            // to its own IDOK case.
            SendMessageW(GetParent(edit), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(edit), wParam == VK_RETURN ? IDOK : IDCANCEL),
                         reinterpret_cast<LPARAM>(edit));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == 27)
            return 0; // no beep
        break;
    case WM_NCDESTROY:
        // The id 0 has to match the one given to SetWindowSubclass in OnInit, since procedure and
        // id together identify the subclass. The message still goes on to the default handling
        // below.
        RemoveWindowSubclass(edit, FindEditProc, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// What the search edit's WM_COMMAND codes mean beyond EN_CHANGE.
constexpr int kFindNext = IDOK;
// Edit notification codes start at 0x0100, so the values 1 and 2 of these two constants cannot be
// mistaken for one of them.
constexpr int kFindClear = IDCANCEL;

// Works directly on the caller's record and site, both of which must outlive the dialog. Most
// edits stay in the controls until Take runs, so Cancel drops them. A chosen font is the
// exception: it is in the record as soon as its chooser closes.
class ConfigDialog : public ui::ModalDialog {
  public:
    ConfigDialog(ConfigRecord& record, ConfigSite& site, std::wstring themeFolder)
        : ModalDialog(IDD_CONFIG, L"TConfig"), record_(record), site_(site),
          themeFolder_(std::move(themeFolder)) {}

  protected:
    // The order matters: first the pages, then the item lists and ranges, then the hints, and only
    // then Fill, which selects items, sets positions and adds hints of its own.
    bool OnInit() override {
        widgets::SetComment(Item(IDC_CF_PANEL), L"Configure Tilescape :");
        // In dialog units, so that the space for the pages follows the dialog's font: 272 units
        // wide and 232 high before MapDialogRect turns them into pixels.
        RECT area{100, 2, 372, 234};
        MapDialogRect(Handle(), &area);
        for (const Page& page : kPages)
            widgets::SetFocusControl(Item(page.link),
                                     ui::CreateDialogPage(Handle(), page.templateId, page.pageId, area));
        // The record stores the position in this list: an iconSize of 0 is 16*16 and 4 is no icon.
        // Reordering the items would change what stored settings mean.
        widgets::SetItems(Item(IDC_CF_SIZE),
                          {L"Icon 16*16", L"Icon 32*32", L"Icon 48*48", L"Icon 64*64", L"No Icon"});
        widgets::SetItems(Item(IDC_CF_ICOPOS), {L"Icon to Left", L"Icon Centered", L"Icon to Right"});
        widgets::SetItems(Item(IDC_CF_TKSIZE), {L"16*16", L"32*32", L"48*48", L"64*64"});
        // Fill and Take rely on "Vertical" being item 1.
        widgets::SetItems(Item(IDC_CF_CBTASK), {L"Horizontal", L"Vertical"});
        std::vector<std::wstring> sites(std::begin(kThemeSites), std::end(kThemeSites));
        // Same order as kThemeSites, because OpenThemeSite uses the chosen position as an index
        // into that array.
        widgets::SetItems(Item(IDC_CF_THEMES), sites);
        widgets::SetItemIndex(Item(IDC_CF_THEMES), 0);
        // The ranges are 0 to 100 for the alpha value, 1 to 15 for the snap distance and 0 to 20
        // for the task spacing.
        SetUpDown(IDC_CF_UPALPHA, IDC_CF_ALPHAVAL, 0, 100);
        SetUpDown(IDC_CF_UDDIST, IDC_CF_DIST, 1, 15);
        SetUpDown(IDC_CF_UDSPACE, IDC_CF_SPACE, 0, 20);
        // Ctrl and one key: any other modifiers become Ctrl.
        for (int id : {IDC_CF_HOTK, IDC_CF_DESKHOTK})
            SendMessageW(Item(id), HKM_SETRULES,
                         HKCOMB_NONE | HKCOMB_S | HKCOMB_A | HKCOMB_SA | HKCOMB_SC | HKCOMB_CA | HKCOMB_SCA,
                         MAKELPARAM(HOTKEYF_CONTROL, 0));
        SendMessageW(Item(IDC_CF_FIND), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Find a setting"));
        SetWindowSubclass(Item(IDC_CF_FIND), FindEditProc, 0, 0);

        // Made here and not in the constructor, because it needs the dialog's window.
        hints_.emplace(Handle());
        for (const SettingInfo& setting : kSettings)
            if (setting.hint)
                hints_->Add(Item(setting.id), setting.hint);
        Fill();
        ShowPage(IDC_CF_LNKOPT);
        return true;
    }

    // Returns true for the commands handled here; an id that matches neither a case nor a colour
    // button goes to the base class.
    bool OnCommand(int id, int code, HWND control) override {
        switch (id) {
        case IDOK:
        case IDC_CF_OK:
            // Reads the controls before End closes the dialog.
            Take();
            End(IDOK);
            return true;
        case IDC_CF_CANCEL:
        case IDC_CF_CLOSE:
            End(IDCANCEL);
            return true;
        case IDC_CF_LNKABOUT:
            // Covers a click on the link; when the page is opened by code, ShowPage makes the same
            // call.
            ShowInformation();
            return true;
        case IDC_CF_FIND:
            OnFindCommand(code);
            return true;
        case IDC_CF_FNT:
            ChooseFont(record_.tileFont, id,
                       [this](const desktop::FontChoice& font) { site_.KeepTileFont(font); });
            return true;
        case IDC_CF_TKFONT:
            ChooseFont(record_.taskFont, id,
                       [this](const desktop::FontChoice& font) { site_.KeepTaskFont(font); });
            return true;
        case IDC_CF_BTTEXT:
            Browse(IDC_CF_TEXTURE, kPictureFilter);
            return true;
        case IDC_CF_BTHTEXT:
            Browse(IDC_CF_HTEXTURE, kPictureFilter);
            return true;
        case IDC_CF_TKBROWSE:
            // Only the normal task picture sets the maximum width of a task; the active and hover
            // pictures are plain file choices. A cancelled chooser leaves the width alone.
            if (Browse(IDC_CF_TKTEXT, kPictureFilter))
                KeepTaskPictureWidth();
            return true;
        case IDC_CF_TKACBROWSE:
            Browse(IDC_CF_TKACTEXT, kPictureFilter);
            return true;
        case IDC_CF_TKHBROWSE:
            Browse(IDC_CF_TKHTEXT, kPictureFilter);
            return true;
        case IDC_CF_TKSYSBROWSE:
            Browse(IDC_CF_TKSYS, kPictureFilter);
            return true;
        case IDC_CF_BRSNDOP:
            Browse(IDC_CF_SNDOP, kSoundFilter);
            return true;
        case IDC_CF_BRSNDCL:
            Browse(IDC_CF_SNDCL, kSoundFilter);
            return true;
        case IDC_CF_BRMNUOP:
            Browse(IDC_CF_MNUOP, kSoundFilter);
            return true;
        case IDC_CF_BRMNUCL:
            Browse(IDC_CF_MNUCL, kSoundFilter);
            return true;
        case IDC_CF_EDITMNU:
            site_.EditDesktopMenu(Handle());
            return true;
        case IDC_CF_WBS:
            OpenThemeSite();
            return true;
        default:
            for (const ColourField& colour : kColours)
                if (colour.id == id) {
                    // The chooser starts from the button's present colour, and the answer is kept
                    // in the button alone until Take reads it. Cancelling the chooser changes
                    // nothing.
                    if (std::optional<COLORREF> chosen = desktop::ChooseColour(Handle(), ButtonColour(id)))
                        widgets::SetColor(Item(id), *chosen);
                    return true;
                }
            return ModalDialog::OnCommand(id, code, control);
        }
    }

  private:
    void SetText(int id, const std::wstring& text) { SetWindowTextW(Item(id), text.c_str()); }
    std::wstring Text(int id) const { return ui::ItemText(Handle(), id); }
    COLORREF ButtonColour(int id) const { return widgets::ResolveColor(widgets::Color(Item(id))); }

    // Joins the up-down buttons to the edit that shows their number. Fill sets the snap distance
    // and the task spacing through the buttons, and Take reads them back from there.
    void SetUpDown(int upDown, int edit, int minimum, int maximum) {
        widgets::SetMin(Item(upDown), minimum);
        widgets::SetMax(Item(upDown), maximum);
        widgets::SetAssociate(Item(upDown), Item(edit));
    }

    void SetHotkey(int id, const std::wstring& text) {
        const UINT key = base::HotkeyVirtualKey(text);
        // The low byte is the key and the high byte the modifiers: Ctrl+A is 0x41 with
        // HOTKEYF_CONTROL (2), which gives 0x0241. A key code of 0 sends 0 and so clears the
        // control.
        SendMessageW(Item(id), HKM_SETHOTKEY, key ? MAKEWORD(key, HOTKEYF_CONTROL) : 0, 0);
    }
    // The reverse of SetHotkey: 0x0241 splits into Ctrl and the key 0x41. The modifiers must be
    // exactly Ctrl; anything else, an empty control included, gives an empty text.
    std::wstring HotkeyOf(int id) const {
        const auto value = static_cast<WORD>(SendMessageW(Item(id), HKM_GETHOTKEY, 0, 0));
        return HIBYTE(value) == HOTKEYF_CONTROL ? base::HotkeyText(LOBYTE(value)) : std::wstring();
    }

    // Copies the record into the controls and then greys out what this system does not support. It
    // expects the pages, the item lists and hints_ to be there already.
    void Fill() {
        const ConfigRecord& record = record_;
        for (const CheckField& check : kChecks)
            widgets::SetChecked(Item(check.id), record.*check.field);
        for (const TextField& text : kTexts)
            SetText(text.id, record.*text.field);
        for (int side = 0; side < 4; ++side)
            SetText(kWorkSides[side], record.workSides[static_cast<size_t>(side)]);
        for (const ColourField& colour : kColours)
            widgets::SetColor(Item(colour.id), record.*colour.field);
        for (const ComboField& combo : kCombos)
            widgets::SetItemIndex(Item(combo.id), record.*combo.field);
        widgets::SetItemIndex(Item(IDC_CF_CBTASK), record.vertical ? 1 : 0);
        SetText(IDC_CF_FNT, FontCaption(record.tileFont));
        SetText(IDC_CF_TKFONT, FontCaption(record.taskFont));
        SetHotkey(IDC_CF_DESKHOTK, record.desktopHotkey);
        SetHotkey(IDC_CF_HOTK, record.trayHotkey);
        widgets::SetPosition(Item(IDC_CF_UDDIST), record.snapDistance);
        widgets::SetPosition(Item(IDC_CF_UDSPACE), record.taskSpacing);
        // The alpha value's edit shows the text as it is; the buttons step from its number.
        widgets::SetPosition(Item(IDC_CF_UPALPHA), base::NumberOr(record.alphaValue, 50));
        // Comes after the position is set, so that anything the up-down buttons wrote into their
        // edit is replaced by the stored text.
        SetText(IDC_CF_ALPHAVAL, record.alphaValue);

        // Without layered windows the alpha controls are greyed and the box is cleared. The value
        // edit keeps its text, and Take copies it back even though the edit is disabled.
        if (!record.layeredWindows)
            widgets::SetChecked(Item(IDC_CF_ALPHA), false);
        for (int id : {IDC_CF_ALPHA, IDC_CF_ALPHAVAL, IDC_CF_UPALPHA, IDC_CF_LP})
            EnableWindow(Item(id), record.layeredWindows);
        for (int id : {IDC_CF_XPSEL, IDC_CF_XPOFF})
            EnableWindow(Item(id), record.windowsXP);
        if (record.windowsXP) {
            // Added here because the system decides whether these two fields can be used at all.
            hints_->Add(Item(IDC_CF_XPSEL), kXPSelHint);
            hints_->Add(Item(IDC_CF_XPOFF), kXPOffHint);
        }
    }

    // The counterpart of Fill: it overwrites the record from the controls and has to run while
    // they still exist. It checks nothing and cannot fail.
    void Take() {
        ConfigRecord& record = record_;
        // A greyed box is skipped, so its field keeps the stored value instead of taking over the
        // state the box happens to show.
        for (const CheckField& check : kChecks)
            if (IsWindowEnabled(Item(check.id)))
                record.*check.field = widgets::IsChecked(Item(check.id));
        for (const TextField& text : kTexts)
            record.*text.field = Text(text.id);
        for (int side = 0; side < 4; ++side)
            record.workSides[static_cast<size_t>(side)] = Text(kWorkSides[side]);
        for (const ColourField& colour : kColours)
            record.*colour.field = ButtonColour(colour.id);
        // An index of -1 means that nothing is selected; the field then keeps its old value.
        for (const ComboField& combo : kCombos)
            if (const int index = widgets::ItemIndex(Item(combo.id)); index >= 0)
                record.*combo.field = index;
        // No selection gives -1 here, which counts as horizontal.
        record.vertical = widgets::ItemIndex(Item(IDC_CF_CBTASK)) == 1;
        record.desktopHotkey = HotkeyOf(IDC_CF_DESKHOTK);
        record.trayHotkey = HotkeyOf(IDC_CF_HOTK);
        // These two come from the up-down buttons as numbers and not from the text of their edits.
        record.snapDistance = widgets::Position(Item(IDC_CF_UDDIST));
        record.taskSpacing = widgets::Position(Item(IDC_CF_UDSPACE));
    }

    // Shows the page of that link, as choosing the link does.
    void ShowPage(int link) {
        // The other links are released before the wanted one is pressed, so two of them are not
        // down at the same time.
        for (const Page& page : kPages)
            if (page.link != link)
                widgets::SetDown(Item(page.link), false);
        widgets::SetDown(Item(link), true);
        // Setting the link down from code does not pass through OnCommand, so the page's texts are
        // filled here.
        if (link == IDC_CF_LNKABOUT)
            ShowInformation();
    }

    void ShowInformation() {
        // Asked for anew each time the page is shown, so the texts are not left over from when the
        // dialog opened.
        const SystemInformation information = site_.Information();
        SetText(IDC_CF_INFOWIN, information.windows);
        SetText(IDC_CF_MEM, information.memory);
        SetText(IDC_CF_SCR, information.screen);
    }

    // font refers to a field of record_, so the choice is in the record before keep hands it to
    // the site. Both happen without OK and stay after Cancel. If the chooser is cancelled, record,
    // site and button caption remain as they were.
    template <class Keep> void ChooseFont(desktop::FontChoice& font, int button, Keep keep) {
        if (std::optional<desktop::FontChoice> chosen =
                desktop::ChooseTextFont(Handle(), font, widgets::DpiOf(Handle()))) {
            font = *chosen;
            keep(font);
            SetText(button, FontCaption(font));
        }
    }

    // filter: "Name\0pattern\0"; the literal's own terminating zero ends the list. True when a
    // file was chosen.
    template <std::size_t N> bool Browse(int edit, const wchar_t (&filter)[N]) {
        // N counts the literal's last zero too, so the filter is passed with its embedded zeros
        // and its end mark; taken as an ordinary zero-terminated string it would stop after the
        // name.
        std::optional<std::wstring> chosen =
            desktop::ChooseFileToOpen(Handle(), {{filter, N}, 1, Text(edit), themeFolder_});
        if (chosen)
            SetText(edit, *chosen);
        return chosen.has_value();
    }

    // Makes a task as wide as its picture: a bitmap 120 pixels wide passes 120 to the site at once
    // and puts "120" into the edit, from where Take copies it on OK. If the bitmap cannot be
    // loaded, site and edit keep their values.
    void KeepTaskPictureWidth() {
        if (const std::optional<desktop::DibImage> picture = desktop::LoadBitmapFile(Text(IDC_CF_TKTEXT))) {
            const int width = static_cast<int>(picture->header.biWidth);
            site_.KeepTaskMaxWidth(width);
            SetText(IDC_CF_TASKMAX, std::to_wstring(width));
        }
    }

    void OpenThemeSite() {
        const int index = widgets::ItemIndex(Item(IDC_CF_THEMES));
        // Nothing selected gives -1, which must not reach the array.
        if (index < 0 || index >= static_cast<int>(std::size(kThemeSites)))
            return;
        desktop::ShellOpen(std::wstring(L"https://") + kThemeSites[index], L"", L"open");
        // Closes the dialog as Cancel does: Take does not run, so changes still in the controls
        // are dropped.
        End(IDCANCEL);
    }

    // The search: typing finds the first match, Enter the next one, Escape clears the edit.
    void OnFindCommand(int code) {
        // Typing passes -1 and so starts before the first row, while Enter goes on from the last
        // match. After a search without a match found_ is -1, and Enter starts from the top again.
        // Clearing the edit raises EN_CHANGE in turn, which comes back here and takes the old
        // frame away.
        if (code == EN_CHANGE)
            FindFrom(-1);
        else if (code == kFindNext)
            FindFrom(found_);
        else if (code == kFindClear)
            SetText(IDC_CF_FIND, L"");
    }

    void FindFrom(int after) {
        // Built at the first search and then kept. By that time the pages exist, so the captions
        // can be read from the controls. Each row of kSettings is added, in order, so an index is
        // valid in both lists.
        if (foundSettings_.empty())
            for (const SettingInfo& setting : kSettings)
                foundSettings_.push_back(
                    {setting.caption ? setting.caption : widgets::WindowText(Item(setting.id)),
                     setting.hint ? setting.hint : L"", setting.key});
        found_ = FindSetting(foundSettings_, Text(IDC_CF_FIND), after);
        // Before the early return, so that a search without a match leaves no frame behind.
        RemoveMark();
        if (found_ < 0)
            return;
        const SettingInfo& setting = kSettings[found_];
        // The page has to be in front first, since the frame is a child of that page and shows
        // only along with it.
        ShowPage(setting.link);
        const HWND control = Item(setting.id);
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        // Selects the text without moving the focus, so the user can go on typing in the search
        // edit. A class name too long for the buffer is cut to 15 characters and so cannot pass
        // for "Edit".
        if (lstrcmpiW(className, L"Edit") == 0)
            SendMessageW(control, EM_SETSEL, 0, -1);
        Mark(control);
    }

    // A frame two pixels wide around the control, made of four thin windows above it.
    void Mark(HWND control) {
        const HWND page = GetParent(control);
        RECT box;
        GetWindowRect(control, &box);
        // From screen to page coordinates, because the four windows become children of the page.
        // Both corners are converted in one call.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&box), 2);
        const int gap = widgets::Scale(control, 2), width = widgets::Scale(control, 2);
        // Where Scale gives 2 for both, the box grows by 4 on each side: a control from 10 to 110
        // gets a frame from 6 to 114, its left bar covers 6 to 8, and 8 to 10 stays free as the
        // gap.
        InflateRect(&box, gap + width, gap + width);
        // Top, bottom, left and right. The bars overlap at the corners, which does not show
        // because they share one colour.
        const RECT sides[4] = {{box.left, box.top, box.right, box.top + width},
                               {box.left, box.bottom - width, box.right, box.bottom},
                               {box.left, box.top, box.left + width, box.bottom},
                               {box.right - width, box.top, box.right, box.bottom}};
        for (int i = 0; i < 4; ++i) {
            const RECT& side = sides[i];
            // The ids run from IDC_CF_MARK to IDC_CF_MARK + 3, so those four values must stay free
            // on each page. The previous frame has to be gone by now, as its handles are
            // overwritten.
            marks_[static_cast<size_t>(i)] = CreateWindowExW(
                0, kMarkClass, L"", WS_CHILD | WS_VISIBLE, side.left, side.top, side.right - side.left,
                side.bottom - side.top, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CF_MARK + i)),
                nullptr, nullptr);
            // Raises the bar above its siblings, so that a neighbouring control does not cover it,
            // and leaves the activation alone.
            SetWindowPos(marks_[static_cast<size_t>(i)], HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    void RemoveMark() {
        for (HWND& side : marks_) {
            if (side)
                DestroyWindow(side);
            // Clearing the handle makes a second call harmless and keeps a destroyed window from
            // being destroyed again.
            side = nullptr;
        }
    }

    ConfigRecord& record_;
    ConfigSite& site_;
    std::wstring themeFolder_;
    // Empty until OnInit, since the hints need the dialog's window.
    std::optional<ui::Hints> hints_;
    // Filled at the first search, row for row like kSettings.
    std::vector<FoundSetting> foundSettings_;
    // The row of the last match, or -1 when there is none; Enter continues the search from here.
    int found_ = -1;
    std::array<HWND, 4> marks_{}; // children of the found control's page, destroyed with it
};

} // namespace

bool ShowConfigDialog(HWND owner, ConfigRecord& record, ConfigSite& site, const std::wstring& themeFolder) {
    // The window classes must be registered before the dialog is created, because a template that
    // names an unknown class makes the creation fail.
    widgets::RegisterWidgetClasses();
    RegisterMarkClass();
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&classes);
    ConfigDialog dialog(record, site, themeFolder);
    // -1 stands for a dialog that could not be created. It is logged and then returned as false,
    // so the caller sees the same result as after Cancel.
    const INT_PTR result = dialog.ShowModal(owner);
    if (result == -1)
        base::Log(L"The configuration dialog could not be shown");
    return result == IDOK;
}

} // namespace dialogs
