/*
 * Carries a theme's tile defaults between TQDEF.ini and a TileDefaults value. Reading starts from
 * the built-in values and replaces them key by key; formatting lays the same fields out as text,
 * which saving writes after copying the pictures. Pictures are full paths in memory but bare file
 * names on disk, so the copying and the reading both rely on the theme folder.
 */
#include "tiles/TileDefaults.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "tiles/ThemeFiles.h"

namespace tiles {

namespace {

std::wstring ExistingPicture(const std::wstring& path, std::wstring_view key) {
    std::wstring value = base::ReadIniValue(path, L"", key, base::FolderOf(path));
    return base::FileExists(value) ? value : std::wstring();
}

} // namespace

TileDefaults ReadTileDefaults(const std::wstring& path) {
    TileDefaults d;
    // If a malformed colour throws here, the partly filled local is lost; callers wanting the
    // values read so far use the other overload.
    ReadTileDefaults(path, d);
    return d;
}

void ReadTileDefaults(const std::wstring& path, TileDefaults& d) {
    base::IniReadBatch batch;
    auto text = [&](std::wstring_view key) { return base::ReadIniValue(path, L"", key); };
    // Clears what an earlier theme left in d, and makes each d.X passed below as a fallback the
    // built-in value.
    d = TileDefaults{};
    d.deftrans = base::IniBool(text(L"deftrans"));
    d.defbord = base::IniBool(text(L"defbord"));
    d.defcap = base::IniBool(text(L"defcap"));
    d.adjtext = base::IniBool(text(L"adjtext"));
    d.shadow = base::IniBool(text(L"shadow"));
    // The order of reading matters once a colour can throw: a malformed ShadowCol leaves the flags
    // above as read, and outline and everything after it built-in.
    d.ShadowCol = base::IniColour(text(L"ShadowCol"), d.ShadowCol);
    d.outline = base::IniBool(text(L"outline"));
    d.outcolor = base::IniColour(text(L"outcolor"), d.outcolor);
    d.shval = base::IniInt(text(L"shval"), d.shval);
    d.DefCol = base::IniColour(text(L"DefCol"), d.DefCol);
    d.defsize = base::IniInt(text(L"defsize"), d.defsize);
    d.Texture = ExistingPicture(path, L"Texture");
    d.HTexture = ExistingPicture(path, L"HTexture");
    d.txtplace = base::IniInt(text(L"txtplace"), d.txtplace);
    d.Font = base::ReadFontKeys(path, L"", L"FntColH", TileDefaults::DefaultFont());
}

base::SettingsFile FormatTileDefaults(const TileDefaults& d) {
    base::SettingsFile file(L"TILESCAPE Defaults Config File");
    file.Line();
    file.Line(base::FlagLine(L"Deftrans =", d.deftrans));
    file.Line(base::FlagLine(L"DefBord =", d.defbord));
    file.Line(base::FlagLine(L"DefCap =", d.defcap));
    file.Line(base::FlagLine(L"adjtext =", d.adjtext));
    file.Line(base::FlagLine(L"shadow =", d.shadow));
    file.Line(L"ShadowCol= " + base::ColourText(d.ShadowCol));
    file.Line(base::FlagLine(L"outline =", d.outline));
    file.Line(L"OutColor = " + base::ColourText(d.outcolor));
    file.Line(L"ShVal = " + std::to_wstring(d.shval));
    file.Line(L"DefCol= " + base::ColourText(d.DefCol));
    file.Line(L"DefSize = " + std::to_wstring(d.defsize));
    // Only the name is kept, since reading looks for the picture in the settings file's own
    // folder.
    file.Line(L"Texture = " + base::FileNameOf(d.Texture));
    file.Line(L"HTexture = " + base::FileNameOf(d.HTexture));
    file.Line(L"txtplace = " + std::to_wstring(d.txtplace));
    file.Line(L"FntName =" + d.Font.name);
    file.Line(L"FntSize =" + std::to_wstring(d.Font.size));
    file.Line(L"FntCol= " + base::ColourText(d.Font.colour));
    file.Line(L"FntColH= " + base::ColourText(d.Font.hoverColour));
    file.Line(base::FlagLine(L"FntBold = ", d.Font.bold));
    file.Line(base::FlagLine(L"FntItal = ", d.Font.italic));
    return file;
}

bool SaveTileDefaults(const std::wstring& themeFolder, const TileDefaults& defaults) {
    if (!base::FolderExists(themeFolder))
        return false;
    // The result is ignored because false is also the ordinary answer when no picture is set or
    // the folder already has a file of that name.
    CopyIntoThemeFolder(defaults.Texture, themeFolder);
    CopyIntoThemeFolder(defaults.HTexture, themeFolder);
    try {
        FormatTileDefaults(defaults).Save(themeFolder + L"\\TQDEF.ini");
        return true;
    } catch (const base::SettingsWriteError&) {
        return false;
    }
}

} // namespace tiles
