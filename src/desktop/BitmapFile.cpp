/*
 * Builds device-independent bitmaps in memory and lays them out as .bmp file bytes. One source is
 * a palette picture, whose rows are copied in reverse order; the other is a .bmp file, which is
 * checked, loaded by the system and read back in an uncompressed format. Both fill the same
 * structure of header, colours and padded rows, which the encoder writes out in that order.
 */
#include "desktop/BitmapFile.h"

#include "base/PictureFiles.h"

#include "ui/Handles.h"

#include <cstring>
#include <string>

namespace desktop {

namespace {

// Rounds each row up to whole 32-bit units: 5 pixels of 8 bits are 40 bits and take 8 bytes.
size_t RowBytes(int width, int bitsPerPixel) {
    return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Returns the offset just after the value, so that calls can be chained. There is no bounds check:
// the buffer must already have its full size.
template <typename T> size_t Put(std::vector<uint8_t>& out, size_t at, const T& value) {
    std::memcpy(out.data() + at, &value, sizeof(T));
    return at + sizeof(T);
}

} // namespace

std::vector<uint8_t> EncodeBitmapFile(const DibImage& image) {
    // With 256 colours the pixels start at 14 + 40 + 1024 = 1078.
    DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) +
                   static_cast<DWORD>(image.colours.size() * sizeof(RGBQUAD));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = offset;
    file.bfSize = offset + static_cast<DWORD>(image.bits.size());
    BITMAPINFOHEADER header = image.header;
    // These fields are set from the actual vectors, so the written header agrees with the data
    // even if the image's own header does not.
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biClrUsed = static_cast<DWORD>(image.colours.size());
    header.biSizeImage = static_cast<DWORD>(image.bits.size());

    std::vector<uint8_t> out(file.bfSize);
    size_t at = Put(out, 0, file);
    at = Put(out, at, header);
    for (const RGBQUAD& colour : image.colours)
        at = Put(out, at, colour);
    if (!image.bits.empty())
        std::memcpy(out.data() + at, image.bits.data(), image.bits.size());
    return out;
}

DibImage DibFromPaletteImage(const PaletteImage& image) {
    DibImage dib;
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = image.width;
    dib.header.biHeight = image.height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    for (const PaletteColour& colour : image.palette)
        dib.colours.push_back(RGBQUAD{colour.blue, colour.green, colour.red, 0});
    size_t stride = RowBytes(image.width, 8);
    // Zero-filled, so the padding at the end of each row has a defined value.
    dib.bits.assign(stride * image.height, 0);
    // The source starts with the top row and the bitmap with the bottom one: of 3 rows, row 0 goes
    // to place 2.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&dib.bits[stride * (image.height - 1 - y)],
                    &image.pixels[static_cast<size_t>(y) * image.width], image.width);
    return dib;
}

std::optional<DibImage> LoadBitmapFile(std::wstring_view path) {
    // A damaged or absurd picture would send the system's loader past the end of the file.
    if (!base::IsSoundBitmapFile(path))
        return std::nullopt;
    // LR_CREATEDIBSECTION keeps the file's own colour format instead of converting it to the
    // screen's.
    ui::UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageW(nullptr, std::wstring(path).c_str(), IMAGE_BITMAP,
                                                            0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap)
        return std::nullopt;
    BITMAP info{};
    if (!GetObjectW(bitmap.get(), sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return std::nullopt;
    int bitsPerPixel = info.bmBitsPixel;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 32)
        bitsPerPixel = 24;

    // GetDIBits writes the colour table directly behind the header, so there must be room for the
    // 256 entries of an 8-bit picture.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } format{};
    format.header.biSize = sizeof(BITMAPINFOHEADER);
    format.header.biWidth = info.bmWidth;
    // A positive height asks for bottom-up rows, whatever order the file stored them in.
    format.header.biHeight = info.bmHeight;
    format.header.biPlanes = 1;
    format.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    format.header.biCompression = BI_RGB;

    DibImage dib;
    // A picture at the pixel limit needs 256 MB at 32 bits, so running out of memory counts as a
    // picture that did not load.
    try {
        dib.bits.resize(RowBytes(info.bmWidth, bitsPerPixel) * info.bmHeight);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    ui::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    // The call returns the number of rows it copied; anything but the full height is a failure.
    if (!dc || GetDIBits(dc.get(), bitmap.get(), 0, info.bmHeight, dib.bits.data(),
                         reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS) != info.bmHeight)
        return std::nullopt;
    dib.header = format.header;
    dib.header.biSizeImage = static_cast<DWORD>(dib.bits.size());
    if (bitsPerPixel <= 8)
        dib.colours.assign(format.colours, format.colours + (1 << bitsPerPixel));
    return dib;
}

} // namespace desktop
