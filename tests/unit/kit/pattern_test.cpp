// The pattern file: what loading a BFNT+ file yields, how patterns and
// sprites are drawn, and the pattern file that ships with the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kit.h"
#include "machine.h"
#include "tests/pictures.h"

namespace {

namespace fs = std::filesystem;

using pictures::kDefaultLevels;
using pictures::PixelAt;

using Pixels = std::vector<uint8_t>;  // one colour number a pixel, rows from the top

// A BFNT+ file put together field by field.
struct Bfnt {
    // The length of 5 is given outright because bytes() copies exactly five bytes; a test that
    // replaces the magic must keep at least that many.
    std::string magic = std::string("BFNT\x1A", 5);
    uint8_t colourByte = 0x03;
    int width = 16, height = 16, first = 0;
    int last = -1;                 // -1: one code per character given
    std::vector<uint8_t> ext;      // the extended header as stored
    int firstBlock = -1;           // -1: the whole extended header
    std::vector<uint8_t> palette;  // 48 bytes, blue, red, green
    std::vector<Pixels> characters;
    size_t cut = 0;                // bytes left off the end

    // Builds a 32-byte header, then the extended header, the palette and the characters in that
    // order. The header fields come from the members rather than from the data, so a test can make
    // the two disagree: last = 3 with three characters announces four and stores three.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(32, 0);
        std::memcpy(out.data(), magic.data(), 5);
        out[5] = colourByte;
        // The last code is inclusive: three characters from code 48 on give 48 + 3 - 1 = 50. With
        // no characters and first = 0 it comes to -1, which is stored as 0xFFFF.
        int lastCode = last >= 0 ? last : first + int(characters.size()) - 1;
        int fields[][2] = {{8, width}, {10, height}, {12, first}, {14, lastCode}, {28, int(ext.size())},
                           {30, firstBlock >= 0 ? firstBlock : int(ext.size())}};
        // The fields are 16-bit values stored low byte first, so the screen-wide value 640 would
        // go out as 0x80, 0x02.
        for (auto& f : fields) {
            out[f[0]] = uint8_t(f[1]);
            out[f[0] + 1] = uint8_t(f[1] >> 8);
        }
        out.insert(out.end(), ext.begin(), ext.end());
        out.insert(out.end(), palette.begin(), palette.end());
        // Two pixels share a byte, the left one in the high four bits: colours 1 and 2 become
        // 0x12. The pixels run on from row to row without padding, and a last pixel without a
        // partner is not written.
        for (const Pixels& c : characters)
            for (size_t i = 0; i + 1 < c.size(); i += 2) out.push_back(uint8_t(c[i] << 4 | c[i + 1]));
        // The cut comes off the finished file, so the header still describes the full length. It
        // must not be larger than the file, because the subtraction is unsigned.
        out.resize(out.size() - cut);
        return out;
    }
};

Pixels Solid(int w, int h, int colour) { return Pixels(size_t(w) * h, uint8_t(colour)); }

// A 16 x 16 picture with every colour and holes of colour 0 in odd places.
Pixels Art() {
    Pixels p(256);
    // The remainder by 17 runs from 0 to 16, and the second remainder folds 16 onto 0. So x=1, y=4
    // (17) and x=2, y=2 (16) are both holes, which keeps the holes off a regular grid.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p[y * 16 + x] = uint8_t((x * 5 + y * 3) % 17 % 16);
    return p;
}

// One row of 16 pixels of the colours 0-15.
Pixels Ramp() {
    // Column and colour number are the same, so the column that keeps the background names the
    // transparent colour directly.
    Pixels p(16);
    for (int i = 0; i < 16; ++i) p[i] = uint8_t(i);
    return p;
}

// The transparent-colour block: type 0x10, the colour at offset 3, then the
// length of the next block.
std::vector<uint8_t> ColourBlock(int colour, int next = 0) {
    // The next length goes low byte first; a further block of this kind needs 6, and 0 ends the
    // chain.
    return {0x10, 0, 0, uint8_t(colour), uint8_t(next), uint8_t(next >> 8)};
}

