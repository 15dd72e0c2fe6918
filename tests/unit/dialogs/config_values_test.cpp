// How the configuration dialog's edits become settings: numbers with their defaults, the ranges
// kept, the task strip's width and stretch rules, the memory text, the hotkey texts, and the
// search that finds a setting.
#include "dialogs/ConfigValues.h"

#include "base/IniValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;

namespace {

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(ConfigValues, TheWorkAreaTakesTheStartSideForAMissingOrNegativeOneAndRefusesAnAreaOffTheScreen) {
    const RECT start{0, 0, 1024, 738};
    const RECT current{10, 10, 900, 700};
    const SIZE screen{1024, 768};
    struct Case {
        std::wstring sides[4];
        RECT expected;
    };
    const Case cases[] = {
        {{L"-5", L"20", L"800", L"600"}, {0, 20, 800, 600}}, // a negative side: the start's
        {{L"", L" 30 ", L"x", L"600"}, {0, 30, 1024, 600}},  // missing and malformed: the start's
        {{L"100", L"0", L"1025", L"600"}, current},          // right of the screen
        {{L"100", L"0", L"1024", L"769"}, current},          // below it
        {{L"500", L"0", L"400", L"600"}, current},           // left beyond right
        {{L"0", L"600", L"1024", L"600"}, current},          // no height
        {{L"0", L"0", L"1024", L"768"}, {0, 0, 1024, 768}},  // the whole screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides[0] + L"," + c.sides[1] + L"," + c.sides[2] + L"," + c.sides[3]);
        EXPECT_TRUE(TakeWorkArea(c.sides, start, current, screen) == c.expected);
    }
}

TEST(ConfigValues, NumbersTakeTheirDefaultsAndRanges) {
    EXPECT_EQ(base::NumberOr(L" 12 ", 5), 12);
    EXPECT_EQ(base::NumberOr(L"-3", 5), -3);
    EXPECT_EQ(base::NumberOr(L"12px", 5), 5);
    EXPECT_EQ(base::NumberOr(L"", 5), 5);
    // The alpha value: 50 without a number, the current one outside 0 to 100.
    EXPECT_EQ(TakeAlphaValue(L"0", 70), 0);
    EXPECT_EQ(TakeAlphaValue(L"100", 70), 100);
    EXPECT_EQ(TakeAlphaValue(L"", 70), 50);
    EXPECT_EQ(TakeAlphaValue(L"101", 70), 70);
    EXPECT_EQ(TakeAlphaValue(L"-1", 70), 70);
}

TEST(ConfigValues, TheTaskTileWidthIsCutToHalfTheStripAndAtLeastTwenty) {
    EXPECT_EQ(TakeTaskMaxWidth(L"500", 400, 0), 200);
    EXPECT_EQ(TakeTaskMaxWidth(L"5", 400, 0), 20);
    EXPECT_EQ(TakeTaskMaxWidth(L"150", 1024, 100), 150);
    EXPECT_EQ(TakeTaskMaxWidth(L"", 1024, 0), 120);
    // A strip narrower than 40 still gives 20.
    EXPECT_EQ(TakeTaskMaxWidth(L"100", 10, 0), 20);
}

TEST(ConfigValues, AStretchWhoseX2IsNotBeyondX1MovesX2) {
    struct Case {
        const wchar_t *x1, *x2;
        int expected1, expected2;
    };
    const Case cases[] = {
        {L"30", L"10", 30, 31}, {L"30", L"30", 30, 31}, {L"10", L"30", 10, 30}, {L"-1", L"-1", -1, -1},
        {L"30", L"-1", 30, -1}, {L"", L"abc", -1, -1},  {L"0", L"0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.x1) + L"/" + c.x2);
        const Stretch stretch = TakeStretch(c.x1, c.x2);
        EXPECT_EQ(stretch.x1, c.expected1);
        EXPECT_EQ(stretch.x2, c.expected2);
    }
}

TEST(ConfigValues, TheMemoryTextSwitchesToKilobytesBelowAMegabyte) {
    EXPECT_EQ(MemoryText(1048576ull * 1500, 1048576ull * 24576), L"1500Mo / 24577Mo");
    EXPECT_EQ(MemoryText(1048576, 1048576), L"1Mo / 2Mo");
    EXPECT_EQ(MemoryText(1048575, 1048576ull * 4), L"1023Ko / 5Mo");
    EXPECT_EQ(MemoryText(0, 0), L"0Ko / 1Mo");
}

TEST(ConfigValues, HotkeyTextsGoBackToTheirKeys) {
    for (UINT key : {UINT('A'), UINT('Z'), UINT('0'), UINT(VK_F5), UINT(VK_F12)}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(base::HotkeyVirtualKey(base::HotkeyText(key)), key);
    }
    EXPECT_EQ(base::HotkeyVirtualKey(L"ctrl+d"), UINT('D'));
    EXPECT_EQ(base::HotkeyVirtualKey(L""), 0u);
    EXPECT_EQ(base::HotkeyVirtualKey(L"Ctrl+"), 0u);
    EXPECT_EQ(base::HotkeyVirtualKey(L"Alt+D"), 0u);
}

TEST(ConfigValues, TheSearchFindsCaptionsHintsAndKeysAndWrapsRound) {
    const std::vector<FoundSetting> settings = {
        {L"Show &Tooltips on tiles", L"", L"NoToolTips"},
        {L"&Hover effect on tiles", L"", L"hover"},
        {L"Show/Hide HotKey :", L"Toggle hide/show desktop icons", L"deskhk"},
        {L"Caption Max Width :", L"Auto = -1", L"MaxTextW"},
    };
    EXPECT_EQ(FindSetting(settings, L"TOOLTIPS", -1), 0); // letter case aside
    EXPECT_EQ(FindSetting(settings, L"hover effect", -1), 1);
    EXPECT_EQ(FindSetting(settings, L"desktop icons", -1), 2); // in the hint
    EXPECT_EQ(FindSetting(settings, L"maxtextw", -1), 3);      // the key
    // "on tiles": 0, then 1, then round to 0 again.
    EXPECT_EQ(FindSetting(settings, L"on tiles", -1), 0);
    EXPECT_EQ(FindSetting(settings, L"on tiles", 0), 1);
    EXPECT_EQ(FindSetting(settings, L"on tiles", 1), 0);
    // "&" is no part of the caption; a blank query and a missing text find nothing.
    EXPECT_EQ(FindSetting(settings, L"show t", -1), 0);
    EXPECT_EQ(FindSetting(settings, L"  ", -1), -1);
    EXPECT_EQ(FindSetting(settings, L"wallpaper", -1), -1);
    EXPECT_EQ(FindSetting({}, L"x", -1), -1);
}
