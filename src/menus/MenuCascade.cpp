// The cascade of open menu windows and the opening of a root menu.
#include "menus/MenuCascade.h"

#include "desktop/MessageBoxes.h"
#include "menus/MenuLayout.h"
#include "menus/MnuWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace menus {

MenuCascade::MenuCascade() = default;

MenuCascade::~MenuCascade() {
    CloseAllMenus();
}

void MenuCascade::SetEnvironment(MenuEnvironment environment) {
    environment_ = std::move(environment);
}

void MenuCascade::InitPopupMenu(const std::wstring& themeFolder) {
    CloseAllMenus();
    ReadMenuSkin(themeFolder, skin_, pictures_);
}

void MenuCascade::CloseAllMenus() {
    const bool hadKeyboard = KeyboardInMenu();
    DestroyWindows();
    GiveBackKeyboard(hadKeyboard);
}

void MenuCascade::DestroyWindows() {
    try {
        CloseMenusBelow(0);
    } catch (...) {
    }
    try {
        root_.reset();
    } catch (...) {
    }
    windows_.clear();
}

void MenuCascade::HideAll() {
    const bool hadKeyboard = KeyboardInMenu();
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
        (*window)->Hide();
    GiveBackKeyboard(hadKeyboard);
}

bool MenuCascade::KeyboardInMenu() const {
    const HWND front = GetForegroundWindow();
    return front && std::any_of(windows_.begin(), windows_.end(),
                                [front](const TMnuWindow* window) { return window->Handle() == front; });
}

void MenuCascade::GiveBackKeyboard(bool hadIt) const {
    // An item that ran may have brought its own window to the front: that one keeps it.
    if (hadIt && before_ && IsWindow(before_) && IsWindowVisible(before_))
        SetForegroundWindow(before_);
}

bool MenuCascade::RootVisible() const {
    return !windows_.empty() && windows_.front()->Visible();
}

std::size_t MenuCascade::Count() const {
    return windows_.size();
}

void MenuCascade::OpenRootMenu(const std::wstring& themeFolder, const std::wstring& initText,
                               bool browseFolders, RootPlacement placement, const RECT& anchor,
                               const RECT& workArea) {
    // A menu opened over an open one gives the keyboard back where the first one found it.
    if (!KeyboardInMenu())
        before_ = GetForegroundWindow();
    DestroyWindows();
    ForgetFileTypeIcons();
    ReadMenuSkin(themeFolder, skin_, pictures_);
    // Each cascade starts from the opener's choice alone: nothing an earlier cascade's content
    // switched (task mode, content mode, browsing) carries over.
    flags_ = MenuFlags{};
    flags_.BrowseFolders = browseFolders;
    auto root = std::make_unique<TMnuWindow>(*this, nullptr, flags_);
    try {
        root->SetInitDir(initText);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        std::wstring message(text.size(), L'\0');
        message.resize(static_cast<std::size_t>(
            std::max(0, MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                            message.data(), static_cast<int>(message.size())))));
        desktop::ShowError(message);
        return;
    }
    const POINT at = RootPosition(placement, anchor, SIZE{root->Width(), root->Height()}, workArea);
    root->SetTop(at.y);
    root->SetLeft(at.x);
    root->SetLevel(0);
    root_ = std::move(root);
    windows_.push_back(root_.get());
    root_->Show();
}

int MenuCascade::Append(TMnuWindow* window) {
    windows_.push_back(window);
    const int level = static_cast<int>(windows_.size()) + 1;
    window->SetLevel(level);
    return level;
}

void MenuCascade::CloseMenusBelow(int level) {
    const std::size_t from = static_cast<std::size_t>(std::max(1, (level == 0 ? 2 : level) - 1));
    while (windows_.size() > from) {
        TMnuWindow* last = windows_.back();
        TMnuWindow* parent = last->Parent();
        if (parent && parent->Child() == last)
            parent->DropChild(); // the window takes itself off the list as it goes
        else
            windows_.pop_back();
    }
}

void MenuCascade::Forget(TMnuWindow* window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

} // namespace menus
