// Icons of a chosen size and colour depth from .ico files and from the icon resources of programs
// and libraries, for tiles, menus and task tiles.
#pragma once

#include "ui/Handles.h"

#include <string_view>

namespace desktop {

// depth: a bit count, -1 for rich colour, any other negative value for 16 colours. No icon when
// the file is missing, malformed, or holds no image of that size passing the depth test.
ui::UniqueIcon LoadIconFromIconFile(std::wstring_view path, int size, int depth);

// Uses the module's first icon group. The module is loaded as data only and always unloaded.
ui::UniqueIcon LoadIconFromModule(std::wstring_view path, int size, int depth);

} // namespace desktop
