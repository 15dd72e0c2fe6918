// Binding tqplugini.dll at run time: a plug-in is loaded from its own folder, where the loader
// would not look for the library, and a missing library must not keep the monitor from loading.
#include "plugins/rescpu/PluginSettings.h"

#include "base/Paths.h"

namespace rescpu {

namespace {

std::wstring ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

template <typename Procedure> Procedure Export(HMODULE module, const char* name) {
    return reinterpret_cast<Procedure>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

PluginSettings::PluginSettings(HMODULE pluginModule) {
    const std::wstring programFolder = base::FolderOf(base::FolderOf(ModulePath(pluginModule)));
    if (!programFolder.empty())
        library_.reset(LoadLibraryExW((programFolder + L"\\tqplugini.dll").c_str(), nullptr,
                                      LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library_)
        library_.reset(LoadLibraryW(L"tqplugini.dll"));
    if (!library_)
        return;
    read_ = Export<TsReadIniTQPlugProc>(library_.get(), "ReadIniTQPlug");
    write_ = Export<TsWriteIniTQPlugProc>(library_.get(), "WriteIniTQPlug");
}

std::wstring PluginSettings::Read(const wchar_t* section, const wchar_t* key) const {
    if (!Available())
        return {};
    const wchar_t* value = read_(section, key);
    return value ? std::wstring(value) : std::wstring();
}

void PluginSettings::Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const {
    if (Available())
        write_(section, key, value.c_str());
}

} // namespace rescpu
