// Screenshots written as JPEG files and read back.
#include "render/textures/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/files/file_io.h"
#include "platform/gfx/image.h"
#include "render/render_fixture.h"

namespace w9 {
namespace {

class JpegTest : public test::RenderFixture {};

TEST_F(JpegTest, WrittenPictureReadsBackClose) {
    constexpr int Width = 32, Height = 16;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            rgb.push_back(std::uint8_t(x * 8));
            rgb.push_back(std::uint8_t(y * 16));
            rgb.push_back(std::uint8_t(255 - x * 4 - y * 2));
        }
    }
    ASSERT_TRUE(WriteJpegFile(rgb, Width, Height, 100, GamePath("Shots\\Shot_01_02_03.jpg")));
    auto bytes = ReadFileBytes(Folder.Path() / "Shots" / "Shot_01_02_03.jpg");
    ASSERT_TRUE(bytes);
    std::string error;
    auto image = gfx::DecodeImage(std::as_bytes(std::span(*bytes)), "shot.jpg", error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->Width, Width);
    ASSERT_EQ(image->Height, Height);
    int worst = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const std::uint8_t* p = &rgb[std::size_t(y * Width + x) * 3];
            gfx::Color c = image->At(x, y);
            worst = std::max({worst, std::abs(int(gfx::RedOf(c)) - p[0]),
                              std::abs(int(gfx::GreenOf(c)) - p[1]),
                              std::abs(int(gfx::BlueOf(c)) - p[2])});
        }
    }
    EXPECT_LE(worst, 12);
}

TEST_F(JpegTest, FailuresAreLoggedAndReported) {
    std::vector<std::uint8_t> rgb(4 * 4 * 3, 0x80);
    EXPECT_FALSE(WriteJpegFile(std::span(rgb).first(10), 4, 4, 100, GamePath("a.jpg")));
    Folder.Write("Blocked", "a file where a folder should be");
    EXPECT_FALSE(WriteJpegFile(rgb, 4, 4, 100, GamePath("Blocked\\b.jpg")));
    EXPECT_FALSE(WriteJpegFile(rgb, 4, 4, 100, GamePath("..\\outside.jpg")));
    EXPECT_EQ(SeriousLines.size(), 3u);
}

}  // namespace
}  // namespace w9
