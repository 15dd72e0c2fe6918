/*
 * Ties a file extension to a program in the registry and undoes that again. Registration leads
 * from the extension key, whose default value names the type key, to the type's description, icon
 * and verb command. Removal deletes whole trees under the classes root and the user's own Explorer
 * entry. Both end by telling the shell that associations changed, after the last key is written or
 * deleted.
 */
#include "desktop/ThemeFileType.h"

#include "desktop/MessageBoxes.h"
#include "base/Paths.h"
#include "ui/Handles.h"

#include <shlobj.h>

namespace desktop {

namespace {

constexpr wchar_t kFileExtsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

// Opens the key or creates it with its missing parents; on failure the result is an empty handle,
// which callers test before use.
base::UniqueKey CreateKey(HKEY root, const std::wstring& path) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return base::UniqueKey();
    return base::UniqueKey(raw);
}

void SetDefault(HKEY key, const std::wstring& text) {
    // REG_SZ data is counted in bytes with its terminating zero: ".tlx" is 4 characters, so (4 +
    // 1) * 2 = 10 bytes.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SetDefaultOf(HKEY root, const std::wstring& path, const std::wstring& text) {
    base::UniqueKey key = CreateKey(root, path);
    if (key)
        SetDefault(key.get(), text);
}

// An empty path would name the root key itself, whose whole content would go.
void DeleteTreeIfPresent(HKEY root, const std::wstring& path) {
    if (path.empty())
        return;
    // Both results are ignored, so a key that is already gone is no error.
    RegDeleteTreeW(root, path.c_str());
    RegDeleteKeyW(root, path.c_str());
}

} // namespace

std::wstring FileTypeCommand(std::wstring_view program) {
    // The quotes keep a path with blanks together as one argument, both for the program and for
    // the document the shell puts in place of %1.
    return L"\"" + std::wstring(program) + L"\" \"%1\"";
}

bool RegisterFileTypeIn(HKEY classesRoot, std::wstring_view extension, std::wstring_view typeName,
                        std::wstring_view description, std::wstring_view verb, std::wstring_view program) {
    base::UniqueKey extensionKey = CreateKey(classesRoot, std::wstring(extension));
    if (!extensionKey)
        return false;
    std::wstring type(typeName);
    SetDefault(extensionKey.get(), type);
    extensionKey.reset();
    // With the type "Tilescape.ThemeFile" and the verb "install" the command ends up under
    // "Tilescape.ThemeFile\Shell\install\Command".
    std::wstring verbKey = type + L"\\Shell\\" + std::wstring(verb);
    SetDefaultOf(classesRoot, type, std::wstring(description));
    SetDefaultOf(classesRoot, type + L"\\DefaultIcon", std::wstring(program) + L",0");
    SetDefaultOf(classesRoot, verbKey, L"&Open");
    SetDefaultOf(classesRoot, verbKey + L"\\Command", FileTypeCommand(program));
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return true;
}

bool RegisterThemeFileType(std::wstring_view extension, std::wstring_view typeName,
                           std::wstring_view description, std::wstring_view verb, std::wstring_view program) {
    return RegisterFileTypeIn(HKEY_CLASSES_ROOT, extension, typeName, description, verb, program);
}

void ShowAdminRightsRequired() {
    ShowError(kAdminRightsMessage);
}

void UnregisterThemeFileType(std::wstring_view extension, std::wstring_view typeName,
                             std::wstring_view program) {
    std::wstring ext(extension);
    if (!ext.empty())
        DeleteTreeIfPresent(HKEY_CLASSES_ROOT, ext);
    if (!typeName.empty())
        DeleteTreeIfPresent(HKEY_CLASSES_ROOT, std::wstring(typeName));
    std::wstring programName = base::FileNameOf(program);
    // Entries here go by the bare file name, so the program's folder is cut off first.
    if (base::UniqueKey applications = CreateKey(HKEY_CLASSES_ROOT, L"Applications");
        applications && !programName.empty())
        DeleteTreeIfPresent(applications.get(), programName);
    if (base::UniqueKey overrides = CreateKey(HKEY_CURRENT_USER, kFileExtsKey); overrides && !ext.empty())
        DeleteTreeIfPresent(overrides.get(), ext);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace desktop
