/*
 * Turns a fixed table and a snapshot of the program's state into a popup menu. BuildMainMenu walks
 * the table once, top to bottom, so the order of the rows is the order on screen. Fixed items
 * report a command through onCommand, while the entries of the plug-in submenu come from the state
 * and report a caption or a file name. The click handlers hold copies of the callbacks and
 * strings, so the menu does not depend on the caller's state or arguments once it is built.
 */
#include "app/MainMenu.h"

namespace app {

namespace {

struct MainMenuEntry {
    const wchar_t* name;
    const wchar_t* caption; // "-": a separator
    int image;
    MainMenuCommand command;
    bool available; // false: the part it opens is not in this build; the item shows greyed
    bool submenu;
};

constexpr MainMenuEntry Entries[] = {
    {L"MnuConfig", L"Configuration", 5, MainMenuCommand::Configuration, true, false},
    {L"N9", L"-", -1, MainMenuCommand::None, true, false},
    {L"MnEdit", L"Menu Editor", 6, MainMenuCommand::MenuEditor, true, false},
    {L"MnuThemes", L"Theme Manager", -1, MainMenuCommand::ThemeManager, true, false},
    {L"N8", L"-", -1, MainMenuCommand::None, true, false},
    {L"MnuPlug", L"Plugins", 7, MainMenuCommand::None, true, true},
    {L"N3", L"-", -1, MainMenuCommand::None, true, false},
    {L"MnuOnTop", L"On Top", -1, MainMenuCommand::OnTop, true, false},
    {L"MnuHlp", L"Help ...", 0, MainMenuCommand::Help, true, false},
    {L"N2", L"-", -1, MainMenuCommand::None, true, false},
    {L"DBM", L"Theme Debug", -1, MainMenuCommand::ThemeDebug, true, false},
    {L"N14", L"-", -1, MainMenuCommand::None, true, false},
    {L"Quit", L"Quit Tilescape", -1, MainMenuCommand::Quit, true, false},
};

// Commands without an on/off state, None included, fall to the default and stay unchecked.
bool CheckedIn(MainMenuCommand command, const MainMenuState& state) {
    switch (command) {
    case MainMenuCommand::OnTop:
        return state.onTop;
    case MainMenuCommand::ThemeDebug:
        return state.themeDebug;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<ui::PopupMenu> BuildMainMenu(const ui::ImageList* images, const MainMenuState& state,
                                             const std::function<void(MainMenuCommand)>& onCommand,
                                             const std::function<void(const std::wstring&)>& onPlugIn,
                                             const std::function<void(const std::wstring&)>& onRetry) {
    auto menu = std::make_unique<ui::PopupMenu>(images);
    for (const MainMenuEntry& entry : Entries) {
        ui::MenuItem item;
        item.name = entry.name;
        item.caption = entry.caption;
        item.imageIndex = entry.image;
        item.enabled = entry.available;
        item.checked = CheckedIn(entry.command, state);
        // This has to come before the plug-in block below, which uses item.submenu without a test;
        // the MnuPlug row must therefore keep its submenu flag true.
        if (entry.submenu)
            item.submenu = std::make_shared<ui::PopupMenu>(images);
        // The row is recognised by its name's text, so renaming it in the table alone would leave
        // the submenu empty.
        if (std::wstring_view(entry.name) == L"MnuPlug") {
            for (const MainMenuState::PlugIn& plugIn : state.plugIns) {
                ui::MenuItem plugInItem;
                // No hot keys: an "&" in a plug-in's name shows as itself.
                for (wchar_t c : plugIn.caption)
                    plugInItem.caption += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
                plugInItem.checked = plugIn.loaded;
                // The handler gets the caption as the state holds it, not the item's text: for
                // "A&B" the item holds "A&&B" but onPlugIn receives "A&B".
                const std::wstring caption = plugIn.caption;
                plugInItem.onClick = [onPlugIn, caption](ui::MenuItem&) { onPlugIn(caption); };
                item.submenu->Add(std::move(plugInItem));
            }
            for (const MainMenuState::Rejected& rejected : state.rejected) {
                ui::MenuItem rejectedItem;
                for (wchar_t c : rejected.caption)
                    rejectedItem.caption += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
                // onRetry is empty by default, and calling an empty std::function throws, so
                // without one even an entry marked for retry stays greyed and gets no handler.
                rejectedItem.enabled = rejected.retry && onRetry;
                if (rejectedItem.enabled) {
                    const std::wstring fileName = rejected.fileName;
                    rejectedItem.onClick = [onRetry, fileName](ui::MenuItem&) { onRetry(fileName); };
                }
                item.submenu->Add(std::move(rejectedItem));
            }
        }
        // Separators and the Plugins row carry None and so get no click handler.
        if (entry.available && entry.command != MainMenuCommand::None) {
            const MainMenuCommand command = entry.command;
            item.onClick = [onCommand, command](ui::MenuItem&) { onCommand(command); };
        }
        menu->Add(std::move(item));
    }
    return menu;
}

} // namespace app
