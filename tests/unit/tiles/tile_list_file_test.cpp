// The tile list file: what is read from it, and that writing what was read gives the same bytes.
#include "base/IniValues.h"
#include "base/Text.h"
#include "base/Paths.h"
#include "tiles/TileListFile.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace tiles;
using testing_support::TempFolder;
using tiles_test::WithCrLf;

namespace {

// Every key away from its default; values with blanks and "=" inside; a tile with a program icon
// kept by full path, a decorative tile, a document-type tile with its extension as icon.
constexpr char EveryKeyChanged[] = R"(# TILESCAPE Apps List
# Written by Tilescape
# DO NOT EDIT !

[Theme]
closegrp = 0
autoclose =1
sndopen = open.wav
sndclose = close.wav
mnusndopen = mopen.wav
mnusndclose = mclose.wav
movevert = 0
resolX= 1600
resolY= 1200

[MainBtn]
caption = Start Here
transp =1
texture = main.bmp
HoverBMP = mainh.bmp
icon = main.ico
iconsize = 48
OffsetXT = 5
border =0
Color= 1,2,3
size2ico =0
txtplace = 2
outline =1
outcolor = 4,5,6
Pos =-10,20
FntName =Verdana
FntSize =11
FntCol= 7,8,9
FntHCol= 10,11,12
FntBold = 1
FntItal = 1
shadow = 1
shval =3
ShowCap = 1

[App0]
numbtn = 7
stick2 = 3
stick2dock = 0
visib = 0
posbtn = 1500,-20
transp = 1
border = 1
shadow = 1
caption = Mail = inbox
showcap = 1
icopath = tile.ico
txtplace = 0
offsetxt = 12
exepath = C:\Programs\mail.exe
param = /check now
texture = tile.bmp
HoverBMP = tileh.bmp
icosize = 48
size2ico = 0
Outline = 1
OutColor= 13,14,15
Color= 16,17,18
fntname = Courier New
fntsize = 14
fntcol= 19,20,21
fntHcol= 22,23,24
FntBold = 1
FntItal = 1
TypeApp = 57
recipient = 1
ZOrder = 2

[App1]
numbtn = 2
stick2 = -1
stick2dock = 1
visib = 1
posbtn = 0,0
transp = 0
border = 0
shadow = 0
caption = 
showcap = 0
icopath = C:\Tools\tool.exe
txtplace = 1
offsetxt = -1
exepath = 
param = 
texture = 
HoverBMP = 
icosize = 16
size2ico = 1
Outline = 0
OutColor= 0,0,0
Color= 192,192,192
fntname = Ms Sans Serif
fntsize = 8
fntcol= 0,0,0
fntHcol= 0,0,0
FntBold = 0
FntItal = 0
TypeApp = 255
recipient = 0
ZOrder = 1

[App2]
numbtn = 3
stick2 = 7
stick2dock = 1
visib = 1
posbtn = 5,6
transp = 0
border = 0
shadow = 0
caption = Notes
showcap = 1
icopath = .txt
txtplace = 1
offsetxt = -1
exepath = .txt
param = 
texture = 
HoverBMP = 
icosize = 32
size2ico = 1
Outline = 0
OutColor= 0,0,0
Color= 192,192,192
fntname = Ms Sans Serif
fntsize = 8
fntcol= 0,0,0
fntHcol= 0,0,0
FntBold = 0
FntItal = 0
TypeApp = 102
recipient = 0
ZOrder = 0
)";

// GetExt as it answers for a list whose third entry is ".txt".
void TextDocumentsOnly(int code, std::wstring& extension) {
    if (code == 102)
        extension = L".txt";
}

class TileListFileTest : public ::testing::Test {
  protected:
    std::wstring WriteList(std::string_view text) { return folder_.Write(L"TQAPPS.INI", WithCrLf(text)); }

    TileListFile Read(const std::wstring& path, const TileDefaults& defaults = {}) {
        TileListFile list;
        ReadTileList(path, 1600, 1200, defaults, TextDocumentsOnly, list);
        return list;
    }

    TempFolder folder_;
};

