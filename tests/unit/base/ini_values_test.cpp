// The value encodings shared by every settings file.
#include "base/IniValues.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace base;

// Checks how setting texts turn into booleans, integers, bytes, colours, font keys, hotkeys and
// coordinate pairs, and how colours and hotkeys turn back into text. The table tests stream the
// text of the row into most failures, so a broken row names itself. Malformed input is met in two
// ways: booleans, integers and bytes quietly give a fallback, while colours and positions throw
// ConversionError. The font keys are read through a real file in a temporary folder, because
// ReadFontKeys takes a path.
TEST(IniValues, Booleans) {
    struct Case {
        const wchar_t* text;
        bool plain;
        bool unlessZero;
    } cases[] = {
        {L"1", true, true},   {L"0", false, false},   {L"", false, true},
        {L"no", false, true}, {L"true", false, true}, {L"01", false, true},
    };
    for (const Case& c : cases) {
        // The plain reading is true for the exact text "1", so "true" and "01" give false. The
        // other reading is false for the exact text "0", so an empty text gives true.
        EXPECT_EQ(IniBool(c.text), c.plain) << c.text;
        EXPECT_EQ(IniBoolUnlessZero(c.text), c.unlessZero) << c.text;
    }
}

TEST(IniValues, Integers) {
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"12", 12},
        {L"-5", -5},
        {L"+7", 7},
        {L"", 99},
        {L"x", 99},
        {L"1x", 99},
        {L"-", 99},
        {L"1 2", 99},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", 99},
        {L"99999999999999999999", 99},
    };
    // No row spells 99, so that result can only be the fallback. 2147483648 is one more than an
    // int holds and is refused, not wrapped; "1x" is refused whole, not read as 1.
    for (const Case& c : cases)
        EXPECT_EQ(IniInt(c.text, 99), c.value) << c.text;

    // A valid integer is cut to its low eight bits: 300 - 256 = 44, and -1 becomes 255. The
    // default 15 is for text that is no integer.
    EXPECT_EQ(IniByte(L"300", 15), 44);
    EXPECT_EQ(IniByte(L"-1", 15), 255);
    EXPECT_EQ(IniByte(L"bad", 15), 15);
}

TEST(IniValues, Colours) {
    struct Case {
        const wchar_t* text;
        COLORREF colour;
    } cases[] = {
        {L"255,0,255", RGB(255, 0, 255)},
        {L"300,0,0", RGB(44, 0, 0)},
        {L" 1 , 2 , 3 ", RGB(1, 2, 3)},
        {L"-1,256,512", RGB(255, 0, 0)},
        {L"", RGB(9, 9, 9)},
        {L"1,2,3,4", RGB(0, 0, 0)}, // "3,4" is no integer
    };
    for (const Case& c : cases) {
        // Black marks the rows that must throw, so a row expecting black as a real result cannot
        // go in this table.
        if (c.colour == RGB(0, 0, 0)) {
            EXPECT_THROW(IniColour(c.text, RGB(9, 9, 9)), ConversionError) << c.text;
            continue;
        }
        // Each component wraps like a byte, so "-1,256,512" gives 255, 0, 0. An empty text is no
        // error and gives the default 9, 9, 9.
        EXPECT_EQ(IniColour(c.text, RGB(9, 9, 9)), c.colour) << c.text;
    }
    EXPECT_EQ(ColourText(RGB(192, 0, 255)), L"192,0,255");
}

TEST(IniValues, MalformedColourNamesTheBadComponent) {
    struct Case {
        const wchar_t* text;
        const wchar_t* message;
    } cases[] = {
        {L"red,0,0", L"'red' is not a valid integer value"},
        {L"1,2", L"'' is not a valid integer value"},
        {L"12", L"'' is not a valid integer value"},
        {L"1,2,$", L"'$' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        try {
            IniColour(c.text, 0);
            // Reached when IniColour returns normally; without this line a missing exception would
            // let the row pass.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST(IniValues, FontKeyGroupStartsFromPlainStyle) {
    testing_support::TempFolder folder;
    std::wstring path = folder.Write(L"font.ini", "[Main]\r\nFntName = Tahoma\r\nFntSize = 11\r\n"
                                                  "FntCol = 1,2,3\r\nFntHCol = 4,5,6\r\nFntBold = 1\r\n"
                                                  "FntItal = yes\r\n[Bare]\r\n");
    // Bold and italic are true here so that the false results below prove the styles are not taken
    // from the defaults.
    FontKeys defaults{L"Arial", 8, RGB(9, 9, 9), RGB(8, 8, 8), true, true};
    FontKeys main = ReadFontKeys(path, L"[Main]", L"FntHCol", defaults);
    EXPECT_EQ(main.name, L"Tahoma");
    EXPECT_EQ(main.size, 11);
    EXPECT_EQ(main.colour, RGB(1, 2, 3));
    EXPECT_EQ(main.hoverColour, RGB(4, 5, 6));
    EXPECT_TRUE(main.bold);
    // The file says "yes", and only "1" turns the style on.
    EXPECT_FALSE(main.italic);

    // The hover key's spelling is the caller's: FntColH is not FntHCol.
    FontKeys other = ReadFontKeys(path, L"[Main]", L"FntColH", defaults);
    EXPECT_EQ(other.hoverColour, RGB(8, 8, 8));

    // [Bare] has no keys of its own, and none follow it: defaults, plain style.
    FontKeys bare = ReadFontKeys(path, L"[Bare]", L"FntHCol", defaults);
    EXPECT_EQ(bare.name, L"Arial");
    EXPECT_EQ(bare.size, 8);
    EXPECT_FALSE(bare.bold);
    EXPECT_FALSE(bare.italic);
}

TEST(IniValues, HotkeyTexts) {
    EXPECT_EQ(HotkeyText('T'), L"Ctrl+T");
    EXPECT_EQ(HotkeyText('7'), L"Ctrl+7");
    EXPECT_EQ(HotkeyText(VK_F5), L"Ctrl+F5");
    EXPECT_EQ(HotkeyText(0), L"");
    EXPECT_EQ(HotkeyKeyOf(L"Ctrl+T"), L'T');
    EXPECT_EQ(HotkeyKeyOf(L"Ctrl+F5"), L'F'); // only the sixth character counts
    EXPECT_EQ(HotkeyKeyOf(L""), 0);
    // "Ctrl+" has five characters, so there is no sixth to return and the result is 0, as for an
    // empty text.
    EXPECT_EQ(HotkeyKeyOf(L"Ctrl+"), 0);
}

TEST(IniValues, PositionPairs) {
    struct Case {
        const wchar_t* text;
        int x;
        int y;
        bool error;
    } cases[] = {
        {L"", 0, 0, false},   {L"12,34", 12, 34, false}, {L" -5 , 7 ", -5, 7, false}, {L"40", 40, 99, false},
        {L"a,1", 0, 0, true}, {L"1,", 0, 0, true},       {L"1,2,3", 0, 0, true},
    };
    for (const Case& c : cases) {
        // 99 shows which coordinates were written: an empty text sets both to 0, while "40" sets x
        // and leaves y at 99.
        int x = 99, y = 99;
        if (c.error) {
            // "1," throws although "40" does not: once there is a comma, the part after it must be
            // an integer.
            EXPECT_THROW(TraiteInt(c.text, x, y), ConversionError) << c.text;
            continue;
        }
        TraiteInt(c.text, x, y);
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
}
