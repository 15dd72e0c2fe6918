// One program per session: finding the running Tilescape and handing it the first command-line
// argument (a theme archive) with WM_COPYDATA, and the receiving side's rules for that text.
#pragma once

#include "base/Messages.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace app {

// The top-level window of class TTILESCAPE and caption TILESCAPE other than `own` (the last one
// enumerated when several match); null when there is none.
HWND FindRunningInstance(HWND own = nullptr);

// Sends the argument as a zero-terminated text (UTF-8, so plain ASCII paths are the same bytes
// any sender would use) to the running instance's main window, dwData 0, even while a message
// box of that instance is open (the box would drop it). The send waits while the running
// instance installs the theme, but gives up when that instance is hung or takes longer than
// timeoutMs. True when the message was delivered.
bool SendHandOver(HWND runningMain, std::wstring_view argument, unsigned timeoutMs);

// The text of a received copy-data block: bytes up to the first zero (or the block's end),
// read as UTF-8 when valid, otherwise in the system code page.
std::wstring ReadHandOverText(const COPYDATASTRUCT& data);

// True for a non-empty text whose extension, lower-cased, is ".tlx".
bool IsThemeArchiveText(std::wstring_view text);

// The name a received archive is installed under: a file name holding "[" (as a browser's cache
// names a download, "Theme[1].tlx") is cut before the first "[" and gets ".zip"; others are kept.
std::wstring InstallNameFor(std::wstring_view path);

} // namespace app
