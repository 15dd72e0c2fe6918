// The menu file: reading the skin record and the desktop menu's content list, writing both back.
#include "menus/MenuSkin.h"

#include "Composants/LumeBtnFiles.h"
#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/Paths.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <cstring>
#include <memory>
#include <optional>

namespace menus {

namespace {

std::wstring MenuFilePath(const std::wstring& themeFolder) {
    return themeFolder + L"\\" + MenuFileName;
}

// One colour component: trimmed, 0 when it is not an integer, its low 8 bits kept.
BYTE ColourPart(std::wstring_view text) {
    std::optional<int> value = base::ParseInteger(base::Trim(text));
    // Keeping the low 8 bits wraps values outside 0 to 255 instead of clamping them: 256 becomes
    // 0, 300 becomes 44 and -1 becomes 255.
    return value ? static_cast<BYTE>(*value & 0xFF) : 0;
}

// Size and depth must agree before any row is compared, since the byte count comes from the first
// picture and is used to read both. Comparing row by row, over the pixel bytes alone, leaves any
// padding at the end of a row out of the result.
bool SamePixels(const ui::DibBitmap& a, const ui::DibBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width()) * a.BytesPerPixel()) != 0)
            return false;
    return true;
}

// Keeps what the picture holds when the file is not there or cannot be loaded. The skin is read
// each time a root menu opens: an unchanged file is decoded once and its picture left as it is.
void LoadPictureKeeping(const std::wstring& path, ui::DibBitmap& picture) {
    if (path.empty())
        return;
    const std::shared_ptr<ui::DibBitmap> loaded = composants::CachedTextureBitmap(path);
    if (!loaded || SamePixels(*loaded, picture))
        return;
    // The loaded picture is held through a shared pointer from the cache, so the caller gets
    // pixels of its own, and later changes to its picture cannot reach the cached one.
    ui::DibBitmap copy(loaded->Width(), loaded->Height(), loaded->BitsPerPixel());
    if (copy.Empty())
        return;
    for (int y = 0; y < copy.Height(); ++y)
        std::memcpy(copy.Row(y), loaded->Row(y),
                    static_cast<std::size_t>(copy.Width()) * copy.BytesPerPixel());
    // The caller's picture is replaced after the last row is copied, so an early return above
    // leaves the old one whole.
    picture = std::move(copy);
}

// Copies a picture into the theme folder unless a file of its name is there already. The copy is
// made beside the target first and then given the target's name without replacing anything, so a
// failed copy leaves no half picture and a file that appeared meanwhile is never overwritten.
void CopyPictureIntoThemeFolder(const std::wstring& path, const std::wstring& themeFolder) {
    if (path.empty())
        return;
    // The target keeps just the file name, so a picture that already lies in the theme folder is
    // its own target and the existence test below ends the work.
    const std::wstring target = themeFolder + L"\\" + base::FileNameOf(path);
    if (base::FileExists(target) || !base::FileExists(path))
        return;
    // Being in the same folder as the target, the temporary file can take its final name by a
    // plain rename, without a second copy of the data.
    const std::wstring temporary = target + base::ReplacingSuffix;
    // FALSE lets the copy overwrite a temporary file left behind by an earlier attempt.
    if (!CopyFileW(path.c_str(), temporary.c_str(), FALSE))
        return;
    // CopyFileW carries the source's attributes over. Clearing them keeps a read-only source from
    // producing a read-only picture in the theme, and lets the DeleteFileW below succeed, which it
    // would not on a read-only file.
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Without the replace flag the move fails when the target has appeared since the test above;
    // the temporary file is then removed and the existing picture stays.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        DeleteFileW(temporary.c_str());
}

std::wstring Number(int value) {
    return std::to_wstring(value);
}

// Puts a space on both sides of the equals sign, while the line helper in MenuFile puts one before
// it and none after. The readers of switches and flags trim the value, so either form reads the
// same.
std::wstring SwitchLine(std::wstring_view key, bool on) {
    return std::wstring(key) + L" = " + base::BoolText(on);
}

} // namespace

// A number other than 1 means off, not the default: 2 turns a switch off even when its default is
// on. The default applies when the text does not parse as an integer.
bool MenuSwitch(std::wstring_view value, bool defaultValue) {
    std::optional<int> number = base::ParseInteger(base::Trim(value));
    return number ? *number == 1 : defaultValue;
}

// Compares text rather than a number and has no default, so a missing value is off and so is "01".
bool MenuFlag(std::wstring_view value) {
    return base::Trim(value) == L"1";
}

// The default stands in for a blank value as a whole, not for single components: once there is
// text, a component that does not parse becomes 0.
COLORREF MenuColour(std::wstring_view value, COLORREF defaultColour) {
    std::wstring text = base::Trim(value);
    if (text.empty())
        return defaultColour;
    const base::ColourParts parts = base::SplitColour(text);
    return RGB(ColourPart(parts.red), ColourPart(parts.green), ColourPart(parts.blue));
}

