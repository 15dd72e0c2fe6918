// Checking and decoding animated GIF files, and drawing their frames over a tile's picture.
#include "Composants/GifAnimation.h"

#include "ui/Handles.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace composants {

namespace {

// The top bit of the packed byte says whether a table follows; the low three bits n give 2^(n+1)
// entries of three bytes. So 0xF7 gives 3 * 256 = 768, 0x80 gives 6 and 0x77 gives 0.
int ColorTableBytes(std::uint8_t packed) {
    return (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
}

// Moves past a chain of data sub-blocks (each a length byte then the data, a zero length ends it).
bool SkipSubBlocks(std::string_view bytes, std::size_t& at) {
    for (;;) {
        if (at >= bytes.size())
            return false;
        const auto length = static_cast<std::uint8_t>(bytes[at++]);
        if (length == 0)
            return true;
        // The jump may land past the end; the test at the top of the next round turns that into
        // false before anything is read.
        at += length;
    }
}

// Low byte first: 0x40 0x01 is 320. The casts keep bytes above 0x7F from turning negative where
// char is signed. The caller must have checked that at + 1 is inside the bytes.
int Word(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// The whole file when it is no larger than allowed; nothing otherwise.
bool ReadSmallFile(const std::wstring& path, std::size_t maxBytes, std::string& bytes) {
    base::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    // Tested before the resize, so the allocation never exceeds maxBytes; an empty file is refused
    // too.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // Writers may share the file, so it can shrink after its size was taken; a short read counts
    // as failure.
    return ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
           read == bytes.size();
}

} // namespace

bool ReadGifOutline(std::string_view bytes, GifOutline& outline) {
    outline = {};
    // The signature and screen descriptor take 13 bytes, which keeps the fixed reads at 6, 8 and
    // 10 in range.
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return false;
    outline.width = Word(bytes, 6);
    outline.height = Word(bytes, 8);
    std::size_t at = 13 + ColorTableBytes(static_cast<std::uint8_t>(bytes[10]));
    for (;;) {
        if (at >= bytes.size())
            return false;
        const auto block = static_cast<std::uint8_t>(bytes[at++]);
        if (block == 0x3B) // trailer
            break;
        if (block == 0x21) { // extension: a label, then sub-blocks
            // The increment steps over the label. A file ending right there passes the first test
            // and fails in SkipSubBlocks.
            if (++at > bytes.size() || !SkipSubBlocks(bytes, at))
                return false;
        } else if (block == 0x2C) { // image: descriptor, optional colour table, code size, data
            if (at + 9 > bytes.size())
                return false;
            const int left = Word(bytes, at), top = Word(bytes, at + 2);
            const int width = Word(bytes, at + 4), height = Word(bytes, at + 6);
            // Each value is at most 65535, so the sums cannot overflow an int.
            if (left + width > outline.width || top + height > outline.height)
                return false;
            // With a packed byte of 0x81 this moves 9 + 12 + 1 = 22 bytes, to the first data
            // sub-block.
            at += 9 + ColorTableBytes(static_cast<std::uint8_t>(bytes[at + 8])) + 1;
            if (!SkipSubBlocks(bytes, at))
                return false;
            ++outline.frames;
        } else {
            return false;
        }
    }
    // The outline is filled in along the way, so after false it may hold partial values.
    return outline.width > 0 && outline.height > 0 && outline.frames > 0;
}

std::unique_ptr<GifAnimation> GifAnimation::FromBytes(std::string_view bytes, const GifLimits& limits) {
    GifOutline outline;
    // The decoder takes the length as an int, hence the second bound, whatever the limits allow.
    if (bytes.size() > limits.maxFileBytes ||
        bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !ReadGifOutline(bytes, outline))
        return nullptr;
    // The decoder makes one frame per image block and sizes frames by the logical screen, so the
    // outline bounds everything it will allocate.
    if (outline.width > limits.maxWidth || outline.height > limits.maxHeight ||
        outline.frames > limits.maxFrames ||
        static_cast<std::size_t>(outline.width) * outline.height * outline.frames > limits.maxTotalPixels)
        return nullptr;
    int* delays = nullptr;
    int width = 0, height = 0, frames = 0, channels = 0;
    stbi_uc* pixels = stbi_load_gif_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &delays, &width, &height,
                                                &frames, &channels, 4);
    std::unique_ptr<GifAnimation> animation(new GifAnimation);
    // Handed over before the checks, so that the early return below frees both buffers through the
    // destructor.
    animation->pixels_ = pixels;
    animation->delays_ = delays;
    // Fewer frames than outlined are accepted, more are not: the limits were checked against the
    // outline's count.
    if (!pixels || width != outline.width || height != outline.height || frames < 1 ||
        frames > outline.frames)
        return nullptr;
    animation->width_ = width;
    animation->height_ = height;
    animation->frames_ = frames;
    // Stored the way device-independent bitmaps are: blue first.
    const std::size_t count = static_cast<std::size_t>(width) * height * frames;
    for (std::size_t i = 0; i < count; ++i)
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
    return animation;
}

std::unique_ptr<GifAnimation> GifAnimation::FromFile(const std::wstring& path, const GifLimits& limits) {
    std::string bytes;
    if (!ReadSmallFile(path, limits.maxFileBytes, bytes))
        return nullptr;
    return FromBytes(bytes, limits);
}

GifAnimation::~GifAnimation() {
    stbi_image_free(pixels_);
    stbi_image_free(delays_);
}

int GifAnimation::Delay(int frame) const {
    // An unknown frame or a missing delay list counts as 0. Anything under 20 ms becomes 100, not
    // 20: 10 gives 100, while 20 stays 20.
    const int delay = delays_ && frame >= 0 && frame < frames_ ? delays_[frame] : 0;
    return delay < kShortestGifFrameMs ? kDefaultGifFrameMs : delay;
}

const std::uint8_t* GifAnimation::Frame(int frame) const {
    if (frame < 0 || frame >= frames_)
        return nullptr;
    return pixels_ + static_cast<std::size_t>(width_) * height_ * 4 * frame;
}

void GifAnimation::DrawOver(int frame, ui::DibBitmap& target, int left, int top) const {
    const std::uint8_t* source = Frame(frame);
    if (!source || target.Empty())
        return;
    const int step = target.BytesPerPixel();
    // The ranges are in frame coordinates. With left = -5 drawing starts at column 5; a frame 20
    // wide at left = 90 on a 100 wide target stops at column 10. A frame wholly outside gives an
    // empty range.
    const int fromX = std::max(0, -left), toX = std::min(width_, target.Width() - left);
    const int fromY = std::max(0, -top), toY = std::min(height_, target.Height() - top);
    for (int y = fromY; y < toY; ++y) {
        const std::uint8_t* in = source + (static_cast<std::size_t>(y) * width_ + fromX) * 4;
        std::uint8_t* out = target.Row(top + y) + (left + fromX) * step;
        // Any nonzero alpha copies the colour whole, without blending. Only three bytes are
        // written, so the fourth byte of a 32-bit pixel keeps its value.
        for (int x = fromX; x < toX; ++x, in += 4, out += step)
            if (in[3] != 0)
                std::memcpy(out, in, 3);
    }
}

} // namespace composants
