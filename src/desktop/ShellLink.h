// Shell shortcuts, and the one the program keeps in the user's Startup folder to run at log-on.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

bool CreateShellLink(std::wstring_view target, std::wstring_view link, std::wstring_view description);

// "Tilescape.lnk" in the user's Startup folder; throws RegistryError when the folder is unknown.
std::wstring AutoRunLinkPath();

// Creates the start-up shortcut to the program when the setting is on and it is missing, deletes it
// when the setting is off. Errors are swallowed: the result only says whether the shortcut's
// presence now matches the setting.
bool SetAutoRun(bool runAtStartup, std::wstring_view programPath);

} // namespace desktop