// Reads the seven picture paths, loads three of the pictures, then reads the remaining values. The
// start, end and two arrow pictures are left as paths in the skin. The two outputs treat missing
// input differently: a picture that cannot be loaded keeps what it held, while a missing value
// goes back to its default or to off.
void ReadMenuSkin(const std::wstring& themeFolder, MenuSkin& skin, MenuPictures& pictures) {
    const std::wstring file = MenuFilePath(themeFolder);
    auto value = [&](std::wstring_view key) { return base::ReadIniValue(file, MenuSection, key); };
    auto path = [&](std::wstring_view key) {
        return base::ReadIniValue(file, MenuSection, key, themeFolder);
    };

    skin.StartMnuBMP = path(L"StartMnuBMP");
    skin.NormalItemBMP = path(L"NormalItemBMP");
    skin.EndMnuBMP = path(L"EndMnuBMP");
    skin.SelectItemBMP = path(L"SelectItemBMP");
    skin.DividerBMP = path(L"DividerBMP");
    skin.DirBMP = path(L"DirBMP");
    skin.DirSelBMP = path(L"DirSelBMP");

    LoadPictureKeeping(skin.SelectItemBMP, pictures.selectItem);
    LoadPictureKeeping(skin.NormalItemBMP, pictures.normalItem);
    LoadPictureKeeping(skin.DividerBMP, pictures.divider);

    // The rest are thirty values from one file: the file system is asked about it once. (The paths
    // above are read before, since a batch lists the whole theme folder to look a name up, which
    // costs more than looking up seven names one by one.)
    base::IniReadBatch batch;
    // The fallbacks come from a fresh skin, not from the one passed in. A key removed from the
    // file therefore returns to its default instead of keeping the value of the previous read.
    const MenuSkin defaults;
    skin.Title = value(L"Title");
    // An empty title counts as missing, so one saved blank comes back as the default; the font
    // name below follows the same rule.
    if (skin.Title.empty())
        skin.Title = defaults.Title;
    skin.MaxPixElmt = base::IniPixels(value(L"MaxPixElmt"), defaults.MaxPixElmt);
    skin.MaxPixTitle = base::IniPixels(value(L"MaxPixTitle"), defaults.MaxPixTitle);
    skin.OffsetXText = base::IniPixels(value(L"OffsetXText"), defaults.OffsetXText);
    skin.OffsetXTitle = base::IniPixels(value(L"OffsetXTitle"), defaults.OffsetXTitle);
    skin.OffsetYTitle = base::IniPixels(value(L"OffsetYTitle"), defaults.OffsetYTitle);
    skin.OffsetXArrow = base::IniPixels(value(L"OffsetXArrow"), defaults.OffsetXArrow);
    skin.OffsetXIcon = base::IniPixels(value(L"OffsetXIcon"), defaults.OffsetXIcon);
    skin.OffsetYIcon = base::IniPixels(value(L"OffsetYIcon"), defaults.OffsetYIcon);
    skin.ShowIcon = MenuSwitch(value(L"ShowIcon"), defaults.ShowIcon);
    skin.SortFiles = MenuSwitch(value(L"SortFiles"), defaults.SortFiles);
    skin.ShowExt = MenuSwitch(value(L"ShowExt"), defaults.ShowExt);
    skin.Click2Open = MenuSwitch(value(L"Click2Open"), defaults.Click2Open);
    skin.Transp = MenuSwitch(value(L"Transp"), defaults.Transp);
    skin.Overlap = MenuSwitch(value(L"Overlap"), defaults.Overlap);
    skin.shadow = MenuSwitch(value(L"shadow"), defaults.shadow);
    skin.OvlOffset = base::IniPixels(value(L"OvlOffset"), defaults.OvlOffset);
    skin.HideSys = MenuSwitch(value(L"HideSys"), defaults.HideSys);
    skin.TitleB = MenuSwitch(value(L"TitleB"), defaults.TitleB);
    skin.FntSize = base::IniPixels(value(L"FntSize"), defaults.FntSize);
    skin.ShVal = base::IniByte(value(L"ShVal"), defaults.ShVal);
    skin.FntColor = MenuColour(value(L"FntColor"), defaults.FntColor);
    skin.FntHighCol = MenuColour(value(L"FntHighCol"), defaults.FntHighCol);
    skin.FntTitleCol = MenuColour(value(L"FntTitleCol"), defaults.FntTitleCol);
    skin.FntName = value(L"FntName");
    if (skin.FntName.empty())
        skin.FntName = defaults.FntName;
    skin.OutColor = MenuColour(value(L"OutColor"), defaults.OutColor);
    // These three take no default: without a line in the file they are off, whatever a fresh
    // MenuSkin holds.
    skin.FntBold = MenuFlag(value(L"FntBold"));
    skin.FntItal = MenuFlag(value(L"FntItal"));
    skin.Outline = MenuFlag(value(L"Outline"));
}

