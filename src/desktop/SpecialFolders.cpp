/*
 * Looks up a folder path in the registry and returns it ready for a file name to be appended.
 * GetSpecialFolder picks the hive, key and value name from its arguments. ReadTextValue reduces
 * its failures to an empty string, which GetSpecialFolder turns into a RegistryError, so a caller
 * gets either a non-empty path or an exception.
 */
#include "desktop/SpecialFolders.h"

#include "base/Text.h"
#include "ui/Handles.h"

#include <windows.h>

namespace desktop {

namespace {

constexpr wchar_t kExplorerPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr wchar_t kShellFolders[] = L"Shell Folders";
constexpr wchar_t kVersionPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kProfileReconciliation[] = L"ProfileReconciliation";

std::wstring ReadTextValue(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // size counts bytes, and the stored text may lack its terminator, so one spare character is
    // added: 10 bytes give 10 / 2 + 1 = 6 characters. A value that has outgrown this buffer by the
    // second query fails there and is treated as missing.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    // Drops the terminator and whatever follows it, so that back() in GetSpecialFolder sees the
    // last real character.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

} // namespace

// The base class is initialised first, so message is encoded before it is moved from.
RegistryError::RegistryError(std::wstring message)
    : std::runtime_error(base::EncodeUtf8(message)), message_(std::move(message)) {}

std::wstring SpecialFolderKeyMissingMessage(std::wstring_view path, std::wstring_view key) {
    return L"Special Folder key \"HKEY_CURRENT_USER\\" + std::wstring(path) + L"\\" + std::wstring(key) +
           L"\" not found";
}

std::wstring SpecialFolderItemMissingMessage(std::wstring_view name) {
    return L"\"" + std::wstring(name) + L"\" item not found in registry";
}

std::wstring GetSpecialFolder(std::wstring_view name, bool common) {
    HKEY hive = common ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    std::wstring valueName = common ? L"Common " + std::wstring(name) : std::wstring(name);
    bool profile = base::EqualsIgnoreCase(name, L"ProfileDirectory");
    const wchar_t* path = profile ? kVersionPath : kExplorerPath;
    const wchar_t* subkey = profile ? kProfileReconciliation : kShellFolders;

    HKEY raw = nullptr;
    std::wstring fullPath = std::wstring(path) + L"\\" + subkey;
    if (RegOpenKeyExW(hive, fullPath.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        throw RegistryError(SpecialFolderKeyMissingMessage(path, subkey));
    base::UniqueKey key(raw);
    std::wstring folder = ReadTextValue(key.get(), valueName);
    key.reset();
    if (folder.empty())
        throw RegistryError(SpecialFolderItemMissingMessage(valueName));
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

} // namespace desktop
