#include "platform/media_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

namespace w9::testing {
namespace {

struct Muxer {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Video = nullptr;
    AVCodecContext* Audio = nullptr;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    ~Muxer() {
        avcodec_free_context(&Video);
        avcodec_free_context(&Audio);
        if (Format && Format->pb) avio_closep(&Format->pb);
        avformat_free_context(Format);
    }
};

std::string Text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends a frame (null flushes) and writes every packet that comes out.
int Encode(Muxer& muxer, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) return result;
    AVPacket* packet = av_packet_alloc();
    while ((result = avcodec_receive_packet(codec, packet)) >= 0) {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(muxer.Format, packet);
        if (result < 0) break;
    }
    av_packet_free(&packet);
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

std::string OpenVideo(Muxer& muxer, const MediaRecipe& recipe) {
    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.VideoCodec.c_str());
    if (!codec) return "no encoder " + recipe.VideoCodec;
    muxer.VideoStream = avformat_new_stream(muxer.Format, nullptr);
    muxer.Video = avcodec_alloc_context3(codec);
    muxer.Video->width = recipe.Width;
    muxer.Video->height = recipe.Height;
    muxer.Video->time_base = {1, recipe.FrameRate};
    muxer.Video->framerate = {recipe.FrameRate, 1};
    muxer.Video->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    muxer.Video->gop_size = 4;
    muxer.Video->bit_rate = 2'000'000;
    muxer.Video->qmin = muxer.Video->qmax = 2;  // fine quantising keeps colours near their values
    if (muxer.Format->oformat->flags & AVFMT_GLOBALHEADER)
        muxer.Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(muxer.Video, codec, nullptr);
    if (result < 0) return "video encoder: " + Text(result);
    avcodec_parameters_from_context(muxer.VideoStream->codecpar, muxer.Video);
    muxer.VideoStream->time_base = muxer.Video->time_base;
    return {};
}

std::string OpenAudio(Muxer& muxer, const MediaRecipe& recipe) {
    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.AudioCodec.c_str());
    if (!codec) return "no encoder " + recipe.AudioCodec;
    muxer.AudioStream = avformat_new_stream(muxer.Format, nullptr);
    muxer.Audio = avcodec_alloc_context3(codec);
    muxer.Audio->sample_rate = recipe.SampleRate;
    muxer.Audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&muxer.Audio->ch_layout, recipe.Channels);
    muxer.Audio->time_base = {1, recipe.SampleRate};
    muxer.Audio->bit_rate = 48'000;
    if (muxer.Format->oformat->flags & AVFMT_GLOBALHEADER)
        muxer.Audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(muxer.Audio, codec, nullptr);
    if (result < 0) return "audio encoder: " + Text(result);
    avcodec_parameters_from_context(muxer.AudioStream->codecpar, muxer.Audio);
    muxer.AudioStream->time_base = muxer.Audio->time_base;
    return {};
}

void FillPicture(AVFrame* frame, std::uint32_t colour, const MediaRecipe& recipe) {
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(recipe.Width * recipe.Height * 4));
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = colour & 0xff;
        bgra[i + 1] = (colour >> 8) & 0xff;
        bgra[i + 2] = (colour >> 16) & 0xff;
        bgra[i + 3] = 0xff;
    }
    SwsContext* sws = sws_getContext(recipe.Width, recipe.Height, AV_PIX_FMT_BGRA, recipe.Width,
                                     recipe.Height, static_cast<AVPixelFormat>(frame->format),
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    const std::uint8_t* source[] = {bgra.data()};
    const int stride[] = {recipe.Width * 4};
    sws_scale(sws, source, stride, 0, recipe.Height, frame->data, frame->linesize);
    sws_freeContext(sws);
}

void FillTone(AVFrame* frame, std::int64_t first, const MediaRecipe& recipe) {
    auto format = static_cast<AVSampleFormat>(frame->format);
    bool planar = av_sample_fmt_is_planar(format);
    for (int i = 0; i < frame->nb_samples; ++i) {
        double t = static_cast<double>(first + i) / recipe.SampleRate;
        double value = 0.5 * std::sin(2.0 * std::numbers::pi * recipe.ToneHz * t);
        for (int c = 0; c < recipe.Channels; ++c) {
            int plane = planar ? c : 0;
            int index = planar ? i : i * recipe.Channels + c;
            switch (av_get_packed_sample_fmt(format)) {
                case AV_SAMPLE_FMT_S16:
                    reinterpret_cast<std::int16_t*>(frame->data[plane])[index] =
                        static_cast<std::int16_t>(value * 32767.0);
                    break;
                case AV_SAMPLE_FMT_S32:
                    reinterpret_cast<std::int32_t*>(frame->data[plane])[index] =
                        static_cast<std::int32_t>(value * 2147483647.0);
                    break;
                case AV_SAMPLE_FMT_FLT:
                    reinterpret_cast<float*>(frame->data[plane])[index] = static_cast<float>(value);
                    break;
                default: break;
            }
        }
    }
}

}  // namespace

