// RAII owners for kernel objects: files, searches, registry keys, modules and other kernel handles.
// One owner per handle, released once. The window layer adds the window and GDI owners.
#pragma once

#include <windows.h>

#include <utility>

namespace base {

// Owns one handle of type H and releases it with Close when it goes out of scope.
template <typename H, typename Traits> class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : handle_(handle) {}
    // A copy would make two owners close the same handle, so ownership can only be moved.
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source is left holding the invalid value, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        // The source is emptied before reset runs, then the handle held here is closed and the new
        // one stored.
        return *this;
    }
    ~UniqueHandle() { reset(); }

    H get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }
    // Gives the handle up without closing it; the caller must close it or hand it to another
    // owner.
    H release() { return std::exchange(handle_, Traits::Invalid()); }
    // Called without an argument it just closes. Do not pass the handle already owned: it would be
    // closed and then kept as if it were still open.
    void reset(H handle = Traits::Invalid()) {
        if (Traits::IsValid(handle_))
            Traits::Close(handle_);
        handle_ = handle;
    }

  private:
    H handle_ = Traits::Invalid();
};

// For handles whose failure value is null. INVALID_HANDLE_VALUE would count as valid here, so
// CreateFileW results belong in UniqueFile.
template <typename H, auto CloseFunction> struct NullHandleTraits {
    static H Invalid() { return nullptr; }
    static bool IsValid(H h) { return h != nullptr; }
    static void Close(H h) { CloseFunction(h); }
};

struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    // CreateFileW fails with INVALID_HANDLE_VALUE; null is refused too, so a handle that was
    // merely zeroed is never closed.
    static bool IsValid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};

struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    // Search handles are released by FindClose, not CloseHandle, which is why they have traits of
    // their own.
    static void Close(HANDLE h) { FindClose(h); }
};

inline void ReleaseModule(HMODULE module) {
    FreeLibrary(module);
}
inline void ReleaseKey(HKEY key) {
    RegCloseKey(key);
}
inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}
inline void ReleaseHook(HHOOK hook) {
    UnhookWindowsHookEx(hook);
}
// Windows removes an event hook only from the thread that set it, so its owner must be destroyed
// or reset on that thread.
inline void ReleaseWinEventHook(HWINEVENTHOOK hook) {
    UnhookWinEvent(hook);
}

using UniqueFile = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueFind = UniqueHandle<HANDLE, FindHandleTraits>; // FindFirstFile searches
using UniqueKernelHandle = UniqueHandle<HANDLE, NullHandleTraits<HANDLE, CloseKernelHandle>>;
using UniqueModule = UniqueHandle<HMODULE, NullHandleTraits<HMODULE, ReleaseModule>>;
using UniqueKey = UniqueHandle<HKEY, NullHandleTraits<HKEY, ReleaseKey>>;
using UniqueHook = UniqueHandle<HHOOK, NullHandleTraits<HHOOK, ReleaseHook>>;
using UniqueWinEventHook = UniqueHandle<HWINEVENTHOOK, NullHandleTraits<HWINEVENTHOOK, ReleaseWinEventHook>>;

} // namespace base
