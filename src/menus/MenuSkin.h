// The menu file of a theme, TLXStart.ini: the skin every skinned popup menu is drawn with (pictures,
// offsets, fonts, colours, switches) and the desktop menu's content list. The skin is one record
// for the whole program, read again each time a root menu opens.
#pragma once

#include "ui/DibBitmap.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace menus {

// The file name inside the theme folder. Windows does not tell "TLXStart.ini" from "TlXStart.Ini";
// this program only ever uses this spelling.
inline constexpr wchar_t MenuFileName[] = L"TLXStart.ini";
inline constexpr wchar_t MenuSection[] = L"[TLXSTARTMENU]";
// The content of a menu whose list is empty: Start Menu, Favorites, Drives, divider, Tilescape
// options, tools, divider, exit options, quit, divider, time.
inline constexpr wchar_t DefaultContentList[] = L"1,5,10,0,11,13,0,12,17,0,28";

struct MenuSkin {
    // Full paths after reading (a bare name is looked up in the theme folder); empty when unset.
    std::wstring StartMnuBMP, NormalItemBMP, SelectItemBMP, EndMnuBMP, DividerBMP, DirBMP, DirSelBMP;
    std::wstring Title = L"Tilescape";
    int MaxPixElmt = 100;
    int MaxPixTitle = 100;
    int OffsetXText = 30;
    int OffsetXTitle = -1; // -1 centres the title
    int OffsetYTitle = -1;
    int OffsetXArrow = 100;
    int OffsetXIcon = 4;
    int OffsetYIcon = 0;
    bool ShowIcon = true;
    bool SortFiles = false;
    bool ShowExt = false;
    bool Click2Open = false;
    bool Transp = false;
    bool Overlap = false;
    bool shadow = false;
    int OvlOffset = 5;
    bool HideSys = false;
    bool TitleB = false;
    int FntSize = 8;
    std::uint8_t ShVal = 1;
    COLORREF FntColor = RGB(0, 0, 0);
    COLORREF FntHighCol = RGB(0, 0, 255);
    COLORREF FntTitleCol = RGB(0, 0, 0);
    std::wstring FntName = L"Ms Sans Serif";
    COLORREF OutColor = RGB(0, 0, 0);
    bool FntBold = false;
    bool FntItal = false;
    bool Outline = false;
};

// The three item pictures the reader keeps loaded (24 bits per pixel). A picture that a theme does
// not name, or that cannot be loaded, keeps what it held before (an earlier theme's picture).
struct MenuPictures {
    ui::DibBitmap normalItem;
    ui::DibBitmap selectItem;
    ui::DibBitmap divider;
};

// The file's own lenient encodings (they differ from the other settings files in places).
// Switch: on exactly when the value converts to the integer 1 ("01" is on); missing or not an
// integer gives the default.
bool MenuSwitch(std::wstring_view value, bool defaultValue);
// Flag: on exactly when the trimmed value is "1".
bool MenuFlag(std::wstring_view value);
// Colour: "r,g,b", each part trimmed, text that is not an integer counting as 0 and each component
// keeping its low 8 bits; without commas the number is the blue part. Missing or empty: default.
COLORREF MenuColour(std::wstring_view value, COLORREF defaultColour);

// Reads the skin of the theme in themeFolder (no trailing backslash) into skin and pictures. A
// missing file reads as every key missing.
void ReadMenuSkin(const std::wstring& themeFolder, MenuSkin& skin, MenuPictures& pictures);

// The desktop menu's content list as stored (not expanded); the default list when it is empty.
std::wstring ReadDeskRootMenu(const std::wstring& themeFolder);

// Writes the whole menu file from the skin and a content list. Each picture named by the skin is
// first copied into the theme folder when no file of its name is there yet (an existing one is
// never overwritten; a failed copy is ignored); only file names are written. Throws
// base::SettingsWriteError when the file cannot be written (the old file stays as it was).
void WriteMenuFile(const std::wstring& themeFolder, const MenuSkin& skin, std::wstring_view contentList);

// The exact text WriteMenuFile writes (CR LF line ends), for a skin whose paths are file names.
std::string MenuFileBytes(const MenuSkin& skin, std::wstring_view contentList);

} // namespace menus
