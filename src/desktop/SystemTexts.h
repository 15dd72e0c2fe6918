// Texts that describe the system for the menus and the configuration dialog: the Windows version,
// the screen mode and the time since the system started.
#pragma once

#include "desktop/SystemVersion.h"

#include <cstdint>
#include <string>

namespace desktop {

// "Windows XP Service Pack 2 (version 5.1 build 2600)" and the like.
std::wstring GetWindowsVersionText(const SystemVersion& version);
std::wstring GetWindowsVersionText();

// "1024*768 (16 bpp)".
std::wstring GetScreenInfoText(int width, int height, int bitsPerPixel);
std::wstring GetScreenInfoText();

// "1 days 02:03:04" with both flags, "1:02:03" with neither.
std::wstring FormatUptime(uint64_t milliseconds, bool withDaysWord, bool withSeconds);
std::wstring FormatUptime(bool withDaysWord, bool withSeconds);
// The time since the system started, in milliseconds.
uint64_t SystemUptimeMilliseconds();

} // namespace desktop
