// Files a tile reads: texture bitmaps, and whether a named file is there.
#pragma once

#include "ui/DibBitmap.h"

#include <memory>
#include <string>

namespace composants {

// The bitmap file at 24 bits per pixel; empty when it is missing or unreadable.
ui::DibBitmap LoadTextureBitmap(const std::wstring& path);

// The same picture, decoded again only when the file is another one than last time: its full
// path, size and last write time are compared, so a file changed on disk shows at the next paint
// while an unchanged one costs one attribute lookup. Shared: callers must not draw on it. Null
// when the file is missing or unreadable. Kept per thread, since its drawing context is.
std::shared_ptr<ui::DibBitmap> CachedTextureBitmap(const std::wstring& path);

} // namespace composants