TEST_F(TileListFileTest, EveryKeyReadsAndWritesBackByteForByte) {
    for (const wchar_t* picture : {L"open.wav", L"close.wav", L"mopen.wav", L"mclose.wav", L"main.bmp",
                                   L"mainh.bmp", L"main.ico", L"tile.ico", L"tile.bmp", L"tileh.bmp"})
        folder_.Write(picture, "x");
    const std::wstring path = WriteList(EveryKeyChanged);

    TileListFile list = Read(path);

    EXPECT_FALSE(list.theme.closegrp);
    EXPECT_TRUE(list.theme.autoclose);
    EXPECT_FALSE(list.theme.movevert);
    EXPECT_EQ(list.theme.sndopen, folder_.File(L"open.wav"));
    EXPECT_EQ(list.theme.resolx, 1600);
    EXPECT_EQ(list.theme.resoly, 1200);
    EXPECT_EQ(list.main.Caption, L"Start Here");
    EXPECT_EQ(list.main.IconPath, folder_.File(L"main.ico"));
    EXPECT_EQ(list.main.Texture, folder_.File(L"main.bmp"));
    EXPECT_FALSE(list.main.Border);
    EXPECT_FALSE(list.main.Size2Ico);
    EXPECT_EQ(list.main.TxtPlace, 2);
    EXPECT_EQ(list.main.Color, RGB(1, 2, 3));
    EXPECT_EQ(list.main.PosX, -10);
    EXPECT_EQ(list.main.PosY, 20);
    EXPECT_EQ(list.main.Font.name, L"Verdana");
    EXPECT_EQ(list.main.Font.hoverColour, RGB(10, 11, 12));
    EXPECT_TRUE(list.main.Font.italic);
    EXPECT_EQ(list.main.shval, 3);

    ASSERT_EQ(list.tiles.size(), 3u);
    const TileRecord& mail = list.tiles[0];
    EXPECT_EQ(mail.NumBtn, 7);
    EXPECT_EQ(mail.Stick2, 3);
    EXPECT_FALSE(mail.Stick2Dock);
    EXPECT_FALSE(mail.Visib);
    EXPECT_EQ(mail.PosX, 1500);
    EXPECT_EQ(mail.PosY, -20);
    EXPECT_EQ(mail.Caption, L"Mail = inbox");
    EXPECT_EQ(mail.IconPath, folder_.File(L"tile.ico"));
    EXPECT_EQ(mail.ExePath, L"C:\\Programs\\mail.exe");
    EXPECT_EQ(mail.Param, L"/check now");
    EXPECT_EQ(mail.TxtPlace, 0);
    EXPECT_EQ(mail.OffsetXT, 12);
    EXPECT_EQ(mail.IcoSize, 48);
    EXPECT_FALSE(mail.Size2Ico);
    EXPECT_TRUE(mail.Transp && mail.Border && mail.Shadow && mail.ShowCap && mail.Outline && mail.Recipient);
    EXPECT_EQ(mail.OutColor, RGB(13, 14, 15));
    EXPECT_EQ(mail.Color, RGB(16, 17, 18));
    EXPECT_EQ(mail.Font.name, L"Courier New");
    EXPECT_EQ(mail.Font.size, 14);
    EXPECT_EQ(mail.Font.colour, RGB(19, 20, 21));
    EXPECT_EQ(mail.Font.hoverColour, RGB(22, 23, 24));
    EXPECT_TRUE(mail.Font.bold && mail.Font.italic);
    EXPECT_EQ(mail.TypeApp, 57);
    EXPECT_EQ(mail.ZOrder, 2);
    EXPECT_EQ(list.tiles[1].TypeApp, DecorativeTile);
    EXPECT_EQ(list.tiles[2].TypeApp, 102);
    EXPECT_EQ(list.tiles[2].ExePath, L".txt");

    EXPECT_EQ(FormatTileList(list, 1600, 1200, 3).Bytes(), WithCrLf(EveryKeyChanged));
}

TEST_F(TileListFileTest, MissingFileGivesTheBuiltInMainTileAndNoTiles) {
    TileListFile list = Read(folder_.File(L"TQAPPS.INI"));
    EXPECT_TRUE(list.theme.closegrp);
    EXPECT_TRUE(list.theme.movevert);
    EXPECT_FALSE(list.theme.autoclose);
    EXPECT_EQ(list.theme.resolx, 1600);
    EXPECT_EQ(list.theme.resoly, 1200);
    EXPECT_EQ(list.main.Caption, L"Tilescape");
    EXPECT_TRUE(list.main.Border);
    EXPECT_EQ(list.main.IcoSize, 32);
    EXPECT_EQ(list.main.Color, Silver);
    EXPECT_EQ(list.main.Font.name, L"Ms Sans Serif");
    // Nothing to show: the program's own icon keeps the main tile visible.
    EXPECT_EQ(list.main.IconPath, base::ProgramPath());
    EXPECT_TRUE(list.tiles.empty());
}

