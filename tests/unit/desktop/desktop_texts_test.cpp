// The system description texts and the version flags.
#include "desktop/SystemTexts.h"
#include "desktop/SystemVersion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>

using namespace desktop;

// Turns version numbers, uptimes and screen sizes into text and checks the wording. Each text
// function is called in two ways: with given values, where the whole result is compared, and
// without them, where it asks the running system and only the shape of the answer can be checked.
// The version flags are read with a chosen version in force for the length of a block, and then
// with the real one after InitSystemVersion.
TEST(GetWindowsVersionText, NamesEverySystemAndItsServicePack) {
    // The numbers are platform, major, minor and build, followed by the service pack text. Only
    // the low 16 bits of the build are printed: 0x040A08AE gives 0x08AE, which is 2222, and
    // 0x12345 gives 0x2345, which is 9029.
    struct Case {
        SystemVersion version;
        const wchar_t* text;
    } cases[] = {
        {{0, 1, 0, 0, L""}, L"Windows Win32S (version 1.0 build 0)"},
        {{1, 4, 0, 950, L""}, L"Windows 95 (version 4.0 build 950)"},
        {{1, 4, 10, 0x040A08AE, L" A "}, L"Windows 98SE  A  (version 4.10 build 2222)"},
        {{1, 4, 10, 0x040A07CE, L" "}, L"Windows 98 (version 4.10 build 1998)"},
        {{1, 4, 10, 1998, L"A"},
         L"Windows 98 A (version 4.10 build 1998)"}, // "A" must be the second character
        {{1, 4, 90, 3000, L""}, L"Windows Millenium (version 4.90 build 3000)"},
        {{1, 5, 0, 1, L""}, L"Unknown (version 5.0 build 1)"},
        {{2, 3, 51, 1057, L""}, L"Windows NT (version 3.51 build 1057)"},
        {{2, 4, 0, 1381, L"Service Pack 6"}, L"Windows NT Service Pack 6 (version 4.0 build 1381)"},
        {{2, 5, 0, 2195, L"Service Pack 4"}, L"Windows 2000 Service Pack 4 (version 5.0 build 2195)"},
        {{2, 5, 1, 2600, L"Service Pack 2"}, L"Windows XP Service Pack 2 (version 5.1 build 2600)"},
        {{2, 5, 2, 3790, L""}, L"Unknown (version 5.2 build 3790)"},
        {{2, 10, 0, 0x12345, L""}, L"Unknown (version 10.0 build 9029)"},
        {{3, 5, 1, 0, L""}, L"Unknown (version 5.1 build 0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWindowsVersionText(c.version), c.text) << c.text;
}

TEST(GetWindowsVersionText, DescribesTheRunningSystem) {
    std::wstring text = GetWindowsVersionText();
    // Only the closing part is fixed, since the name in front depends on the system.
    EXPECT_TRUE(std::regex_search(text, std::wregex(LR"( \(version \d+\.\d+ build \d+\)$)"))) << text;
}

TEST(FormatUptime, DaysClockAndSecondsByFlags) {
    // 93784 seconds and 999 milliseconds: the fraction must be dropped, not rounded up to a fifth
    // second.
    constexpr uint64_t oneDay2h3m4s = ((24 + 2) * 3600 + 3 * 60 + 4) * 1000ull + 999;
    EXPECT_EQ(FormatUptime(oneDay2h3m4s, true, true), L"1 days 02:03:04");
    // The first flag writes the word "days" instead of a colon, the second adds the seconds. This
    // reads 1 day, 2 hours and 3 minutes, not hours, minutes and seconds.
    EXPECT_EQ(FormatUptime(oneDay2h3m4s, false, false), L"1:02:03");
    EXPECT_EQ(FormatUptime(oneDay2h3m4s, true, false), L"1 days 02:03");
    EXPECT_EQ(FormatUptime(oneDay2h3m4s, false, true), L"1:02:03:04");
    EXPECT_EQ(FormatUptime(0, true, true), L"0 days 00:00:00");
    // One millisecond short of a full day: the day count must still be 0.
    EXPECT_EQ(FormatUptime(86399999, false, true), L"0:23:59:59");
    // Past the 49.7 days where a 32-bit tick count wraps.
    EXPECT_EQ(FormatUptime(60ull * 86400000 + 10 * 3600000, true, false), L"60 days 10:00");
}

TEST(FormatUptime, ReadsTheSystemClock) {
    std::wstring text = FormatUptime(true, true);
    EXPECT_TRUE(std::regex_match(text, std::wregex(LR"(\d+ days \d\d:\d\d:\d\d)"))) << text;
}

TEST(GetScreenInfoText, ResolutionAndDepth) {
    EXPECT_EQ(GetScreenInfoText(1024, 768, 16), L"1024*768 (16 bpp)");
    std::wstring screen = GetScreenInfoText();
    // The size is known from the system metrics, but the depth is not, so below it only has to be
    // one of the usual values.
    std::wstring expected = std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"*" +
                            std::to_wstring(GetSystemMetrics(SM_CYSCREEN)) + L" (";
    EXPECT_EQ(screen.substr(0, expected.size()), expected);
    EXPECT_TRUE(std::regex_search(screen, std::wregex(LR"(\((8|16|24|32) bpp\)$)"))) << screen;
}

TEST(SystemVersion, FlagsFollowTheVersionInForce) {
    {
        // Each version has a block of its own, so that it is out of force before the next one is
        // set.
        ScopedSystemVersion xp({2, 5, 1, 2600, L""});
        EXPECT_TRUE(IsWindowsNT());
        EXPECT_TRUE(IsWindowsXP());
    }
    {
        ScopedSystemVersion me({1, 4, 90, 3000, L""});
        EXPECT_FALSE(IsWindowsNT());
        EXPECT_FALSE(IsWindowsXP());
    }
    {
        ScopedSystemVersion win2000({2, 5, 0, 2195, L""});
        EXPECT_TRUE(IsWindowsNT());
        EXPECT_FALSE(IsWindowsXP());
    }
    InitSystemVersion();
    EXPECT_TRUE(IsWindowsNT()); // Wine reports the NT family
}
