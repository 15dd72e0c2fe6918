// Texture files of tiles, read with the system's bitmap loader.
#include "Composants/LumeBtnFiles.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace composants {

// Reads tile textures from bitmap files and keeps the decoded pictures for reuse.
// CachedTextureBitmap asks for the file's attributes first, then searches a per-thread list, and
// decodes through LoadTextureBitmap only when the path is new there or the size or write time
// differs. The loader returns an empty bitmap on failure, logging it unless the file is simply
// absent, and the cache turns that into null.
ui::DibBitmap LoadTextureBitmap(const std::wstring& path) {
    // A damaged or absurd picture would send the system's loader past the end of the file.
    if (!base::FileExists(path))
        return {};
    if (!base::IsSoundBitmapFile(path)) {
        base::Log(path + L" could not be read as a picture");
        return {};
    }
    ui::UniqueBitmap loaded(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!loaded) {
        base::Log(path + L" could not be read as a picture");
        return {};
    }
    return ui::DibBitmap::FromBitmap(loaded.get(), 24);
}

namespace {

struct CachedTexture {
    std::wstring path; // full path
    FILETIME lastWrite{};
    std::uint64_t size = 0;
    std::shared_ptr<ui::DibBitmap> picture;
};

// A theme rarely has more different textures than this; the least recently used one goes.
constexpr std::size_t kCachedTextures = 32;

// Called without a buffer, GetFullPathNameW returns a length that counts the terminating null; on
// success the second call returns one without it. A result not below the buffer length means the
// path grew between the calls, and the path as given is used instead.
std::wstring FullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return path;
    full.resize(written);
    return full;
}

} // namespace

std::shared_ptr<ui::DibBitmap> CachedTextureBitmap(const std::wstring& path) {
    if (path.empty())
        return nullptr;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) ||
        (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    const std::uint64_t size = (std::uint64_t{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow;
    const std::wstring full = FullPath(path);
    thread_local std::vector<CachedTexture> cache; // most recently used first
    const auto found = std::find_if(cache.begin(), cache.end(),
                                    [&](const CachedTexture& entry) { return entry.path == full; });
    if (found != cache.end()) {
        if (found->size == size && CompareFileTime(&found->lastWrite, &attributes.ftLastWriteTime) == 0) {
            // Moves the hit to the front and keeps the others in order: A, B, C with a hit on C
            // becomes C, A, B.
            std::rotate(cache.begin(), found, found + 1);
            return cache.front().picture;
        }
        cache.erase(found);
    }
    auto picture = std::make_shared<ui::DibBitmap>(LoadTextureBitmap(path));
    // A failed load is not stored, so the next request tries the file again.
    if (picture->Empty())
        return nullptr;
    if (cache.size() >= kCachedTextures)
        cache.pop_back();
    cache.insert(cache.begin(), CachedTexture{full, attributes.ftLastWriteTime, size, picture});
    return picture;
}

} // namespace composants
