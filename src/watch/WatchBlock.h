// What the taskbar's watchdog (TLXWATCH.EXE) and the program share: one named block of shared
// memory per program process, "Local\TilescapeWatch-<process id>", in which the program keeps what
// it took from the Windows taskbar and which windows it parked away, so that the watchdog can give
// everything back when the program is killed. Plain data with a fixed layout; window handles travel
// as 32-bit values (they keep to 32 significant bits on 64-bit Windows as well).
#pragma once

#include <cstdint>
#include <cwchar>

namespace watch {

inline constexpr wchar_t ProgramFile[] = L"TLXWATCH.EXE";
// The class of the watchdog's window, which holds the notification area while it is taken.
inline constexpr wchar_t HostWindowClass[] = L"TTrayHostForm";
// Posted by the host window to the program's tray window for the mouse on the notification area:
// wParam is the mouse message (low word) and its key state (high word), lParam the cursor on the
// screen (x in the low word, y in the high word, signed).
inline constexpr wchar_t HostMouseMessageName[] = L"TilescapeTrayHostMouse";

inline constexpr std::uint32_t BlockVersion = 1;
inline constexpr std::uint32_t MaxParked = 1024;

struct ParkedWindow {
    std::uint32_t window;
    std::int32_t left, top; // where it was put
    std::int32_t dx, dy;    // how far it was moved
};

struct Block {
    std::uint32_t version; // BlockVersion, sizeof(Block) below it: a block of another build is left alone
    std::uint32_t size;
    std::uint32_t programId;       // the process the block belongs to
    volatile std::int32_t watched; // the program wants a watchdog: something is, or is about to be, taken
    volatile std::int32_t goodbye; // the program gave everything back and ends the watchdog
    std::uint32_t trayForm;        // the program's tray window, to which the host's mouse goes
    std::uint32_t hostWindow;    // the watchdog's window for the notification area (written by the watchdog)
    volatile std::int32_t taken; // the notification area is taken: set last when taking, cleared first
    std::uint32_t shellTray;
    std::uint32_t tray;
    std::uint32_t clock;               // 0 when the clock stayed in the notification area
    std::int32_t clockX, clockY;       // the clock's place in the notification area
    std::int32_t hiddenAtStart;        // the Windows taskbar was hidden before the program started
    volatile std::int32_t parkedCount; // an entry is written before the count grows
    ParkedWindow parked[MaxParked];
};

// "Local\TilescapeWatch-<id>"; `name` holds at least 48 characters.
inline void BlockName(std::uint32_t programId, wchar_t* name, std::size_t capacity) {
    std::swprintf(name, capacity, L"Local\\TilescapeWatch-%lu", static_cast<unsigned long>(programId));
}
// The event that the program sets once the goodbye is in the block.
inline void GoodbyeEventName(std::uint32_t programId, wchar_t* name, std::size_t capacity) {
    std::swprintf(name, capacity, L"Local\\TilescapeWatchGoodbye-%lu", static_cast<unsigned long>(programId));
}

} // namespace watch
