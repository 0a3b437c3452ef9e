#include "bake/video_recipe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "bake/svg_picture.h"
#include "platform/media/ffmpeg_input.h"

namespace w9::bake {

namespace {

constexpr std::string_view VideoFolder = "videos";

// The words of a line: a double-quoted text is one word (without its quotes); '#' outside
// quotes starts a comment.
std::vector<std::string> Words(std::string_view line, const std::string& file, int number) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' &&
                   (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) {
            break;  // "# words" is a comment; "#d99a3a" is a colour
        } else if (c == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) throw SourceError(file, number, "unclosed quote");
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string_view::npos) end = line.size();
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

double Number(const std::string& text, const std::string& file, int line) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(value))
        throw SourceError(file, line, fmt::format("\"{}\" is not a number", text));
    return value;
}

// "a:b" or "a" (the same at both ends).
std::pair<std::string, std::string> Span(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, text};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

std::pair<double, double> Point(const std::string& text, const std::string& file, int line) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw SourceError(file, line, fmt::format("\"{}\" is not x,y", text));
    return {Number(text.substr(0, comma), file, line), Number(text.substr(comma + 1), file, line)};
}

bool IsColour(const std::string& text) {
    return text.size() == 7 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(c); });
}

void SetColour(const std::string& text, std::string& colour, const std::string& file, int line) {
    if (!IsColour(text))
        throw SourceError(file, line, fmt::format("\"{}\" is not a colour #rrggbb", text));
    colour = text;
}

void SetLayerKey(VideoLayer& layer, const std::string& word, const std::string& file, int line) {
    if (word == "bold") {
        layer.Bold = true;
        return;
    }
    std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        throw SourceError(file, line, fmt::format("\"{}\" is not NAME=value", word));
    std::string name = word.substr(0, equals);
    std::string value = word.substr(equals + 1);
    auto number = [&] { return Number(value, file, line); };
    if (name == "from") {
        layer.From = number();
    } else if (name == "to") {
        layer.To = number();
    } else if (name == "in") {
        layer.FadeIn = number();
    } else if (name == "out") {
        layer.FadeOut = number();
    } else if (name == "alpha") {
        layer.Alpha = std::clamp(number(), 0.0, 1.0);
    } else if (name == "zoom") {
        auto [from, to] = Span(value);
        layer.ZoomFrom = Number(from, file, line);
        layer.ZoomTo = Number(to, file, line);
        if (layer.ZoomFrom <= 0 || layer.ZoomTo <= 0)
            throw SourceError(file, line, "a zoom is above 0");
    } else if (name == "pan") {
        auto [from, to] = Span(value);
        std::tie(layer.PanFromX, layer.PanFromY) = Point(from, file, line);
        std::tie(layer.PanToX, layer.PanToY) = Point(to, file, line);
    } else if (name == "colour") {
        SetColour(value, layer.Colour, file, line);
    } else if (name == "x") {
        layer.X = number();
    } else if (name == "y") {
        layer.Y = number();
    } else if (name == "size") {
        layer.Size = number();
    } else if (name == "spacing") {
        layer.Spacing = number();
    } else if (name == "font") {
        if (value == "sans")
            layer.Font = "Liberation Sans";
        else if (value == "serif")
            layer.Font = "Liberation Serif";
        else if (value == "mono")
            layer.Font = "Liberation Mono";
        else
            throw SourceError(file, line, fmt::format("no font \"{}\" (sans, serif, mono)", value));
    } else {
        throw SourceError(file, line, fmt::format("unknown key \"{}\"", name));
    }
}

// A text layer as an SVG document of the frame's size.
std::string TextSvg(const VideoLayer& layer, int width, int height) {
    double x = layer.X < 0 ? width / 2.0 : layer.X;
    double y = layer.Y < 0 ? height / 2.0 + layer.Size * 0.35 : layer.Y;
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)"
        R"(<text x="{2}" y="{3}" font-family="{4}" font-size="{5}" font-weight="{6}" fill="{7}" )"
        R"(letter-spacing="{8}" text-anchor="middle">{9}</text></svg>)",
        width, height, x, y, layer.Font, layer.Size, layer.Bold ? "bold" : "normal", layer.Colour,
        layer.Spacing, EscapeXml(layer.Text));
}

void SourceRgb(cairo_t* context, const std::string& colour) {
    unsigned value = unsigned(std::stoul(colour.substr(1), nullptr, 16));
    cairo_set_source_rgb(context, ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                         (value & 0xFF) / 255.0);
}

