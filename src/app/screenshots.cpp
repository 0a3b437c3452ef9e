// Pictures of the screen: captured from the back buffer, whole or as a thumbnail, and written as
// BMP or JPEG files.
#include "app/application.h"

#include "app/bmp_file.h"
#include "core/files/game_folder.h"
#include "render/textures/jpeg_writer.h"

namespace w9 {

namespace {

constexpr int ThumbnailWidth = 256;
constexpr int JpegQuality = 100;

// Each thumbnail pixel is the mean of the screen pixels it covers.
Screenshot Shrink(const Screenshot& full, int width, int height) {
    Screenshot small{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        int top = y * full.Height / height;
        int bottom = std::max(top + 1, (y + 1) * full.Height / height);
        for (int x = 0; x < width; ++x) {
            int left = x * full.Width / width;
            int right = std::max(left + 1, (x + 1) * full.Width / width);
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx) {
                    std::uint32_t p = full.Pixels[std::size_t(sy) * full.Width + sx];
                    sum[0] += (p >> 16) & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += p & 0xFF;
                }
            }
            auto count = static_cast<std::uint64_t>((bottom - top) * (right - left));
            small.Pixels[std::size_t(y) * width + x] =
                0xFF000000u | std::uint32_t(sum[0] / count) << 16 |
                std::uint32_t(sum[1] / count) << 8 | std::uint32_t(sum[2] / count);
        }
    }
    return small;
}

}  // namespace

bool Application::CaptureScreen(bool thumbnail) {
    m_Screenshot = {};
    int width = m_Device->BackBufferWidth();
    int height = m_Device->BackBufferHeight();
    Screenshot full{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    if (!m_Device->ReadPixels({0, 0, width, height}, full.Pixels)) return false;
    if (thumbnail && width > 0) {
        m_Screenshot = Shrink(full, ThumbnailWidth, height * ThumbnailWidth / width);
    } else {
        m_Screenshot = std::move(full);
    }
    return true;
}

bool Application::WriteScreenshotBmp(const std::filesystem::path& file) const {
    return WriteBmp(file, m_Screenshot.Width, m_Screenshot.Height, m_Screenshot.Pixels);
}

bool Application::WriteScreenshotBmp(const GamePath& file) const {
    GameFolder* folder = GameFolder::Current();
    std::optional<std::filesystem::path> path =
        folder ? folder->WritePath(file, true) : std::nullopt;
    return path && WriteScreenshotBmp(*path);
}

bool Application::WriteScreenshotJpeg(const GamePath& file) const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(m_Screenshot.Pixels.size() * 3);
    for (std::uint32_t p : m_Screenshot.Pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    if (rgb.empty()) return false;
    return WriteJpegFile(rgb, m_Screenshot.Width, m_Screenshot.Height, JpegQuality, file);
}

}  // namespace w9
