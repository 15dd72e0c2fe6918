// A drop of files as the shell hands it to a window with WM_DROPFILES.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace testing_support {

// The HDROP the receiving window frees with DragFinish.
inline HDROP MakeDrop(const std::vector<std::wstring>& files) {
    std::size_t characters = 1;
    for (const std::wstring& file : files)
        characters += file.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& file : files) {
        file.copy(names, file.size());
        names += file.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

} // namespace testing_support
