/*
 * Works on theme folders for the theme manager: lists them, reads and writes their information
 * file, creates new ones, backs up their settings files and decides which commands a selection
 * allows. The functions keep no state between calls; each works from the paths and values it is
 * given. ReadThemeInfo turns the file into a ThemeInfo, and one shared builder turns a ThemeInfo
 * back into text. Creating a theme ends with the same WriteThemeInfo that saves edits, so
 * NewThemeNameProblem has to approve the name first.
 */
#include "themes/ThemeManagerFiles.h"

#include "themes/ArchiveNames.h"
#include "themes/ThemeFolderSteps.h"

#include "base/IniFile.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <algorithm>

namespace themes {

namespace {

std::wstring InfoPath(const std::wstring& themeFolder) {
    return themeFolder + L"\\" + ThemeInfoFileName;
}

// Removes a folder this module has just made, with the files in it (it has no sub-folders).
void RemoveNewFolder(const std::wstring& folder) {
    // The files go first because RemoveDirectoryW only removes an empty folder.
    for (const std::wstring& file : base::ListFolder(folder, base::EntryKind::Files))
        DeleteFileW((folder + L"\\" + file).c_str());
    RemoveDirectoryW(folder.c_str());
}

// Both ThemeInfoFileBytes and WriteThemeInfo build the file here, so the bytes one returns and the
// file the other saves share one layout.
base::SettingsFile ThemeInfoFile(const ThemeInfo& info) {
    base::SettingsFile file(L"TILESCAPE Theme file");
    file.Line();
    file.Line(L"[Theme Info]");
    file.Key(L"name", info.name);
    file.Key(L"author", info.author);
    file.Key(L"mail", info.mail);
    file.Key(L"date", info.date);
    file.Key(L"web", info.web);
    file.Key(L"comment", info.comment);
    file.Line();
    file.Line(L"[Wallpaper]");
    // A full path such as C:\Pics\sea.bmp is stored as sea.bmp, which keeps the theme usable after
    // its folder is moved. ReadThemeInfo passes the theme folder to get a full path again.
    file.Key(L"wpbmp", base::FileNameOf(info.wallpaper));
    file.Key(L"Tiled", info.tiled ? L"1" : L"0");
    return file;
}

} // namespace

std::vector<std::wstring> ListThemes(const std::wstring& themesFolder) {
    std::vector<std::wstring> themes;
    // Asked for by the name the program writes it under: any spelling is found, but a file system
    // that only matches names case-insensitively when the exact one fails (Wine's) answers the
    // exact name at once and the others only after reading the folder.
    for (const std::wstring& name : base::ListFolder(themesFolder, base::EntryKind::Folders))
        if (base::FileExists(themesFolder + name + L"\\TQAPPS.INI"))
            themes.push_back(name);
    // Stable, so names that are equal once lower-cased keep the order in which the folder listing
    // gave them.
    std::stable_sort(themes.begin(), themes.end(), [](const std::wstring& a, const std::wstring& b) {
        return base::ToLower(a) < base::ToLower(b);
    });
    return themes;
}

ThemeInfo ReadThemeInfo(const std::wstring& themeFolder) {
    const std::wstring path = InfoPath(themeFolder);
    // One look at the file for all of its values.
    const base::IniReadBatch batch;
    // expandIn is left empty for plain text values; only the wallpaper passes a folder.
    auto read = [&](std::wstring_view section, std::wstring_view key, std::wstring_view expandIn = {}) {
        return base::ReadIniValue(path, section, key, expandIn);
    };
    ThemeInfo info;
    info.name = read(L"[theme info]", L"name");
    info.web = read(L"[theme info]", L"web");
    info.author = read(L"[theme info]", L"author");
    info.mail = read(L"[theme info]", L"mail");
    info.comment = read(L"[theme info]", L"comment");
    info.date = read(L"[theme info]", L"date");
    info.wallpaper = read(L"[wallpaper]", L"wpbmp", themeFolder);
    // _wtoi gives 0 for a missing or non-numeric value, so only the number 1 means tiled; "2"
    // reads as centered.
    info.tiled = _wtoi(read(L"[wallpaper]", L"Tiled").c_str()) == 1;
    return info;
}

std::string ThemeInfoFileBytes(const ThemeInfo& info) {
    return ThemeInfoFile(info).Bytes();
}

bool WriteThemeInfo(const std::wstring& themeFolder, const ThemeInfo& info) {
    const std::wstring pictureName = base::FileNameOf(info.wallpaper);
    if (!pictureName.empty() && base::FileExists(info.wallpaper)) {
        const std::wstring copy = themeFolder + L"\\" + pictureName;
        // A picture of the same name already in the theme folder is kept, not replaced. This also
        // covers a wallpaper chosen from the theme folder itself, where source and target are one
        // file.
        if (!base::FileExists(copy) && !CopyFileOver(info.wallpaper, copy))
            base::Log(L"The wallpaper " + info.wallpaper + L" could not be copied into " + themeFolder);
    }
    try {
        // Save reports failure by throwing; it is turned into a return value here, so callers only
        // test a bool.
        ThemeInfoFile(info).Save(InfoPath(themeFolder));
        return true;
    } catch (const base::SettingsWriteError& error) {
        base::Log(L"The theme information " + InfoPath(themeFolder) + L" could not be written (error " +
                  std::to_wstring(error.SystemError()) + L")");
        return false;
    }
}

std::wstring NewThemeNameProblem(std::wstring_view name, std::wstring_view prompt) {
    const std::wstring trimmed = base::Trim(name);
    if (trimmed.empty())
        return L"Please enter a name for the new theme.";
    if (trimmed == base::Trim(prompt))
        return L"Please replace \"" + std::wstring(prompt) + L"\" with the name of the new theme.";
    // A name with outer blanks is refused rather than trimmed, because the caller goes on to use
    // the string it passed in: " Sea" fails here although "Sea" would pass.
    if (trimmed != name || !IsThemeName(name))
        return L"\"" + std::wstring(name) +
               L"\" cannot be the name of a theme folder.\n\rA theme name is one folder name: no \\ / : * ? "
               L"\" < > | characters, no blank at its start or end, no dot at its end, and not a device "
               L"name such as CON.";
    return {};
}

CreateThemeResult CreateThemeFromTemplate(const std::wstring& themesFolder, const std::wstring& name,
                                          const std::wstring& templateFolder, const ThemeInfo& info) {
    const std::wstring folder = themesFolder + name;
    // A plain file of that name blocks the folder just as an existing theme does, so both give the
    // same result.
    if (base::FolderExists(folder) || base::FileExists(folder))
        return CreateThemeResult::FolderExists;
    // Checked for every template file before the folder is made, so a missing one leaves the disk
    // unchanged.
    for (const wchar_t* file : TemplateFiles)
        if (!base::FileExists(templateFolder + L"\\" + file))
            return CreateThemeResult::TemplateMissing;
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        return CreateThemeResult::CannotCreate;
    bool copied = true;
    // After the first failed copy the && skips the remaining ones, and the test below then skips
    // the information file too.
    for (const wchar_t* file : TemplateFiles)
        copied = copied && CopyFileOver(templateFolder + L"\\" + file, folder + L"\\" + file);
    if (!copied || !WriteThemeInfo(folder, info)) {
        // CreateDirectoryW fails on an existing folder, so reaching this point means the folder
        // was made by this call and no older theme is deleted.
        RemoveNewFolder(folder);
        return CreateThemeResult::TemplateNotCopied;
    }
    return CreateThemeResult::Created;
}

std::wstring BackupThemeFiles(const std::wstring& themeFolder) {
    // Stops at the first failure, leaving the backups already made. If TQAPPS copies and MODULES
    // fails, the result is the path of MODULES.INI, TQAPPS.BAK stays and TQPLUG is not tried.
    for (const wchar_t* file : BackupFiles) {
        const std::wstring base = themeFolder + L"\\" + file;
        if (base::FileExists(base + L".INI") && !CopyFileOver(base + L".INI", base + L".BAK"))
            return base + L".INI";
    }
    return {};
}

bool HasThemeBackup(const std::wstring& themeFolder) {
    // This one file stands for the whole backup; the other .BAK files are not looked at.
    return base::FileExists(themeFolder + L"\\tqapps.bak");
}

ThemeCommands CommandsForSelection(std::wstring_view selected, std::wstring_view currentTheme,
                                   bool currentHasBackup) {
    ThemeCommands commands;
    if (selected.empty())
        return commands;
    // Letter case is ignored as Windows does for folder names, so a current theme recorded as
    // "SEA" still matches the list item "Sea" and is not offered for deletion.
    if (base::EqualsIgnoreCase(selected, currentTheme)) {
        commands.apply = commands.backup = commands.exportTheme = commands.snapshot = true;
        commands.restore = currentHasBackup;
    } else {
        commands.remove = true;
    }
    return commands;
}

std::wstring ThemeDateText(const SYSTEMTIME& day, const wchar_t* localeName) {
    // GetDateFormatEx returns 0 on failure, for example for an unknown locale name. The fallback
    // is numeric without leading zeros: 5 January 2001 becomes 2001-1-5.
    wchar_t text[128] = {};
    if (GetDateFormatEx(localeName, 0, &day, L"MMMM d, yyyy", text, static_cast<int>(std::size(text)),
                        nullptr) <= 0)
        return std::to_wstring(day.wYear) + L"-" + std::to_wstring(day.wMonth) + L"-" +
               std::to_wstring(day.wDay);
    return text;
}

} // namespace themes
