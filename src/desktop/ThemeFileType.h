// The ".tlx" theme archive file type in the registry: registered at every start so that opening
// an archive installs it, removed on request together with the per-user overrides.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace desktop {

constexpr wchar_t kThemeFileExtension[] = L".tlx";
constexpr wchar_t kThemeFileTypeName[] = L"Tilescape.ThemeFile";
constexpr wchar_t kThemeFileDescription[] = L"Tilescape Theme File";
constexpr wchar_t kThemeFileVerb[] = L"install";
constexpr wchar_t kAdminRightsMessage[] = L"Sorry but you must have admin rights to run Tilescape.";

// The command line the shell runs for the verb: the quoted program, a blank, the quoted document.
std::wstring FileTypeCommand(std::wstring_view program);

// Writes the file type under the classes root. False only when the extension key itself cannot be
// created, which means the user lacks the rights the program needs: the caller then calls
// ShowAdminRightsRequired, skips saving and ends. Later keys that fail are ignored.
bool RegisterThemeFileType(std::wstring_view extension, std::wstring_view typeName,
                           std::wstring_view description, std::wstring_view verb, std::wstring_view program);
// The same under another root key (tests give it one they cannot write to).
bool RegisterFileTypeIn(HKEY classesRoot, std::wstring_view extension, std::wstring_view typeName,
                        std::wstring_view description, std::wstring_view verb, std::wstring_view program);

// Tells the user why the program is about to end.
void ShowAdminRightsRequired();

// Removes the extension and type keys, the program's "Applications" entry and the user's own
// choice for the extension.
void UnregisterThemeFileType(std::wstring_view extension, std::wstring_view typeName,
                             std::wstring_view program);

} // namespace desktop
