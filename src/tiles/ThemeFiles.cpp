/*
 * Puts files into a theme folder: a picture under its own name, never over an existing file, and a
 * per-width copy of a settings file, which does replace the previous one.
 */
#include "tiles/ThemeFiles.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Paths.h"

#include <windows.h>

namespace tiles {

bool CopyIntoThemeFolder(const std::wstring& file, const std::wstring& themeFolder) {
    if (file.empty() || themeFolder.empty())
        return false;
    const std::wstring target = themeFolder + L"\\" + base::FileNameOf(file);
    if (base::FileExists(target) || !base::FileExists(file))
        return false;
    // TRUE makes the copy fail if the target has appeared since the check above, so it still isn't
    // overwritten.
    return CopyFileW(file.c_str(), target.c_str(), TRUE) != 0;
}

bool CopyPerWidth(const std::wstring& themeFolder, const std::wstring& baseName, int screenWidth) {
    const std::wstring source = themeFolder + L"\\" + baseName + L".INI";
    // The width takes the place of the extension: TQDEF at 1920 gives TQDEF.1920.
    const std::wstring target = themeFolder + L"\\" + baseName + L"." + std::to_wstring(screenWidth);
    // Settings files are small; anything larger is not one of ours.
    constexpr uint64_t MaxSettingsBytes = 64 * 1024 * 1024;
    const std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(source, MaxSettingsBytes);
    if (!bytes)
        return false;
    const bool copied = base::WriteFileReplacing(target, *bytes) == 0;
    base::ForgetIniFile(target);
    return copied;
}

} // namespace tiles
