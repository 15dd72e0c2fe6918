// The configuration dialog (TConfig): the program's global settings, the theme's tile defaults,
// groups and sounds, and its task strip and tray, on six pages chosen from a side panel that also
// finds a setting by what the user types. It edits a ConfigRecord; what a font button or the
// normal task picture changes is kept at once through the site, whatever the dialog's end.
#pragma once

#include "dialogs/ConfigRecord.h"

#include <windows.h>

#include <string>

namespace dialogs {

class ConfigSite {
  public:
    // The font buttons: the font chosen is the tiles' or the task strip's from now on.
    virtual void KeepTileFont(const desktop::FontChoice& font) = 0;
    virtual void KeepTaskFont(const desktop::FontChoice& font) = 0;
    // A picture chosen for the normal task: its width is the task tiles' widest from now on.
    virtual void KeepTaskMaxWidth(int width) = 0;
    // "Menu Editor ...": the desktop menu's editor, over `owner`.
    virtual void EditDesktopMenu(HWND owner) = 0;
    // The Information page's texts, read each time the page is chosen.
    virtual SystemInformation Information() = 0;

  protected:
    ~ConfigSite() = default;
};

// Shows the dialog modally over owner, starting from `record`; true when closed with OK, and
// `record` then holds what the dialog shows. themeFolder: where the file choosers start when an
// edit names no file.
bool ShowConfigDialog(HWND owner, ConfigRecord& record, ConfigSite& site, const std::wstring& themeFolder);

} // namespace dialogs
