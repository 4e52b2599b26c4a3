// Patterns from a BFNT+ file and the sprites made from them. A pattern lives
// in a block of the memory pool as planar bytes with an opacity mask, so it
// can be drawn at any pixel column by shifting whole bytes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clip.h"
#include "kit.h"
#include "machine.h"
#include "sjis.h"

namespace {

constexpr int kMaxPatterns = 512;
constexpr int kMaxSlots = 512;
constexpr int kBytesPerLine = GraphicsMemory::kBytesPerLine;

// In the pool block: `height` rows of `rowBytes` mask bytes (1 = opaque),
// then the same for planes 0-3.
struct Pattern {
    uint16_t segment;
    uint16_t rowBytes;
    uint16_t height;
};

// A sprite's buffer holds, for every pattern row, the rowBytes + 1 screen
// bytes the shifted pattern can touch, four planes each.
struct SpriteSlot {
    int pattern;
    uint16_t segment;
};

Pattern Patterns[kMaxPatterns];
int PatternCount = 0;
SpriteSlot Slots[kMaxSlots];
int SlotCount = 0;

constexpr ClipBox kWholeScreen = {0, 0, kBytesPerLine * 8 - 1, GraphicsMemory::kLines - 1};

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Byte k (0..rowBytes) of a pattern row moved right by `shift` pixels.
uint8_t Shifted(const uint8_t* row, int k, int rowBytes, int shift) {
    unsigned prev = k > 0 ? row[k - 1] : 0;
    unsigned cur = k < rowBytes ? row[k] : 0;
    return uint8_t((prev << (8 - shift)) | (cur >> shift));
}

// Calls fn(offset, mask, planes, index) for every screen byte that the
// pattern at (x, y) makes opaque inside the clip. `mask` is cut to the clip,
// `planes` are the four colour bytes on the screen's byte grid, `index`
// numbers the byte within the pattern's (rowBytes + 1) x height footprint.
template <class Fn>
void ForEachByte(const Pattern& p, int x, int y, const ClipBox& c, Fn fn) {
    const uint8_t* base = static_cast<const uint8_t*>(SegmentPointer(p.segment));
    if (!base) return;
    const int w = p.rowBytes, h = p.height, planeSize = w * h;
    const int shift = x & 7, col0 = x >> 3;
    int r0 = c.y1 - y, r1 = c.y2 - y;
    if (r0 < 0) r0 = 0;
    if (r1 > h - 1) r1 = h - 1;
    int k0 = (c.x1 >> 3) - col0, k1 = (c.x2 >> 3) - col0;
    if (k0 < 0) k0 = 0;
    if (k1 > w) k1 = w;
    for (int r = r0; r <= r1; ++r) {
        const uint8_t* mask = base + r * w;
        for (int k = k0; k <= k1; ++k) {
            int col = col0 + k;
            uint8_t m = Shifted(mask, k, w, shift) & SpanMask(col, c.x1, c.x2);
            if (!m) continue;
            uint8_t planes[4];
            for (int q = 0; q < 4; ++q)
                planes[q] = Shifted(mask + (q + 1) * planeSize, k, w, shift);
            fn((y + r) * kBytesPerLine + col, m, planes, r * (w + 1) + k);
        }
    }
}

// Opaque pixels take the pattern's colours, written plane by plane.
void Draw(const Pattern& p, int x, int y, const ClipBox& c) {
    ForEachByte(p, x, y, c, [](int off, uint8_t m, const uint8_t* planes, int) { PutPlaneBits(off, m, planes); });
}

// Walks the extended header's block chain for the first transparent-colour
// block (type 0x10). A block that does not fit the header ends the walk.
int TransparentColour(const std::vector<uint8_t>& ext, uint16_t firstLength) {
    size_t pos = 0, length = firstLength;
    while (length != 0 && pos < ext.size()) {
        if (length < 3 || length > ext.size() - pos) break;
        const uint8_t* block = ext.data() + pos;
        if (block[0] == 0x10 && length >= 4) return block[3] & 15;
        pos += length;
        length = Le16(block + length - 2);
    }
    return 0;
}

// One character's packed 4-bit pixels into a new pattern in the pool.
int MakePattern(const uint8_t* data, int rowBytes, int height, int transparent) {
    if (PatternCount >= kMaxPatterns) return -31;
    const uint32_t planeSize = uint32_t(rowBytes) * uint32_t(height);
    uint16_t seg = MemAllocLong(planeSize * 5);
    if (!seg) return -8;
    uint8_t* out = static_cast<uint8_t*>(SegmentPointer(seg));
    std::memset(out, 0, planeSize * 5);
    for (int r = 0; r < height; ++r) {
        for (int px = 0; px < rowBytes * 8; ++px) {
            uint8_t pair = data[(r * rowBytes * 8 + px) / 2];
            int colour = (px & 1) ? (pair & 15) : (pair >> 4);
            if (colour == transparent) continue;
            uint8_t bit = uint8_t(0x80 >> (px & 7));
            uint32_t at = uint32_t(r) * rowBytes + px / 8;
            out[at] |= bit;
            for (int q = 0; q < 4; ++q)
                if (colour & (1 << q)) out[(q + 1) * planeSize + at] |= bit;
        }
    }
    Patterns[PatternCount++] = {seg, uint16_t(rowBytes), uint16_t(height)};
    return 0;
}

int ReadPatternFile(FILE* f) {
    long fileSize = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
    if (fileSize < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -13;

    uint8_t header[32];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) return -13;
    if (std::memcmp(header, "BFNT\x1A", 5) != 0) return -13;
    const uint8_t colourByte = header[5];
    if ((colourByte & 0x7F) != 3) return -13;
    const int width = Le16(header + 8), height = Le16(header + 10);
    const int first = Le16(header + 12), last = Le16(header + 14);
    const uint16_t extSize = Le16(header + 28), firstBlock = Le16(header + 30);

    int transparent = 0;
    if (extSize != 0) {
        std::vector<uint8_t> ext(extSize);
        if (std::fread(ext.data(), 1, extSize, f) != extSize) return -13;
        transparent = TransparentColour(ext, firstBlock);
    }
    if (colourByte & 0x80) {
        uint8_t pal[48];
        if (std::fread(pal, 1, sizeof pal, f) != sizeof pal) return -13;
        for (int i = 0; i < 16; ++i) {
            Palette[i][0] = pal[3 * i + 1] >> 4;  // red
            Palette[i][1] = pal[3 * i + 2] >> 4;  // green
            Palette[i][2] = pal[3 * i] >> 4;      // blue
        }
    }

    const int count = last - first + 1;
    const int rowBytes = width / 8;
    const long charBytes = 4L * rowBytes * height;
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i) {
        // A character longer than what is left of the file is cut short.
        if (charBytes > fileSize - std::ftell(f)) return -13;
        data.resize(size_t(charBytes));
        if (std::fread(data.data(), 1, data.size(), f) != data.size()) return -13;
        int made = MakePattern(data.data(), rowBytes, height, transparent);
        if (made < 0) return made;
    }
    return count > 0 ? count : 0;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < SlotCount; }

}  // namespace

