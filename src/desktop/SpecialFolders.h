// The shell's special folders (Startup, Desktop, Programs...) as the registry lists them, with
// the registry errors the callers show or let end what they were doing.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace desktop {

// A registry key or value the program needs is missing. Message() is the text the user sees.
class RegistryError : public std::runtime_error {
  public:
    explicit RegistryError(std::wstring message);
    const std::wstring& Message() const { return message_; }

  private:
    std::wstring message_;
};

std::wstring SpecialFolderKeyMissingMessage(std::wstring_view path, std::wstring_view key);
std::wstring SpecialFolderItemMissingMessage(std::wstring_view name);

// The folder with a trailing backslash. "common" reads the all-users folder ("Common " + name)
// from the machine's hive. Throws RegistryError when the key or the value is missing or empty.
std::wstring GetSpecialFolder(std::wstring_view name, bool common);

} // namespace desktop
