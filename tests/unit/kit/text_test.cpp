// Text screen services, the DOS console, the character generator and text
// drawn into the graphics planes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "font.h"
#include "kit.h"
#include "machine.h"
#include "sjis.h"
#include "tests/pictures.h"

namespace {

using pictures::PixelAt;

// Shift-JIS of 効 (JIS 0x387A) and 果 (JIS 0x324C).
const char kKou[] = "\x8c\xf8";
const char kKouKa[] = "\x8c\xf8\x89\xca";
constexpr uint16_t kJisKou = 0x387A, kJisKa = 0x324C;

// Column first here, although the arrays are indexed by row first.
uint16_t Code(int col, int row) { return gMachine.tvram.code[row][col]; }
uint8_t Attr(int col, int row) { return gMachine.tvram.attr[row][col]; }

// Keeps only the low byte of a cell's code, so it suits half-width text and not the two-cell
// characters.
std::string RowText(int row, int from, int n) {
    std::string s;
    for (int c = from; c < from + n; ++c) s += char(Code(c, row));
    return s;
}

class TextScreen : public ::testing::Test {
protected:
    void SetUp() override {
        gMachine.reset();
        EmsPresent = 0;
    }
    // Uses up a saved screen that a test may have left behind. With nothing saved the call changes
    // nothing, as FailsWithoutRoom checks.
    void TearDown() override { RestoreTextScreen(); }
};

// ---- character generator ----

std::vector<uint8_t> Hex(const char* hex) {
    // Two digits make a byte; a single digit left at the end is ignored.
    std::vector<uint8_t> v;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) v.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return v;
}

TEST(Font, GlyphsComeFromUnifont) {
    // A half-width glyph is 16 bytes, one a line from the top. A full-width one is 32 bytes, two a
    // line with the left half first.
    auto a = Hex("0000000018242442427E424242420000");  // U+0041
    EXPECT_EQ(0, std::memcmp(HalfWidthGlyph('A'), a.data(), 16));
    auto ka = Hex("00007F01090A0A080808081010202000");  // U+FF71, half-width katakana a
    EXPECT_EQ(0, std::memcmp(HalfWidthGlyph(0xB1), ka.data(), 16));
    auto kou = Hex("0410041004107F90127E21124092121212220C2204220A4211422082411C0000");  // U+52B9
    EXPECT_EQ(0, std::memcmp(FullWidthGlyph(kJisKou), kou.data(), 32));
    // An 8-dot glyph asked for as full-width sits in the middle: U+25C6.
    auto diamond = Hex("0000000000081C3E7F3E1C0800000000");
    const uint8_t* g = FullWidthGlyph(0x2221);
    // Moving the 8 dots up by four bits centres them in the 16-bit line: 0x08 becomes 0x0080, with
    // four empty columns on either side.
    for (int l = 0; l < 16; ++l) EXPECT_EQ(g[2 * l] << 8 | g[2 * l + 1], diamond[l] << 4) << l;
}

TEST(Font, MissingGlyphsAreBlank) {
    const uint8_t zero[32] = {};
    for (uint8_t code : {0x00, 0x1F, 0x80, 0xA0, 0xE0, 0xFF}) EXPECT_EQ(0, std::memcmp(HalfWidthGlyph(code), zero, 16)) << int(code);
    for (uint16_t jis : {0x222F, 0x2020, 0x7F21, 0x217F, 0x0000}) EXPECT_EQ(0, std::memcmp(FullWidthGlyph(jis), zero, 32)) << jis;
}

