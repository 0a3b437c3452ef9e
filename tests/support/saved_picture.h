// Pictures that tests draw on a real device, written as JPEG files into the folder that
// W9_PICTURE_DIR names so that a person can look at them; nothing is written without it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"

namespace w9 {

inline void SavePicture(const std::vector<gfx::Color>& pixels, int width, int height,
                        const char* name) {
    const char* folder = std::getenv("W9_PICTURE_DIR");
    if (!folder) return;
    std::vector<std::uint8_t> rgb;
    for (gfx::Color c : pixels) rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    std::string error;
    auto jpeg = gfx::EncodeJpeg(rgb, width, height, 90, error);
    ASSERT_TRUE(jpeg) << error;
    std::ofstream(std::string(folder) + "/" + name + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
}

}  // namespace w9
