// What the theme manager does to files: the list of themes, a theme's information file
// (theme.ini), creating a theme from the template, the backup of the current theme's settings
// files, and which of the manager's commands a selection allows. Plain functions on folders; the
// dialog asks and shows, these decide and write.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace themes {

// The themes below themesFolder (ending in a backslash): every folder holding a tqapps.ini, sorted
// without regard to letter case (ordinal on the lower-cased names).
std::vector<std::wstring> ListThemes(const std::wstring& themesFolder);

// A theme's information file, theme.ini, as the manager shows and edits it.
struct ThemeInfo {
    std::wstring name;
    std::wstring author;
    std::wstring mail;
    std::wstring date;
    std::wstring web;
    std::wstring comment;
    // The wallpaper picture: a full path once read (a bare file name is found in the theme folder).
    std::wstring wallpaper;
    bool tiled = false; // the style list's index: 0 Centered, 1 Tiled
};

inline constexpr wchar_t ThemeInfoFileName[] = L"Theme.ini";

// Reads <themeFolder>\theme.ini; missing keys stay empty.
ThemeInfo ReadThemeInfo(const std::wstring& themeFolder);

// The file as the manager writes it, CR LF after each line; the wallpaper is stored by its file
// name alone.
std::string ThemeInfoFileBytes(const ThemeInfo& info);

// Writes <themeFolder>\Theme.ini and, when the wallpaper picture is not in the theme folder yet,
// copies it there first, so that the theme carries it. False when the file could not be written
// (a failed picture copy is not an error: the file still names the picture).
bool WriteThemeInfo(const std::wstring& themeFolder, const ThemeInfo& info);

// Why a name cannot become a new theme, as the message the user reads; empty when it can. A new
// theme is always one folder directly below the themes folder: "..", "a\b", "C:x", device names
// and names Windows would trim are refused, and so is the prompt text the name box started with.
std::wstring NewThemeNameProblem(std::wstring_view name, std::wstring_view prompt);

// The files a new theme starts with, copied from the template folder.
inline constexpr const wchar_t* TemplateFiles[] = {L"TQApps.ini", L"TQPlug.ini", L"Taskbar.ini"};

enum class CreateThemeResult {
    Created,
    FolderExists,      // nothing was touched
    CannotCreate,      // the folder could not be made
    TemplateMissing,   // the template folder or one of its files is missing: nothing was made
    TemplateNotCopied, // a copy failed: the half-made folder was removed again
};

// Makes <themesFolder><name> with the template's files and the theme's information file. The
// name must have passed NewThemeNameProblem. Nothing is left behind unless the whole theme is made.
CreateThemeResult CreateThemeFromTemplate(const std::wstring& themesFolder, const std::wstring& name,
                                          const std::wstring& templateFolder, const ThemeInfo& info);

// The settings files a backup copies, <X>.INI to <X>.BAK, in this order.
inline constexpr const wchar_t* BackupFiles[] = {L"TQAPPS", L"MODULES", L"TQPLUG",  L"TLXSTART",
                                                 L"THEME",  L"TQDEF",   L"Taskbar", L"Taskico"};

// Copies each backup file that exists; missing ones are skipped. Returns the .INI path of the
// first copy that failed, empty when every existing file was copied.
std::wstring BackupThemeFiles(const std::wstring& themeFolder);

// Whether the theme has a backup to restore.
bool HasThemeBackup(const std::wstring& themeFolder);

// Which of the manager's commands the selected list item allows.
struct ThemeCommands {
    bool apply = false; // Apply Changes, and the wallpaper box, its button and style
    bool backup = false;
    bool restore = false;
    bool remove = false; // Delete Theme
    bool exportTheme = false;
    bool snapshot = false;
};

// selected: the list item, empty for none; currentHasBackup: the current theme's tqapps.bak exists.
// The current theme is never deleted; no selection deletes nothing.
ThemeCommands CommandsForSelection(std::wstring_view selected, std::wstring_view currentTheme,
                                   bool currentHasBackup);

// Today as a new theme's date: the locale's long month name, the day, a comma and the year
// ("December 13, 2001" in English).
std::wstring ThemeDateText(const SYSTEMTIME& day, const wchar_t* localeName = LOCALE_NAME_USER_DEFAULT);

} // namespace themes