MediaRecipe ToneRecipe(std::string container, std::string codec, int sampleRate, int channels,
                       double seconds) {
    MediaRecipe recipe;
    recipe.Container = std::move(container);
    recipe.AudioCodec = std::move(codec);
    recipe.SampleRate = sampleRate;
    recipe.Channels = channels;
    recipe.Seconds = seconds;
    return recipe;
}

std::string WriteMedia(const std::filesystem::path& path, const MediaRecipe& recipe) {
    av_log_set_level(AV_LOG_ERROR);  // the old full-range formats that JPEG takes draw warnings
    Muxer muxer;
    std::string name = path.string();
    int result = avformat_alloc_output_context2(&muxer.Format, nullptr, recipe.Container.c_str(),
                                                name.c_str());
    if (result < 0) return "muxer: " + Text(result);
    std::string error;
    if (!recipe.VideoCodec.empty() && !(error = OpenVideo(muxer, recipe)).empty()) return error;
    if (!recipe.AudioCodec.empty() && !(error = OpenAudio(muxer, recipe)).empty()) return error;
    if ((result = avio_open(&muxer.Format->pb, name.c_str(), AVIO_FLAG_WRITE)) < 0)
        return "open: " + Text(result);
    if ((result = avformat_write_header(muxer.Format, nullptr)) < 0)
        return "header: " + Text(result);

    AVFrame* frame = av_frame_alloc();
    std::int64_t audioFrames = static_cast<std::int64_t>(recipe.Seconds * recipe.SampleRate);
    std::int64_t audioDone = 0;
    int videoDone = 0;
    // Picture and sound in time order, so that the container interleaves them.
    while ((muxer.Video && videoDone < recipe.Frames) || (muxer.Audio && audioDone < audioFrames)) {
        double videoTime = muxer.Video && videoDone < recipe.Frames
                               ? static_cast<double>(videoDone) / recipe.FrameRate
                               : 1e9;
        double audioTime = muxer.Audio && audioDone < audioFrames
                               ? static_cast<double>(audioDone) / recipe.SampleRate
                               : 1e9;
        av_frame_unref(frame);
        if (videoTime <= audioTime) {
            frame->format = muxer.Video->pix_fmt;
            frame->width = recipe.Width;
            frame->height = recipe.Height;
            av_frame_get_buffer(frame, 0);
            FillPicture(frame, recipe.Colour ? recipe.Colour(videoDone) : 0, recipe);
            frame->pts = videoDone++;
            result = Encode(muxer, muxer.Video, muxer.VideoStream, frame);
        } else {
            int size = muxer.Audio->frame_size > 0 ? muxer.Audio->frame_size : 1024;
            frame->format = muxer.Audio->sample_fmt;
            frame->nb_samples =
                static_cast<int>(std::min<std::int64_t>(size, audioFrames - audioDone));
            if (muxer.Audio->frame_size > 0 &&
                !(muxer.Audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                frame->nb_samples = size;  // the last frame is padded with more tone
            av_channel_layout_copy(&frame->ch_layout, &muxer.Audio->ch_layout);
            frame->sample_rate = recipe.SampleRate;
            av_frame_get_buffer(frame, 0);
            FillTone(frame, audioDone, recipe);
            frame->pts = audioDone;
            audioDone += frame->nb_samples;
            result = Encode(muxer, muxer.Audio, muxer.AudioStream, frame);
        }
        if (result < 0) break;
    }
    av_frame_free(&frame);
    if (result < 0) return "encode: " + Text(result);
    if (muxer.Video) Encode(muxer, muxer.Video, muxer.VideoStream, nullptr);
    if (muxer.Audio) Encode(muxer, muxer.Audio, muxer.AudioStream, nullptr);
    if ((result = av_write_trailer(muxer.Format)) < 0) return "trailer: " + Text(result);
    return {};
}

std::vector<std::byte> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::byte> bytes;
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it)
        bytes.push_back(static_cast<std::byte>(*it));
    return bytes;
}

}  // namespace w9::testing
