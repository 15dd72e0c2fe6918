// Texture files of tiles, read with the system's bitmap loader.
#include "Composants/LumeBtnFiles.h"

namespace composants {

bool FileExists(const std::wstring& path) {
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

ui::DibBitmap LoadTextureBitmap(const std::wstring& path) {
    if (!FileExists(path))
        return {};
    ui::UniqueBitmap loaded(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!loaded)
        return {};
    return ui::DibBitmap::FromBitmap(loaded.get(), 24);
}

} // namespace composants
