// Pictures read from files for showing them (a theme's snapshots: JPEG, bitmap or GIF, whatever
// its author supplied), and a picture as a bitmap a window can paint.
#pragma once

#include "themes/Picture.h"
#include "ui/Handles.h"

#include <optional>
#include <string>

namespace themes {

// The picture in the file (the first frame of a GIF), decoded by the system's imaging component.
// None when the file is missing, is not a picture the system reads, is damaged, or its size is not
// sane (base::IsSanePictureSize), which is checked before any pixel is decoded.
std::optional<Picture> LoadPictureFile(const std::wstring& path);

// A device-independent bitmap holding the picture; null for an empty one.
ui::UniqueBitmap BitmapOf(const Picture& picture);

// The bitmap (of the given size) stretched into a rectangle of the device context, halftoned.
void DrawBitmapInto(HDC dc, HBITMAP bitmap, SIZE size, const RECT& into);

// The largest rectangle of the picture's proportions that fits in `box`, centred in it.
RECT FitInto(const RECT& box, int width, int height);

} // namespace themes
