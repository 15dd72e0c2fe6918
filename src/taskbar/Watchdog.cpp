// Starting and ending the taskbar's watchdog, and the block it reads.
#include "taskbar/Watchdog.h"

#include "base/Handles.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "watch/WatchBlock.h"

#include <string>

namespace taskbar {

namespace {

HANDLE mapping = nullptr;
// Set last in OpenWatchBlock, once the view and the event both exist. A non-null block therefore
// means that goodbyeEvent can be used too, and the functions below test only this.
watch::Block* block = nullptr;
HANDLE goodbyeEvent = nullptr;
base::UniqueKernelHandle watchdog; // the running watchdog's process

// Window handles have 32 significant bits even in a 64-bit process, so nothing is lost and the
// block has the same layout for either kind. Null becomes 0.
std::uint32_t ToValue(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

bool WatchdogRunning() {
    // A wait of zero only asks: a time-out means that the process has not ended. Without a handle
    // the answer is no.
    return watchdog && WaitForSingleObject(watchdog.get(), 0) == WAIT_TIMEOUT;
}

bool LaunchWatchdog() {
    // TLXWATCH.EXE in the program's folder, named in full: no search path is involved.
    const std::wstring folder = base::ProgramFolder();
    const std::wstring path = folder + watch::ProgramFile;
    watchdog.reset();
    // What an earlier run left is cleared before the new process starts. The event is manual-reset
    // and stays set after StopWatchdog, and an old hostWindow would be taken for the new process's
    // window.
    block->goodbye = 0;
    block->hostWindow = 0;
    ResetEvent(goodbyeEvent);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->watched), 1);
    // The path is quoted because the folder may contain spaces. The process id is the one from
    // which the names of the block and the event are made. CreateProcessW may write into this
    // buffer, so it must be a modifiable string.
    std::wstring commandLine = L"\"" + path + L"\" " + std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.c_str(), &startup, &info)) {
        base::Log(L"The taskbar's watchdog " + path + L" could not be started (error " +
                  std::to_wstring(GetLastError()) + L")");
        return false;
    }
    // Only the process handle is needed later, to see whether the watchdog still runs and to wait
    // for its end.
    CloseHandle(info.hThread);
    watchdog.reset(info.hProcess);
    return true;
}

} // namespace

void OpenWatchBlock() {
    if (block)
        return;
    wchar_t name[64];
    watch::BlockName(GetCurrentProcessId(), name, 64);
    // Backed by the paging file rather than a file on disk.
    mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(watch::Block), name);
    if (!mapping)
        return;
    auto* view =
        static_cast<watch::Block*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(watch::Block)));
    // The name buffer is used again, which is possible because the mapping has already been made
    // with the first name.
    watch::GoodbyeEventName(GetCurrentProcessId(), name, 64);
    goodbyeEvent = CreateEventW(nullptr, TRUE, FALSE, name);
    if (!view || !goodbyeEvent) {
        base::Log(L"The taskbar's watchdog block could not be made");
        if (view)
            UnmapViewOfFile(view);
        return;
    }
    *view = watch::Block{};
    view->version = watch::BlockVersion;
    view->size = sizeof(watch::Block);
    view->programId = GetCurrentProcessId();
    block = view;
}

HWND StartWatchdog(HWND trayForm, bool wantHost) {
    OpenWatchBlock();
    if (!block)
        return nullptr;
    // Noted on every call, even when the watchdog already runs; a null window leaves the earlier
    // one in place.
    if (trayForm)
        block->trayForm = ToValue(trayForm);
    // A watchdog that has ended is started again here. Null is also the result when no host is
    // wanted, so by itself it does not mean failure.
    if (!WatchdogRunning() && !LaunchWatchdog())
        return nullptr;
    if (!wantHost)
        return nullptr;
    // The watchdog waits for input once its window is made and noted in the block.
    if (!block->hostWindow)
        WaitForInputIdle(watchdog.get(), 10000);
    // Read again after the wait, which may have run out after ten seconds with the field still 0.
    // IsWindow rejects a handle whose window is gone.
    const HWND host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(block->hostWindow));
    if (!host || !IsWindow(host)) {
        base::Log(L"The taskbar's watchdog gave no window for the notification area");
        return nullptr;
    }
    return host;
}

void StopWatchdog() {
    if (!block)
        return;
    // The event is set last, so whoever wakes on it finds both flags already changed. The block
    // stays mapped for a later StartWatchdog.
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->watched), 0);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->goodbye), 1);
    SetEvent(goodbyeEvent);
    if (watchdog) {
        // It only puts back what may still be in its window and ends; it never waits for us.
        WaitForSingleObject(watchdog.get(), 5000);
        watchdog.reset();
    }
}

void WatchTaken(HWND shellTray, HWND tray, HWND clock, POINT clockPlace, bool hiddenAtStart) noexcept {
    if (!block)
        return;
    // The details are stored before taken is set: the interlocked write is a full barrier, so a
    // reader that sees 1 does not find half-filled fields.
    block->shellTray = ToValue(shellTray);
    block->tray = ToValue(tray);
    block->clock = ToValue(clock);
    block->clockX = clockPlace.x;
    block->clockY = clockPlace.y;
    block->hiddenAtStart = hiddenAtStart ? 1 : 0;
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->taken), 1);
}

void WatchGivenBack() noexcept {
    if (block)
        InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->taken), 0);
}

void WatchParked(std::size_t index, HWND window, LONG left, LONG top, int dx, int dy) noexcept {
    if (!block || index >= watch::MaxParked)
        return;
    // Fills the slot but leaves the count alone. Fill slot 2 first, then set the count to 3, so
    // that the count never covers an unwritten slot.
    block->parked[index] = watch::ParkedWindow{ToValue(window), left, top, dx, dy};
}

void WatchParkedCount(std::size_t count) noexcept {
    // A count above the array's size is ignored and the previous one stays.
    if (block && count <= watch::MaxParked)
        InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->parkedCount), static_cast<LONG>(count));
}

} // namespace taskbar
