// Image lists through comctl32; disabled images are drawn in grey shades of their own pixels.
#include "ui/ImageList.h"

#include "ui/DibBitmap.h"

#include <commctrl.h>

namespace ui {

namespace {

HIMAGELIST List(void* list) {
    return static_cast<HIMAGELIST>(list);
}

} // namespace

ImageList::ImageList(int width, int height)
    : width_(width), height_(height), list_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)) {}

ImageList::ImageList(void* list, int width, int height, bool owned)
    : width_(width), height_(height), list_(list), owned_(owned) {}

ImageList ImageList::Borrowed(void* list) {
    int width = 0, height = 0;
    if (list && !ImageList_GetIconSize(List(list), &width, &height))
        list = nullptr;
    return ImageList(list, list ? width : 0, list ? height : 0, false);
}

ImageList::~ImageList() {
    if (list_ && owned_)
        ImageList_Destroy(List(list_));
}

int ImageList::Add(HBITMAP bitmap, COLORREF maskColour) {
    if (!list_ || !owned_ || !bitmap)
        return -1;
    // ImageList_AddMasked blackens the mask colour in the bitmap it is given: it gets a copy. At 24
    // bits per pixel the copy has no alpha channel that could be taken for transparency.
    DibBitmap copy = DibBitmap::FromBitmap(bitmap, 24);
    if (copy.Empty())
        return -1;
    return ImageList_AddMasked(List(list_), copy.Handle(), maskColour);
}

int ImageList::AddIcon(HICON icon) {
    if (!list_ || !owned_ || !icon)
        return -1;
    return ImageList_AddIcon(List(list_), icon);
}

int ImageList::Count() const {
    return list_ ? ImageList_GetImageCount(List(list_)) : 0;
}

void ImageList::Draw(HDC dc, int index, int x, int y, bool enabled) const {
    if (!list_ || !dc || index < 0 || index >= Count())
        return;
    if (enabled) {
        ImageList_Draw(List(list_), index, dc, x, y, ILD_TRANSPARENT);
        return;
    }
    // The image over what lies below it, and its mask, then the covered pixels turned grey: the
    // same look whatever comctl32 version draws (ILS_SATURATE is not everywhere).
    DibBitmap picture(width_, height_), mask(width_, height_);
    if (picture.Empty() || mask.Empty() || !picture.Dc() || !mask.Dc())
        return;
    BitBlt(picture.Dc(), 0, 0, width_, height_, dc, x, y, SRCCOPY);
    ImageList_Draw(List(list_), index, picture.Dc(), 0, 0, ILD_TRANSPARENT);
    PatBlt(mask.Dc(), 0, 0, width_, height_, WHITENESS);
    ImageList_Draw(List(list_), index, mask.Dc(), 0, 0, ILD_MASK);
    for (int row = 0; row < height_; ++row) {
        std::uint8_t* pixel = picture.Row(row);
        const std::uint8_t* covered = mask.Row(row);
        for (int column = 0; column < width_; ++column, pixel += 4, covered += 4) {
            if (covered[0] != 0)
                continue; // white in the mask: transparent
            const int luminance = (pixel[2] * 30 + pixel[1] * 59 + pixel[0] * 11) / 100;
            const auto grey = static_cast<std::uint8_t>(96 + luminance / 2);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    GdiFlush();
    BitBlt(dc, x, y, width_, height_, picture.Dc(), 0, 0, SRCCOPY);
}

} // namespace ui
