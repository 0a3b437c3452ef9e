// Picture files into A8R8G8B8 images: BMP, TGA and PNG through stb_image, JPEG through libjpeg.
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/gfx/device.h"
#include "platform/gfx/image.h"

namespace w9::gfx {

namespace {

// No side longer than the device's textures: the game has no use for a larger picture.
constexpr int MaxSide = Device::MaxTextureSide;

// A run-length packet of a TGA (one header byte and at least one pixel) gives at most this many
// pixels.
constexpr std::size_t TgaPixelsPerPacket = 128;

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
    }
    return true;
}

std::uint32_t Little(std::span<const std::byte> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        std::size_t index = at + std::size_t(i);
        value = (value << 8) |
                (index < bytes.size() ? std::to_integer<std::uint32_t>(bytes[index]) : 0);
    }
    return value;
}

// Where a TGA's pixels begin, behind its header, its identification and its colour map.
std::size_t TgaPixelStart(std::span<const std::byte> bytes) {
    std::size_t mapBytes =
        Little(bytes, 1, 1) ? Little(bytes, 5, 2) * ((Little(bytes, 7, 1) + 7) / 8) : 0;
    return 18 + Little(bytes, 0, 1) + mapBytes;
}

// The bytes of one stored TGA pixel (of a colour map's index in a mapped picture); at least 1.
std::size_t TgaPixelBytes(std::span<const std::byte> bytes) {
    return std::max<std::size_t>(1, (Little(bytes, 16, 1) + 7) / 8);
}

// The BMP compressions that the decoder refuses (run-length, and a JPEG or PNG inside); it reads
// the pixels of any other value, however odd, as plain rows.
bool BmpDecoderRefuses(std::uint32_t compression) {
    constexpr std::uint32_t RunLength8 = 1, RunLength4 = 2, FirstEmbedded = 4;
    return compression == RunLength8 || compression == RunLength4 ||
           (compression >= FirstEmbedded && compression < 0x80000000u);
}

// The header of the oldest BMPs, with 16-bit sides and no compression field.
constexpr std::uint32_t BmpCoreHeaderBytes = 12;

// The bytes an uncompressed BMP or TGA needs for its pixels; 0 when the file is compressed (the
// decoder then finds a short file by itself). Missing header bytes read as 0.
std::size_t UncompressedLength(std::span<const std::byte> bytes, ImageFormat format) {
    if (format == ImageFormat::Bmp) {
        bool core = Little(bytes, 14, 4) == BmpCoreHeaderBytes;
        if (!core && BmpDecoderRefuses(Little(bytes, 30, 4))) return 0;
        // A side beyond the device's is refused anyway; held to one more, the product cannot
        // wrap.
        std::size_t width = std::min<std::size_t>(Little(bytes, 18, core ? 2 : 4), MaxSide + 1);
        // A negative height stores the rows top first; its magnitude is the height.
        std::uint32_t storedHeight = core ? Little(bytes, 20, 2) : Little(bytes, 22, 4);
        std::size_t height = std::min<std::size_t>(
            storedHeight & 0x80000000u ? 0x100000000u - storedHeight : storedHeight, MaxSide + 1);
        std::size_t bits = Little(bytes, core ? 24 : 28, 2);
        std::size_t stride = (width * bits + 31) / 32 * 4;
        return Little(bytes, 10, 4) + stride * height;
    }
    if (format == ImageFormat::Tga) {  // missing header bytes read as 0
        std::uint32_t type = Little(bytes, 2, 1);
        if (type != 1 && type != 2 && type != 3) return 0;
        std::size_t pixels = std::size_t(Little(bytes, 12, 2)) * Little(bytes, 14, 2);
        return TgaPixelStart(bytes) + pixels * TgaPixelBytes(bytes);
    }
    return 0;
}

// Whether a run-length TGA's bytes can hold as many pixels as its header claims: the decoder
// would make up the missing ones, however many.
bool TgaRunsCanHoldTheirPixels(std::span<const std::byte> bytes) {
    std::uint32_t type = Little(bytes, 2, 1);
    if (type != 9 && type != 10 && type != 11) return true;
    std::size_t start = TgaPixelStart(bytes);
    std::size_t packets =
        bytes.size() > start ? (bytes.size() - start) / (1 + TgaPixelBytes(bytes)) : 0;
    std::size_t pixels = std::size_t(Little(bytes, 12, 2)) * Little(bytes, 14, 2);
    return pixels <= packets * TgaPixelsPerPacket;
}

std::optional<Image> DecodeWithStb(std::span<const std::byte> bytes, std::string_view name,
                                   std::string& error) {
    ImageFormat format = DetectImageFormat(bytes, name);
    if (bytes.size() < UncompressedLength(bytes, format) ||
        (format == ImageFormat::Tga && !TgaRunsCanHoldTheirPixels(bytes))) {
        error = std::string(name) + ": the file is cut off.";
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (!stbi_info_from_memory(data, int(bytes.size()), &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > MaxSide || height > MaxSide) {
        error = std::string(name) + ": not a picture that can be read.";
        return std::nullopt;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, int(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) {
        error = std::string(name) + ": " + stbi_failure_reason() + ".";
        return std::nullopt;
    }
    Image image(width, height);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        image.Pixels[i] = MakeColor(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    return image;
}

struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    error->Manager.format_message(info, error->Message);
    std::longjmp(error->Jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

// Objects with destructors are made before setjmp, so that a jump back skips none of them.
bool DecodeJpegInto(std::span<const std::byte> bytes, Image& image, JpegError& error) {
    std::vector<unsigned char> row;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    error.Manager.output_message = IgnoreJpegMessage;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > MaxSide ||
        info.output_height > MaxSide || info.output_components != 3) {
        std::snprintf(error.Message, sizeof error.Message, "unsupported size or colours");
        jpeg_destroy_decompress(&info);
        return false;
    }
    image = Image(int(info.output_width), int(info.output_height));
    row.resize(std::size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        int y = int(info.output_scanline);
        unsigned char* rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.Width; ++x) {
            const unsigned char* p = row.data() + x * 3;
            image.At(x, y) = MakeColor(0xFF, p[0], p[1], p[2]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::byte> bytes, std::string_view name) {
    auto at = [&](std::size_t i) { return i < bytes.size() ? std::to_integer<int>(bytes[i]) : -1; };
    if (at(0) == 'B' && at(1) == 'M') return ImageFormat::Bmp;
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return ImageFormat::Jpeg;
    if (at(0) == 0x89 && at(1) == 'P' && at(2) == 'N' && at(3) == 'G') return ImageFormat::Png;
    if (EndsWithNoCase(name, ".tga")) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

}  // namespace w9::gfx

namespace w9::gfx {

std::optional<Image> DecodeImage(std::span<const std::byte> bytes, std::string_view name,
                                 std::string& error) {
    if (bytes.empty()) {
        error = std::string(name) + ": the file is empty.";
        return std::nullopt;
    }
    switch (DetectImageFormat(bytes, name)) {
        case ImageFormat::Jpeg: {
            Image image;
            JpegError jpegError{};
            if (DecodeJpegInto(bytes, image, jpegError)) return image;
            error = std::string(name) + ": " + jpegError.Message + ".";
            return std::nullopt;
        }
        case ImageFormat::Bmp:
        case ImageFormat::Tga:
        case ImageFormat::Png: return DecodeWithStb(bytes, name, error);
        case ImageFormat::Unknown: break;
    }
    error = std::string(name) + ": not a BMP, TGA, JPEG or PNG picture.";
    return std::nullopt;
}

}  // namespace w9::gfx
