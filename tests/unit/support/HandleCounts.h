// Counts of this process's GDI and USER objects, for tests that show nothing leaks. Where the
// system answers GetGuiResources (Windows) that answer is used; Wine answers 0, so there the
// objects are counted in the process's own tables.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>

namespace testing_support {

// GetGuiResources answers 0 under Wine: there the GDI objects are counted in the process's GDI
// handle table (PEB GdiSharedHandleTable, 24-byte entries whose type byte is 0 when free).
inline unsigned GdiObjects() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return count;
    struct Entry {
        std::uint64_t object;
        std::uint32_t owner;
        std::uint16_t unique;
        std::uint8_t type;
        std::uint8_t flags;
        std::uint64_t user;
    };
    static_assert(sizeof(Entry) == 24);
    using Query = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION process{};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process, nullptr) != 0)
        return 0;
    auto* peb = reinterpret_cast<const std::uint8_t*>(process.PebBaseAddress);
    auto* table = *reinterpret_cast<const Entry* const*>(peb + 0xF8);
    unsigned count = 0;
    for (unsigned index = 0; table && index < 0x10000; ++index)
        count += table[index].type != 0;
    return count;
}

namespace detail {
inline BOOL CALLBACK CountOwnWindow(HWND window, LPARAM counter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        ++*reinterpret_cast<unsigned*>(counter);
        EnumChildWindows(window, CountOwnWindow, counter);
    }
    return TRUE;
}
} // namespace detail

// Under Wine: this process's windows (top-level, children, message-only) and menus (found by
// trying every user handle index, which answers without generation bits).
inline unsigned UserObjects() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS))
        return count;
    unsigned count = 0;
    EnumWindows(detail::CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
        detail::CountOwnWindow(window, reinterpret_cast<LPARAM>(&count));
    for (std::uintptr_t index = 0; index < 0x8000; ++index)
        count += IsMenu(reinterpret_cast<HMENU>(0x20 + index * 2)) ? 1 : 0;
    return count;
}

} // namespace testing_support
