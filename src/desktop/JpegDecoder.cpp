#include "desktop/JpegDecoder.h"

#include "base/PictureFiles.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <new>

namespace desktop {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return; the default one
// ends the process. Ours jumps back to DecodeInto instead.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool damaged;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Missing or damaged image data is only a warning to libjpeg, which then paints grey; a wallpaper
// that is half grey is worse than the old one, so these warnings fail the decode.
void NoteWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0) {
        int code = errors->base.msg_code;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC)
            errors->damaged = true;
        errors->base.num_warnings++;
    }
}

void Silent(j_common_ptr) {}

// The error exit longjmps into this frame, so no object with a destructor may live in it: the
// image it fills belongs to the caller.
bool DecodeInto(jpeg_decompress_struct* info, ErrorManager* errors, const uint8_t* data, unsigned long size,
                PaletteImage* image) {
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The size in the header is the file's word: nothing is allocated for an absurd one.
    if (!base::IsSanePictureSize(info->image_width, info->image_height))
        return false;
    if (info->num_components == 1)
        info->out_color_space = JCS_GRAYSCALE;
    else if (info->jpeg_color_space == JCS_YCbCr || info->jpeg_color_space == JCS_RGB)
        info->out_color_space = JCS_RGB;
    else
        return false;
    info->quantize_colors = TRUE;
    info->desired_number_of_colors = 256;
    info->two_pass_quantize = TRUE;
    info->dither_mode = JDITHER_FS;
    jpeg_start_decompress(info);
    if (errors->damaged)
        return false;

    image->width = static_cast<int>(info->output_width);
    image->height = static_cast<int>(info->output_height);
    int colours = info->actual_number_of_colors;
    image->palette.resize(colours);
    for (int i = 0; i < colours; ++i) {
        PaletteColour& colour = image->palette[i];
        if (info->out_color_components == 1) {
            colour.red = colour.green = colour.blue = info->colormap[0][i];
        } else {
            colour.red = info->colormap[0][i];
            colour.green = info->colormap[1][i];
            colour.blue = info->colormap[2][i];
        }
    }
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->pixels.data() + static_cast<size_t>(info->output_scanline) * image->width;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return !errors->damaged;
}

} // namespace

std::optional<PaletteImage> DecodeJpegTo256Colours(std::span<const uint8_t> data) {
    if (data.empty())
        return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOut;
    errors.base.emit_message = NoteWarning;
    errors.base.output_message = Silent;
    PaletteImage image;
    bool decoded = false;
    try {
        decoded = DecodeInto(&info, &errors, data.data(), static_cast<unsigned long>(data.size()), &image);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return std::nullopt;
    return image;
}

} // namespace desktop
