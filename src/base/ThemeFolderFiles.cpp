#include "base/ThemeFolderFiles.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Paths.h"

namespace base {

namespace {

// A copy made whole beside the target first.
bool CopyReplacing(const std::wstring& source, const std::wstring& target, uint64_t maxBytes) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(source, maxBytes);
    return bytes && WriteFileReplacing(target, *bytes) == 0;
}

} // namespace

bool CopyIntoThemeFolder(const std::wstring& file, const std::wstring& themeFolder) {
    if (file.empty() || themeFolder.empty())
        return false;
    const std::wstring target = themeFolder + L"\\" + FileNameOf(file);
    if (FileExists(target) || !FileExists(file))
        return false;
    // Textures, icons and sounds; a file larger than this is no part of a theme.
    constexpr uint64_t MaxThemeFileBytes = 256 * 1024 * 1024;
    return CopyReplacing(file, target, MaxThemeFileBytes);
}

bool CopyPerWidth(const std::wstring& themeFolder, const std::wstring& baseName, int screenWidth) {
    const std::wstring source = themeFolder + L"\\" + baseName + L".INI";
    const std::wstring target = themeFolder + L"\\" + baseName + L"." + std::to_wstring(screenWidth);
    // Settings files are small; anything larger is not one of ours.
    constexpr uint64_t MaxSettingsBytes = 64 * 1024 * 1024;
    const bool copied = CopyReplacing(source, target, MaxSettingsBytes);
    ForgetIniFile(target);
    return copied;
}

} // namespace base