// An empty list and a missing key look the same here, so a desktop menu saved with no content is
// read back as the default list.
std::wstring ReadDeskRootMenu(const std::wstring& themeFolder) {
    std::wstring list = base::ReadIniValue(MenuFilePath(themeFolder), MenuSection, L"DeskRootMenu");
    return list.empty() ? std::wstring(DefaultContentList) : list;
}

namespace {

// Builds the file's lines from the skin and the content list alone, without reading the present
// file. The keys must match those asked for in ReadMenuSkin and ReadDeskRootMenu: a setting added
// there needs a line here, or what is built lacks it.
base::SettingsFile MenuFile(const MenuSkin& skin, std::wstring_view contentList) {
    base::SettingsFile file(L"TILESCAPE Popup Menu");
    auto line = [&](std::wstring_view key, const std::wstring& value) {
        file.Line(std::wstring(key) + L" =" + value);
    };
    // Folders are dropped, so "D:\Art\top.bmp" is written as "StartMnuBMP =top.bmp". The name is
    // enough because WriteMenuFile puts the picture into the theme folder, which ReadMenuSkin
    // passes along when it reads the path.
    auto picture = [&](std::wstring_view key, const std::wstring& path) {
        line(key, base::FileNameOf(path));
    };

    file.Line();
    file.Line(MenuSection);
    file.Line();
    line(L"DeskRootMenu", std::wstring(contentList));
    file.Line();
    picture(L"StartMnuBMP", skin.StartMnuBMP);
    picture(L"NormalItemBMP", skin.NormalItemBMP);
    picture(L"SelectItemBMP", skin.SelectItemBMP);
    picture(L"EndMnuBMP", skin.EndMnuBMP);
    picture(L"DividerBMP", skin.DividerBMP);
    picture(L"DirBMP", skin.DirBMP);
    picture(L"DirSelBMP", skin.DirSelBMP);
    file.Line();
    line(L"Title", skin.Title);
    line(L"OffsetXTitle", Number(skin.OffsetXTitle));
    line(L"OffsetYTitle", Number(skin.OffsetYTitle));
    line(L"MaxPixTitle", Number(skin.MaxPixTitle));
    line(L"OffsetXText", Number(skin.OffsetXText));
    line(L"MaxPixElmt", Number(skin.MaxPixElmt));
    line(L"OffsetXArrow", Number(skin.OffsetXArrow));
    line(L"OffsetXIcon", Number(skin.OffsetXIcon));
    line(L"OffsetYIcon", Number(skin.OffsetYIcon));
    line(L"OvlOffset", Number(skin.OvlOffset));
    file.Line();
    file.Line(SwitchLine(L"SortFiles", skin.SortFiles));
    file.Line(SwitchLine(L"ShowExt", skin.ShowExt));
    file.Line(SwitchLine(L"ShowIcon", skin.ShowIcon));
    file.Line(SwitchLine(L"Click2Open", skin.Click2Open));
    file.Line(SwitchLine(L"shadow", skin.shadow));
    line(L"ShVal", Number(skin.ShVal));
    file.Line(SwitchLine(L"Transp", skin.Transp));
    file.Line(SwitchLine(L"overlap", skin.Overlap));
    file.Line(SwitchLine(L"HideSys", skin.HideSys));
    file.Line(SwitchLine(L"TitleB", skin.TitleB));
    file.Line();
    line(L"FntName", skin.FntName);
    line(L"FntSize", Number(skin.FntSize));
    line(L"FntColor", base::ColourText(skin.FntColor));
    line(L"FntHighCol", base::ColourText(skin.FntHighCol));
    line(L"FntTitleCol", base::ColourText(skin.FntTitleCol));
    line(L"OutColor", base::ColourText(skin.OutColor));
    line(L"FntBold", base::BoolText(skin.FntBold));
    line(L"FntItal", base::BoolText(skin.FntItal));
    line(L"Outline", base::BoolText(skin.Outline));
    return file;
}

} // namespace

// Uses the same builder as WriteMenuFile, which gives a caller the file's content without copying
// pictures or writing to the disk.
std::string MenuFileBytes(const MenuSkin& skin, std::wstring_view contentList) {
    return MenuFile(skin, contentList).Bytes();
}

void WriteMenuFile(const std::wstring& themeFolder, const MenuSkin& skin, std::wstring_view contentList) {
    // The pictures go first, so that the names in the menu file refer to files already in the
    // folder. A copy that fails is not reported and does not hold up the rest. When two pictures
    // from different folders share a file name, the earlier one in this list is copied, and the
    // later one finds the name taken.
    for (const std::wstring* path : {&skin.StartMnuBMP, &skin.NormalItemBMP, &skin.SelectItemBMP,
                                     &skin.EndMnuBMP, &skin.DividerBMP, &skin.DirBMP, &skin.DirSelBMP})
        CopyPictureIntoThemeFolder(*path, themeFolder);
    MenuFile(skin, contentList).Save(MenuFilePath(themeFolder));
}

} // namespace menus
