#include "shell/SettingsFile.h"

#include "shell/IniFile.h"
#include "shell/Text.h"
#include "ui/Handles.h"

#include <windows.h>

namespace shell {

SettingsWriteError::SettingsWriteError(const std::wstring& path, unsigned long systemError)
    : std::runtime_error("cannot write " + EncodeUtf8(path) + " (error " + std::to_string(systemError) + ")"),
      systemError_(systemError) {}

SettingsFile::SettingsFile(std::wstring_view title) {
    lines_.push_back(L"# " + std::wstring(title));
    lines_.push_back(SettingsSecondComment);
    lines_.push_back(L"# DO NOT EDIT !");
}

void SettingsFile::Line(std::wstring_view text) { lines_.emplace_back(text); }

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
    const std::wstring temporary = path + L".~new";
    {
        ui::UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw SettingsWriteError(path, GetLastError());
        DWORD written = 0;
        bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(file.get());
        if (!ok) {
            DWORD error = GetLastError();
            file.reset();
            DeleteFileW(temporary.c_str());
            throw SettingsWriteError(path, error ? error : ERROR_WRITE_FAULT);
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        throw SettingsWriteError(path, error);
    }
    ForgetIniFile(path);
}

} // namespace shell
