#include "tiles/TileDefaults.h"

#include "shell/IniFile.h"
#include "shell/desktop/Paths.h"
#include "tiles/ThemeFiles.h"

namespace tiles {

namespace {

std::wstring ExistingPicture(const std::wstring& path, std::wstring_view key) {
    std::wstring value = shell::ReadIniValue(path, L"", key, true);
    return shell::FileExists(value) ? value : std::wstring();
}

std::wstring Flag(std::wstring_view literal, bool value) {
    return std::wstring(literal) + shell::BoolText(value);
}

} // namespace

TileDefaults ReadTileDefaults(const std::wstring& path) {
    shell::IniReadBatch batch;
    auto text = [&](std::wstring_view key) { return shell::ReadIniValue(path, L"", key, false); };
    TileDefaults d;
    d.deftrans = shell::IniBool(text(L"deftrans"));
    d.defbord = shell::IniBool(text(L"defbord"));
    d.defcap = shell::IniBool(text(L"defcap"));
    d.adjtext = shell::IniBool(text(L"adjtext"));
    d.shadow = shell::IniBool(text(L"shadow"));
    d.ShadowCol = shell::IniColour(text(L"ShadowCol"), d.ShadowCol);
    d.outline = shell::IniBool(text(L"outline"));
    d.outcolor = shell::IniColour(text(L"outcolor"), d.outcolor);
    d.shval = shell::IniInt(text(L"shval"), d.shval);
    d.DefCol = shell::IniColour(text(L"DefCol"), d.DefCol);
    d.defsize = shell::IniInt(text(L"defsize"), d.defsize);
    d.Texture = ExistingPicture(path, L"Texture");
    d.HTexture = ExistingPicture(path, L"HTexture");
    d.txtplace = shell::IniInt(text(L"txtplace"), d.txtplace);
    d.Font = shell::ReadFontKeys(path, L"", L"FntColH", TileDefaults::DefaultFont());
    return d;
}

shell::SettingsFile FormatTileDefaults(const TileDefaults& d) {
    shell::SettingsFile file(L"TILESCAPE Defaults Config File");
    file.Line();
    file.Line(Flag(L"Deftrans =", d.deftrans));
    file.Line(Flag(L"DefBord =", d.defbord));
    file.Line(Flag(L"DefCap =", d.defcap));
    file.Line(Flag(L"adjtext =", d.adjtext));
    file.Line(Flag(L"shadow =", d.shadow));
    file.Line(L"ShadowCol= " + shell::ColourText(d.ShadowCol));
    file.Line(Flag(L"outline =", d.outline));
    file.Line(L"OutColor = " + shell::ColourText(d.outcolor));
    file.Line(L"ShVal = " + std::to_wstring(d.shval));
    file.Line(L"DefCol= " + shell::ColourText(d.DefCol));
    file.Line(L"DefSize = " + std::to_wstring(d.defsize));
    file.Line(L"Texture = " + shell::FileNameOf(d.Texture));
    file.Line(L"HTexture = " + shell::FileNameOf(d.HTexture));
    file.Line(L"txtplace = " + std::to_wstring(d.txtplace));
    file.Line(L"FntName =" + d.Font.name);
    file.Line(L"FntSize =" + std::to_wstring(d.Font.size));
    file.Line(L"FntCol= " + shell::ColourText(d.Font.colour));
    file.Line(L"FntColH= " + shell::ColourText(d.Font.hoverColour));
    file.Line(Flag(L"FntBold = ", d.Font.bold));
    file.Line(Flag(L"FntItal = ", d.Font.italic));
    return file;
}

bool SaveTileDefaults(const std::wstring& themeFolder, const TileDefaults& defaults) {
    if (!shell::FolderExists(themeFolder))
        return false;
    CopyIntoThemeFolder(defaults.Texture, themeFolder);
    CopyIntoThemeFolder(defaults.HTexture, themeFolder);
    try {
        FormatTileDefaults(defaults).Save(themeFolder + L"\\TQDEF.ini");
        return true;
    } catch (const shell::SettingsWriteError&) {
        return false;
    }
}

} // namespace tiles
