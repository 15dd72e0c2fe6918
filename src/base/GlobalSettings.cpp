/*
 * Moves the global settings between Tilescape.ini and a GlobalSettings record. Reading takes two
 * calls, ReadCurrentSkin for the theme name and ReadGlobalOptions for the options, while
 * FormatGlobalSettings writes both parts from the one record. A key added to the record therefore
 * needs a line in the reader and one in the formatter, or its value is lost at the next save.
 */
#include "base/GlobalSettings.h"

#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/Paths.h"

namespace base {

namespace {

constexpr wchar_t Options[] = L"[Options]";

} // namespace

std::wstring GlobalSettingsPath() {
    return ProgramFolder() + L"Tilescape.ini";
}

std::wstring ReadCurrentSkin(const std::wstring& path) {
    return ReadIniValue(path, L"", L"current_skin");
}

// Leaves current_skin untouched: the caller fills it before saving, or the file is written without
// a theme name.
void ReadGlobalOptions(const std::wstring& path, GlobalSettings& s, const RECT& startWorkArea,
                       bool layeredWindowsAvailable) {
    auto value = [&](const wchar_t* key) { return ReadIniValue(path, Options, key); };
    s.notontop = IniBool(value(L"notontop"));
    s.hidedesk = IniBool(value(L"hidedesk"));
    s.NoToolTips = IniBool(value(L"NoToolTips"));
    s.hover = IniBool(value(L"hover"));
    s.SkinMenu = IniBool(value(L"SkinMenu"));
    s.usearea = IniBool(value(L"usearea"));
    s.deskpopup = IniBool(value(L"deskpopup"));
    // The only flag that is on by default, hence its own conversion; the other flags fall back to
    // off.
    s.autodet = IniBoolUnlessZero(value(L"autodet"));
    // The record holds the effective value, so a save made where layered windows are unavailable
    // writes the flag as off.
    s.alphablend = IniBool(value(L"alphablend")) && layeredWindowsAvailable;
    s.alphaval = IniByte(value(L"alphaval"), 50);
    s.l_area = IniInt(value(L"l_area"), startWorkArea.left);
    s.t_area = IniInt(value(L"t_area"), startWorkArea.top);
    s.r_area = IniInt(value(L"r_area"), startWorkArea.right);
    s.b_area = IniInt(value(L"b_area"), startWorkArea.bottom);
    s.hotkey = value(L"hotkey");
    s.deskhk = value(L"deskhk");
    s.OneClick = IniBool(value(L"1Click"));
    s.showgrp = IniBool(value(L"showgrp"));
    s.size2text = IniBool(value(L"size2text"));
    s.taskbar = IniBool(value(L"taskbar"));
    s.snapix = IniByte(value(L"snapix"), 15);
    s.usewp = IniBool(value(L"usewp"));
    s.confirm = IniBool(value(L"confirm"));
    // Kept last because a malformed colour throws here; a key read after it would keep its old
    // value.
    s.HoverCol = IniColour(value(L"HoverCol"), RGB(192, 192, 192));
}

SettingsFile FormatGlobalSettings(const GlobalSettings& s) {
    // The byte fields widen to int here, so an alphaval of 50 is written as the digits 50.
    auto number = [](int n) { return std::to_wstring(n); };
    SettingsFile file(L"TILESCAPE Config File");
    file.Line();
    file.Line(L"current_skin = " + s.current_skin);
    file.Line();
    file.Line(L"[Options]");
    // This line and the next are spelled out instead of going through Key, which keeps their exact
    // spacing in the file.
    file.Line(s.notontop ? L"notontop =1" : L"notontop =0");
    file.Line(std::wstring(L"HideDesk =") + BoolText(s.hidedesk));
    file.Key(L"NoToolTips", BoolText(s.NoToolTips));
    file.Key(L"showgrp", BoolText(s.showgrp));
    file.Key(L"size2text", BoolText(s.size2text));
    file.Key(L"1Click", BoolText(s.OneClick));
    file.Key(L"Hover", BoolText(s.hover));
    file.Line(L"HoverCol= " + ColourText(s.HoverCol));
    file.Key(L"HotKey", s.hotkey);
    file.Key(L"DeskHK", s.deskhk);
    file.Key(L"snapix", number(s.snapix));
    file.Key(L"autodet", BoolText(s.autodet));
    file.Key(L"usearea", BoolText(s.usearea));
    file.Key(L"deskpopup", BoolText(s.deskpopup));
    file.Key(L"skinmenu", BoolText(s.SkinMenu));
    file.Key(L"alphablend", BoolText(s.alphablend));
    file.Key(L"alphaval", number(s.alphaval));
    file.Key(L"l_area", number(s.l_area));
    file.Key(L"r_area", number(s.r_area));
    file.Key(L"t_area", number(s.t_area));
    file.Key(L"b_area", number(s.b_area));
    file.Line();
    file.Key(L"taskbar", BoolText(s.taskbar));
    file.Key(L"usewp", BoolText(s.usewp));
    file.Key(L"confirm", BoolText(s.confirm));
    return file;
}

bool SaveGlobalSettings(const std::wstring& path, const GlobalSettings& settings,
                        const std::wstring& themeFolder) {
    // Checked before anything is formatted or written, so a theme folder that has vanished leaves
    // the existing settings file as it was.
    if (!FolderExists(themeFolder))
        return false;
    // Save reports trouble by throwing, so true is returned only after it has come back normally.
    FormatGlobalSettings(settings).Save(path);
    return true;
}

} // namespace base