TEST(Font, SjisToJis) {
    // A lead byte covers two JIS rows: 0x8140 starts row 0x21 and 0x819F starts row 0x22. 0x7F is
    // no trail byte, so 0x8180 follows directly on 0x817E and gives 0x2160. Lead 0xE0 goes on
    // where 0x9F ends, from 0x5E7E to 0x5F21. A pair that is not valid gives 0.
    struct Case {
        uint8_t lead, trail;
        uint16_t jis;
    } cases[] = {
        {0x81, 0x40, 0x2121}, {0x81, 0x9F, 0x2221}, {0x88, 0x9F, 0x3021}, {0x8C, 0xF8, kJisKou},
        {0x9F, 0xFC, 0x5E7E}, {0xE0, 0x40, 0x5F21}, {0xEA, 0xA4, 0x7426}, {0x81, 0x80, 0x2160},
        {0x81, 0x7F, 0},      {0x81, 0x3F, 0},      {0x41, 0x40, 0},      {0xA0, 0x40, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SjisToJis(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << int(c.trail);
}

// The one walk through Shift-JIS text: a lead byte takes the byte after it,
// whatever it is, unless that is the end.
TEST(SjisCharLength, ALeadTakesTheNextByteUnlessItIsTheEnd) {
    // Leads are 0x81-0x9F and 0xE0-0xFC; 0x80, 0xA0, 0xDF and 0xFD just outside them stand alone.
    // In 0x95 0x5C the second byte has the value of a backslash but belongs to the character.
    struct Case { const char* text; int length; } cases[] = {
        {"", 0},           {"A", 1},          {"\x81", 1},         {"\x81\x40", 2}, {"\x95\x5C", 2},
        {"\x81\x2E", 2},   {"\x9F\x01", 2},   {"\xE0\x7F", 2},    {"\xFC\xFF", 2}, {"\x80\x40", 1},
        {"\xA0\x40", 1},   {"\xDF\x81", 1},   {"\xFD\x40", 1},    {"\x5C\x81", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SjisCharLength(c.text), c.length) << ::testing::PrintToString(c.text);
}

// A pair whose second byte is no trail byte is one character to every walker;
// on the screen it has no glyph, and its two bytes show as half-width ones.
TEST_F(TextScreen, APairWithoutAGlyphShowsItsTwoBytes) {
    // The literal is split because an A right after \x2E would be read as another hex digit of the
    // escape.
    PutText(0, 1, "\x81\x2E" "A\x8c\xf8", 1);
    EXPECT_EQ(Code(0, 1), 0x81);
    EXPECT_EQ(Code(1, 1), 0x2E);
    EXPECT_EQ(Code(2, 1), 'A');
    EXPECT_EQ(Code(3, 1), kJisKou);
}

// ---- text screen ----

TEST_F(TextScreen, PutTextWritesCodesAndAttributes) {
    PutText(3, 2, "AB", 0x41);
    EXPECT_EQ(RowText(2, 3, 2), "AB");
    EXPECT_EQ(Attr(3, 2), 0x41);
    EXPECT_EQ(Attr(5, 2), 0xE1);
    EXPECT_EQ(Code(5, 2), 0x20);
}

TEST_F(TextScreen, FullWidthTakesTwoCells) {
    PutText(10, 5, "A\x8c\xf8\x89\xca" "B", 0x81);
    EXPECT_EQ(Code(10, 5), 'A');
    EXPECT_EQ(Code(11, 5), kJisKou);
    // The right half repeats the JIS code with bit 15 set: 0x387A becomes 0xB87A.
    EXPECT_EQ(Code(12, 5), kJisKou | 0x8000);
    EXPECT_EQ(Code(13, 5), kJisKa);
    EXPECT_EQ(Code(14, 5), kJisKa | 0x8000);
    EXPECT_EQ(Code(15, 5), 'B');
    EXPECT_EQ(Attr(12, 5), 0x81);
}

TEST_F(TextScreen, PutTextIsClippedNeverWrapped) {
    PutText(78, 0, "ABC", 1);
    EXPECT_EQ(RowText(0, 78, 2), "AB");
    EXPECT_EQ(Code(0, 1), 0x20);

    PutText(79, 3, kKou, 1);  // half a character is not written
    EXPECT_EQ(Code(79, 3), 0x20);
    EXPECT_EQ(Code(0, 4), 0x20);

    PutText(0, 25, "X", 1);
    PutText(0, -1, "X", 1);
    // The X falls off the left edge and the Y still lands in column 0, so clipping drops single
    // characters and not the string.
    PutText(-1, 7, "XY", 1);
    // Looks at the screen except for the three cells written on purpose: columns 78 and 79 of row
    // 0 and column 0 of row 7.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            if (!(r == 0 && c >= 78) && !(r == 7 && c == 0)) {
                ASSERT_EQ(Code(c, r), 0x20) << c << "," << r;
            }
    EXPECT_EQ(Code(0, 7), 'Y');
}

TEST_F(TextScreen, ClearAndCursorAndFunctionRow) {
    PutText(0, 0, "Z", 0x41);
    ClearTextScreen();
    EXPECT_EQ(Code(0, 0), 0x20);
    EXPECT_EQ(Attr(0, 0), 0xE1);
    HideCursor();
    EXPECT_FALSE(gMachine.tvram.cursorShown);
    ShowCursor();
    EXPECT_TRUE(gMachine.tvram.cursorShown);
    HideFunctionRow();
    EXPECT_FALSE(gMachine.tvram.functionRowShown);
}

TEST_F(TextScreen, TextLinesAndMode) {
    SetTextLines(20);
    EXPECT_EQ(gMachine.tvram.lines, 20);
    SetTextLines(25);
    EXPECT_EQ(gMachine.tvram.lines, 25);
    // The two mode words differ only in bit 0, which is set for 20 lines and clear for 25.
    SetTextMode(0xD191);
    EXPECT_EQ(gMachine.tvram.lines, 20);
    SetTextMode(0xD190);
    EXPECT_EQ(gMachine.tvram.lines, 25);
    EXPECT_EQ(gMachine.tvram.modeWord, 0xD190);
}

// ---- saving the text screen ----

class SavedTextScreen : public TextScreen {
protected:
    void SetUp() override {
        TextScreen::SetUp();
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
    }
    void TearDown() override {
        // The text screen goes first: restoring it gives a saved block back to the pool, which
        // must happen before the pool is reset.
        TextScreen::TearDown();
        PoolReset(kDefaultPoolBytes);
    }
};

TEST_F(SavedTextScreen, RoundTripThroughThePool) {
    PutText(0, 0, "DOS>", 0xE1);
    PutText(5, 24, kKou, 0x41);
    gMachine.tvram.cursorCol = 4;
    gMachine.tvram.cursorRow = 7;
    uint16_t freeBefore = MemLargestFree();
    ASSERT_EQ(SaveTextScreen(1), 1);
    // With flag 1 the copy lives in the pool, so the largest free block shrinks until the screen
    // is restored.
    EXPECT_LT(MemLargestFree(), freeBefore);

    // Text, attributes, function row and cursor are all changed, so that the checks below cannot
    // pass on leftovers.
    ClearTextScreen();
    PutText(0, 0, "XXXX", 0x21);
    HideFunctionRow();
    gMachine.tvram.cursorCol = gMachine.tvram.cursorRow = 0;
    RestoreTextScreen();
    EXPECT_EQ(RowText(0, 0, 4), "DOS>");
    EXPECT_EQ(Code(6, 24), kJisKou | 0x8000);
    EXPECT_EQ(Attr(5, 24), 0x41);
    EXPECT_EQ(gMachine.tvram.cursorCol, 4);
    EXPECT_EQ(gMachine.tvram.cursorRow, 7);
    EXPECT_TRUE(gMachine.tvram.functionRowShown);
    EXPECT_EQ(MemLargestFree(), freeBefore);  // the block went back
}

TEST_F(SavedTextScreen, FailsWithoutRoom) {
    // 256 bytes cannot hold the codes of 80 x 25 cells, so the save fails and keeps nothing.
    PoolReset(256);
    PutText(0, 0, "keep", 0xE1);
    EXPECT_EQ(SaveTextScreen(1), 0);
    ClearTextScreen();
    RestoreTextScreen();  // nothing kept, nothing restored
    EXPECT_EQ(Code(0, 0), 0x20);
}

TEST_F(SavedTextScreen, FlagZeroNeedsExpandedMemory) {
    // SetUp cleared EmsPresent, so flag 0 has nowhere to save to. Once it is set the save works
    // and takes nothing from the pool.
    EXPECT_EQ(SaveTextScreen(0), 0);
    EmsPresent = 1;
    PutText(0, 0, "ems", 0xE1);
    uint16_t freeBefore = MemLargestFree();
    EXPECT_EQ(SaveTextScreen(0), 1);
    EXPECT_EQ(MemLargestFree(), freeBefore);
    ClearTextScreen();
    RestoreTextScreen();
    EXPECT_EQ(RowText(0, 0, 3), "ems");
}

// ---- DOS console ----

class DosConsole : public TextScreen {
protected:
    // Starts the string at a chosen cell and also checks that the host's standard output receives
    // the same text in UTF-8, so the screen tests cover both outputs.
    void Put(const char* s, int col, int row) {
        gMachine.tvram.cursorCol = col;
        gMachine.tvram.cursorRow = row;
        ::testing::internal::CaptureStdout();
        PutDosString(s);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, SjisToUtf8(s));
    }
    int Col() const { return gMachine.tvram.cursorCol; }
    int Row() const { return gMachine.tvram.cursorRow; }
};

TEST_F(DosConsole, CarriageReturnAndLineFeed) {
    PutText(0, 2, "\x01\x01\x01", 0x01);  // attributes that the console replaces
    Put("AB\r\nC", 0, 1);
    EXPECT_EQ(RowText(1, 0, 2), "AB");
    EXPECT_EQ(Code(0, 2), 'C');
    EXPECT_EQ(Attr(0, 2), 0xE1);
    EXPECT_EQ(Col(), 1);
    EXPECT_EQ(Row(), 2);

    // D leaves the cursor in column 11, the line feed moves it to row 6 of that column, and E
    // leaves it in column 12.
    Put("D\nE", 10, 5);  // a line feed keeps the column
    EXPECT_EQ(Code(10, 5), 'D');
    EXPECT_EQ(Code(11, 6), 'E');
    EXPECT_EQ(Col(), 12);
}

TEST_F(DosConsole, ShiftJisReachesTheHostInUtf8AndTheScreenAsIs) {
    ::testing::internal::CaptureStdout();
    PutDosString("A\x8c\xf8\x89\xca\r\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "A\xE5\x8A\xB9\xE6\x9E\x9C\r\n");  // A効果
    EXPECT_EQ(Code(1, 0), kJisKou);
    EXPECT_EQ(Code(3, 0), kJisKa);
}

TEST_F(DosConsole, WrapsAtColumn80) {
    Put("XYZ", 78, 3);
    EXPECT_EQ(RowText(3, 78, 2), "XY");
    EXPECT_EQ(Code(0, 4), 'Z');
    EXPECT_EQ(Col(), 1);
    EXPECT_EQ(Row(), 4);

    Put("PQ", 78, 10);  // filling column 79 moves the cursor to the next line
    EXPECT_EQ(Col(), 0);
    EXPECT_EQ(Row(), 11);

    Put(kKou, 79, 8);  // a full-width character that does not fit moves on whole
    EXPECT_EQ(Code(79, 8), 0x20);
    EXPECT_EQ(Code(0, 9), kJisKou);
    EXPECT_EQ(Code(1, 9), kJisKou | 0x8000);
    EXPECT_EQ(Col(), 2);
}

TEST_F(DosConsole, ScrollsAtTheBottom) {
    // With the function row hidden, row 24 is part of the scrolling area. The line feed there
    // moves the screen up by one: X goes to row 23 and the second line becomes the first.
    HideFunctionRow();
    PutText(0, 0, "top", 0xE1);
    PutText(0, 1, "second", 0xE1);
    Put("X\r\n", 0, 24);
    EXPECT_EQ(RowText(0, 0, 6), "second");
    EXPECT_EQ(Code(0, 23), 'X');
    EXPECT_EQ(Code(0, 24), 0x20);
    EXPECT_EQ(Row(), 24);
    EXPECT_EQ(Col(), 0);
}

TEST_F(DosConsole, FunctionRowIsOutsideTheScrollingArea) {
    PutText(0, 24, "f1", 0x21);
    // The function row is shown, so the area ends at row 23. The line feed scrolls a up to row 22,
    // and b follows in column 1 because the column is kept.
    Put("a\nb", 0, 23);
    EXPECT_EQ(Code(0, 22), 'a');
    EXPECT_EQ(Code(1, 23), 'b');
    EXPECT_EQ(RowText(24, 0, 2), "f1");
    EXPECT_EQ(Row(), 23);
}

// ---- text in the graphics planes ----

bool GlyphDot(const uint8_t* g, int width, int dx, int line) {
    // The leftmost dot is the highest bit: bit 7 of a half-width line, bit 15 of a full-width line
    // put together from its two bytes. For 0x18, dots 3 and 4 are set.
    if (width == 8) return g[line] >> (7 - dx) & 1;
    return (g[2 * line] << 8 | g[2 * line + 1]) >> (15 - dx) & 1;
}

class GraphicText : public ::testing::Test {
protected:
    void SetUp() override {
        gMachine.reset();
        GraphicsStart();
        BuildHalfWidthFont();
    }
    // The view is a global that one of these tests narrows.
    void TearDown() override { SetViewRect(0, 0, 639, 399); }
    // Pixels of colour c: only where the glyph at (x, y) has its dots.
    void ExpectGlyph(const uint8_t* g, int width, int x, int y, int colour, int background) {
        // Dots left or right of the screen are skipped but lines are not, so the caller must keep
        // y within 0-384.
        for (int l = 0; l < 16; ++l)
            for (int dx = 0; dx < width; ++dx) {
                if (x + dx < 0 || x + dx > 639) continue;
                ASSERT_EQ(PixelAt(x + dx, y + l), GlyphDot(g, width, dx, l) ? colour : background)
                    << "dot " << dx << "," << l;
            }
    }
    int CountSet() {
        int n = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) n += PixelAt(x, y) != 0;
        return n;
    }
};

TEST_F(GraphicText, SetDotsTakeTheColourInEveryPlane) {
    // On a background of 15 a dot of colour 9 has to clear planes 1 and 2 as well as leave 0 and 3
    // set. Text that only set bits would stay 15.
    GrcgSetColor(0xC0, 15);
    FillBox(0, 0, 100, 40);
    GrcgOff();
    // An advance of 14 gives 7 for half-width characters, so B starts at 20, on A's last column.
    PutGraphicText(13, 7, 14, "AB", 9);  // half-width steps half the advance
    ExpectGlyph(HalfWidthGlyph('A'), 8, 13, 7, 9, 15);
    for (int l = 0; l < 16; ++l)  // B overlaps A's last column
        for (int dx = 1; dx < 8; ++dx)
            if (GlyphDot(HalfWidthGlyph('B'), 8, dx, l)) {
                ASSERT_EQ(PixelAt(20 + dx, 7 + l), 9);
            }
    PutGraphicText(40, 20, 16, kKouKa, 6);
    ExpectGlyph(FullWidthGlyph(kJisKou), 16, 40, 20, 6, 15);
    ExpectGlyph(FullWidthGlyph(kJisKa), 16, 56, 20, 6, 15);
}

TEST_F(GraphicText, CutAtTheRightEdgeNeverWrapped) {
    // Eight of the sixteen columns fit, and the second character would start at 648, wholly
    // outside.
    PutGraphicText(632, 100, 16, kKouKa, 7);
    ExpectGlyph(FullWidthGlyph(kJisKou), 16, 632, 100, 7, 0);
    // Counts the dots in the visible left half of the glyph. The number of set pixels on the
    // screen must equal it, so a dot wrapped to the start of the next line would be noticed.
    int inside = 0;
    for (int l = 0; l < 16; ++l)
        for (int dx = 0; dx < 8; ++dx) inside += GlyphDot(FullWidthGlyph(kJisKou), 16, dx, l);
    EXPECT_EQ(CountSet(), inside);  // nothing on the lines' starts below

    ClearGraphics();
    // 647 is in the first byte past the line, which in plane memory is the start of the next line.
    PutGraphicText(647, 100, 16, "AB", 7);
    EXPECT_EQ(CountSet(), 0);
}

TEST_F(GraphicText, ClippedToTheViewAndTheLeftEdge) {
    SetViewRect(0, 0, 99, 399);
    // The glyph spans columns 96-103, and the view ends at 99.
    PutGraphicText(96, 0, 16, "W", 7);
    for (int y = 0; y < 16; ++y)
        for (int x = 100; x < 104; ++x) ASSERT_EQ(PixelAt(x, y), 0);
    SetViewRect(0, 0, 639, 399);
    ClearGraphics();
    PutGraphicText(-4, 50, 16, "W", 7);
    ExpectGlyph(HalfWidthGlyph('W'), 8, -4, 50, 7, 0);
    // Only eight of the sixteen lines fit above row 400; the rest must not come out in row 0.
    PutGraphicText(0, 392, 16, "W", 7);  // bottom lines cut
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(x, 0), 0);
}

}  // namespace
