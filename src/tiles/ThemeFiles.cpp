#include "tiles/ThemeFiles.h"

#include "base/Paths.h"

#include <windows.h>

namespace tiles {

bool CopyIntoThemeFolder(const std::wstring& file, const std::wstring& themeFolder) {
    if (file.empty() || themeFolder.empty())
        return false;
    const std::wstring target = themeFolder + L"\\" + base::FileNameOf(file);
    if (base::FileExists(target) || !base::FileExists(file))
        return false;
    return CopyFileW(file.c_str(), target.c_str(), TRUE) != 0;
}

bool CopyPerWidth(const std::wstring& themeFolder, const std::wstring& baseName, int screenWidth) {
    const std::wstring source = themeFolder + L"\\" + baseName + L".INI";
    const std::wstring target = themeFolder + L"\\" + baseName + L"." + std::to_wstring(screenWidth);
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0;
}

} // namespace tiles