TEST_F(TileListFileTest, MainTileIconThatIsNotThereFallsBackToTheProgram) {
    TileListFile list = Read(WriteList("[MainBtn]\nicon = gone.ico\nshowcap = 1\n"));
    EXPECT_EQ(list.main.IconPath, base::ProgramPath());
    EXPECT_TRUE(list.main.Size2Ico);
    // What gets stored is only the file name, so the fallback sticks.
    EXPECT_NE(FormatTileList(list, 1, 1, 1)
                  .Bytes()
                  .find("\r\nicon = " + base::EncodeUtf8(base::FileNameOf(base::ProgramPath())) + "\r\n"),
              std::string::npos);
}

TEST_F(TileListFileTest, ListEndsAtTheFirstSectionWithoutNumber) {
    TileListFile list = Read(WriteList("[App0]\nnumbtn = 4\n\n[App1]\nnumbtn = x\ncaption = B\n\n"
                                       "[App3]\nnumbtn = 9\n"));
    ASSERT_EQ(list.tiles.size(), 2u);
    EXPECT_EQ(list.tiles[0].NumBtn, 4);
    EXPECT_EQ(list.tiles[1].NumBtn, 0); // a non-number counts as 0 rather than ending the list
    EXPECT_EQ(list.tiles[1].Caption, L"B");

    const std::string written = FormatTileList(list, 800, 600, 1).Bytes();
    EXPECT_NE(written.find("\r\n[App1]\r\n"), std::string::npos);
    EXPECT_EQ(written.find("[App2]"), std::string::npos);
    EXPECT_EQ(written.find("[App3]"), std::string::npos);
}

TEST_F(TileListFileTest, MissingTileKeysTakeTheirDefaults) {
    const std::wstring path = WriteList("[App0]\nnumbtn = 1\n");
    for (bool fromDefaults : {false, true}) {
        TileDefaults defaults;
        defaults.defbord = defaults.defcap = defaults.shadow = fromDefaults;
        TileListFile list = Read(path, defaults);
        ASSERT_EQ(list.tiles.size(), 1u);
        const TileRecord& tile = list.tiles[0];
        EXPECT_EQ(tile.Border, fromDefaults);
        EXPECT_EQ(tile.ShowCap, fromDefaults);
        EXPECT_EQ(tile.Shadow, fromDefaults);
        EXPECT_TRUE(tile.Visib);
        EXPECT_TRUE(tile.Size2Ico);
        EXPECT_TRUE(tile.Stick2Dock);
        EXPECT_EQ(tile.Stick2, -1);
        EXPECT_EQ(tile.TxtPlace, 1);
        EXPECT_EQ(tile.OffsetXT, -1);
        EXPECT_EQ(tile.IcoSize, 32);
        EXPECT_EQ(tile.Color, Silver);
        EXPECT_EQ(tile.Font.name, L"Ms Sans Serif");
        EXPECT_EQ(tile.Font.size, 8);
        EXPECT_EQ(tile.PosX, 0);
        EXPECT_EQ(tile.PosY, 0);
    }
}

TEST_F(TileListFileTest, PositionWithoutCommaKeepsTheYOfTheTileBefore) {
    TileListFile list =
        Read(WriteList("[App0]\nnumbtn = 1\nposbtn = 10,70\n\n[App1]\nnumbtn = 2\nposbtn = 30\n\n"
                       "[App2]\nnumbtn = 3\n"));
    ASSERT_EQ(list.tiles.size(), 3u);
    EXPECT_EQ(list.tiles[1].PosX, 30);
    EXPECT_EQ(list.tiles[1].PosY, 70);
    EXPECT_EQ(list.tiles[2].PosX, 0);
    EXPECT_EQ(list.tiles[2].PosY, 0);
}