// How much of a layer shows at a time: 0 outside its life, rising and falling through its fades.
double Coverage(const VideoLayer& layer, double time, double length) {
    double to = layer.To < 0 ? length : layer.To;
    if (time < layer.From || time > to) return 0;
    double cover = 1;
    if (layer.FadeIn > 0) cover = std::min(cover, (time - layer.From) / layer.FadeIn);
    if (layer.FadeOut > 0) cover = std::min(cover, (to - time) / layer.FadeOut);
    return std::clamp(cover, 0.0, 1.0) * layer.Alpha;
}

struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleFree>;
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct FormatFree {
    void operator()(AVFormatContext* format) const {
        if (format->pb) {
            // The writer may have swapped the buffer it was given: free the one it holds now.
            av_freep(&format->pb->buffer);
            avio_context_free(&format->pb);
        }
        avformat_free_context(format);
    }
};
struct ScaleFree {
    void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};

HandlePtr LoadSvg(const std::string& svg, const std::string& file, int line) {
    GError* error = nullptr;
    HandlePtr handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) ThrowSvgFault(error, "not an SVG document", file, line);
    return handle;
}

// An output that grows in memory; the muxer seeks back to fill in sizes.
struct MemoryOutput {
    std::vector<std::uint8_t> Bytes;
    std::size_t Position = 0;

    static int Write(void* opaque, std::uint8_t* data, int size) {
        auto* self = static_cast<MemoryOutput*>(opaque);
        if (self->Position + size > self->Bytes.size()) self->Bytes.resize(self->Position + size);
        std::memcpy(self->Bytes.data() + self->Position, data, std::size_t(size));
        self->Position += std::size_t(size);
        return size;
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<MemoryOutput*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return std::int64_t(self->Bytes.size());
        std::int64_t base = whence == SEEK_CUR   ? std::int64_t(self->Position)
                            : whence == SEEK_END ? std::int64_t(self->Bytes.size())
                                                 : 0;
        if (base + offset < 0) return -1;
        self->Position = std::size_t(base + offset);
        return std::int64_t(self->Position);
    }
};

