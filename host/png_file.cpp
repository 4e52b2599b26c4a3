// The screen as a PNG file, through libpng (a host without it leaves this
// file out).
#include <png.h>

#include <cstring>

#include "screen.h"

bool WritePng(const std::string& path, const uint8_t* rgb, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, w * 3, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
