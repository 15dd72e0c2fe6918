// tqplugini.dll: the plug-ins' settings, kept in MODULES.INI of the theme folder that the program
// publishes in TLXSCPATH, so that they travel with the theme. Without TLXSCPATH, or without the
// file, every value reads as empty; a write makes the file when the folder exists and is dropped
// otherwise. Nothing thrown here leaves the library.
#include "plugins/TilescapePlugin.h"

#include "base/FileBytes.h"
#include "base/SettingsFile.h"
#include "base/Text.h"
#include "plugins/ModulesIni.h"

#include <optional>
#include <string>

namespace {

constexpr uint64_t MaxFileBytes = 16u << 20;

// The settings file, or empty when TLXSCPATH is not set.
std::wstring ModulesIniPath() {
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableW(L"TLXSCPATH", buffer, DWORD(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer))
        return {};
    std::wstring folder(buffer, length);
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder + L"MODULES.INI";
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file's text; none when it exists but cannot be read.
std::optional<std::wstring> FileText(const std::wstring& path) {
    if (!FileExists(path))
        return std::wstring();
    auto bytes = base::ReadFileBytes(path, MaxFileBytes);
    if (!bytes)
        return std::nullopt;
    return base::DecodeFileText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool FolderExists(const std::wstring& file) {
    size_t slash = file.find_last_of(L"\\/");
    DWORD attributes = GetFileAttributesW(file.substr(0, slash).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

extern "C" {

const wchar_t* TSPLUGIN_CALL ReadIniTQPlug(const wchar_t* section, const wchar_t* key) {
    thread_local std::wstring value;
    try {
        value.clear();
        if (section && key) {
            std::wstring path = ModulesIniPath();
            std::optional<std::wstring> text;
            if (!path.empty() && (text = FileText(path)))
                value = plugins::ReadModulesValue(*text, section, key);
        }
    } catch (...) {
        value.clear();
    }
    return value.c_str();
}

void TSPLUGIN_CALL WriteIniTQPlug(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    try {
        if (!section || !key || base::Trim(section).empty() || base::Trim(key).empty())
            return;
        std::wstring path = ModulesIniPath();
        if (path.empty() || !FolderExists(path))
            return;
        std::optional<std::wstring> text = FileText(path);
        if (!text)
            return; // never replace a file that could not be read
        base::SettingsFile file(plugins::ModulesIniTitle);
        for (const std::wstring& line :
             plugins::LinesWithModulesValue(*text, section, key, value ? value : L""))
            file.Line(line);
        file.Save(path);
    } catch (...) {
        // A settings file that cannot be written keeps its old values.
    }
}

} // extern "C"
