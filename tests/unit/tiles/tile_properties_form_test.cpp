// The properties dialog's decisions: the kind of action a tile's code stands for and the code the
// dialog's choice gives back, what the icon field makes of the icon, and which controls each kind
// of action enables.
#include "tiles/TilePropertiesForm.h"

#include "base/IniValues.h"

#include <gtest/gtest.h>

#include <string>

using namespace tiles;

// Goes from code to choice and back, so ActionOf and TypeAppOf must agree on where each range
// begins. The cases take both ends of each list range, where an error of one would show.
TEST(TilePropertiesForm, EveryCodeSelectsItsKindAndEntryAndComesBackUnchanged) {
    struct Case {
        int TypeApp;
        ActionKind kind;
        int listIndex;
    };
    // The list kinds store a start plus an index: 57 - 40 = 17 for commands and 253 - 100 = 153
    // for document types. Kinds without a list have the index -1.
    const Case cases[] = {
        {0, ActionKind::Program, -1},         {40, ActionKind::ShellCommand, 0},
        {57, ActionKind::ShellCommand, 17},   {100, ActionKind::DocumentType, 0},
        {253, ActionKind::DocumentType, 153}, {254, ActionKind::PopupMenu, -1},
        {255, ActionKind::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TypeApp);
        const ActionChoice choice = ActionOf(static_cast<std::uint8_t>(c.TypeApp));
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.listIndex, c.listIndex);
        // None cannot make the round trip: without a kind TypeAppOf falls back on the current
        // code, here 0, and 255 is reached through the decorative flag instead.
        if (c.kind != ActionKind::None) {
            EXPECT_EQ(TypeAppOf(choice, false, 0), c.TypeApp);
        }
    }
    // Ties the list to the codes: entry 13 belongs to code 40 + 13 = 53, so inserting a name
    // before it would shift the meaning of saved codes.
    EXPECT_EQ(ShellCommandNames[13], std::wstring(L"Logoff"));
}

// TypeAppOf takes the choice, the decorative flag and the current code, in falling order of weight
// once the flag is set. The current code matters only when the choice gives none.
TEST(TilePropertiesForm, DecorativeWinsAndATileLeavingDecorationStartsAsAProgram) {
    // The choice and the current code both stand for 43, yet the flag overrides them.
    EXPECT_EQ(TypeAppOf({ActionKind::ShellCommand, 3}, true, 43), DecorativeTile);
    // No kind chosen: a decorative tile becomes a program again, any other keeps its code.
    EXPECT_EQ(TypeAppOf({}, false, DecorativeTile), 0);
    EXPECT_EQ(TypeAppOf({}, false, 45), 45);
    // A list kind without an entry gives no code of its own.
    EXPECT_EQ(TypeAppOf({ActionKind::ShellCommand, -1}, false, 254), 254);
    // Keeping the current code would leave the tile decorative with the flag off, so it falls to
    // 0, a program.
    EXPECT_EQ(TypeAppOf({ActionKind::DocumentType, -1}, false, DecorativeTile), 0);
    // Index 18 would give 58, one past the last command code of 57.
    EXPECT_EQ(TypeAppOf({ActionKind::ShellCommand, 18}, false, 0), 0) << "past the last command";
}

// A field starting with a dot is an extension whose program supplies the icon; other text is kept
// as the icon's path. Both lookups are passed in, so the test does not depend on what is
// installed.
TEST(TilePropertiesForm, TheIconFieldNamesAFileOrAnExtensionsProgram) {
    const std::wstring self = L"C:\\Tilescape\\Tilescape.exe";
    // The lookup is asked about a made-up file name, "h" plus the extension. It receives the
    // extension in full, before it is cut to four characters for storing.
    auto program = [](std::wstring_view file) -> std::wstring {
        if (file == L"h.doc" || file == L"h.document")
            return L"C:\\Office\\winword.exe";
        if (file == L"h.gone")
            return L"C:\\Gone\\gone.exe";
        return L"";
    };
    // Denies just the one program, which sends ".gone" to the fallback, the application's own
    // file.
    auto exists = [](const std::wstring& path) { return path != L"C:\\Gone\\gone.exe"; };
    struct Case {
        const wchar_t* field;
        const wchar_t* IconPath;
        const wchar_t* ExtIcon;
    };
    const Case cases[] = {
        {L"", L"", L""},
        {L"C:\\Icons\\star.ico", L"C:\\Icons\\star.ico", L""},
        {L".doc", L"C:\\Office\\winword.exe", L".doc"},
        {L".document", L"C:\\Office\\winword.exe", L".doc"}, // four characters are kept
        {L".gone", L"C:\\Tilescape\\Tilescape.exe", L".gon"},
        {L".xyz", L"", L".xyz"}, // no program: no icon, the tile's last resort decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.field)));
        const IconChoice icon = IconOfField(c.field, program, self, exists);
        EXPECT_EQ(icon.IconPath, c.IconPath);
        EXPECT_EQ(icon.ExtIcon, c.ExtIcon);
    }
    // The way back to the field: a stored extension comes before the path. A field typed as
    // ".document" would therefore read ".doc" when shown again.
    TileRecord record;
    record.IconPath = L"C:\\Office\\winword.exe";
    EXPECT_EQ(IconField(record), record.IconPath);
    record.ExtIcon = L".doc";
    EXPECT_EQ(IconField(record), L".doc");
}

// Each kind has all six flags checked, the enabled ones joined with "and", the others with "or". A
// new flag has to be added to the right side for each kind, or it goes unchecked.
TEST(TilePropertiesForm, EachKindEnablesItsOwnControls) {
    const ActionControls program = ControlsFor(ActionKind::Program);
    EXPECT_TRUE(program.path && program.parameters && program.browse);
    EXPECT_FALSE(program.menuEditor || program.types || program.commands);
    // A menu uses the path field but is filled through its editor, so browse stays off.
    const ActionControls menu = ControlsFor(ActionKind::PopupMenu);
    EXPECT_TRUE(menu.path && menu.menuEditor);
    EXPECT_FALSE(menu.parameters || menu.browse || menu.types || menu.commands);
    const ActionControls type = ControlsFor(ActionKind::DocumentType);
    EXPECT_TRUE(type.types && type.parameters);
    EXPECT_FALSE(type.path || type.browse || type.menuEditor || type.commands);
    const ActionControls command = ControlsFor(ActionKind::ShellCommand);
    EXPECT_TRUE(command.commands);
    EXPECT_FALSE(command.path || command.parameters || command.browse || command.menuEditor || command.types);
    const ActionControls none = ControlsFor(ActionKind::None);
    EXPECT_FALSE(none.path || none.parameters || none.browse || none.menuEditor || none.types ||
                 none.commands);
}

TEST(TilePropertiesForm, ThePreviewHintAndTypedNumbers) {
    TileRecord record;
    record.NumBtn = 4;
    record.Stick2 = -1;
    record.PosX = 12;
    record.PosY = -3;
    // Lines are parted by a carriage return and line feed, with none after the last.
    EXPECT_EQ(PreviewHint(record), L"Numb = 4\r\nStick2 = -1\r\nPos X = 12\r\nPos Y = -3");
    // Blanks around a number are accepted, but the rest must be a number to its end: "4o" gives
    // the fallback, not 4. The fallback of -1 also tells an empty field from a typed 0.
    EXPECT_EQ(base::NumberOr(L" 40 ", 0), 40);
    EXPECT_EQ(base::NumberOr(L"-5", 0), -5);
    EXPECT_EQ(base::NumberOr(L"4o", -1), -1);
    EXPECT_EQ(base::NumberOr(L"", -1), -1);
}
