// The document types list, GetExt's answers from it, and what running a tile of each kind does.
#include "support/TempFolder.h"
#include "tiles/DocumentTypes.h"
#include "tiles/TileActions.h"

#include <gtest/gtest.h>

using namespace tiles;

// The dot must be the very first character: the comment, the indented " txt" line and the blank
// line all drop out, while ".doc" counts although it has no equals sign. That leaves three entries
// in file order.
TEST(DocumentTypes, EntriesAreTheLinesThatStartWithADot) {
    testing_support::TempFolder folder;
    std::wstring path = folder.Write(L"TlXAppExt.ini", "# comment\r\n.txt = Text\r\n txt = not an entry\r\n"
                                                       ".htm=Web page = with equals\r\n\r\n.doc\r\n");
    std::vector<DocumentType> types = ReadDocumentTypes(path);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].extension, L".txt");
    EXPECT_EQ(types[0].description, L"Text");
    EXPECT_EQ(types[1].extension, L".htm");
    // Only the first equals sign separates extension from description; later ones belong to the
    // text.
    EXPECT_EQ(types[1].description, L"Web page = with equals");
    EXPECT_EQ(types[2].extension, L".doc");

    struct Case {
        int code;
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {100, L"x", L".txt"},
        {101, L"x", L".htm"},
        {102, L"x", L".doc"},
        {103, L"kept", L"kept"},
    };
    // Code 100 stands for the first entry, so 102 gives ".doc". Code 103 is past the three entries
    // and must leave the caller's string as it was.
    for (const Case& c : cases) {
        std::wstring extension = c.before;
        GetExt(path, c.code, extension);
        EXPECT_EQ(extension, c.after) << c.code;
    }
    // A missing file behaves differently from a code past the end: the string is emptied, not
    // kept.
    std::wstring extension = L"emptied";
    GetExt(folder.File(L"missing.ini"), 100, extension);
    EXPECT_EQ(extension, L"");
}

TEST(DocumentTypes, TheShippedListHasCommonTypes) {
    std::wstring shipped = testing_support::TestDataFolder() + L"\\..\\..\\dist\\TlXAppExt.ini";
    std::vector<DocumentType> types = ReadDocumentTypes(shipped);
    ASSERT_GE(types.size(), 10u);
    EXPECT_EQ(types[0].extension, L".txt");
    for (const DocumentType& type : types) {
        // Index 0 is valid even for an empty wstring, where it yields the terminating null, so an
        // empty extension fails here without reading out of bounds.
        EXPECT_EQ(type.extension[0], L'.');
        EXPECT_FALSE(type.description.empty()) << type.extension.c_str();
    }
}

// With code 0 the path decides; with the other codes listed the code does. The rows sit on both
// sides of each boundary: 39 and 58 do nothing while 40 and 57 are commands, and 254 is still a
// target while 255 does nothing even with a path.
TEST(PlanTileRun, ByCodeAndTarget) {
    struct Case {
        int code;
        const wchar_t* path;
        TileRun run;
    } cases[] = {
        {0, L"C:\\windows\\notepad.exe", TileRun::ShellOpen},
        {0, L"http://example.com", TileRun::ShellOpen},
        {0, L"", TileRun::Nothing},
        {0, L".txt", TileRun::Target}, // an extension: its program opens the parameters
        {40, L"", TileRun::Command},
        {57, L"", TileRun::Command},
        {58, L"", TileRun::Nothing}, // unknown codes are kept and do nothing
        {39, L"", TileRun::Nothing},
        {100, L".htm", TileRun::Target},
        {253, L".zip", TileRun::Target},
        {254, L"", TileRun::Target},
        {255, L"notepad.exe", TileRun::Nothing}, // decorative
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanTileRun(static_cast<std::uint8_t>(c.code), c.path), c.run) << c.code << " " << c.path;
}

TEST(TargetExtension, TheTargetForDocumentTypesItsExtensionOtherwise) {
    EXPECT_EQ(TargetExtension(100, L".pdf"), L".pdf");
    EXPECT_EQ(TargetExtension(0, L".pdf"), L".pdf");
    // The last dot of the file name counts, so "report.final.doc" gives ".doc" and not
    // ".final.doc".
    EXPECT_EQ(TargetExtension(0, L"C:\\docs\\report.final.doc"), L".doc");
    EXPECT_EQ(TargetExtension(0, L"C:\\my.docs\\readme"), L""); // a dot in a folder name is no extension
}
