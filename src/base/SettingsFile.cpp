#include "base/SettingsFile.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/Text.h"

#include <windows.h>

namespace base {

SettingsWriteError::SettingsWriteError(const std::wstring& path, unsigned long systemError)
    : std::runtime_error("cannot write " + EncodeUtf8(path) + " (error " + std::to_string(systemError) + ")"),
      systemError_(systemError) {}

SettingsFile::SettingsFile(std::wstring_view title) {
    lines_.push_back(L"# " + std::wstring(title));
    lines_.push_back(SettingsSecondComment);
    lines_.push_back(L"# DO NOT EDIT !");
}

void SettingsFile::Line(std::wstring_view text) {
    lines_.emplace_back(text);
}

void SettingsFile::Key(std::wstring_view key, std::wstring_view value) {
    lines_.push_back(std::wstring(key) + L" = " + std::wstring(value));
}

std::string SettingsFile::Bytes() const {
    std::wstring text;
    for (const std::wstring& line : lines_) {
        text += line;
        text += L"\r\n";
    }
    return EncodeUtf8(text);
}

void SettingsFile::Save(const std::wstring& path) const {
    const std::string bytes = Bytes();
    unsigned long error = WriteFileReplacing(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ForgetIniFile(path);
    if (error != 0)
        throw SettingsWriteError(path, error);
}

} // namespace base
