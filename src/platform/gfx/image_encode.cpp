#include "platform/gfx/image_encode.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace w9::gfx {

namespace {

// The coder's errors come back here instead of ending the program.
struct ErrorTrap {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->Message);
    std::longjmp(trap->Jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// Owns what the coder allocated for its output.
struct OutputBlock {
    unsigned char* Bytes = nullptr;
    unsigned long Size = 0;
    ~OutputBlock() { std::free(Bytes); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeJpeg(std::span<const std::uint8_t> rgb, int width,
                                                    int height, int quality, std::string& error) {
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        rgb.size() != std::size_t(width) * std::size_t(height) * 3) {
        error = "the picture's size does not match its pixels";
        return std::nullopt;
    }
    // Everything the jump may cross lives outside the guarded part.
    jpeg_compress_struct coder{};
    ErrorTrap trap;
    OutputBlock output;
    coder.err = jpeg_std_error(&trap.Manager);
    trap.Manager.error_exit = OnError;
    trap.Manager.emit_message = OnMessage;
    if (setjmp(trap.Jump)) {
        error = trap.Message;
        jpeg_destroy_compress(&coder);
        return std::nullopt;
    }
    jpeg_create_compress(&coder);
    jpeg_mem_dest(&coder, &output.Bytes, &output.Size);
    coder.image_width = JDIMENSION(width);
    coder.image_height = JDIMENSION(height);
    coder.input_components = 3;
    coder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&coder);
    jpeg_set_quality(&coder, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&coder, TRUE);
    while (coder.next_scanline < coder.image_height) {
        // The coder only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(coder.next_scanline) *
                                                             std::size_t(width) * 3);
        jpeg_write_scanlines(&coder, &row, 1);
    }
    jpeg_finish_compress(&coder);
    jpeg_destroy_compress(&coder);
    return std::vector<std::uint8_t>(output.Bytes, output.Bytes + output.Size);
}

}  // namespace w9::gfx
