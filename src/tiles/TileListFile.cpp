/*
 * Turns a tile list file into theme, main tile and tile values, and such values back into the
 * file's text. ReadTileList resets its target, then reads the theme, the main tile and the
 * numbered tile sections in that order, storing results as it goes so that a malformed number
 * loses only what follows it. SaveTileList first copies pictures and sounds into the theme folder,
 * then writes the text from FormatTileList. Reader and writer share no table of keys, so a key
 * added on one side must be added by hand on the other.
 */
#include "tiles/TileListFile.h"

#include "base/IniFile.h"
#include "base/Text.h"
#include "base/Paths.h"
#include "tiles/ThemeFiles.h"

namespace tiles {

namespace {

// A boolean whose missing key means `whenMissing`; a present value is true only for "1".
bool FlagOr(const std::wstring& value, bool whenMissing) {
    // A key that is present but empty counts as missing, while "0", "2" and "true" all give false.
    return value.empty() ? whenMissing : value == L"1";
}

// The control knows only left, centre and right; anything else it shows centred.
const wchar_t* TxtPlaceText(int txtPlace) {
    return txtPlace == 0 ? L"0" : txtPlace == 2 ? L"2" : L"1";
}

bool IsIconFile(const std::wstring& path) {
    // The length test comes first because size() is unsigned: for a path of three characters,
    // size() - 4 would wrap to a huge position and substr would throw.
    return path.size() >= 4 &&
           base::EqualsIgnoreCase(std::wstring_view(path).substr(path.size() - 4), L".ico");
}

// Icon files travel with the theme by name; a program or library icon is kept where it is.
std::wstring StoredTileIcon(const TileRecord& tile) {
    // ExtIcon wins over IconPath and is written untouched. SaveTileList makes the same two tests
    // before copying an icon; if they drift apart, the file names an icon that was never brought
    // into the theme folder.
    if (!tile.ExtIcon.empty())
        return tile.ExtIcon;
    return IsIconFile(tile.IconPath) ? base::FileNameOf(tile.IconPath) : tile.IconPath;
}

class SectionReader {
  public:
    // Pictures and sounds are named relative to the theme folder, which is the file's own.
    SectionReader(const std::wstring& path, std::wstring section)
        : path_(path), section_(std::move(section)), themeFolder_(base::FolderOf(path)) {}
    std::wstring Text(std::wstring_view key) const { return base::ReadIniValue(path_, section_, key); }
    std::wstring Path(std::wstring_view key) const {
        return base::ReadIniValue(path_, section_, key, themeFolder_);
    }
    int Int(std::wstring_view key, int whenMissing) const { return base::IniInt(Text(key), whenMissing); }
    COLORREF Colour(std::wstring_view key, COLORREF whenMissing) const {
        return base::IniColour(Text(key), whenMissing);
    }
    base::FontKeys Font(std::wstring_view hoverKey, const base::FontKeys& defaults) const {
        return base::ReadFontKeys(path_, section_, hoverKey, defaults);
    }

