#pragma once
// What tests share for pictures: the colour of a pixel of the drawn graphics
// page, PNG files read back, and the kit's default palette.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"

namespace pictures {

// The colour number of pixel (x, y) of the drawn page: bit n from plane n.
inline int PixelAt(int x, int y) {
    int off = y * 80 + (x >> 3), bit = 7 - (x & 7), c = 0;
    for (int p = 0; p < 4; ++p) c |= (gMachine.gvram.drawn(p)[off] >> bit & 1) << p;
    return c;
}

// An 8-bit RGB picture, rows from the top; empty when the file could not be read.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    // The pixel as 0xRRGGBB.
    uint32_t rgb32(int x, int y) const {
        const uint8_t* p = at(x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

inline Image ReadPng(const std::string& path) {
    Image img;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return img;
    png.format = PNG_FORMAT_RGB;
    img.w = int(png.width);
    img.h = int(png.height);
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) img = Image();
    return img;
}

// The red, green and blue levels (0-15) that DefaultPalette sets.
constexpr uint8_t kDefaultLevels[16][3] = {
    {0, 0, 0},  {0, 0, 15}, {15, 0, 0}, {15, 0, 15}, {0, 15, 0},  {0, 15, 15},  {15, 15, 0},  {15, 15, 15},
    {7, 7, 7},  {0, 0, 10}, {10, 0, 0}, {10, 0, 10}, {0, 10, 0},  {0, 10, 10},  {10, 10, 0},  {10, 10, 10},
};

}  // namespace pictures
