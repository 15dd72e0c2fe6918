// Copies of what a device context shows (the screen for a snapshot) as plain pictures, at full
// size or reduced by the system's own halftone scaling.
#pragma once

#include "themes/Picture.h"

#include <windows.h>

#include <optional>

namespace themes {

// The width x height area at the top-left of `source` (for the screen: GetDC(nullptr)), copied as
// it is. None when the size is not positive or the system refuses the copy.
std::optional<Picture> CapturePicture(HDC source, int width, int height);

// The picture reduced (or enlarged) to width x height by the system (StretchBlt in HALFTONE
// mode): quick, lower quality than Stretch. None when a size is not positive or the system
// refuses.
std::optional<Picture> ScalePictureBySystem(const Picture& source, int width, int height);

} // namespace themes
