/*
 * Converts text one character at a time between UTF-8 and Shift-JIS through two sorted tables.
 * `Convert` picks the direction; each loop decodes a character, looks it up with `Find`, checks
 * the room and only then writes it and moves the four in/out values. A failure therefore leaves
 * them at the start of the character it stopped on, and the caller can go on from there after
 * making room.
 */
#include "cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

extern const uint16_t kCp932DecodeKeys[], kCp932DecodeValues[];
extern const int kCp932DecodeCount;
extern const uint16_t kCp932EncodeKeys[], kCp932EncodeValues[];
extern const int kCp932EncodeCount;

namespace cp932 {
namespace {

// The value under `key` in a table of ascending keys, or -1.
int Find(const uint16_t* keys, const uint16_t* values, int count, uint16_t key) {
    const uint16_t* end = keys + count;
    const uint16_t* at = std::lower_bound(keys, end, key);
    // The search gives the first key not below `key`, which may be the end or a larger key, so
    // both are ruled out. Values are 16-bit and never look like -1.
    return at != end && *at == key ? values[at - keys] : -1;
}

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

size_t Fail(int e) {
    errno = e;
    return size_t(-1);
}

// One character of UTF-8 input: its length in `n`, or 0 when it is
// malformed (-1 when it is cut short by the input's end).
uint32_t DecodeUtf8(const uint8_t* s, size_t left, int& n) {
    uint8_t b = s[0];
    uint32_t c, min;
    if (b < 0x80) { n = 1; return b; }
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b < 0xE0) n = 2, c = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b < 0xF0) n = 3, c = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b < 0xF5) n = 4, c = b & 0x07, min = 0x10000;
    else { n = 0; return 0; }
    for (int i = 1; i < n; ++i) {
        // Bytes are judged in order, so E3 81 at the end of the input counts as cut short, while
        // E3 41 is malformed.
        if (size_t(i) >= left) { n = -1; return 0; }
        if ((s[i] & 0xC0) != 0x80) { n = 0; return 0; }
        c = c << 6 | (s[i] & 0x3F);
    }
    // Overlong forms (E0 80 80 gives 0, below 0x800) and surrogates are refused, as is anything
    // past the last code point.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { n = 0; return 0; }
    return c;
}

size_t ToSjis(char** in, size_t* inLeft, char** out, size_t* outLeft) {
    while (*inLeft > 0) {
        const auto* s = reinterpret_cast<const uint8_t*>(*in);
        int n;
        uint32_t c = DecodeUtf8(s, *inLeft, n);
        if (n < 0) return Fail(EINVAL);
        if (n == 0) return Fail(EILSEQ);
        // ASCII bypasses the table. The keys are 16-bit, so a larger code point must be turned
        // away before the cast: 0x1F600 would be looked up as 0xF600.
        int code = c < 0x80 ? int(c) : c > 0xFFFF ? -1 : Find(kCp932EncodeKeys, kCp932EncodeValues, kCp932EncodeCount, uint16_t(c));
        if (code < 0) return Fail(EILSEQ);
        size_t bytes = code > 0xFF ? 2 : 1;
        // The room for the whole character is checked before its first byte goes out, so no half
        // character is ever written.
        if (*outLeft < bytes) return Fail(E2BIG);
        if (bytes == 2) *(*out)++ = char(code >> 8);
        *(*out)++ = char(code & 0xFF);
        *outLeft -= bytes;
        *in += n;
        *inLeft -= size_t(n);
    }
    return 0;
}

size_t ToUtf8(char** in, size_t* inLeft, char** out, size_t* outLeft) {
    while (*inLeft > 0) {
        const auto* s = reinterpret_cast<const uint8_t*>(*in);
        size_t n = 1;
        int c;
        // ASCII maps to itself, and a byte that is no lead is looked up alone. A lead byte joins
        // the next one into a key: 82 A0 becomes 0x82A0. With nothing after it the input is cut
        // short, not wrong.
        if (s[0] < 0x80) c = s[0];
        else if (!IsLead(s[0])) c = Find(kCp932DecodeKeys, kCp932DecodeValues, kCp932DecodeCount, s[0]);
        else if (*inLeft < 2) return Fail(EINVAL);
        else n = 2, c = Find(kCp932DecodeKeys, kCp932DecodeValues, kCp932DecodeCount, uint16_t(s[0] << 8 | s[1]));
        if (c < 0) return Fail(EILSEQ);
        // Three bytes are enough because the table's values are 16-bit; 0x3042 becomes E3 81 82.
        uint8_t u[3];
        size_t bytes;
        if (c < 0x80) u[0] = uint8_t(c), bytes = 1;
        else if (c < 0x800) u[0] = uint8_t(0xC0 | c >> 6), u[1] = uint8_t(0x80 | (c & 0x3F)), bytes = 2;
        else u[0] = uint8_t(0xE0 | c >> 12), u[1] = uint8_t(0x80 | (c >> 6 & 0x3F)), u[2] = uint8_t(0x80 | (c & 0x3F)), bytes = 3;
        if (*outLeft < bytes) return Fail(E2BIG);
        for (size_t i = 0; i < bytes; ++i) *(*out)++ = char(u[i]);
        *outLeft -= bytes;
        *in += n;
        *inLeft -= n;
    }
    return 0;
}

}  // namespace

size_t Convert(Direction d, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (!in || !*in) return 0;  // a reset: no state is kept between characters
    return d == Direction::ToSjis ? ToSjis(in, inLeft, out, outLeft) : ToUtf8(in, inLeft, out, outLeft);
}

}  // namespace cp932
