#pragma once
// What tests share for pictures: the colour of a pixel of the drawn graphics
// page, PNG files read back, the kit's default palette, screens that the kit
// draws on this process's machine (what the editor's screen must show where
// its drawing steps are the same), the golden screenshots of the source
// tree, and where two screens differ.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "screen.h"

namespace pictures {

// The colour number of pixel (x, y) of the drawn page: bit n from plane n.
inline int PixelAt(int x, int y) {
    int off = y * 80 + (x >> 3), bit = 7 - (x & 7), c = 0;
    for (int p = 0; p < 4; ++p) c |= (gMachine.gvram.drawn(p)[off] >> bit & 1) << p;
    return c;
}

// A pixel's colour; it prints as #RRGGBB.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return os << buf;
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
    Rgb colour(int x, int y) const {
        const uint8_t* p = at(x, y);
        return {p[0], p[1], p[2]};
    }
    // A whole screen of the editor.
    bool IsScreen() const { return w == kScreenW && h == kScreenH && rgb.size() == size_t(w) * h * 3; }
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

// ---- Where screens differ -----------------------------------------------------

// A box of the screen, both corners in it.
struct Box {
    int x1, y1, x2, y2;
    bool Holds(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};
constexpr Box kWholeScreen = {0, 0, kScreenW - 1, kScreenH - 1};

// The pixels of a box, row by row; empty when the picture is no screen.
inline std::vector<uint8_t> Crop(const Image& img, Box b) {
    std::vector<uint8_t> v;
    if (!img.IsScreen()) return v;
    for (int y = b.y1; y <= b.y2; ++y) v.insert(v.end(), img.at(b.x1, y), img.at(b.x2, y) + 3);
    return v;
}

// Where two screens differ inside a box: "" when nowhere, else the first
// pixel that differs, its colours, and how many do.
inline std::string Differences(const Image& got, const Image& want, Box b) {
    if (!got.IsScreen() || !want.IsScreen()) {
        ADD_FAILURE() << "no picture to compare";
        return "no picture";
    }
    int n = 0;
    std::ostringstream first;
    for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x)
            if (!(got.colour(x, y) == want.colour(x, y)) && !n++)
                first << "(" << x << ", " << y << ") is " << got.colour(x, y) << ", not " << want.colour(x, y);
    if (!n) return "";
    return first.str() + "; " + std::to_string(n) + " pixels differ";
}

// Where two screens differ outside the holes: "" when nowhere.
inline std::string DifferencesOutside(const Image& got, const Image& want, const std::vector<Box>& holes) {
    if (!got.IsScreen() || !want.IsScreen()) {
        ADD_FAILURE() << "no picture to compare";
        return "no picture";
    }
    int n = 0;
    std::ostringstream first;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool inHole = false;
            for (const Box& h : holes) inHole |= h.Holds(x, y);
            if (inHole || got.colour(x, y) == want.colour(x, y)) continue;
            if (!n++) first << "(" << x << ", " << y << ")";
        }
    if (!n) return "";
    return first.str() + " and " + std::to_string(n - 1) + " more pixels differ";
}

// How many pixels of the box differ, those in `skip` left out (the pointer,
// say); -1 when either picture is no screen.
inline int CountDifferences(const Image& a, const Image& b, Box box, Box skip = {0, 0, -1, -1}) {
    if (!a.IsScreen() || !b.IsScreen()) {
        ADD_FAILURE() << "no picture to compare";
        return -1;
    }
    int n = 0;
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            if (!skip.Holds(x, y) && !(a.colour(x, y) == b.colour(x, y))) ++n;
    return n;
}

// ---- Screens the kit draws ------------------------------------------------------

// The pattern file the build makes, beside the programs.
inline const std::string kShippedPatterns = JUBE_BUILD_DIR "/jube.BFT";

// The screen that the kit draws on this process's machine, reset, with the
// patterns loaded and their palette applied (the LCD palette when lcd), the
// half-width font built, after `draw`.
inline Image Drawn(const std::function<void()>& draw, const std::string& patterns = kShippedPatterns, bool lcd = false) {
    gMachine.reset();
    ResetInputServices();
    ResetPatterns();
    PoolReset(kDefaultPoolBytes);
    GraphicsStart();
    ClearTextScreen();
    LcdPalette = lcd ? 1 : 0;
    EXPECT_GT(LoadPatternFile(patterns.c_str()), 0) << patterns;
    ApplyPalette();
    GraphicsShow();
    BuildHalfWidthFont();
    draw();
    GrcgOff();
    Image img;
    img.w = kScreenW;
    img.h = kScreenH;
    img.rgb.resize(size_t(kScreenW) * kScreenH * 3);
    ComposeScreen(gMachine, img.rgb.data());
    ResetPatterns();
    LcdPalette = 0;
    return img;
}

// A box filled in one colour.
inline void Fill(int colour, int x1, int y1, int x2, int y2) {
    GrcgSetColor(0xC0, colour);
    FillBox(x1, y1, x2, y2);
    GrcgOff();
}

// Text in colour 15 one pixel right and down, then in its colour: a label
// as the editor shadows it.
inline void Shadowed(int x, int y, const char* text, int colour) {
    PutGraphicText(x + 1, y + 1, 16, text, 15);
    PutGraphicText(x, y, 16, text, colour);
}

// The 16 colours of the shipped palette as the screen shows them.
inline const std::array<Rgb, 16>& Colours() {
    static const std::array<Rgb, 16> colours = [] {
        std::array<Rgb, 16> c;
        Image img = Drawn([] {
            for (int n = 0; n < 16; ++n) Fill(n, n, 0, n, 0);
        });
        for (int n = 0; n < 16; ++n) c[n] = img.colour(n, 0);
        return c;
    }();
    return colours;
}

// ---- Golden screenshots ---------------------------------------------------------

inline const std::filesystem::path kGoldenDir = std::filesystem::path(JUBE_SOURCE_DIR) / "tests" / "golden";

// Where a screenshot differs from the reviewed one of the source tree,
// tests/golden/NAME.png: "" when nowhere. With JUBE_UPDATE_GOLDEN set the
// screenshot becomes the golden one first; one that differs is kept beside
// the build as NAME.actual.png.
inline std::string AgainstGolden(const std::filesystem::path& shot, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path golden = kGoldenDir / (name + ".png");
    std::error_code ignored;
    if (std::getenv("JUBE_UPDATE_GOLDEN")) {
        fs::create_directories(kGoldenDir, ignored);
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing, ignored);
    }
    Image want = ReadPng(golden.string());
    if (!want.IsScreen()) return "no golden " + golden.string();
    Image got = ReadPng(shot.string());
    if (!got.IsScreen()) return "no screenshot " + shot.string();
    std::string d = Differences(got, want, kWholeScreen);
    if (!d.empty())
        fs::copy_file(shot, fs::path(JUBE_BUILD_DIR) / (name + ".actual.png"), fs::copy_options::overwrite_existing, ignored);
    return d.empty() ? "" : d + " against " + golden.string();
}

}  // namespace pictures
