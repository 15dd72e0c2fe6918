// A list of small images of one size (menu and button pictures), drawn by index.
#pragma once

#include "ui/Handles.h"

#include <vector>

namespace ui {

class ImageList {
public:
    ImageList(int width, int height);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // Draws from a list owned elsewhere (the system's shared icon lists, an HIMAGELIST): it is
    // never destroyed here and nothing is added to it.
    static ImageList Borrowed(void* list);

    // Adds a copy of the bitmap; pixels of the mask colour are transparent. Returns its index.
    int Add(HBITMAP bitmap, COLORREF maskColour);
    int AddIcon(HICON icon);
    int Count() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Draw(HDC dc, int index, int x, int y, bool enabled = true) const;

private:
    ImageList(void* list, int width, int height, bool owned);

    int width_;
    int height_;
    void* list_; // HIMAGELIST
    bool owned_ = true;
};

} // namespace ui
