// What the configuration dialog edits, in the dialog's own terms: the check boxes as flags, the
// colour and font buttons as what they show, the combo boxes as entry indexes and every number
// edit as the text the user left in it (turned into settings, with their checks, by the program:
// see settings/ConfigValues.h).
#pragma once

#include "desktop/FontColourChooser.h"

#include <windows.h>

#include <array>
#include <string>

namespace dialogs {

struct ConfigRecord {
    // General Settings.
    bool showGroups = false;
    bool toolTips = true;
    bool confirmDelete = false;
    bool hover = false;
    COLORREF hoverColour = RGB(192, 192, 192);
    bool singleClick = false;
    bool wallpaper = false;
    bool skinMenus = false;
    bool runAtStartup = false;
    bool taskbar = false;
    bool autodetect = true;
    bool workArea = false;
    std::array<std::wstring, 4> workSides; // left, top, right, bottom
    bool hideDesktopIcons = false;
    std::wstring desktopHotkey; // a hotkey text ("Ctrl+D"), empty for none
    bool desktopMenu = false;
    bool layeredWindows = false; // the alpha blending controls work only then
    bool alphaBlend = false;
    std::wstring alphaValue;

    // Theme Settings: the tile defaults, the groups and the snap distance.
    std::wstring texture, hoverTexture;
    bool adjustToTexture = false;
    int iconSize = 1;  // "Icon 16*16" .. "No Icon"
    int iconPlace = 1; // left, centred, right
    COLORREF tileColour = RGB(192, 192, 192);
    desktop::FontChoice tileFont;
    COLORREF fontColour = 0, fontHoverColour = 0;
    bool caption = false;
    bool shadow = false;
    std::wstring shadowDepth;
    COLORREF shadowColour = RGB(100, 100, 100);
    bool outline = false;
    COLORREF outlineColour = 0;
    bool transparent = false;
    bool border = false;
    bool autoCloseGroups = false;
    bool keepMainDockLevel = false;   // "Don't move main dock vertically"
    bool keepOtherGroupsOpen = false; // "Don't close grps not on main dock"
    int snapDistance = 15;

    // Sound events.
    std::wstring groupOpenSound, groupCloseSound, menuOpenSound, menuCloseSound;

    // Taskbar Settings.
    std::wstring taskTexture, activeTaskTexture, hoverTaskTexture;
    std::wstring taskMaxWidth;
    std::wstring taskX1, taskX2;
    bool taskCaption = false;
    desktop::FontChoice taskFont;
    COLORREF taskFontColour = 0, taskFontActiveColour = RGB(255, 255, 255);
    std::wstring captionMaxWidth, captionOffsetY;
    bool vertical = false;
    std::wstring startX, endX, startY;

    // Taskbar more.
    int taskIconSize = 2; // "16*16" .. "64*64"
    std::wstring iconOffsetX, iconOffsetY;
    COLORREF taskColour = RGB(192, 192, 192);
    bool taskTransparent = false;
    bool taskBorder = false;
    bool blendActive = true;
    bool groupSimilar = false;
    bool taskOutline = false;
    COLORREF taskOutlineColour = 0;
    bool taskShadow = false;
    std::wstring taskShadowDepth;
    int taskSpacing = 0;
    bool showTray = false;
    std::wstring trayHotkey;
    bool trayTransparent = false;
    std::wstring trayTexture;
    std::wstring trayX1, trayX2;
    bool trayShadow = false;
    std::wstring trayIconsY;
    bool windowsXP = false; // the msstyles values apply only there
    std::wstring xpTransparency, xpMaskOffset;
};

// The Information page's system texts.
struct SystemInformation {
    std::wstring windows, memory, screen;
};

} // namespace dialogs
