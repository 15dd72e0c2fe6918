#include "desktop/Sound.h"

#include "base/Paths.h"

#include <windows.h>
#include <mmsystem.h>

#include <string>

namespace desktop {

namespace {

using PlaySoundFunction = BOOL(WINAPI*)(LPCWSTR sound, HMODULE module, DWORD flags);

} // namespace

bool PlaySoundFileWith(const wchar_t* library, std::wstring_view path) {
    if (!base::FileExists(path))
        return false;
    // The library stays loaded: the sound goes on playing on winmm's own thread after the call
    // returns, and unloading winmm under it would pull the code from beneath that thread.
    // Loaded once: a load per sound would only pile up references to the same library.
    HMODULE module = GetModuleHandleW(library);
    if (!module)
        module = LoadLibraryW(library);
    if (!module)
        return false;
    auto play =
        reinterpret_cast<PlaySoundFunction>(reinterpret_cast<void*>(GetProcAddress(module, "PlaySoundW")));
    if (!play)
        return false;
    std::wstring file(path);
    return play(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

bool PlaySoundFile(std::wstring_view path) {
    return PlaySoundFileWith(L"winmm.dll", path);
}

} // namespace desktop
