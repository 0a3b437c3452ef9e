// Colour key and resampling of images.
#include "platform/gfx/image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace w9::gfx {

namespace {

using Channels = std::array<float, 4>;  // a, r, g, b

Channels Split(Color c) {
    return {float(AlphaOf(c)), float(RedOf(c)), float(GreenOf(c)), float(BlueOf(c))};
}

Color Join(const Channels& c) {
    auto byte = [](float v) { return std::uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    return MakeColor(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

// Resamples `count` lines of `from` source samples into `to` samples each. Sample i of line j
// lies at in[j * lineStride + i * step]. Shrinking averages each target's footprint by area;
// growing interpolates between the two nearest samples.
void ResampleLines(const std::vector<Channels>& in, std::vector<Channels>& out, int from, int to,
                   int count, int inLine, int inStep, int outLine, int outStep) {
    float scale = float(from) / float(to);
    for (int line = 0; line < count; ++line) {
        const Channels* source = in.data() + std::size_t(line) * inLine;
        Channels* target = out.data() + std::size_t(line) * outLine;
        for (int i = 0; i < to; ++i) {
            Channels sum{};
            if (scale >= 1) {
                float begin = i * scale, end = begin + scale;
                float weight = 0;
                for (int s = int(begin); s < from && float(s) < end; ++s) {
                    float w = std::min(end, float(s + 1)) - std::max(begin, float(s));
                    if (w <= 0) continue;
                    for (int c = 0; c < 4; ++c) sum[c] += source[s * inStep][c] * w;
                    weight += w;
                }
                for (float& c : sum) c /= weight;
            } else {
                float at = std::max(0.0f, (i + 0.5f) * scale - 0.5f);
                int s0 = std::min(int(at), from - 1);
                int s1 = std::min(s0 + 1, from - 1);
                float t = at - float(s0);
                for (int c = 0; c < 4; ++c) {
                    sum[c] = source[s0 * inStep][c] * (1 - t) + source[s1 * inStep][c] * t;
                }
            }
            target[i * outStep] = sum;
        }
    }
}

}  // namespace

void ApplyColorKey(Image& image, Color key) {
    if (key == 0) return;
    for (Color& pixel : image.Pixels) {
        if (pixel == key) pixel = 0;
    }
}

Image ResizeImage(const Image& image, int width, int height) {
    if (image.Empty() || width <= 0 || height <= 0) return {};
    if (width == image.Width && height == image.Height) return image;
    std::vector<Channels> source(image.Pixels.size());
    std::transform(image.Pixels.begin(), image.Pixels.end(), source.begin(), Split);
    std::vector<Channels> across(std::size_t(width) * image.Height);
    ResampleLines(source, across, image.Width, width, image.Height, image.Width, 1, width, 1);
    std::vector<Channels> done(std::size_t(width) * height);
    ResampleLines(across, done, image.Height, height, width, 1, width, 1, width);
    Image result(width, height);
    std::transform(done.begin(), done.end(), result.Pixels.begin(), Join);
    return result;
}

Image HalveImage(const Image& image) {
    return ResizeImage(image, std::max(1, image.Width / 2), std::max(1, image.Height / 2));
}

}  // namespace w9::gfx