// Counts the entries Linux lists for this process. The descriptor that the listing itself uses can
// be among them, so only the difference between two calls means something.
int OpenDescriptors() {
    int n = 0;
    for (auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
}

// Plane q holds bit q of the colour number: colour 6 sets planes 1 and 2 and clears planes 0 and
// 3. A plane is 640 x 400 / 8 = 32000 bytes.
void FillScreen(int colour) {
    for (int q = 0; q < 4; ++q) std::memset(gMachine.gvram.drawn(q), (colour >> q & 1) ? 0xFF : 0, 32000);
}

// A background of every colour, different in each pixel of a byte.
void FillBusy() {
    // The plane number shifts the bytes so that the four planes differ, and i >> 4 breaks the
    // 256-byte period that i * 37 alone would have. A sprite restored at the wrong byte or from
    // the wrong plane therefore shows up in a comparison.
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 32000; ++i) gMachine.gvram.drawn(q)[i] = uint8_t((i * 37 + q * 91) ^ (i >> 4));
}

// The four planes one after another, 128000 bytes, so that comparing two snapshots also catches a
// stray write far from the sprite.
std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> s;
    for (int q = 0; q < 4; ++q) s.insert(s.end(), gMachine.gvram.drawn(q), gMachine.gvram.drawn(q) + 32000);
    return s;
}

// Patterns, sprite slots, pool, view and palette are globals of the kit. They are put into a known
// state before a test and again after it, so a test may change them freely without leaving
// anything for the next one.
struct PatternTest : ::testing::Test {
    // The process number keeps test processes running at the same time from writing over each
    // other's file.
    std::string path = (fs::temp_directory_path() / ("pattern_test_" + std::to_string(getpid()) + ".BFT")).string();

    void SetUp() override {
        // The pattern table is emptied before the pool is reset, because patterns take their room
        // from the pool and must not outlive it.
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        gMachine.gvram.reset();
        SetViewRect(0, 0, 639, 399);
        std::memcpy(Palette, kDefaultLevels, sizeof Palette);
    }
    void TearDown() override {
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        SetViewRect(0, 0, 639, 399);
        std::memcpy(Palette, kDefaultLevels, sizeof Palette);
        // Removing a file that does not exist is no error, so tests that never write one can share
        // this.
        fs::remove(path);
    }
    // Writes the file and loads it, returning the loader's result: the number of characters or a
    // negative code. The stream is a temporary that closes at the end of its statement, so the
    // data is on file before the loader opens it.
    int Load(const Bfnt& f) {
        std::vector<uint8_t> b = f.bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return LoadPatternFile(path.c_str());
    }
    // A file of n copies of Art().
    int LoadArt(int n) {
        Bfnt f;
        f.characters.assign(size_t(n), Art());
        return Load(f);
    }
    // The pixel positions of a one-row pattern that keep the screen.
    std::set<int> KeptPixels(int pattern, int width) {
        // Expects a pattern like Ramp(), where column x has colour x. On background 1 a drawn
        // column 1 looks the same as a kept one, so that column is skipped and the pass on
        // background 2 decides it; column 2 is settled by the pass on background 1.
        std::set<int> kept;
        for (int bg : {1, 2}) {
            FillScreen(bg);
            PutPattern(0, 0, pattern);
            for (int x = 0; x < width; ++x)
                if (PixelAt(x, 0) == bg && x != bg) kept.insert(x);
        }
        return kept;
    }
    // A pattern wholly of colour 3 would count as nothing drawn, so the tests that call this use
    // colours 4, 5 and 6.
    bool DrawsAnything(int pattern) {
        FillScreen(3);
        PutPattern(0, 0, pattern);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (PixelAt(x, y) != 3) return true;
        return false;
    }
};

TEST_F(PatternTest, MissingFileGivesMinus2) {
    EXPECT_EQ(LoadPatternFile("/nonexistent/JUBE.BFT"), -2);
}

