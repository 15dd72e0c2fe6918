#include "themes/JpegWriter.h"

#include "base/FileBytes.h"

#include <windows.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <span>

namespace themes {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; the default one ends
// the process. Ours jumps back to EncodeInto.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void Silent(j_common_ptr) {}

// The error exit longjmps into this frame, so no object with a destructor may live in it. The
// encoded bytes land in a buffer libjpeg allocates with malloc, which the caller frees.
bool EncodeInto(jpeg_compress_struct* info, ErrorManager* errors, const Picture* picture,
                unsigned char** bytes, unsigned long* size) {
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, bytes, size);
    info->image_width = static_cast<JDIMENSION>(picture->width);
    info->image_height = static_cast<JDIMENSION>(picture->height);
    // The pixels as a 32-bit DIB holds them: blue, green, red, unused.
    info->input_components = 4;
    info->in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(info);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        const std::uint32_t* row =
            picture->pixels.data() + static_cast<std::size_t>(info->next_scanline) * picture->width;
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(row))};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

unsigned long SaveJpeg(const Picture& picture, std::wstring_view path) {
    if (!picture.IsWhole())
        return ERROR_INVALID_DATA;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOut;
    errors.base.output_message = Silent;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const bool encoded = EncodeInto(&info, &errors, &picture, &bytes, &size);
    jpeg_destroy_compress(&info);
    unsigned long result = ERROR_INVALID_DATA;
    if (encoded && bytes && size > 0)
        result = base::WriteFileReplacing(path, std::span<const std::uint8_t>(bytes, size));
    std::free(bytes);
    return result;
}

} // namespace themes
