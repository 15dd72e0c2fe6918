/*
 * Turns picture files into plain pixels and plain pixels into something a window can paint. The
 * loader checks the file's size on disk, then the size of its first frame, and only then has WIC
 * convert and copy the pixels; a failed step gives no picture. The result can go on to a DIB
 * section, which is stretched into a device context, and a separate calculation finds the centred
 * rectangle that keeps its proportions.
 */
#include "themes/PictureFile.h"

#include "base/PictureFiles.h"
#include "ui/DibBitmap.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>

namespace themes {

using Microsoft::WRL::ComPtr;

namespace {

// Pictures larger than this are not a theme's snapshot.
constexpr uint64_t kMaxPictureFileBytes = 64ull << 20;

// COM for the calling thread while it lives, when it was not on yet.
class ComForThisThread {
  public:
    // S_FALSE, COM already on in this mode, also counts as success and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE does not: COM is then on in the other mode and stays
    // usable, but this object must not close it.
    ComForThisThread() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThisThread() {
        if (started_)
            CoUninitialize();
    }
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;

  private:
    bool started_;
};

} // namespace

std::optional<Picture> LoadPictureFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    // The high half of the size must be zero, or a file of 4 GB and 1 KB would pass as 1 KB.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file) ||
        (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || file.nFileSizeHigh != 0 ||
        file.nFileSizeLow == 0 || file.nFileSizeLow > kMaxPictureFileBytes)
        return std::nullopt;
    // Declared before the COM pointers so that it is destroyed after them: they must be released
    // while COM is still on.
    ComForThisThread com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return std::nullopt;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder)))
        return std::nullopt;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
        !base::IsSanePictureSize(width, height))
        return std::nullopt;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture.pixels.data()))))
        return std::nullopt;
    // WIC leaves the fourth byte of this format undefined, while a Picture holds it as 0.
    for (uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

ui::UniqueBitmap BitmapOf(const Picture& picture) {
    if (!picture.IsWhole())
        return {};
    // Rows run top-down without padding, as in Picture, so one memcpy moves them all.
    const BITMAPINFO info = ui::TopDown32BitInfo(picture.width, picture.height);
    void* bits = nullptr;
    ui::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap && bits)
        std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    return bitmap;
}

void DrawBitmapInto(HDC dc, HBITMAP bitmap, SIZE size, const RECT& into) {
    ui::UniqueMemoryDc source(CreateCompatibleDC(dc));
    if (!source || !bitmap)
        return;
    // Declared after the memory DC, so it goes first, before that DC is deleted.
    ui::SelectedObject selected(source.get(), bitmap);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, into.left, into.top, into.right - into.left, into.bottom - into.top, source.get(), 0, 0,
               size.cx, size.cy, SRCCOPY);
}

RECT FitInto(const RECT& box, int width, int height) {
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {box.left, box.top, box.left, box.top};
    // Full width is tried first, then full height if that is too tall. A 400 x 300 picture in a
    // 200 x 100 box would be 150 high, so it becomes 133 x 100, starting 33 from the left.
    int fitWidth = boxWidth, fitHeight = MulDiv(height, boxWidth, width);
    if (fitHeight > boxHeight) {
        fitHeight = boxHeight;
        fitWidth = MulDiv(width, boxHeight, height);
    }
    const int left = box.left + (boxWidth - fitWidth) / 2, top = box.top + (boxHeight - fitHeight) / 2;
    return {left, top, left + fitWidth, top + fitHeight};
}

} // namespace themes