  private:
    // Held by reference: the path given to the constructor must outlive the reader, so a temporary
    // string must not be passed.
    const std::wstring& path_;
    std::wstring section_;
    std::wstring themeFolder_;
};

} // namespace

// Old ranges move out of the way of the current codes: 1..9 become 40..48, 24..30 become 49..55,
// 23 becomes 254, 99 becomes 255 and 10..20 become 100..110. No result falls back into an old
// range, so a code that was converted and saved keeps its number on the next read.
std::uint8_t ConvertTypeApp(int stored, std::wstring& exePath, const ExtensionLookup& getExt) {
    int t = stored & 0xFF;
    if (t >= 1 && t <= 9)
        t += 39;
    else if (t >= 24 && t <= 30)
        t += 25;
    if (t == 23)
        t = 254;
    else if (t == 99)
        t = 255;
    // Runs before the extension lookup so that old document types reach it too: a stored 12
    // becomes 102, and getExt is called with 102.
    if (t >= 10 && t <= 20)
        t += 90;
    // An empty getExt is allowed: the code is still converted and exePath stays as it was read.
    if (t >= 100 && t <= 253 && getExt)
        getExt(t, exePath);
    return static_cast<std::uint8_t>(t);
}

void ReadThemeSection(const std::wstring& path, int screenWidth, int screenHeight, ThemeSettings& theme) {
    SectionReader ini(path, L"[Theme]");
    theme = ThemeSettings{};
    theme.sndopen = ini.Path(L"sndopen");
    theme.sndclose = ini.Path(L"sndclose");
    theme.mnusndopen = ini.Path(L"mnusndopen");
    theme.mnusndclose = ini.Path(L"mnusndclose");
    theme.closegrp = base::IniBoolUnlessZero(ini.Text(L"closegrp"));
    theme.movevert = base::IniBoolUnlessZero(ini.Text(L"movevert"));
    theme.autoclose = base::IniBool(ini.Text(L"autoclose"));
    // A file without a resolution counts as saved on the current screen. Since these two numbers
    // are read last, the sounds and flags above are already in place if one of them is malformed
    // and throws.
    theme.resolx = ini.Int(L"resolx", screenWidth);
    theme.resoly = ini.Int(L"resoly", screenHeight);
}

namespace {

// The main tile is the way into the program: it must never be left invisible.
void KeepMainTileVisible(MainTileSettings& main) {
    // One of the three is enough to see the tile by. Whether a shown caption holds any text is not
    // examined.
    if (main.IconPath.empty() && main.Texture.empty() && !main.ShowCap)
        main.IconPath = base::ProgramPath();
}

void ReadMainTileKeys(const SectionReader& ini, MainTileSettings& main) {
    std::wstring caption = ini.Text(L"caption");
    // An empty value keeps the built-in caption, so a main tile saved without a caption comes back
    // with the default text.
    if (!caption.empty())
        main.Caption = caption;
    main.ShowCap = base::IniBool(ini.Text(L"ShowCap"));
    main.Texture = ini.Path(L"texture");
    main.HoverBMP = ini.Path(L"HoverBMP");
    main.Border = FlagOr(ini.Text(L"border"), true);
    main.IcoSize = ini.Int(L"iconsize", 32);
    main.IconPath = ini.Path(L"icon");
    // FormatTileList writes the main icon's bare name even when it is the program's own file. If
    // the theme folder holds no file of that name, this test brings the program's icon back.
    if (!main.IconPath.empty() && !base::FileExists(main.IconPath))
        main.IconPath = base::ProgramPath();
    main.OffsetXT = ini.Int(L"OffsetXT", -1);
    // Needs the icon settled first: with no icon there is nothing to size to. An icon that
    // KeepMainTileVisible puts in afterwards does not turn the flag on again.
    main.Size2Ico = FlagOr(ini.Text(L"size2ico"), true) && !main.IconPath.empty();
    main.TxtPlace = ini.Int(L"txtplace", 1);
    main.Color = ini.Colour(L"Color", Silver);
    main.Font = ini.Font(L"FntHCol", TileSectionFont());
    main.shval = ini.Int(L"shval", 1);
    main.Shadow = base::IniBool(ini.Text(L"shadow"));
    main.Outline = base::IniBool(ini.Text(L"outline"));
    main.OutColor = ini.Colour(L"outcolor", 0);
    base::TraiteInt(ini.Text(L"pos"), main.PosX, main.PosY);
    main.Transp = base::IniBool(ini.Text(L"transp"));
}

} // namespace

void ReadMainTileSection(const std::wstring& path, MainTileSettings& main) {
    SectionReader ini(path, L"[MainBtn]");
    main = MainTileSettings{};
    try {
        ReadMainTileKeys(ini, main);
    } catch (const base::ConversionError&) {
        // A bad number can strike before the icon is read; a malformed iconsize, for instance,
        // leaves IconPath empty. The tile is therefore made visible before the error is passed on,
        // and the caller gets usable values along with the failure.
        KeepMainTileVisible(main);
        throw;
    }
    KeepMainTileVisible(main);
}

std::optional<TileRecord> ReadTileSection(const std::wstring& path, int number, const TileDefaults& defaults,
                                          const ExtensionLookup& getExt, POINT& position) {
    SectionReader ini(path, L"[App" + std::to_wstring(number) + L"]");
    // Read first because it doubles as the end mark: an absent or empty numbtn ends the list,
    // while "0" is a valid tile number.
    std::wstring numbtn = ini.Text(L"numbtn");
    if (numbtn.empty())
        return std::nullopt;
    TileRecord tile;
    tile.NumBtn = base::IniInt(numbtn, 0);
    tile.Caption = ini.Text(L"caption");
    tile.ExePath = ini.Path(L"exepath");
    tile.IconPath = ini.Path(L"icopath");
    tile.TxtPlace = ini.Int(L"txtplace", 1);
    tile.Param = ini.Text(L"param");
    tile.Texture = ini.Path(L"texture");
    tile.HoverBMP = ini.Path(L"HoverBMP");
    tile.Transp = base::IniBool(ini.Text(L"transp"));
    tile.Recipient = base::IniBool(ini.Text(L"recipient"));
    tile.OffsetXT = ini.Int(L"OffsetXT", -1);
    tile.IcoSize = ini.Int(L"icosize", 32);
    // After a section with posbtn = 40,120, one with posbtn = 90 starts from 40,120 and ends at
    // 90,120. Storing the result in position hands it on to the next section.
    int x = position.x;
    int y = position.y;
    base::TraiteInt(ini.Text(L"posbtn"), x, y);
    position = {x, y};
    tile.PosX = x;
    tile.PosY = y;
    tile.Stick2 = ini.Int(L"stick2", -1);
    tile.Color = ini.Colour(L"Color", Silver);
    tile.Font = ini.Font(L"FntHCol", TileSectionFont());
    tile.Visib = FlagOr(ini.Text(L"visib"), true);
    tile.Border = FlagOr(ini.Text(L"border"), defaults.defbord);
    tile.ShowCap = FlagOr(ini.Text(L"showcap"), defaults.defcap);
    tile.Size2Ico = FlagOr(ini.Text(L"size2ico"), true);
    tile.Stick2Dock = FlagOr(ini.Text(L"stick2dock"), true);
    // Must come after exepath is read, because the lookup for a document type may replace ExePath;
    // the other way round the stored path would overwrite the extension.
    tile.TypeApp = ConvertTypeApp(ini.Int(L"TypeApp", 0), tile.ExePath, getExt);
    // A decorative tile runs nothing, whatever an older file left in its path.
    if (tile.TypeApp == DecorativeTile)
        tile.ExePath.clear();
    tile.ZOrder = base::IniByte(ini.Text(L"ZOrder"), 0);
    tile.Shadow = FlagOr(ini.Text(L"shadow"), defaults.shadow);
    tile.Outline = base::IniBool(ini.Text(L"outline"));
    tile.OutColor = ini.Colour(L"OutColor", 0);
    return tile;
}

void ReadTileList(const std::wstring& path, int screenWidth, int screenHeight, const TileDefaults& defaults,
                  const ExtensionLookup& getExt, TileListFile& into) {
    base::IniReadBatch batch;
    // Cleared before the first section is read: should the theme section throw, the main tile and
    // tiles of a previously loaded list must not remain beside the new theme.
    into.main = MainTileSettings{};
    into.tiles.clear();
    ReadThemeSection(path, screenWidth, screenHeight, into.theme);
    ReadMainTileSection(path, into.main);
    POINT position{0, 0};
    // Nothing is skipped: with [App0], [App1] and [App3] in the file, the missing [App2] ends the
    // loop with two tiles.
    for (int number = 0;; ++number) {
        std::optional<TileRecord> tile = ReadTileSection(path, number, defaults, getExt, position);
        if (!tile)
            break;
        into.tiles.push_back(std::move(*tile));
    }
}

// Only builds text; copying and saving are left to SaveTileList. Some keys differ in case from the
// readers' spelling, such as offsetxt and OffsetXT, so the round trip relies on a key lookup that
// ignores case.
base::SettingsFile FormatTileList(const TileListFile& list, int screenWidth, int screenHeight,
                                  int shadowDepth) {
    using base::ColourText;
    using base::FileNameOf;
    using std::to_wstring;
    base::SettingsFile file(L"TILESCAPE Apps List");
    file.Line();

    const ThemeSettings& theme = list.theme;
    file.Line(L"[Theme]");
    file.Line(base::FlagLine(L"closegrp = ", theme.closegrp));
    file.Line(base::FlagLine(L"autoclose =", theme.autoclose));
    file.Line(L"sndopen = " + FileNameOf(theme.sndopen));
    file.Line(L"sndclose = " + FileNameOf(theme.sndclose));
    file.Line(L"mnusndopen = " + FileNameOf(theme.mnusndopen));
    file.Line(L"mnusndclose = " + FileNameOf(theme.mnusndclose));
    file.Line(base::FlagLine(L"movevert = ", theme.movevert));
    file.Line(L"resolX= " + to_wstring(screenWidth));
    file.Line(L"resolY= " + to_wstring(screenHeight));

    const MainTileSettings& main = list.main;
    file.Line();
    file.Line(L"[MainBtn]");
    file.Line(L"caption = " + main.Caption);
    file.Line(base::FlagLine(L"transp =", main.Transp));
    file.Line(L"texture = " + FileNameOf(main.Texture));
    file.Line(L"HoverBMP = " + FileNameOf(main.HoverBMP));
    file.Line(L"icon = " + FileNameOf(main.IconPath));
    file.Line(L"iconsize = " + to_wstring(main.IcoSize));
    file.Line(L"OffsetXT = " + to_wstring(main.OffsetXT));
    file.Line(base::FlagLine(L"border =", main.Border));
    file.Line(L"Color= " + ColourText(main.Color));
    file.Line(base::FlagLine(L"size2ico =", main.Size2Ico));
    file.Line(std::wstring(L"txtplace = ") + TxtPlaceText(main.TxtPlace));
    file.Line(base::FlagLine(L"outline =", main.Outline));
    file.Line(L"outcolor = " + ColourText(main.OutColor));
    file.Line(L"Pos =" + to_wstring(main.PosX) + L"," + to_wstring(main.PosY));
    file.Line(L"FntName =" + main.Font.name);
    file.Line(L"FntSize =" + to_wstring(main.Font.size));
    file.Line(L"FntCol= " + ColourText(main.Font.colour));
    file.Line(L"FntHCol= " + ColourText(main.Font.hoverColour));
    file.Line(base::FlagLine(L"FntBold = ", main.Font.bold));
    file.Line(base::FlagLine(L"FntItal = ", main.Font.italic));
    file.Line(base::FlagLine(L"shadow = ", main.Shadow));
    // The parameter is what gets written; a change to main.shval alone does not reach the file.
    file.Line(L"shval =" + to_wstring(shadowDepth));
    file.Line(base::FlagLine(L"ShowCap = ", main.ShowCap));

    int number = 0;
    for (const TileRecord& tile : list.tiles) {
        file.Line();
        // Sections are numbered by place in the list, independent of the tile's own number: tiles
        // with NumBtn 2 and 5 become [App0] and [App1]. A gap would cut the list short on the next
        // read.
        file.Line(L"[App" + to_wstring(number++) + L"]");
        file.Line(L"numbtn = " + to_wstring(tile.NumBtn));
        file.Line(L"stick2 = " + to_wstring(tile.Stick2));
        file.Line(base::FlagLine(L"stick2dock = ", tile.Stick2Dock));
        file.Line(base::FlagLine(L"visib = ", tile.Visib));
        file.Line(L"posbtn = " + to_wstring(tile.PosX) + L"," + to_wstring(tile.PosY));
        file.Line(base::FlagLine(L"transp = ", tile.Transp));
        file.Line(base::FlagLine(L"border = ", tile.Border));
        file.Line(base::FlagLine(L"shadow = ", tile.Shadow));
        file.Line(L"caption = " + tile.Caption);
        file.Line(base::FlagLine(L"showcap = ", tile.ShowCap));
        file.Line(L"icopath = " + StoredTileIcon(tile));
        file.Line(std::wstring(L"txtplace = ") + TxtPlaceText(tile.TxtPlace));
        file.Line(L"offsetxt = " + to_wstring(tile.OffsetXT));
        file.Line(L"exepath = " + tile.ExePath);
        file.Line(L"param = " + tile.Param);
        file.Line(L"texture = " + FileNameOf(tile.Texture));
        file.Line(L"HoverBMP = " + FileNameOf(tile.HoverBMP));
        file.Line(L"icosize = " + to_wstring(tile.IcoSize));
        file.Line(base::FlagLine(L"size2ico = ", tile.Size2Ico));
        file.Line(base::FlagLine(L"Outline = ", tile.Outline));
        file.Line(L"OutColor= " + ColourText(tile.OutColor));
        file.Line(L"Color= " + ColourText(tile.Color));
        file.Line(L"fntname = " + tile.Font.name);
        file.Line(L"fntsize = " + to_wstring(tile.Font.size));
        file.Line(L"fntcol= " + ColourText(tile.Font.colour));
        file.Line(L"fntHcol= " + ColourText(tile.Font.hoverColour));
        file.Line(base::FlagLine(L"FntBold = ", tile.Font.bold));
        file.Line(base::FlagLine(L"FntItal = ", tile.Font.italic));
        file.Line(L"TypeApp = " + to_wstring(tile.TypeApp));
        file.Line(base::FlagLine(L"recipient = ", tile.Recipient));
        file.Line(L"ZOrder = " + to_wstring(tile.ZOrder));
    }
    return file;
}

void SaveTileList(const std::wstring& themeFolder, const TileListFile& list, int screenWidth,
                  int screenHeight, int shadowDepth) {
    for (const std::wstring* file : {&list.theme.sndopen, &list.theme.sndclose, &list.theme.mnusndopen,
                                     &list.theme.mnusndclose, &list.main.Texture, &list.main.HoverBMP})
        CopyIntoThemeFolder(*file, themeFolder);
    if (IsIconFile(list.main.IconPath))
        CopyIntoThemeFolder(list.main.IconPath, themeFolder);
    for (const TileRecord& tile : list.tiles) {
        CopyIntoThemeFolder(tile.Texture, themeFolder);
        CopyIntoThemeFolder(tile.HoverBMP, themeFolder);
        if (tile.ExtIcon.empty() && IsIconFile(tile.IconPath))
            CopyIntoThemeFolder(tile.IconPath, themeFolder);
    }
    // Saving comes after the copying above, since the text refers to those files by bare name, and
    // before CopyPerWidth, which needs the new TQAPPS file to be there.
    FormatTileList(list, screenWidth, screenHeight, shadowDepth).Save(themeFolder + L"\\TQAPPS.INI");
    CopyPerWidth(themeFolder, L"TQAPPS", screenWidth);
}

} // namespace tiles
