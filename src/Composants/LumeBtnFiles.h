// Files a tile reads: texture bitmaps, and whether a named file is there.
#pragma once

#include "ui/DibBitmap.h"

#include <string>

namespace composants {

// A regular file (not a folder) of that name exists.
bool FileExists(const std::wstring& path);

// The bitmap file at 24 bits per pixel; empty when it is missing or unreadable.
ui::DibBitmap LoadTextureBitmap(const std::wstring& path);

} // namespace composants
