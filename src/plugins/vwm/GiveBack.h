// The windows the pager holds hidden, kept where a crash cannot lose them: a fixed table in plain
// static storage (no allocation, no locks), so that the give-back can run from an unhandled
// exception filter or while the process detaches the library. The table is also written to the
// settings as text, so that a pager loaded after the program ended without a give-back (killed)
// shows the windows that are still hidden.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace vwm {

struct HiddenWindow {
    HWND window = nullptr;
    DWORD thread = 0; // the thread that created it: a handle reused by another window is not ours
};

inline constexpr int kMaxHiddenWindows = 2048;

// The table. Every function runs on the program's main thread, except GiveBackAll, which may
// also run from an exception filter on any thread.
void NoteHidden(HWND window, DWORD thread);
void NoteShown(HWND window);
// Drops the entries for which stillHidden says false (windows shown by someone else meanwhile).
void PruneHidden(bool (*stillHidden)(HWND window, DWORD thread));
int HiddenCount();
std::vector<HiddenWindow> HiddenWindows();
void ForgetHidden();

// Shows again every window of the table that still exists and was made by the same thread, without
// waiting for its program (a hung program must not hold the give-back) and without activating it,
// then empties the table. Allocates nothing.
void GiveBackAll();

// The table as settings text: "HHHHHHHH:TTTTTTTT" per window (handle and thread in hexadecimal),
// separated by spaces; and back. Damaged entries are skipped.
std::wstring HiddenText(const std::vector<HiddenWindow>& windows);
std::vector<HiddenWindow> ParseHiddenText(std::wstring_view text);

// Shows the listed windows that still exist, belong to the thread named and are hidden.
void ShowStillHidden(const std::vector<HiddenWindow>& windows);

// The give-back runs from an unhandled exception filter placed in front of the one that was there
// (which is still asked afterwards) and from the library's process detach.
void InstallCrashGiveBack();
void RemoveCrashGiveBack();

} // namespace vwm