int LoadPatternFile(const char* path) {
    FILE* f = std::fopen(SjisToUtf8(path).c_str(), "rb");
    if (!f) return -2;
    int result = ReadPatternFile(f);
    std::fclose(f);
    return result;
}

void ResetPatterns() {
    for (int i = 0; i < SlotCount; ++i) MemFree(Slots[i].segment);
    for (int i = 0; i < PatternCount; ++i) MemFree(Patterns[i].segment);
    SlotCount = 0;
    PatternCount = 0;
}

void PutPattern(int x, int y, int pattern) {
    if (pattern < 0 || pattern >= PatternCount) return;
    ClipBox c = ViewClip();
    if (!c.empty()) Draw(Patterns[pattern], x, y, c);
}

void PatternSize(int pattern, int* width, int* height) {
    bool known = pattern >= 0 && pattern < PatternCount;
    if (width) *width = known ? Patterns[pattern].rowBytes * 8 : 0;
    if (height) *height = known ? Patterns[pattern].height : 0;
}

int CreateSpriteSlot(int pattern) {
    if (pattern < 0 || pattern >= PatternCount) return -13;
    if (SlotCount >= kMaxSlots) return -31;
    const Pattern& p = Patterns[pattern];
    uint16_t seg = MemAllocLong(uint32_t(p.rowBytes + 1) * p.height * 4);
    if (!seg) return -8;
    Slots[SlotCount] = {pattern, seg};
    return SlotCount++;
}

// Sprites are kept on the screen by their callers; cutting them at the screen
// edge only keeps a stray position from writing outside graphics memory.
void PutSprite(int x, int y, int slot) {
    if (!ValidSlot(slot)) return;
    const Pattern& p = Patterns[Slots[slot].pattern];
    uint8_t* saved = static_cast<uint8_t*>(SegmentPointer(Slots[slot].segment));
    if (!saved) return;
    ForEachByte(p, x, y, kWholeScreen, [&](int off, uint8_t, const uint8_t*, int index) {
        for (int q = 0; q < 4; ++q) saved[index * 4 + q] = ScreenRead(q, off);
    });
    Draw(p, x, y, kWholeScreen);
}

void RemoveSprite(int x, int y, int slot) {
    if (!ValidSlot(slot)) return;
    const Pattern& p = Patterns[Slots[slot].pattern];
    const uint8_t* saved = static_cast<const uint8_t*>(SegmentPointer(Slots[slot].segment));
    if (!saved) return;
    ForEachByte(p, x, y, kWholeScreen, [&](int off, uint8_t m, const uint8_t*, int index) {
        PutPlaneBits(off, m, saved + index * 4);
    });
}
