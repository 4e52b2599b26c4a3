// icongen: the desktop icon, one pattern of the pattern file's text art
// (assets/patterns.txt) drawn as an RGBA PNG, each pixel a square of SCALE.
//   icongen PATTERNS.TXT NUMBER SCALE OUT.png
// Colours come from the art's "colour" lines (level L as 17 x L, as the
// screen shows it); '.' is transparent.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the art once from top to bottom, gathering the palette until the wanted pattern's line and
// then the rows below it. Only when 16 rows are there is the picture painted in memory and handed
// to libpng in one call. Every failure goes through one helper that gives the exit code.
constexpr int kSize = 16;

int Fail(const std::string& what) {
    std::fprintf(stderr, "icongen: %s\n", what.c_str());
    return 1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: icongen PATTERNS.TXT NUMBER SCALE OUT.png");
    const std::string wanted = argv[2];
    // A word that is no number becomes 0 here, so the range check turns it away too; at 64 the
    // picture is 1024 pixels a side.
    const int scale = std::atoi(argv[3]);
    if (scale < 1 || scale > 64) return Fail("the scale is 1 to 64");
    std::ifstream in(argv[1]);
    if (!in) return Fail(std::string(argv[1]) + ": cannot be read");

    int rgb[16][3] = {};
    std::vector<std::string> rows;
    bool inPattern = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        // Never cleared once set: colour lines below the wanted pattern are not read, so the
        // palette must stand above it.
        if (inPattern) {
            if (rows.size() < kSize) rows.push_back(line);
            continue;
        }
        if (word == "colour") {
            std::string index;
            int r, g, b;
            if (words >> index >> r >> g >> b && index.size() == 1 && HexDigit(index[0]) >= 0) {
                int* c = rgb[HexDigit(index[0])];
                c[0] = r * 17, c[1] = g * 17, c[2] = b * 17;
            }
        } else if (word == "pattern") {
            words >> word;
            // Compared as text: "063" does not find "63".
            inPattern = word == wanted;
        }
    }
    if (rows.size() != kSize) return Fail("pattern " + wanted + " not found");

    const int side = kSize * scale;
    // Starts as all zeros, so a skipped pixel is already fully transparent.
    std::vector<uint8_t> image(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::string& row = rows[y / scale];
            // A row cut short counts as transparent to its right. At scale 3, x = 47 falls in
            // column 15.
            char c = size_t(x / scale) < row.size() ? row[x / scale] : '.';
            int colour = HexDigit(c);
            uint8_t* p = &image[(size_t(y) * side + x) * 4];
            if (colour < 0) continue;  // transparent
            p[0] = uint8_t(rgb[colour][0]), p[1] = uint8_t(rgb[colour][1]), p[2] = uint8_t(rgb[colour][2]), p[3] = 255;
        }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(side);
    png.height = png_uint_32(side);
    png.format = PNG_FORMAT_RGBA;
    // The stride of 0 tells libpng that the rows lie packed, side x 4 bytes each.
    if (!png_image_write_to_file(&png, argv[4], 0, image.data(), 0, nullptr))
        return Fail(std::string(argv[4]) + ": cannot be written");
    return 0;
}