TEST_F(PatternTest, LoadResultsAndTheFileIsClosedEveryTime) {
    // The change is made to a valid file of three characters, so a case differs from a good file
    // only in what it names. The result counts characters and not codes: with first code 48 it is
    // still 3. The cut palette has 40 of its 48 bytes.
    struct Case {
        const char* what;
        std::function<void(Bfnt&)> change;
        int result;
    } cases[] = {
        {"three characters", [](Bfnt&) {}, 3},
        {"first code 48", [](Bfnt& f) { f.first = 48; }, 3},
        {"bad magic", [](Bfnt& f) { f.magic[4] = 0x1B; }, -13},
        {"lower-case magic", [](Bfnt& f) { f.magic[0] = 'b'; }, -13},
        {"colour byte 0x04", [](Bfnt& f) { f.colourByte = 0x04; }, -13},
        {"colour byte 0x81", [](Bfnt& f) { f.colourByte = 0x81; }, -13},
        {"last character cut by a byte", [](Bfnt& f) { f.cut = 1; }, -13},
        {"last character missing", [](Bfnt& f) { f.last = 3; }, -13},
        {"header cut", [](Bfnt& f) { f.characters.clear(); f.cut = 4; }, -13},
        {"palette cut", [](Bfnt& f) { f.colourByte = 0x83; f.palette.assign(40, 0); f.characters.clear(); }, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatterns();
        Bfnt f;
        f.characters = {Art(), Art(), Art()};
        c.change(f);
        // Taken before the load and compared after it, so a path that returns an error with the
        // file still open fails the test too.
        int before = OpenDescriptors();
        EXPECT_EQ(Load(f), c.result);
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST_F(PatternTest, TableHolds512Patterns) {
    // With 513 characters the load reports -31, yet the 512 that fit stay usable: pattern 511
    // draws and number 512 does not. Characters of 8 x 1 pixels keep the need for pool room small.
    struct Case { int characters, result, lastDrawn; } cases[] = {{511, 511, 510}, {512, 512, 511}, {513, -31, 511}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        ResetPatterns();
        Bfnt f;
        f.width = 8;
        f.height = 1;
        f.characters.assign(size_t(c.characters), Solid(8, 1, 5));
        EXPECT_EQ(Load(f), c.result);
        EXPECT_TRUE(DrawsAnything(c.lastDrawn));
        EXPECT_FALSE(DrawsAnything(c.lastDrawn + 1));
    }
}

TEST_F(PatternTest, CutCharacterKeepsThePatternsBeforeIt) {
    Bfnt f;
    f.characters = {Solid(16, 16, 4), Solid(16, 16, 5), Solid(16, 16, 6)};
    // A 16 x 16 character takes 128 bytes, so 28 bytes of the third one are left and the first two
    // are whole.
    f.cut = 100;
    EXPECT_EQ(Load(f), -13);
    EXPECT_TRUE(DrawsAnything(0));
    EXPECT_TRUE(DrawsAnything(1));
    EXPECT_FALSE(DrawsAnything(2));
}

TEST_F(PatternTest, FullPoolGivesMinus8AndKeepsWhatWasMade) {
    PoolReset(16 * 25);  // room for two 16 x 16 patterns
    Bfnt f;
    f.characters.assign(5, Solid(16, 16, 4));
    EXPECT_EQ(Load(f), -8);
    EXPECT_TRUE(DrawsAnything(1));
    EXPECT_FALSE(DrawsAnything(2));
    // Pattern 0 exists, so the number is accepted; the slot needs pool room of its own and fails
    // with the same code as the load.
    EXPECT_EQ(CreateSpriteSlot(0), -8);
}

TEST_F(PatternTest, ColourByte83ReplacesThePalette) {
    Bfnt f;
    f.colourByte = 0x83;
    // The file stores blue, red, green with the level in the high four bits, while Palette is red,
    // green, blue with levels 0-15. Entry 3 is stored as 0x3F, 0xC5, 0x50 and must arrive as 12,
    // 5, 3. The junk in the low bits shows that they are dropped and not rounded in.
    for (int i = 0; i < 16; ++i) {
        // blue, red, green; the low four bits do not count
        f.palette.push_back(uint8_t(i << 4 | 0x0F));
        f.palette.push_back(uint8_t((15 - i) << 4 | 0x05));
        f.palette.push_back(uint8_t(((i * 7) & 15) << 4));
    }
    f.characters = {Art()};
    ASSERT_EQ(Load(f), 1);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Palette[i][0], 15 - i);
        EXPECT_EQ(Palette[i][1], (i * 7) & 15);
        EXPECT_EQ(Palette[i][2], i);
    }
}

TEST_F(PatternTest, ColourByte03KeepsTheDefaultPalette) {
    ASSERT_EQ(LoadArt(1), 1);
    EXPECT_EQ(std::memcmp(Palette, kDefaultLevels, sizeof Palette), 0);
}

TEST_F(PatternTest, TransparentColourFromTheBlockChain) {
    // Joins the blocks as they are. The length of a following block is not filled in here, so the
    // caller writes it into offsets 4 and 5 of the block before.
    auto chain = [](std::initializer_list<std::vector<uint8_t>> blocks) {
        std::vector<uint8_t> ext;
        for (auto& b : blocks) ext.insert(ext.end(), b.begin(), b.end());
        return ext;
    };
    const std::vector<uint8_t> other = {0x01, 9, 9, 9, 6, 0};  // next block: 6 bytes
    // firstBlock is the header's length for the first block, and the other lengths come from the
    // chain. A length that reaches past the extended header, such as 7 where 6 bytes remain, ends
    // the search, and the transparent colour stays at its default of 0. In 0xF7 only the low four
    // bits count, which gives 7.
    struct Case {
        const char* what;
        std::vector<uint8_t> ext;
        int firstBlock;
        int transparent;
    } cases[] = {
        {"no extended header", {}, -1, 0},
        {"colour 15", ColourBlock(15), -1, 15},
        {"colour in the low four bits", ColourBlock(0xF7), -1, 7},
        {"second block", chain({other, ColourBlock(12)}), 6, 12},
        {"first 0x10 block wins", chain({ColourBlock(3, 6), ColourBlock(9)}), 6, 3},
        {"chain ended before it", chain({{0x01, 9, 9, 9, 0, 0}, ColourBlock(12)}), 6, 0},
        {"first length past the header", ColourBlock(15), 7, 0},
        {"next length past the header", chain({{0x01, 9, 9, 9, 7, 0}, ColourBlock(12)}), 6, 0},
        {"header ends inside the block", chain({other, {0x10, 0, 0}}), 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatterns();
        Bfnt f;
        f.ext = c.ext;
        f.firstBlock = c.firstBlock;
        f.width = 16;
        f.height = 1;
        f.characters = {Ramp()};
        ASSERT_EQ(Load(f), 1);
        // The set must hold exactly one column: a second one would mean that another colour was
        // left out as well.
        EXPECT_EQ(KeptPixels(0, 16), std::set<int>{c.transparent});
    }
}

TEST_F(PatternTest, Transparent15DrawsColour0) {
    Bfnt f;
    f.ext = ColourBlock(15);
    // Pixels whose index divides by three are colour 0 and the rest are 15. With 15 transparent,
    // colour 0 is an ordinary colour: pixel 3 must read 0, and pixel 1 keeps the 9 below it.
    Pixels p(256, 15);
    for (int i = 0; i < 256; i += 3) p[i] = 0;
    f.characters = {p};
    ASSERT_EQ(Load(f), 1);
    FillScreen(9);
    PutPattern(0, 0, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(PixelAt(i % 16, i / 16), i % 3 ? 9 : 0) << i;
}

TEST_F(PatternTest, PutPatternAtAnyColumnClippedToViewAndScreen) {
    ASSERT_EQ(LoadArt(1), 1);
    const Pixels art = Art();
    // View edges are inclusive, so box is 10 x 10 pixels, and neither its left nor its right edge
    // falls on a byte boundary.
    const ViewRect all = {0, 0, 639, 399}, box = {101, 51, 110, 60};
    // The places cover columns on and off a byte boundary, cuts at the four screen edges, patterns
    // just outside the screen, and a small view. The last view leaves a single column: x = 106 is
    // both the pattern's first column and the view's last, with rows 51-58 showing pattern rows
    // 1-8.
    struct Case {
        int x, y;
        ViewRect view;
    } cases[] = {
        {0, 0, all}, {3, 5, all}, {7, 1, all}, {101, 200, all}, {-5, 10, all}, {-15, 10, all},
        {633, 10, all}, {627, 384, all}, {10, -7, all}, {10, 393, all}, {-3, -3, all}, {637, 397, all},
        {-16, 0, all}, {640, 0, all}, {0, 400, all}, {0, -16, all},
        {97, 47, box}, {105, 55, box}, {90, 40, box}, {111, 55, box}, {106, 50, {101, 51, 106, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " view " << c.view.x1 << "," << c.view.y1
                                        << "-" << c.view.x2 << "," << c.view.y2);
        FillScreen(6);
        SetViewRect(c.view.x1, c.view.y1, c.view.x2, c.view.y2);
        PutPattern(c.x, c.y, 0);
        int wrong = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                // The expected picture is worked out pixel by pixel from the art and compared over
                // the full screen, so a pixel wrapped into the next line counts as wrong just like
                // a missing one.
                int px = x - c.x, py = y - c.y;
                bool inside = px >= 0 && px < 16 && py >= 0 && py < 16 && x >= c.view.x1 && x <= c.view.x2 &&
                              y >= c.view.y1 && y <= c.view.y2;
                int want = inside && art[py * 16 + px] != 0 ? art[py * 16 + px] : 6;
                wrong += PixelAt(x, y) != want;
            }
        // Wrong pixels are counted and checked once per place, which keeps a failure to one
        // message instead of thousands.
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PatternTest, SpriteRemoveRestoresTheScreen) {
    ASSERT_EQ(LoadArt(1), 1);
    const Pixels art = Art();
    int slot = CreateSpriteSlot(0);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(CreateSpriteSlot(0), 1);
    // Two places lie fully on the screen and the others touch or cross its edges; at (636, 397)
    // only 4 x 3 pixels of the sprite are visible.
    struct { int x, y; } places[] = {{0, 0}, {13, 7}, {203, 48}, {629, 390}, {-7, -5}, {636, 397}};
    for (auto p : places) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        FillBusy();
        std::vector<uint8_t> before = Snapshot();
        // The colours below the sprite are noted before it is drawn, with -1 for positions off the
        // screen, where there is no pixel to read.
        std::vector<int> under;
        for (int i = 0; i < 256; ++i) {
            int x = p.x + i % 16, y = p.y + i / 16;
            under.push_back(x >= 0 && x < 640 && y >= 0 && y < 400 ? PixelAt(x, y) : -1);
        }
        PutSprite(p.x, p.y, slot);
        for (int i = 0; i < 256; ++i) {
            int x = p.x + i % 16, y = p.y + i / 16;
            if (under[i] < 0) continue;
            ASSERT_EQ(PixelAt(x, y), art[i] ? art[i] : under[i]) << i;
        }
        // The sprite is removed at the position where it was put. The planes are then compared as
        // a whole, so neither the sprite's own area nor its surroundings may have changed.
        RemoveSprite(p.x, p.y, slot);
        EXPECT_TRUE(Snapshot() == before);
    }
}

// Patterns are written plane by plane with the charger off. A painter that
// leaves it on gets every opaque pixel (not of colour 0) in the tile's
// colour, as on the machine.
TEST_F(PatternTest, ChargerLeftOnGivesTheTileColour) {
    ASSERT_EQ(LoadArt(1), 1);
    const Pixels art = Art();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "charger on" : "charger off");
        // On background 0 a hole of the art reads 0 in both passes, which leaves the opaque pixels
        // as the only difference between them.
        FillScreen(0);
        if (on) GrcgSetColor(0xC0, 10);
        else GrcgOff();
        PutPattern(13, 7, 0);
        // Turned off in both passes, so the setting does not carry over into the next pass or a
        // later test.
        GrcgOff();
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(PixelAt(13 + i % 16, 7 + i / 16), art[i] == 0 ? 0 : on ? 10 : art[i]) << i;
    }
}

TEST_F(PatternTest, SlotTableHolds512Sprites) {
    Bfnt f;
    f.width = 8;
    f.height = 1;
    f.characters = {Solid(8, 1, 4)};
    ASSERT_EQ(Load(f), 1);
    // The slots can share one pattern, so the slot table fills up while the pattern table holds a
    // single entry. Numbers are given out in order from 0, and slot 513 fails with the code of a
    // full table.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(CreateSpriteSlot(0), i);
    EXPECT_EQ(CreateSpriteSlot(0), -31);
}

TEST_F(PatternTest, NumbersBeyondTheFileDrawNothingAndMakeNoSlot) {
    ASSERT_EQ(LoadArt(3), 3);
    FillBusy();
    std::vector<uint8_t> before = Snapshot();
    // 3 is the first number after the loaded ones, 511 the last entry of the table, 512 the first
    // beyond it, and -1 lies before it.
    for (int n : {3, 4, 511, 512, -1}) PutPattern(20, 20, n);
    EXPECT_EQ(CreateSpriteSlot(3), -13);
    EXPECT_EQ(CreateSpriteSlot(-1), -13);
    // Both attempts to make a slot failed, so even slot 0 is unused here, and putting or removing
    // it must leave the screen alone.
    for (int slot : {0, 1, -1}) {
        PutSprite(20, 20, slot);
        RemoveSprite(20, 20, slot);
    }
    EXPECT_TRUE(Snapshot() == before);
}

// ---- the shipped pattern file -------------------------------------------------

const std::string kShipped = JUBE_BUILD_DIR "/jube.BFT";

// Draws a 16 x 16 pattern on colours 0 and 15: the pixels that differ are transparent.
std::vector<bool> TransparentPixels(int pattern) {
    std::vector<int> on0(256);
    FillScreen(0);
    PutPattern(0, 0, pattern);
    for (int i = 0; i < 256; ++i) on0[i] = PixelAt(i % 16, i / 16);
    FillScreen(15);
    PutPattern(0, 0, pattern);
    std::vector<bool> t(256);
    // A drawn pixel has the pattern's colour both times, even if that colour is 0 or 15. A
    // transparent one reads 0 the first time and 15 the second.
    for (int i = 0; i < 256; ++i) t[i] = PixelAt(i % 16, i / 16) != on0[i];
    return t;
}

int Count(const std::vector<bool>& v) {
    int n = 0;
    for (bool b : v) n += b;
    return n;
}

TEST_F(PatternTest, ShippedFileHeaderAndPalette) {
    std::ifstream in(kShipped, std::ios::binary);
    ASSERT_TRUE(in) << kShipped;
    uint8_t h[32];
    in.read(reinterpret_cast<char*>(h), 32);
    EXPECT_EQ(h[5], 0x83);
    EXPECT_EQ(h[8] | h[9] << 8, 16);
    EXPECT_EQ(h[10] | h[11] << 8, 16);
    EXPECT_EQ(h[12] | h[13] << 8, 0);
    // The header gives the last code, inclusive, and the first is 0, so a last code of 81 means 82
    // characters.
    int count = (h[14] | h[15] << 8) + 1;
    EXPECT_GE(count, 82);
    EXPECT_LE(count, 511);

    // SetUp has already put the default levels here. Clearing them first makes the comparison
    // prove that they came from the file.
    std::memset(Palette, 0, sizeof Palette);
    EXPECT_EQ(LoadPatternFile(kShipped.c_str()), count);
    EXPECT_EQ(std::memcmp(Palette, kDefaultLevels, sizeof Palette), 0);
}

TEST_F(PatternTest, ShippedFileOpaqueAndTransparentPatterns) {
    ASSERT_GE(LoadPatternFile(kShipped.c_str()), 82);
    std::vector<int> opaque = {32, 33, 34, 35, 60, 64, 65, 80, 81, 28, 29};
    // Pattern 15 is left out of the range, so this test asks nothing of it.
    for (int n = 0; n <= 27; ++n)
        if (n != 15) opaque.push_back(n);
    for (int n : opaque) EXPECT_EQ(Count(TransparentPixels(n)), 0) << "pattern " << n;

    for (int n : {31, 62, 63}) {  // pointers: hot spot at the top left, background around
        std::vector<bool> t = TransparentPixels(n);
        EXPECT_FALSE(t[0]) << "pattern " << n;
        // More than 64 of the 256 pixels, a quarter of the pattern, must let the background
        // through.
        EXPECT_GT(Count(t), 64) << "pattern " << n;
    }
    std::vector<bool> marker = TransparentPixels(61);
    EXPECT_TRUE(marker[8 * 16 + 8]);  // the digits under the marker stay visible
    EXPECT_FALSE(marker[0]);
    for (int d = 0; d < 10; ++d) {  // digits: in columns 0-7, rows 3-12
        SCOPED_TRACE(d);
        std::vector<bool> t = TransparentPixels(48 + d);
        // At least one pixel must be drawn; otherwise an empty digit would pass the position check
        // below.
        EXPECT_LT(Count(t), 256);
        for (int i = 0; i < 256; ++i)
            if (!t[i]) {
                EXPECT_TRUE(i % 16 <= 7 && i / 16 >= 3 && i / 16 <= 12) << i;
            }
    }
}

// ---- the generator --------------------------------------------------------------

struct BftgenTest : PatternTest {
    // path belongs to the base fixture and is set up before these members, so the names can be
    // built from it.
    std::string source = path + ".txt";
    std::string messages = path + ".err";
    // The base version runs last; it removes the generated file and resets the kit's globals.
    void TearDown() override {
        fs::remove(source);
        fs::remove(messages);
        PatternTest::TearDown();
    }
    // Writes the source, runs the generator on it and returns the shell status, 0 for success. The
    // old output is removed first, so a file found afterwards was made by this run. What the
    // generator prints as errors goes to the messages file.
    int Generate(const std::string& text) {
        std::ofstream(source) << text;
        fs::remove(path);
        std::string cmd = std::string(JUBE_BUILD_DIR "/bftgen ") + source + " " + path + " 2>" + messages;
        return std::system(cmd.c_str());
    }
    std::string Messages() {
        std::ifstream in(messages);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

std::string Header(char transparent) {
    std::string s = "# test\ntransparent ";
    s += transparent;
    s += "\n";
    for (int c = 0; c < 16; ++c) {
        char line[64];
        std::snprintf(line, sizeof line, "colour %X %d %d %d\n", c, kDefaultLevels[c][0], kDefaultLevels[c][1],
                      kDefaultLevels[c][2]);
        s += line;
    }
    return s;
}

std::string Rows(const std::string& row, int n = 16) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row + "\n";
    return s;
}

TEST_F(BftgenTest, BuildsAFileTheLoaderTakes) {
    // The transparent colour is 3, and a dot stands for it in the row where the digit 3 would be.
    // The name after the pattern number and the blank line before it are accepted.
    ASSERT_EQ(Generate(Header('3') + "\npattern 2 ramp\n" + Rows("012.456789ABCDEF") + "pattern 90\n" + Rows("7777777777777777")),
              0)
        << Messages();
    EXPECT_EQ(LoadPatternFile(path.c_str()), 91);  // up to the highest number given
    EXPECT_EQ(Count(TransparentPixels(0)), 256);    // not given: fully transparent
    std::vector<bool> t = TransparentPixels(2);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(t[x], x == 3) << x;
    EXPECT_EQ(Count(TransparentPixels(90)), 0);
}

TEST_F(BftgenTest, SmallSourceStillGives82Characters) {
    ASSERT_EQ(Generate(Header('B') + "pattern 0\n" + Rows("0000000000000000")), 0) << Messages();
    EXPECT_EQ(LoadPatternFile(path.c_str()), 82);
}

TEST_F(BftgenTest, BadSourceNamesTheLineAndFails) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"short row", Header('B') + "pattern 1\n" + Rows("0000000000000000", 4) + "000\n" + Rows("0000000000000000", 11),
         ":24: expected 16 pixels"},
        {"bad pixel", Header('B') + "pattern 1\n" + Rows("000000000000000G"), ":20: bad pixel 'G'"},
        {"transparent digit", Header('B') + "pattern 1\n" + Rows("B000000000000000"), ":20: pixel 'B' is the transparent"},
        {"too few rows", Header('B') + "pattern 1\n" + Rows("0000000000000000", 3), ":23: pattern 1 ends after 3 rows"},
        {"twice", Header('B') + "pattern 1\n" + Rows("0000000000000000") + "pattern 1\n" + Rows("0000000000000000"),
         ":36: pattern 1 given twice"},
        {"number too big", Header('B') + "pattern 511\n", ":19: pattern needs a number"},
        {"unknown line", Header('B') + "patern 1\n", ":19: unknown line 'patern'"},
        {"level too high", "transparent B\ncolour 0 16 0 0\n", ":2: colour needs red, green and blue levels"},
        {"palette entry missing", "transparent B\ncolour 0 0 0 0\npattern 0\n" + Rows("0000000000000000"),
         "colour 1 of the palette is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(Generate(c.text), 0);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
        // A failed run must leave no output file, not even a partly written one.
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
