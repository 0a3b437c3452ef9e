// Picture decoding into A8R8G8B8 rows top to bottom, colour key and resampling.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/gfx/image.h"

namespace w9::gfx {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int v : values) bytes.push_back(std::byte(v));
    return bytes;
}

void Put32(std::vector<std::byte>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP of 2 x 2, stored bottom row first: top row red, blue; bottom row green, white.
std::vector<std::byte> SmallBmp() {
    std::vector<std::byte> bmp = Bytes({'B', 'M'});
    Put32(bmp, 14 + 40 + 16);
    Put32(bmp, 0);
    Put32(bmp, 14 + 40);
    Put32(bmp, 40);
    Put32(bmp, 2);
    Put32(bmp, 2);
    for (int v : {1, 0, 24, 0}) bmp.push_back(std::byte(v));  // planes, bits per pixel
    for (int i = 0; i < 6; ++i) Put32(bmp, 0);
    // Bottom row (green, white) then top row (red, blue), each padded to 8 bytes, in BGR.
    for (int v : {0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0}) {
        bmp.push_back(std::byte(v));
    }
    return bmp;
}

TEST(GfxImage, BmpRowsComeTopFirst) {
    std::string error;
    auto bmp = SmallBmp();
    EXPECT_EQ(DetectImageFormat(bmp, "a.bmp"), ImageFormat::Bmp);
    auto image = DecodeImage(bmp, "a.bmp", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->At(1, 0), 0xFF0000FFu);
    EXPECT_EQ(image->At(0, 1), 0xFF00FF00u);
    EXPECT_EQ(image->At(1, 1), 0xFFFFFFFFu);
}

TEST(GfxImage, TgaKeepsAlphaAndHonoursItsOrigin) {
    // 32-bit uncompressed, 1 x 2; pixels in BGRA: (semi-transparent red), (opaque green).
    for (bool topFirst : {true, false}) {
        auto tga = Bytes({0, 0, 2,   0,   0, 0,   0, 0,  0,
                          0, 0, 0,   1,   0, 2,   0, 32, topFirst ? 0x28 : 0x08,
                          0, 0, 255, 128, 0, 255, 0, 255});
        std::string error;
        auto image = DecodeImage(tga, "Pic.TGA", error);
        ASSERT_TRUE(image) << error;
        Color first = 0x80FF0000, second = 0xFF00FF00;
        EXPECT_EQ(image->At(0, 0), topFirst ? first : second);
        EXPECT_EQ(image->At(0, 1), topFirst ? second : first);
    }
}

TEST(GfxImage, RunLengthTgaMustHoldThePixelsItClaims) {
    // 24-bit run-length, 3 x 1, top row first: one packet, a run of three blue pixels.
    std::vector<std::byte> good =
        Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 24, 0x20});
    for (int v : {0x82, 255, 0, 0}) good.push_back(std::byte(v));
    std::string error;
    auto image = DecodeImage(good, "run.tga", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->At(2, 0), 0xFF0000FFu);

    // The same four bytes of runs under a header claiming 8192 x 8192: at most 128 pixels a
    // packet, so refused before anything is decoded.
    std::vector<std::byte> huge = good;
    huge[12] = std::byte(0x00), huge[13] = std::byte(0x20);
    huge[14] = std::byte(0x00), huge[15] = std::byte(0x20);
    EXPECT_FALSE(DecodeImage(huge, "huge.tga", error));
    EXPECT_NE(error.find("huge.tga"), std::string::npos);
    // Cut inside its header, it holds no runs at all.
    huge.resize(17);
    EXPECT_FALSE(DecodeImage(huge, "short.tga", error));
}

TEST(GfxImage, BmpOfTheMostNegativeHeightIsRefused) {
    auto bmp = SmallBmp();
    for (int i = 0; i < 4; ++i) bmp[22 + i] = std::byte(i == 3 ? 0x80 : 0);
    std::string error;
    EXPECT_FALSE(DecodeImage(bmp, "tall.bmp", error));
}

