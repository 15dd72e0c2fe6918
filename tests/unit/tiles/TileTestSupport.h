// Helpers shared by the tile file tests: a theme folder that path expansion resolves against.
#pragma once

#include "shell/ThemePaths.h"
#include "support/TempFolder.h"

#include <string>
#include <string_view>

namespace tiles_test {

// A temporary folder that is the current theme folder while it lives.
class ThemeFolderScope {
  public:
    explicit ThemeFolderScope(const std::wstring& folder) : previous_(shell::ThemeFolder) {
        shell::ThemeFolder = folder;
    }
    ~ThemeFolderScope() { shell::ThemeFolder = previous_; }
    ThemeFolderScope(const ThemeFolderScope&) = delete;
    ThemeFolderScope& operator=(const ThemeFolderScope&) = delete;

  private:
    std::wstring previous_;
};

// Settings texts in the tests are written with "\n"; the files have CR LF.
inline std::string WithCrLf(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

} // namespace tiles_test
