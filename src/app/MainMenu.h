// The main menu (MnuLM, opened by a right click on the main tile), built from one table. Its check
// and grey states come from the program's state each time it opens; every click goes to one
// dispatcher as a command.
#pragma once

#include "ui/ImageList.h"
#include "ui/PopupMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

enum class MainMenuCommand {
    None, // separators, and items of parts this build does not have
    Configuration,
    MenuEditor,
    ThemeManager,
    OnTop,
    Help,
    ThemeDebug,
    Quit,
};

// What the menu shows of the program's state.
struct MainMenuState {
    bool onTop = false;
    bool themeDebug = false;
    // The "Plugins" submenu: each plug-in's caption, checked while it is loaded.
    struct PlugIn {
        std::wstring caption;
        bool loaded = false;
    };
    std::vector<PlugIn> plugIns;
    // Libraries in the plugins folder that are no usable plug-in: shown greyed, with why; one left
    // out because the last run ended in it is shown enabled, to be tried again.
    struct Rejected {
        std::wstring caption;
        std::wstring fileName;
        bool retry = false;
    };
    std::vector<Rejected> rejected;
};

// onPlugIn: a plug-in item was chosen (MnuLoadPlug), given its caption; onRetry: a left-out one,
// given its file name.
std::unique_ptr<ui::PopupMenu> BuildMainMenu(const ui::ImageList* images, const MainMenuState& state,
                                             const std::function<void(MainMenuCommand)>& onCommand,
                                             const std::function<void(const std::wstring&)>& onPlugIn,
                                             const std::function<void(const std::wstring&)>& onRetry = {});

} // namespace app