TEST_F(TileListFileTest, MalformedNumberStopsAtThatKeyKeepingEarlierTiles) {
    struct Case {
        const char* line;
        const wchar_t* badText;
    };
    const Case cases[] = {
        {"Color= 1,x,3", L"x"},
        {"posbtn = 12;40", L"12;40"},
        {"OutColor= 300", L""},
        {"fntHcol= 1,2,blue", L"blue"},
    };
    // Complete sections before the faulty one, as the writer leaves them: an incomplete section
    // would find the faulty key further down the file and fail earlier.
    TileListFile before;
    before.theme.closegrp = false;
    before.main.Caption = L"M";
    before.tiles.resize(1);
    before.tiles[0].NumBtn = 1;
    const std::string complete = FormatTileList(before, 1024, 768, 1).Bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::wstring path =
            folder_.Write(L"TQAPPS.INI", complete + WithCrLf(std::string("\n[App1]\nnumbtn = 2\n") + c.line +
                                                             "\n\n[App2]\nnumbtn = 3\n"));
        TileListFile list;
        try {
            ReadTileList(path, 1024, 768, {}, nullptr, list);
            ADD_FAILURE() << "no conversion error";
        } catch (const base::ConversionError& error) {
            EXPECT_NE(error.Message().find(L"'" + std::wstring(c.badText) + L"'"), std::wstring::npos)
                << base::EncodeUtf8(error.Message());
        }
        EXPECT_FALSE(list.theme.closegrp);
        EXPECT_EQ(list.main.Caption, L"M");
        EXPECT_EQ(list.tiles.size(), 1u);
        if (!list.tiles.empty()) {
            EXPECT_EQ(list.tiles[0].NumBtn, 1);
        }
    }
}

TEST_F(TileListFileTest, MalformedNumberInTheMainTileKeepsWhatWasReadBeforeIt) {
    folder_.Write(L"wood.bmp", "x");
    {
        TileListFile list;
        EXPECT_THROW(ReadTileList(WriteList("[MainBtn]\ncaption = Mine\ntexture = wood.bmp\nColor= 1,2,x\n"
                                            "pos = 40,50\n"),
                                  1024, 768, {}, nullptr, list),
                     base::ConversionError);
        EXPECT_EQ(list.main.Caption, L"Mine");
        EXPECT_EQ(list.main.Texture, folder_.File(L"wood.bmp"));
        EXPECT_EQ(list.main.PosX, 0);
    }
    {
        // Stopped before anything it could show: the main tile still gets the program's icon.
        TileListFile list;
        EXPECT_THROW(ReadTileList(WriteList("[MainBtn]\ncaption = Mine\niconsize = 48\nColor= x\n"), 1024,
                                  768, {}, nullptr, list),
                     base::ConversionError);
        EXPECT_EQ(list.main.Caption, L"Mine");
        EXPECT_EQ(list.main.IcoSize, 48);
        EXPECT_EQ(list.main.IconPath, base::ProgramPath());
    }
}

TEST_F(TileListFileTest, OlderActionCodesAreConvertedWhenRead) {
    TileListFile list = Read(WriteList("[App0]\nnumbtn = 1\nTypeApp = 99\nexepath = c:\\old.exe\n\n"
                                       "[App1]\nnumbtn = 2\nTypeApp = 12\nexepath = c:\\doc.txt\n\n"
                                       "[App2]\nnumbtn = 3\nTypeApp = 5\nexepath = c:\\x.exe\n"));
    ASSERT_EQ(list.tiles.size(), 3u);
    EXPECT_EQ(list.tiles[0].TypeApp, DecorativeTile);
    EXPECT_EQ(list.tiles[0].ExePath, L"");
    EXPECT_EQ(list.tiles[1].TypeApp, 102);
    EXPECT_EQ(list.tiles[1].ExePath, L".txt");
    EXPECT_EQ(list.tiles[2].TypeApp, 44);
    EXPECT_EQ(list.tiles[2].ExePath, L"c:\\x.exe");
}

