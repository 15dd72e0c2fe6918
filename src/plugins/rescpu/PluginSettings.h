// The monitor's way to the plug-in settings library tqplugini.dll, which lies in the program
// folder above the plug-ins folder. Without the library nothing is read and nothing written.
#pragma once

#include "base/Handles.h"
#include "plugins/TilescapePlugin.h"

#include <string>

namespace rescpu {

class PluginSettings {
  public:
    // Binds the library beside the program that holds `pluginModule`'s folder, else by name.
    explicit PluginSettings(HMODULE pluginModule);
    bool Available() const { return read_ && write_; }
    std::wstring Read(const wchar_t* section, const wchar_t* key) const;
    void Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;

  private:
    base::UniqueModule library_;
    TsReadIniTQPlugProc read_ = nullptr;
    TsWriteIniTQPlugProc write_ = nullptr;
};

} // namespace rescpu
