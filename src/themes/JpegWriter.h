// Saves a picture as a JPEG file with the encoder's default settings (quality 75), the form every
// snapshot is written in.
#pragma once

#include "themes/Picture.h"

#include <string_view>

namespace themes {

// Encodes the picture and writes it through a temporary file beside the target that then
// replaces it, so a failed save leaves the old file (or none) and no partial file.
// Returns 0, or a system error code: ERROR_INVALID_DATA for an empty picture or a failed encode,
// otherwise the error of the file step that failed (ERROR_PATH_NOT_FOUND for a missing folder).
unsigned long SaveJpeg(const Picture& picture, std::wstring_view path);

} // namespace themes
