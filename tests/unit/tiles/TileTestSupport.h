// Helpers shared by the tile file tests.
#pragma once

#include "support/TempFolder.h"

#include <string>
#include <string_view>

namespace tiles_test {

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