TEST(ConvertTypeApp, MapsOlderCodesAndKeepsCurrentOnes) {
    struct Case {
        int stored;
        int expected;
    };
    const Case cases[] = {
        {0, 0},     {1, 40},    {5, 44},    {9, 48},    {24, 49},      {30, 55}, {23, 254}, {99, 255},
        {10, 100},  {20, 110},  {40, 40},   {48, 48},   {49, 49},      {55, 55}, {57, 57},  {100, 100},
        {110, 110}, {253, 253}, {254, 254}, {255, 255}, {256 + 5, 44}, {21, 21}, {31, 31},
    };
    for (const Case& c : cases) {
        std::wstring path = L"kept";
        EXPECT_EQ(ConvertTypeApp(c.stored, path, nullptr), c.expected) << c.stored;
    }
}

TEST(ConvertTypeApp, DocumentTypesTakeTheirExtensionAndOthersKeepThePath) {
    auto lookup = [](int code, std::wstring& extension) { extension = L".e" + std::to_wstring(code); };
    struct Case {
        int stored;
        const wchar_t* path;
    };
    const Case cases[] = {{12, L".e102"},      {100, L".e100"},    {253, L".e253"},  {57, L"c:\\a.exe"},
                          {254, L"c:\\a.exe"}, {99, L"c:\\a.exe"}, {5, L"c:\\a.exe"}};
    for (const Case& c : cases) {
        std::wstring path = L"c:\\a.exe";
        ConvertTypeApp(c.stored, path, lookup);
        EXPECT_EQ(path, c.path) << c.stored;
    }
    // A list too short for the code leaves the path as the file had it.
    std::wstring path = L".doc";
    ConvertTypeApp(150, path, [](int, std::wstring&) {});
    EXPECT_EQ(path, L".doc");
}

TEST_F(TileListFileTest, KeysAndSectionsMatchWhateverTheirLetterCase) {
    TileListFile list = Read(WriteList("[theme]\nRESOLX= 640\n\n[mainbtn]\nPOS =3,4\nfnthcol= 1,1,1\n\n"
                                       "[app0]\nNUMBTN = 5\nOFFSETXT = 9\nFNTHCOL= 2,2,2\nstick2DOCK = 0\n"));
    EXPECT_EQ(list.theme.resolx, 640);
    EXPECT_EQ(list.main.PosX, 3);
    EXPECT_EQ(list.main.PosY, 4);
    EXPECT_EQ(list.main.Font.hoverColour, RGB(1, 1, 1));
    ASSERT_EQ(list.tiles.size(), 1u);
    EXPECT_EQ(list.tiles[0].OffsetXT, 9);
    EXPECT_EQ(list.tiles[0].Font.hoverColour, RGB(2, 2, 2));
    EXPECT_FALSE(list.tiles[0].Stick2Dock);
}

TEST(FormatTileList, StoresPicturesByNameAndIconsByKind) {
    TileListFile list;
    list.theme.sndopen = L"D:\\sounds\\ding.wav";
    list.main.Texture = L"D:\\pics\\main.bmp";
    list.main.IconPath = L"C:\\Program Files\\App\\app.exe";
    TileRecord iconFile;
    iconFile.IconPath = L"D:\\icons\\Mail.ICO";
    iconFile.Texture = L"D:\\pics\\t.bmp";
    TileRecord program;
    program.IconPath = L"C:\\Program Files\\App\\app.exe";
    TileRecord byExtension;
    byExtension.IconPath = L"C:\\Program Files\\Browser\\browser.exe";
    byExtension.ExtIcon = L".htm";
    TileRecord oddPlacement;
    oddPlacement.TxtPlace = 7;
    list.tiles = {iconFile, program, byExtension, oddPlacement};

    const std::string text = FormatTileList(list, 1280, 1024, 2).Bytes();
    for (const char* line :
         {"\r\nsndopen = ding.wav\r\n", "\r\ntexture = main.bmp\r\n", "\r\nicon = app.exe\r\n",
          "\r\nresolX= 1280\r\nresolY= 1024\r\n", "\r\nshval =2\r\n", "[App0]\r\n",
          "\r\nicopath = Mail.ICO\r\n", "\r\ntexture = t.bmp\r\n",
          "\r\nicopath = C:\\Program Files\\App\\app.exe\r\n", "\r\nicopath = .htm\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // An icon placement the control does not know is shown centred, so it is stored that way.
    const size_t lastTile = text.find("[App3]");
    ASSERT_NE(lastTile, std::string::npos);
    EXPECT_NE(text.find("\r\ntxtplace = 1\r\n", lastTile), std::string::npos);
}

} // namespace
