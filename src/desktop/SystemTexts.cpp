/*
 * Builds the texts that describe the Windows version, the screen and the time since start-up. Each
 * comes as a formatter that works only on the values passed in, and as an overload that reads
 * those values from the system and hands them on. The wording therefore does not depend on the
 * machine it runs on.
 */
#include "desktop/SystemTexts.h"

#include "ui/Handles.h"

#include <windows.h>

namespace desktop {

namespace {

std::wstring SystemName(const SystemVersion& version) {
    unsigned long major = version.major, minor = version.minor;
    switch (version.platformId) {
    case 0:
        return L"Win32S";
    case 1:
        if (major == 4 && minor == 0)
            return L"95";
        // The size test guards the index, since the letter is looked for in second position, as in
        // " A ".
        if (major == 4 && minor == 10)
            return version.servicePack.size() >= 2 && version.servicePack[1] == L'A' ? L"98SE" : L"98";
        if (major == 4 && minor == 90)
            return L"Millenium";
        break;
    case 2:
        if (major <= 4)
            return L"NT";
        if (major == 5 && minor == 0)
            return L"2000";
        if (major == 5 && minor == 1)
            return L"XP";
        break;
    }
    // An empty name is printed as "Unknown" by the caller. Version 6.1 on platform 2 ends up here,
    // as it passes none of the three tests above.
    return {};
}

std::wstring TwoDigits(uint64_t value) {
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

} // namespace

std::wstring GetWindowsVersionText(const SystemVersion& version) {
    std::wstring name = SystemName(version);
    std::wstring text = name.empty() ? L"Unknown" : L"Windows " + name;
    if (!version.servicePack.empty() && version.servicePack != L" ")
        text += L" " + version.servicePack;
    // Windows 9x keeps the major and minor version in the high word of the build number, so only
    // the low word is printed: 0x040A08AE gives 2222.
    text += L" (version " + std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) +
            L" build " + std::to_wstring(version.build % 65536) + L")";
    return text;
}

std::wstring GetWindowsVersionText() {
    return GetWindowsVersionText(ReadSystemVersion());
}

std::wstring GetScreenInfoText(int width, int height, int bitsPerPixel) {
    return std::to_wstring(width) + L"*" + std::to_wstring(height) + L" (" + std::to_wstring(bitsPerPixel) +
           L" bpp)";
}

std::wstring GetScreenInfoText() {
    // A null window stands for the whole screen.
    ui::WindowDc screen(nullptr);
    if (!screen)
        return {};
    return GetScreenInfoText(GetDeviceCaps(screen.get(), HORZRES), GetDeviceCaps(screen.get(), VERTRES),
                             GetDeviceCaps(screen.get(), BITSPIXEL));
}

std::wstring FormatUptime(uint64_t milliseconds, bool withDaysWord, bool withSeconds) {
    // 93784000 ms is 1 day with 7384000 left, which is 2 hours, 3 minutes and 4 seconds: "1 days
    // 02:03:04" with the word, "1:02:03:04" without. Fractions of a second are dropped.
    uint64_t days = milliseconds / 86400000;
    uint64_t rest = milliseconds % 86400000;
    uint64_t hours = rest / 3600000;
    uint64_t minutes = rest % 3600000 / 60000;
    uint64_t seconds = rest % 3600000 % 60000 / 1000;
    std::wstring clock = TwoDigits(hours) + L":" + TwoDigits(minutes);
    if (withSeconds)
        clock += L":" + TwoDigits(seconds);
    return std::to_wstring(days) + (withDaysWord ? L" days " : L":") + clock;
}

std::wstring FormatUptime(bool withDaysWord, bool withSeconds) {
    return FormatUptime(SystemUptimeMilliseconds(), withDaysWord, withSeconds);
}

uint64_t SystemUptimeMilliseconds() {
    // The 32-bit tick count wraps after 49.7 days; the 64-bit one exists from Vista on only, so it is
    // looked up rather than linked.
    using TickCount64 = ULONGLONG(WINAPI*)();
    static const auto tickCount64 = reinterpret_cast<TickCount64>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
    // Where the lookup found nothing, the 32-bit count is used and the uptime starts again from
    // zero at each wrap.
    return tickCount64 ? tickCount64() : GetTickCount();
}

} // namespace desktop
