// The table of hidden windows and the give-back.
#include "plugins/vwm/GiveBack.h"

#include <cwchar>

namespace vwm {

namespace {

// Only the first g_count entries are live, and their order means nothing because removals move the
// last entry into the gap. The fixed array lets GiveBackAll run in the crash filter without
// allocating.
HiddenWindow g_hidden[kMaxHiddenWindows];
volatile LONG g_count = 0;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
bool g_filterInstalled = false;

// Windows can reuse a handle value after its window is destroyed, so the creating thread must
// match too before a window is shown.
bool MadeBy(HWND window, DWORD thread) {
    return IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == thread;
}

// The windows are shown before the earlier filter runs, since that filter may end the process. Its
// verdict is passed on unchanged; without one, the system's default handling continues.
LONG WINAPI GiveBackFilter(EXCEPTION_POINTERS* exception) {
    GiveBackAll();
    if (g_previousFilter)
        return g_previousFilter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// A window already in the table only gets its thread updated, so it never holds two entries. A new
// one is ignored once the table is full.
void NoteHidden(HWND window, DWORD thread) {
    for (LONG i = 0; i < g_count; ++i)
        if (g_hidden[i].window == window) {
            g_hidden[i].thread = thread;
            return;
        }
    if (g_count >= kMaxHiddenWindows)
        return;
    // The entry is filled before the count rises, so a give-back starting in between does not take
    // in an unfinished entry.
    g_hidden[g_count] = {window, thread};
    InterlockedIncrement(&g_count);
}

void NoteShown(HWND window) {
    for (LONG i = 0; i < g_count; ++i)
        if (g_hidden[i].window == window) {
            // The last entry fills the gap: removing A from A, B, C leaves C, B. For the last
            // entry itself this is a harmless self-copy.
            g_hidden[i] = g_hidden[g_count - 1];
            InterlockedDecrement(&g_count);
            return;
        }
}

void PruneHidden(bool (*stillHidden)(HWND window, DWORD thread)) {
    for (LONG i = 0; i < g_count;) {
        if (stillHidden(g_hidden[i].window, g_hidden[i].thread)) {
            ++i;
        } else {
            // The index stays put here, because the entry moved into this slot has not been tested
            // yet.
            g_hidden[i] = g_hidden[g_count - 1];
            InterlockedDecrement(&g_count);
        }
    }
}

int HiddenCount() {
    return g_count;
}

std::vector<HiddenWindow> HiddenWindows() {
    return std::vector<HiddenWindow>(g_hidden, g_hidden + g_count);
}

// Empties the table without showing any window.
void ForgetHidden() {
    InterlockedExchange(&g_count, 0);
}

void GiveBackAll() {
    // Taken at once, so that a give-back running twice (a filter, then the detach) shows once.
    const LONG count = InterlockedExchange(&g_count, 0);
    for (LONG i = 0; i < count; ++i) {
        const HiddenWindow& entry = g_hidden[i];
        // The asynchronous call does not wait for the window's own thread, which may be hung, and
        // SW_SHOWNA leaves activation alone.
        if (MadeBy(entry.window, entry.thread) && !IsWindowVisible(entry.window))
            ShowWindowAsync(entry.window, SW_SHOWNA);
    }
}

// Window 0x1A2B of thread 0x3C becomes "00001A2B:0000003C", with one space between items.
// ParseHiddenText reads this form back.
std::wstring HiddenText(const std::vector<HiddenWindow>& windows) {
    std::wstring text;
    for (const HiddenWindow& entry : windows) {
        wchar_t item[32]{};
        std::swprintf(item, 32, L"%08X:%08X",
                      static_cast<unsigned>(reinterpret_cast<UINT_PTR>(entry.window) & 0xFFFFFFFFu),
                      static_cast<unsigned>(entry.thread));
        if (!text.empty())
            text += L' ';
        text += item;
    }
    return text;
}

// A malformed item is skipped and the others are kept: "1a2b:3c 0:5 x" yields just window 0x1A2B
// with thread 0x3C.
std::vector<HiddenWindow> ParseHiddenText(std::wstring_view text) {
    std::vector<HiddenWindow> windows;
    auto hexValue = [](std::wstring_view digits, unsigned& value) {
        // Eight digits at most keep the value within 32 bits, so the multiplication below cannot
        // overflow.
        if (digits.empty() || digits.size() > 8)
            return false;
        value = 0;
        for (wchar_t c : digits) {
            unsigned digit = 0;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else if (c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else
                return false;
            value = value * 16 + digit;
        }
        return true;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view item = text.substr(start, end - start);
        // Moved on before the checks, so that skipping an item still advances. A doubled space
        // gives an empty item, which has no colon and is skipped.
        start = end + 1;
        const std::size_t colon = item.find(L':');
        unsigned window = 0, thread = 0;
        if (colon == std::wstring_view::npos || !hexValue(item.substr(0, colon), window) ||
            !hexValue(item.substr(colon + 1), thread) || window == 0 || thread == 0)
            continue;
        windows.push_back({reinterpret_cast<HWND>(static_cast<UINT_PTR>(window)), thread});
    }
    return windows;
}

// Works from the caller's list and leaves the table as it is, unlike GiveBackAll.
void ShowStillHidden(const std::vector<HiddenWindow>& windows) {
    for (const HiddenWindow& entry : windows)
        if (MadeBy(entry.window, entry.thread) && !IsWindowVisible(entry.window))
            ShowWindowAsync(entry.window, SW_SHOWNA);
}

void InstallCrashGiveBack() {
    // Installing twice would save our own filter as the previous one, and it would then call
    // itself without end.
    if (g_filterInstalled)
        return;
    g_previousFilter = SetUnhandledExceptionFilter(GiveBackFilter);
    g_filterInstalled = true;
}

void RemoveCrashGiveBack() {
    if (!g_filterInstalled)
        return;
    // Only when nobody placed a filter of their own in front of ours since; otherwise ours stays
    // in their chain and, with the table empty, shows nothing.
    LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(g_previousFilter);
    if (current == GiveBackFilter) {
        g_filterInstalled = false;
        return;
    }
    // The flag stays set on this path, so a later install does not add our filter to the chain
    // again.
    SetUnhandledExceptionFilter(current);
    // Their filter calls ours: the library's code must stay where it is after it is freed.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&GiveBackFilter), &self);
}

} // namespace vwm