// A BMP is refused before decoding when its bytes cannot hold the rows its header claims, in the
// oldest header (16-bit sides) and in the header with colour masks alike.
TEST(GfxImage, BmpMustHoldTheRowsItsHeaderClaims) {
    // 24-bit, 2 x 1 under the 12-byte header: blue, red, then two bytes of padding.
    std::vector<std::byte> core = Bytes({'B', 'M'});
    Put32(core, 14 + 12 + 8);
    Put32(core, 0);
    Put32(core, 14 + 12);
    Put32(core, 12);
    for (int v : {2, 0, 1, 0, 1, 0, 24, 0}) core.push_back(std::byte(v));  // sides, planes, bits
    for (int v : {255, 0, 0, 0, 0, 255, 0, 0}) core.push_back(std::byte(v));
    std::string error;
    auto image = DecodeImage(core, "core.bmp", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image->At(1, 0), 0xFFFF0000u);

    // 2560 x 3072 pixels claimed by the same 34 bytes.
    core[18] = std::byte(0x00), core[19] = std::byte(0x0A);
    core[20] = std::byte(0x00), core[21] = std::byte(0x0C);
    EXPECT_FALSE(DecodeImage(core, "core.bmp", error));
    EXPECT_NE(error.find("cut off"), std::string::npos) << error;

    // 4096 rows claimed by two rows' bytes: 32-bit with colour masks (compression 3), and 24-bit
    // of a compression that the decoder does not know and reads as plain rows.
    auto masked = SmallBmp();
    masked[28] = std::byte(32);
    masked[30] = std::byte(3);
    auto odd = SmallBmp();
    for (int i = 30; i < 34; ++i) odd[i] = std::byte(0xFF);
    for (auto* bmp : {&masked, &odd}) {
        (*bmp)[22] = std::byte(0x00), (*bmp)[23] = std::byte(0x10);
        EXPECT_FALSE(DecodeImage(*bmp, "tall.bmp", error));
        EXPECT_NE(error.find("cut off"), std::string::npos) << error;
    }
}

TEST(GfxImage, JpegDecodesThroughLibjpeg) {
    // Encode a flat 16 x 8 picture of one colour and read it back.
    jpeg_compress_struct info;
    jpeg_error_mgr errorManager;
    info.err = jpeg_std_error(&errorManager);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(16 * 3);
    for (int x = 0; x < 16; ++x) {
        row[x * 3] = 200, row[x * 3 + 1] = 100, row[x * 3 + 2] = 50;
    }
    while (info.next_scanline < 8) {
        unsigned char* rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::byte> jpeg(reinterpret_cast<std::byte*>(buffer),
                                reinterpret_cast<std::byte*>(buffer) + size);
    std::free(buffer);

    std::string error;
    auto image = DecodeImage(jpeg, "photo.jpg", error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->Width, 16);
    ASSERT_EQ(image->Height, 8);
    Color c = image->At(7, 3);
    EXPECT_EQ(AlphaOf(c), 255u);
    EXPECT_NEAR(int(RedOf(c)), 200, 3);
    EXPECT_NEAR(int(GreenOf(c)), 100, 3);
    EXPECT_NEAR(int(BlueOf(c)), 50, 3);

    jpeg.resize(jpeg.size() / 3);           // cut off: an error, not a crash
    DecodeImage(jpeg, "photo.jpg", error);  // may decode a grey tail; must not crash
}

TEST(GfxImage, BadInputGivesAnErrorNamingTheFile) {
    std::string error;
    auto junk = Bytes({1, 2, 3, 4, 5});
    EXPECT_FALSE(DecodeImage(junk, "junk.dat", error));
    EXPECT_NE(error.find("junk.dat"), std::string::npos);
    auto bmp = SmallBmp();
    for (std::size_t cut : {std::size_t(2), std::size_t(20), std::size_t(60)}) {
        std::vector<std::byte> part(bmp.begin(), bmp.begin() + cut);
        EXPECT_FALSE(DecodeImage(part, "cut.bmp", error)) << cut;
    }
}

TEST(GfxImage, ColorKeyAndResampling) {
    Image image(4, 2, 0xFF000000);
    image.At(1, 0) = 0xFFFFFFFF;
    image.At(2, 1) = 0x80FF0000;
    ApplyColorKey(image, 0xFF000000);
    EXPECT_EQ(image.At(0, 0), 0u);
    EXPECT_EQ(image.At(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(2, 1), 0x80FF0000u);

    // Halving averages each 2 x 2 block: (0 + white + 0 + 0) / 4 per channel.
    Image half = HalveImage(image);
    ASSERT_EQ(half.Width, 2);
    ASSERT_EQ(half.Height, 1);
    EXPECT_EQ(half.At(0, 0), MakeColor(64, 64, 64, 64));
    EXPECT_EQ(half.At(1, 0), MakeColor(32, 64, 0, 0));

    // Growing 2 x 1 to 4 x 1 interpolates between the two samples.
    Image two(2, 1);
    two.At(0, 0) = MakeColor(255, 0, 0, 0);
    two.At(1, 0) = MakeColor(255, 200, 0, 0);
    Image grown = ResizeImage(two, 4, 1);
    EXPECT_EQ(RedOf(grown.At(0, 0)), 0u);
    EXPECT_EQ(RedOf(grown.At(1, 0)), 50u);
    EXPECT_EQ(RedOf(grown.At(2, 0)), 150u);
    EXPECT_EQ(RedOf(grown.At(3, 0)), 200u);
}

}  // namespace
}  // namespace w9::gfx
