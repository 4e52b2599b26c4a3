// bftgen: builds the BFNT+ pattern file from its text-art source.
//
// Source format (see assets/patterns.txt):
//   # comment                      lines starting with '#' and blank lines are skipped
//   transparent B                  the colour (hex digit) that '.' stands for
//   colour 0 0 0 0 black           palette entry: index (hex digit), red, green,
//                                  blue levels 0-15, then an optional name
//   pattern 63 pointer             a pattern number 0-510 and an optional name,
//   ................               followed at once by 16 lines of 16 pixels:
//                                  0-9, A-F (a-f) a colour, '.' transparent
// All 16 colours and the transparent colour must be given. Patterns not given
// are fully transparent; the file holds every number up to the highest used,
// and at least 82 characters.
//
// Output: 16 x 16 characters, 4 bits a pixel, first code 0, colour byte 0x83
// with the palette, and an extended header of one transparent-colour block.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 16;
constexpr int kMinCharacters = 82;
constexpr int kMaxPattern = 510;  // the editor takes at most 511 characters

struct Source {
    int transparent = -1;
    int palette[16][3];  // red, green, blue
    bool haveColour[16] = {};
    std::map<int, std::vector<std::string>> patterns;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    if (line > 0) std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    else std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
    std::exit(1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A whole word as a number in [lo, hi], or -1.
int Number(const std::string& word, int lo, int hi) {
    if (word.empty() || word.size() > 4) return -1;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= lo && v <= hi ? v : -1;
}

int ColourWord(const std::string& word) { return word.size() == 1 ? HexDigit(word[0]) : -1; }

std::string StripLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

Source Parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) Fail(file, 0, "cannot open the source");
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(StripLineEnd(s));

    Source src;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int at = int(i) + 1;
        std::istringstream words(lines[i]);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "transparent") {
            std::string c;
            words >> c;
            if (src.transparent >= 0) Fail(file, at, "transparent colour given twice");
            src.transparent = ColourWord(c);
            if (src.transparent < 0) Fail(file, at, "transparent needs a colour 0-9 or A-F");
        } else if (word == "colour") {
            std::string c, r, g, b;
            words >> c >> r >> g >> b;
            int index = ColourWord(c);
            int level[3] = {Number(r, 0, 15), Number(g, 0, 15), Number(b, 0, 15)};
            if (index < 0) Fail(file, at, "colour needs an index 0-9 or A-F");
            if (level[0] < 0 || level[1] < 0 || level[2] < 0)
                Fail(file, at, "colour needs red, green and blue levels 0-15");
            if (src.haveColour[index]) Fail(file, at, "colour " + c + " given twice");
            src.haveColour[index] = true;
            for (int k = 0; k < 3; ++k) src.palette[index][k] = level[k];
        } else if (word == "pattern") {
            std::string n;
            words >> n;
            int number = Number(n, 0, kMaxPattern);
            if (number < 0) Fail(file, at, "pattern needs a number 0-" + std::to_string(kMaxPattern));
            if (src.patterns.count(number)) Fail(file, at, "pattern " + n + " given twice");
            if (src.transparent < 0) Fail(file, at, "the transparent colour must come before the patterns");
            std::vector<std::string> rows;
            for (int r = 0; r < kSize; ++r) {
                size_t li = i + 1 + r;
                if (li >= lines.size()) Fail(file, int(li) + 1, "pattern " + n + " ends after " + std::to_string(r) + " rows");
                const std::string& row = lines[li];
                if (row.size() != kSize)
                    Fail(file, int(li) + 1, "expected 16 pixels, found " + std::to_string(row.size()));
                for (char c : row) {
                    int v = HexDigit(c);
                    if (c != '.' && v < 0) Fail(file, int(li) + 1, std::string("bad pixel '") + c + "'");
                    if (v == src.transparent)
                        Fail(file, int(li) + 1, std::string("pixel '") + c + "' is the transparent colour; write '.'");
                }
                rows.push_back(row);
            }
            src.patterns[number] = rows;
            i += kSize;
        } else {
            Fail(file, at, "unknown line '" + word + "'");
        }
    }
    if (src.transparent < 0) Fail(file, 0, "no transparent colour given");
    for (int c = 0; c < 16; ++c)
        if (!src.haveColour[c]) Fail(file, 0, "colour " + std::to_string(c) + " of the palette is missing");
    if (src.patterns.empty()) Fail(file, 0, "no patterns");
    return src;
}

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
}

std::vector<uint8_t> Build(const Source& src) {
    int count = src.patterns.rbegin()->first + 1;
    if (count < kMinCharacters) count = kMinCharacters;

    std::vector<uint8_t> out(32, 0);
    const uint8_t magic[5] = {'B', 'F', 'N', 'T', 0x1A};
    for (int k = 0; k < 5; ++k) out[k] = magic[k];
    out[5] = 0x83;  // 4 bits a pixel, palette present
    Put16(out, 8, kSize);
    Put16(out, 10, kSize);
    Put16(out, 12, 0);
    Put16(out, 14, count - 1);
    const uint8_t block[6] = {0x10, 0, 0, uint8_t(src.transparent), 0, 0};  // no next block
    Put16(out, 28, sizeof block);
    Put16(out, 30, sizeof block);
    out.insert(out.end(), block, block + sizeof block);

    for (int c = 0; c < 16; ++c) {  // stored blue, red, green; the level in the upper four bits
        const int* rgb = src.palette[c];
        for (int level : {rgb[2], rgb[0], rgb[1]}) out.push_back(uint8_t(level * 0x11));
    }

    for (int n = 0; n < count; ++n) {
        auto it = src.patterns.find(n);
        for (int r = 0; r < kSize; ++r) {
            for (int x = 0; x < kSize; x += 2) {
                int px[2];
                for (int k = 0; k < 2; ++k) {
                    char c = it == src.patterns.end() ? '.' : it->second[r][x + k];
                    px[k] = c == '.' ? src.transparent : HexDigit(c);
                }
                out.push_back(uint8_t((px[0] << 4) | px[1]));
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bftgen SOURCE.txt OUTPUT.BFT\n");
        return 2;
    }
    std::vector<uint8_t> bytes = Build(Parse(argv[1]));
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) Fail(argv[2], 0, "cannot create the pattern file");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(argv[2]);
        Fail(argv[2], 0, "cannot write the pattern file");
    }
    return 0;
}
