// Builds the character generator from a unifont .hex file:
//   fontgen <unifont_jp.hex> <font_rom.cpp>
// Half-width glyphs (8 x 16) for the 256 JIS X 0201 codes: 0x20-0x7E as
// ASCII, 0xA1-0xDF the half-width katakana U+FF61-FF9F. Full-width glyphs
// (16 x 16) for JIS X 0208 rows 1-94, cells 1-94, each code mapped to Unicode
// through its Shift-JIS form with iconv (CP932). Missing glyphs stay blank; an
// 8-dot glyph asked for as full-width is centred in the 16-dot cell.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kHalfBytes = 16, kFullBytes = 32, kJisSide = 94;

using GlyphMap = std::unordered_map<uint32_t, std::vector<uint8_t>>;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHex(const char* path, GlyphMap& glyphs) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        uint32_t cp = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
        std::string bits = line.substr(colon + 1);
        while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
        if (bits.size() != 32 && bits.size() != 64) continue;
        std::vector<uint8_t> bytes(bits.size() / 2);
        bool ok = true;
        for (size_t i = 0; i < bytes.size(); ++i) {
            int hi = HexDigit(bits[2 * i]), lo = HexDigit(bits[2 * i + 1]);
            if (hi < 0 || lo < 0) { ok = false; break; }
            bytes[i] = uint8_t(hi << 4 | lo);
        }
        if (ok) glyphs[cp] = std::move(bytes);
    }
    return true;
}

// Unicode of a Shift-JIS character, 0 when CP932 has none.
uint32_t SjisToUnicode(iconv_t cd, const uint8_t* sjis, size_t len) {
    char in[2] = {char(sjis[0]), char(len > 1 ? sjis[1] : 0)};
    uint8_t out[8];
    char* src = in;
    char* dst = reinterpret_cast<char*>(out);
    size_t left = len, room = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &left, &dst, &room) == size_t(-1) || left != 0 || room != 4) return 0;
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

void HalfWidth(const GlyphMap& glyphs, int code, uint8_t* dst) {
    uint32_t cp = 0;
    if (code >= 0x20 && code <= 0x7E) cp = uint32_t(code);
    else if (code >= 0xA1 && code <= 0xDF) cp = 0xFF61u + uint32_t(code - 0xA1);
    if (!cp) return;
    auto it = glyphs.find(cp);
    if (it != glyphs.end() && it->second.size() == kHalfBytes) std::memcpy(dst, it->second.data(), kHalfBytes);
}

void FullWidth(const GlyphMap& glyphs, uint32_t cp, uint8_t* dst) {
    auto it = glyphs.find(cp);
    if (it == glyphs.end()) return;
    const std::vector<uint8_t>& g = it->second;
    if (g.size() == kFullBytes) { std::memcpy(dst, g.data(), kFullBytes); return; }
    for (int y = 0; y < 16; ++y) {  // 8 dots wide: centred
        dst[2 * y] = uint8_t(g[y] >> 4);
        dst[2 * y + 1] = uint8_t(g[y] << 4);
    }
}

// The Shift-JIS bytes of JIS row r, cell c (both 1-94).
void JisToSjis(int r, int c, uint8_t* out) {
    out[0] = uint8_t(r <= 62 ? 0x81 + (r - 1) / 2 : 0xE0 + (r - 63) / 2);
    if (r & 1) out[1] = uint8_t(c <= 63 ? 0x3F + c : 0x40 + c);
    else out[1] = uint8_t(0x9E + c);
}

void WriteArray(FILE* f, const char* name, const std::vector<uint8_t>& data) {
    std::fprintf(f, "extern const uint8_t %s[%zu];\nconst uint8_t %s[%zu] = {", name, data.size(), name,
                 data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0) std::fputc('\n', f);
        std::fprintf(f, "%u,", data[i]);
    }
    std::fprintf(f, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen <unifont.hex> <out.cpp>\n");
        return 2;
    }
    GlyphMap glyphs;
    if (!ReadHex(argv[1], glyphs)) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", argv[1]);
        return 1;
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == (iconv_t)-1) {
        std::fprintf(stderr, "fontgen: iconv has no CP932\n");
        return 1;
    }
    std::vector<uint8_t> half(256 * kHalfBytes, 0);
    for (int code = 0; code < 256; ++code) HalfWidth(glyphs, code, &half[size_t(code) * kHalfBytes]);

    std::vector<uint8_t> full(size_t(kJisSide) * kJisSide * kFullBytes, 0);
    int mapped = 0;
    for (int r = 1; r <= kJisSide; ++r)
        for (int c = 1; c <= kJisSide; ++c) {
            uint8_t sjis[2];
            JisToSjis(r, c, sjis);
            uint32_t cp = SjisToUnicode(cd, sjis, 2);
            if (!cp) continue;
            ++mapped;
            FullWidth(glyphs, cp, &full[(size_t(r - 1) * kJisSide + size_t(c - 1)) * kFullBytes]);
        }
    iconv_close(cd);

    FILE* f = std::fopen(argv[2], "w");
    if (!f) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(f, "// Generated by fontgen from %s: do not edit.\n#include <cstdint>\n\n", argv[1]);
    WriteArray(f, "kHalfWidthRom", half);
    WriteArray(f, "kFullWidthRom", full);
    bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "fontgen: write error on %s\n", argv[2]);
    std::fprintf(stderr, "fontgen: %d of %d full-width codes mapped\n", mapped, kJisSide * kJisSide);
    return ok ? 0 : 1;
}
