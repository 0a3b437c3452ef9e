// Picture files as the texture cache decodes them: BMP, PNG and JPEG by their first bytes, TGA
// by the name.
#include "fuzz/support/fuzz_input.h"
#include "platform/gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    std::string error;
    std::optional<gfx::Image> image =
        gfx::DecodeImage(std::as_bytes(fuzz::Bytes(data, size)), "fuzz.tga", error);
    if (image && image->Pixels.size() != std::size_t(image->Width) * std::size_t(image->Height))
        __builtin_trap();
    return 0;
}
