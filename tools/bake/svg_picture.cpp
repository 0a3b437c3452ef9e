#include "bake/svg_picture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

#include "bake/bake_job.h"
#include "core/files/byte_writer.h"

namespace w9::bake {

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

std::uint8_t Unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return std::uint8_t(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

void ThrowSvgFault(GError* error, std::string_view fallback, const std::string& source, int line) {
    std::string what = error ? error->message : std::string(fallback);
    if (error) g_error_free(error);
    while (!what.empty() && std::isspace(static_cast<unsigned char>(what.back()))) what.pop_back();
    if (line < 0) {
        line = 0;
        if (std::size_t at = what.find(" on line "); at != std::string::npos) {
            std::from_chars(what.data() + at + 9, what.data() + what.size(), line);
        }
    }
    throw SourceError(source, line, what);
}

std::string EscapeXml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void Pixels::Paste(const Pixels& other, int x, int y) {
    for (int row = 0; row < other.Height; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= Height) continue;
        for (int column = 0; column < other.Width; ++column) {
            int tx = x + column;
            if (tx < 0 || tx >= Width) continue;
            Argb[std::size_t(ty) * Width + tx] =
                other.Argb[std::size_t(row) * other.Width + column];
        }
    }
}

Pixels RenderSvg(std::string_view svg, int width, int height, const std::string& sourceName,
                 bool linesOfSource) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) ThrowSvgFault(error, "not an SVG document", sourceName, linesOfSource ? -1 : 0);
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error))
        ThrowSvgFault(error, "cannot be drawn", sourceName, linesOfSource ? -1 : 0);
    cairo_surface_flush(surface.get());

    Pixels pixels(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            std::uint32_t a = p >> 24;
            std::uint32_t out = 0;
            if (a != 0) {
                out = a << 24 | std::uint32_t(Unpremultiply((p >> 16) & 0xFF, a)) << 16 |
                      std::uint32_t(Unpremultiply((p >> 8) & 0xFF, a)) << 8 |
                      Unpremultiply(p & 0xFF, a);
            }
            pixels.Argb[std::size_t(y) * width + x] = out;
        }
    }
    return pixels;
}

void PrepareTextRendering() {
    static std::once_flag once;
    std::call_once(once, [] {
        FcInit();
        RenderSvg(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><text "
            "font-family=\"Liberation Sans\" y=\"6\">A</text></svg>",
            8, 8, "text set-up");
    });
}

std::vector<std::uint8_t> EncodeTga(const Pixels& pixels) {
    ByteWriter out;
    out.U8(0);  // no image id
    out.U8(0);  // no colour map
    out.U8(2);  // true colour, uncompressed
    for (int i = 0; i < 5; ++i) out.U8(0);
    out.U16(0);
    out.U16(0);
    out.U16(std::uint16_t(pixels.Width));
    out.U16(std::uint16_t(pixels.Height));
    out.U8(32);
    out.U8(0x28);                                    // 8 alpha bits, rows from the top
    for (std::uint32_t p : pixels.Argb) out.U32(p);  // B, G, R, A in file order
    auto data = out.Data();
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> EncodeBmp(const Pixels& pixels) {
    int rowBytes = (pixels.Width * 3 + 3) & ~3;
    std::uint32_t imageBytes = std::uint32_t(rowBytes) * pixels.Height;
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(54 + imageBytes);
    out.U32(0);
    out.U32(54);
    out.U32(40);
    out.I32(pixels.Width);
    out.I32(pixels.Height);  // rows from the bottom
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(imageBytes);
    out.I32(2835);
    out.I32(2835);
    out.U32(0);
    out.U32(0);
    for (int y = pixels.Height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.Width; ++x) {
            std::uint32_t p = pixels.Argb[std::size_t(y) * pixels.Width + x];
            out.U8(std::uint8_t(p));
            out.U8(std::uint8_t(p >> 8));
            out.U8(std::uint8_t(p >> 16));
        }
        for (int pad = pixels.Width * 3; pad < rowBytes; ++pad) out.U8(0);
    }
    auto data = out.Data();
    return {data.begin(), data.end()};
}

}  // namespace w9::bake
