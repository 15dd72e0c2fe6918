// The global settings file Tilescape.ini beside the program: the name of the current theme and
// the [Options] record, read with their defaults and written back byte for byte.
#pragma once

#include "base/SettingsFile.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace base {

// One field per key, named after it (1Click, which cannot be a name, is OneClick).
struct GlobalSettings {
    std::wstring current_skin;
    bool notontop = false;
    bool hidedesk = false;
    bool NoToolTips = false;
    bool hover = false;
    bool SkinMenu = false;
    bool usearea = false;
    bool deskpopup = false;
    bool autodet = true;
    bool alphablend = false;
    std::uint8_t alphaval = 50;
    int l_area = 0;
    int t_area = 0;
    int r_area = 0;
    int b_area = 0;
    std::wstring hotkey;
    std::wstring deskhk;
    bool OneClick = false;
    bool showgrp = false;
    bool size2text = false;
    bool taskbar = false;
    std::uint8_t snapix = 15;
    bool usewp = false;
    bool confirm = false;
    COLORREF HoverCol = RGB(192, 192, 192);
};

// Program folder + "Tilescape.ini".
std::wstring GlobalSettingsPath();

// current_skin, from anywhere in the file; empty when the file or the key is missing.
std::wstring ReadCurrentSkin(const std::wstring& path);

// Reads the [Options] keys into `settings`, in the order the program applies them. Missing or
// unreadable values take their defaults; the work-area keys default to startWorkArea; alphablend
// holds only where layered windows exist. A malformed HoverCol throws ConversionError after every
// other key has been read.
void ReadGlobalOptions(const std::wstring& path, GlobalSettings& settings, const RECT& startWorkArea,
                       bool layeredWindowsAvailable);

// The file as it is written.
SettingsFile FormatGlobalSettings(const GlobalSettings& settings);

// Writes the file unless themeFolder is not an existing folder, in which case nothing is written
// and the result is false. Write errors throw SettingsWriteError.
bool SaveGlobalSettings(const std::wstring& path, const GlobalSettings& settings,
                        const std::wstring& themeFolder);

} // namespace base