// Encodes the frames that `draw` paints into VP8 in WebM.
class VideoEncoder {
public:
    VideoEncoder(const VideoScript& script, const std::string& file) : m_File(file) {
        // The encoder's greeting is no news for the bake's progress.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
        const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
        if (!codec) Fail("no VP8 encoder in this FFmpeg");
        m_Codec.reset(avcodec_alloc_context3(codec));
        AVCodecContext* c = m_Codec.get();
        c->width = script.Width;
        c->height = script.Height;
        c->time_base = AVRational{1, script.Rate};
        c->framerate = AVRational{script.Rate, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = script.Rate * 2;
        c->bit_rate = 700'000;
        c->qmin = 4;
        c->qmax = 40;
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(c->priv_data, "deadline", "good", 0);
        av_opt_set_int(c->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(c->priv_data, "lag-in-frames", 0, 0);
        av_opt_set_int(c->priv_data, "auto-alt-ref", 0, 0);
        av_opt_set_int(c->priv_data, "crf", 12, 0);
        Check(avcodec_open2(c, codec, nullptr), "cannot open the VP8 encoder");

        AVFormatContext* format = nullptr;
        Check(avformat_alloc_output_context2(&format, nullptr, "webm", nullptr),
              "no WebM writer in this FFmpeg");
        m_Format.reset(format);
        format->flags |= AVFMT_FLAG_BITEXACT;
        constexpr int BufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
        format->pb = avio_alloc_context(buffer, BufferSize, 1, &m_Output, nullptr,
                                        &MemoryOutput::Write, &MemoryOutput::Seek);
        format->pb->seekable = AVIO_SEEKABLE_NORMAL;
        m_Stream = avformat_new_stream(format, nullptr);
        Check(avcodec_parameters_from_context(m_Stream->codecpar, c), "bad stream");
        m_Stream->time_base = c->time_base;
        m_Stream->avg_frame_rate = c->framerate;
        Check(avformat_write_header(format, nullptr), "cannot write the WebM header");

        m_Frame.reset(av_frame_alloc());
        m_Frame->format = c->pix_fmt;
        m_Frame->width = c->width;
        m_Frame->height = c->height;
        Check(av_frame_get_buffer(m_Frame.get(), 0), "no frame memory");
        m_Scale.reset(sws_getContext(
            c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, AV_PIX_FMT_YUV420P,
            SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr));
        m_Packet.reset(av_packet_alloc());
    }

    // One frame from cairo's pixels (B, G, R, A in memory on a little-endian machine).
    void Add(const unsigned char* pixels, int stride) {
        Check(av_frame_make_writable(m_Frame.get()), "no frame memory");
        const std::uint8_t* sources[] = {pixels};
        const int strides[] = {stride};
        sws_scale(m_Scale.get(), sources, strides, 0, m_Codec->height, m_Frame->data,
                  m_Frame->linesize);
        m_Frame->pts = m_Next++;
        Send(m_Frame.get());
    }

    std::vector<std::uint8_t> Finish() {
        Send(nullptr);
        Check(av_write_trailer(m_Format.get()), "cannot finish the WebM file");
        avio_flush(m_Format->pb);
        return std::move(m_Output.Bytes);
    }

private:
    void Send(AVFrame* frame) {
        Check(avcodec_send_frame(m_Codec.get(), frame), "the encoder refused a frame");
        for (;;) {
            int result = avcodec_receive_packet(m_Codec.get(), m_Packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
            Check(result, "the encoder failed");
            av_packet_rescale_ts(m_Packet.get(), m_Codec->time_base, m_Stream->time_base);
            m_Packet->stream_index = m_Stream->index;
            Check(av_interleaved_write_frame(m_Format.get(), m_Packet.get()),
                  "cannot write a frame");
        }
    }
    void Check(int result, const char* what) {
        if (result < 0) Fail(fmt::format("{}: {}", what, AvErrorText(result)));
    }
    [[noreturn]] void Fail(const std::string& what) { throw SourceError(m_File, 0, what); }

    std::string m_File;
    MemoryOutput m_Output;
    CodecContextPtr m_Codec;
    std::unique_ptr<AVFormatContext, FormatFree> m_Format;
    AVStream* m_Stream = nullptr;
    FramePtr m_Frame;
    PacketPtr m_Packet;
    std::unique_ptr<SwsContext, ScaleFree> m_Scale;
    std::int64_t m_Next = 0;
};

}  // namespace

int VideoScript::FrameCount() const { return std::max(1, int(std::lround(Length * Rate))); }

std::vector<std::string> VideoScript::Pictures() const {
    std::vector<std::string> files;
    for (const VideoLayer& layer : Layers) {
        if (layer.Kind == VideoLayerKind::Picture &&
            std::find(files.begin(), files.end(), layer.Source) == files.end())
            files.push_back(layer.Source);
    }
    return files;
}

VideoScript ParseVideoScript(const std::string& text, const std::string& file) {
    VideoScript script;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        std::vector<std::string> words = Words(line, file, number);
        if (words.empty()) continue;
        const std::string& key = words[0];
        auto count = [&](std::size_t wanted) {
            if (words.size() != wanted + 1)
                throw SourceError(file, number, fmt::format("\"{}\" takes {}", key, wanted));
        };
        if (key == "video") {
            if (words.size() < 2) throw SourceError(file, number, "\"video\" names its files");
            script.Outputs.assign(words.begin() + 1, words.end());
        } else if (key == "size") {
            count(2);
            script.Width = int(Number(words[1], file, number));
            script.Height = int(Number(words[2], file, number));
            if (script.Width < 16 || script.Height < 16 || script.Width > 1920 ||
                script.Height > 1080 || script.Width % 2 || script.Height % 2)
                throw SourceError(file, number, "a size is even, 16 x 16 to 1920 x 1080");
        } else if (key == "rate") {
            count(1);
            script.Rate = int(Number(words[1], file, number));
            if (script.Rate < 1 || script.Rate > 60)
                throw SourceError(file, number, "a rate is 1 to 60 frames a second");
        } else if (key == "length") {
            count(1);
            script.Length = Number(words[1], file, number);
            if (script.Length <= 0 || script.Length > 60)
                throw SourceError(file, number, "a length is above 0 and at most 60 seconds");
        } else if (key == "background") {
            count(1);
            SetColour(words[1], script.Background, file, number);
        } else if (key == "picture" || key == "text" || key == "fill") {
            if (words.size() < 2)
                throw SourceError(file, number, fmt::format("\"{}\" needs its value", key));
            VideoLayer layer;
            layer.Line = number;
            if (key == "picture") {
                layer.Kind = VideoLayerKind::Picture;
                layer.Source = words[1];
            } else if (key == "text") {
                layer.Kind = VideoLayerKind::Text;
                layer.Text = words[1];
                layer.Colour = "#f0ad45";
            } else {
                layer.Kind = VideoLayerKind::Fill;
                SetColour(words[1], layer.Colour, file, number);
            }
            for (std::size_t i = 2; i < words.size(); ++i)
                SetLayerKey(layer, words[i], file, number);
            script.Layers.push_back(std::move(layer));
        } else {
            throw SourceError(file, number, fmt::format("unknown line \"{}\"", key));
        }
    }
    if (script.Outputs.empty()) throw SourceError(file, 0, "no \"video\" line names its files");
    return script;
}

std::vector<std::uint8_t> RenderVideo(const VideoScript& script,
                                      const std::vector<std::string>& pictures,
                                      const std::string& file) {
    std::vector<std::string> names = script.Pictures();
    std::vector<HandlePtr> handles;  // one per layer; null for a fill
    for (const VideoLayer& layer : script.Layers) {
        if (layer.Kind == VideoLayerKind::Picture) {
            auto index =
                std::size_t(std::find(names.begin(), names.end(), layer.Source) - names.begin());
            handles.push_back(LoadSvg(pictures.at(index), layer.Source, -1));
        } else if (layer.Kind == VideoLayerKind::Text) {
            handles.push_back(
                LoadSvg(TextSvg(layer, script.Width, script.Height), file, layer.Line));
        } else {
            handles.push_back(nullptr);
        }
    }

    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, script.Width, script.Height));
    std::unique_ptr<cairo_t, ContextFree> owner(cairo_create(surface.get()));
    cairo_t* context = owner.get();
    VideoEncoder encoder(script, file);
    int frames = script.FrameCount();
    for (int frame = 0; frame < frames; ++frame) {
        double time = double(frame) / script.Rate;
        SourceRgb(context, script.Background);
        cairo_paint(context);
        for (std::size_t i = 0; i < script.Layers.size(); ++i) {
            const VideoLayer& layer = script.Layers[i];
            double cover = Coverage(layer, time, script.Length);
            if (cover <= 0) continue;
            if (layer.Kind == VideoLayerKind::Fill) {
                SourceRgb(context, layer.Colour);
                cairo_paint_with_alpha(context, cover);
                continue;
            }
            // Pans and zooms move evenly through the layer's life.
            double to = layer.To < 0 ? script.Length : layer.To;
            double along = to > layer.From
                               ? std::clamp((time - layer.From) / (to - layer.From), 0.0, 1.0)
                               : 0.0;
            double zoom = layer.ZoomFrom + (layer.ZoomTo - layer.ZoomFrom) * along;
            double panX = layer.PanFromX + (layer.PanToX - layer.PanFromX) * along;
            double panY = layer.PanFromY + (layer.PanToY - layer.PanFromY) * along;
            cairo_save(context);
            cairo_translate(context, script.Width / 2.0 + panX, script.Height / 2.0 + panY);
            cairo_scale(context, zoom, zoom);
            cairo_translate(context, -script.Width / 2.0, -script.Height / 2.0);
            cairo_push_group(context);
            RsvgRectangle viewport{0, 0, double(script.Width), double(script.Height)};
            GError* error = nullptr;
            if (!rsvg_handle_render_document(handles[i].get(), context, &viewport, &error)) {
                std::string what = error ? error->message : "cannot be drawn";
                if (error) g_error_free(error);
                cairo_pop_group_to_source(context);
                cairo_restore(context);
                throw SourceError(file, layer.Line, what);
            }
            cairo_pop_group_to_source(context);
            cairo_paint_with_alpha(context, cover);
            cairo_restore(context);
        }
        cairo_surface_flush(surface.get());
        encoder.Add(cairo_image_surface_get_data(surface.get()),
                    cairo_image_surface_get_stride(surface.get()));
    }
    return encoder.Finish();
}

void AddVideoJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    for (const std::string& file : sources.FilesUnder(VideoFolder)) {
        if (!file.ends_with(".video")) continue;
        VideoScript script = ParseVideoScript(sources.Text(file), file);
        BakeJob job;
        job.Name = script.Outputs.front();
        job.Recipe = "video/1";
        job.Sources = {file};
        for (const VideoLayer& layer : script.Layers) {
            if (layer.Kind != VideoLayerKind::Picture) continue;
            if (!sources.Exists(layer.Source))
                throw SourceError(file, layer.Line, fmt::format("no picture \"{}\"", layer.Source));
        }
        for (const std::string& picture : script.Pictures()) job.Sources.push_back(picture);
        job.Outputs = script.Outputs;
        job.Run = [file](const BakeSources& sources) {
            VideoScript script = ParseVideoScript(sources.Text(file), file);
            std::vector<std::string> pictures;
            for (const std::string& picture : script.Pictures())
                pictures.push_back(sources.Text(picture));
            std::vector<std::uint8_t> bytes = RenderVideo(script, pictures, file);
            std::vector<BakeOutput> outputs;
            for (const std::string& output : script.Outputs) outputs.push_back({output, bytes});
            return outputs;
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
