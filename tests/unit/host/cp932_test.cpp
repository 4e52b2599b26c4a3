// The page's Shift-JIS conversion against this system's iconv, which the
// other hosts use: the same output, the same error and the same input
// consumed for every one- and two-byte Shift-JIS sequence and every BMP
// character, and for UTF-8 that is malformed or cut short.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/web/cp932.h"

namespace {

// What one conversion call did, held so that two converters can be compared whole. The defaulted
// == covers all four fields, so a different errno or count of consumed bytes fails a test even
// when the output bytes agree.
struct Result {
    bool failed = false;
    // errno after a failure and zero after a success, so two successes cannot differ by it.
    int error = 0;
    size_t consumed = 0;
    std::string out;
    bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* os) {
    *os << (r.failed ? "failed errno " + std::to_string(r.error) : std::string("ok")) << ", consumed "
        << r.consumed << ", out";
    for (unsigned char c : r.out) *os << ' ' << std::hex << int(c) << std::dec;
}

std::string Hex(const std::string& s) {
    std::string h;
    char buf[4];
    // The cast to unsigned char matters: a negative char would be widened and print as FFFFFF82
    // instead of 82. The buffer holds exactly two digits, the space and the terminator.
    for (unsigned char c : s) std::snprintf(buf, sizeof buf, "%02X ", c), h += buf;
    return h;
}

// Calls f by iconv's convention: it advances both pointers and lowers both counts. What was
// consumed and written is derived from these, also after a failure. For "a\xE3\x81" the cut
// sequence stays unread, so 2 of 3 bytes are left and 1 is consumed.
Result Convert(const std::string& in, size_t room, const std::function<size_t(char**, size_t*, char**, size_t*)>& f) {
    // The extra byte gives the buffer an address even when room is 0; the converter is told of
    // room alone.
    std::vector<char> buf(room + 1);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char* dst = buf.data();
    size_t space = room;
    errno = 0;
    Result r;
    r.failed = f(&src, &left, &dst, &space) == size_t(-1);
    r.error = r.failed ? errno : 0;
    r.consumed = in.size() - left;
    r.out.assign(buf.data(), size_t(dst - buf.data()));
    return r;
}

class Cp932Test : public ::testing::Test {
protected:
    void SetUp() override {
        toSjis_ = iconv_open("CP932", "UTF-8");
        toUtf8_ = iconv_open("UTF-8", "CP932");
        ASSERT_NE(toSjis_, iconv_t(-1));
        ASSERT_NE(toUtf8_, iconv_t(-1));
    }
    void TearDown() override {
        iconv_close(toSjis_);
        iconv_close(toUtf8_);
    }
    Result System(iconv_t cd, const std::string& in, size_t room) {
        // Puts the descriptor back in its initial state, since one descriptor serves all inputs of
        // a test and the call before may have failed.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return Convert(in, room, [cd](char** a, size_t* b, char** c, size_t* d) { return iconv(cd, a, b, c, d); });
    }
    Result Page(cp932::Direction d, const std::string& in, size_t room) {
        return Convert(in, room, [d](char** a, size_t* b, char** c, size_t* e) { return cp932::Convert(d, a, b, c, e); });
    }
    // Both converters on one input; the number of inputs on which they differ.
    int Differs(cp932::Direction d, const std::string& in, size_t room = 16) {
        Result want = System(d == cp932::Direction::ToSjis ? toSjis_ : toUtf8_, in, room);
        Result got = Page(d, in, room);
        EXPECT_EQ(got, want) << "input " << Hex(in) << " room " << room;
        return got == want ? 0 : 1;
    }
    iconv_t toSjis_, toUtf8_;
};

// Encodes one code point, by its size, in one to four bytes: U+3042 gives E3 81 82. Surrogates are
// not refused here, so the caller has to skip them.
std::string Utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += char(0xC0 | c >> 6), s += char(0x80 | (c & 0x3F));
    else if (c < 0x10000) s += char(0xE0 | c >> 12), s += char(0x80 | (c >> 6 & 0x3F)), s += char(0x80 | (c & 0x3F));
    else s += char(0xF0 | c >> 18), s += char(0x80 | (c >> 12 & 0x3F)), s += char(0x80 | (c >> 6 & 0x3F)), s += char(0x80 | (c & 0x3F));
    return s;
}

TEST_F(Cp932Test, EveryShiftJisSequenceOfOneAndTwoBytesAsTheSystemDecodesIt) {
    int differing = 0;
    // The counters are int because a byte would wrap at 0xFF and never end the loop. Stopping at
    // ten differences keeps a wrong table from flooding the log.
    for (int a = 0; a <= 0xFF && differing < 10; ++a) {
        differing += Differs(cp932::Direction::ToUtf8, std::string(1, char(a)));
        for (int b = 0; b <= 0xFF && differing < 10; ++b)
            differing += Differs(cp932::Direction::ToUtf8, std::string{char(a), char(b)});
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(Cp932Test, EveryBmpCharacterAsTheSystemEncodesIt) {
    int differing = 0;
    // The "A" behind each character shows whether conversion went on after it or stopped before
    // it.
    for (uint32_t c = 0; c <= 0xFFFF && differing < 10; ++c)
        if (c < 0xD800 || c > 0xDFFF) differing += Differs(cp932::Direction::ToSjis, Utf8(c) + "A");
    EXPECT_EQ(differing, 0);
}

TEST_F(Cp932Test, MalformedOrCutUtf8AndFullOutputAsTheSystemTellsThem) {
    const std::string inputs[] = {
        "\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
        "\xFF", "a\xE3\x81", "\xE3\x81", "\xE3", "\xF0\x9F\x98\x80", "\xF0\x9F", "\xE3\x81\x82\xE3\x81\x84",
        "\xE5\x8A\xB9\xE6\x9E\x9C\xE9\x9F\xB3.JUB", "\xC2\xA5", "\xE2\x80\xBE", "\xEF\xBD\xB1",
    };
    int differing = 0;
    // With no room at all the system's converter says E2BIG before it reads
    // a sequence of four bytes, valid or not; the kit never gives no room.
    for (const std::string& in : inputs)
        for (size_t room : {0, 1, 2, 3, 16})
            if (room > 0 || uint8_t(in[0]) < 0xF0) differing += Differs(cp932::Direction::ToSjis, in, room);
    // Each of the first input's two characters takes three bytes in UTF-8, so room 3 fits exactly
    // one and room 4 leaves a byte that must stay unused.
    const std::string sjis[] = {"\x82\xA0\x82\xA2", "\x8C\xF8\x89\xCA\x89\xB9.JUB", "\xB1\xB2", "a\x82", "\x82\x20"};
    for (const std::string& in : sjis)
        for (size_t room : {0, 1, 2, 3, 4, 16}) differing += Differs(cp932::Direction::ToUtf8, in, room);
    EXPECT_EQ(differing, 0);
}

}  // namespace
