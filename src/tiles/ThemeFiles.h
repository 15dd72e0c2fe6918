// File steps around saving a theme's tile files (pictures chosen elsewhere copied in, per-width
// copies of the saved files): the theme folder's own, shared with every subsystem that saves into it.
#pragma once

#include "base/ThemeFolderFiles.h"

namespace tiles {

using base::CopyIntoThemeFolder;
using base::CopyPerWidth;

} // namespace tiles
