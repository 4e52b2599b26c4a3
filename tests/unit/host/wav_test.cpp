// The WAV writer: its header, and the end of the sound at the most that the
// format's 32-bit sizes can tell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/scratch.h"
#include "wav.h"

namespace {

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

struct WavTest : ::testing::Test {
    scratch::Dir dir{"jube-wav"};
    std::string path = dir.path() + "/out.wav";
};

TEST_F(WavTest, TheLimitIsTheLargestWholeSoundTheSizesCanTell) {
    EXPECT_EQ(WavWriter::kMaxDataBytes % 2, 0u);
    EXPECT_LE(uint64_t(WavWriter::kMaxDataBytes) + 36, 0xFFFFFFFFull);
    EXPECT_GT(uint64_t(WavWriter::kMaxDataBytes) + 2 + 36, 0xFFFFFFFFull);
    // About 12 h 25 min of 48,000 16-bit samples a second.
    EXPECT_EQ(WavWriter::kMaxDataBytes / 2 / 48000, 44739u);
}

// Sound beyond the limit is left out, whether it comes in one piece or
// many, and the header tells exactly what the file holds.
TEST_F(WavTest, SoundStopsAtTheLimitWithARightHeader) {
    struct Case { uint32_t limit; std::vector<size_t> pieces; size_t kept; };
    const Case cases[] = {
        {100, {30, 30}, 50},        {100, {50}, 50},     {100, {49, 1, 1, 5000}, 50},
        {101, {60}, 50},            {100, {10}, 10},     {8192, {3000, 3000}, 4096},
        {0, {10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pieces) + " under " + std::to_string(c.limit));
        std::vector<int16_t> samples;
        {
            WavWriter w(c.limit);
            ASSERT_TRUE(w.open(path));
            for (size_t n : c.pieces) {
                std::vector<int16_t> piece(n);
                for (size_t i = 0; i < n; ++i) piece[i] = int16_t(samples.size() + i);
                samples.insert(samples.end(), piece.begin(), piece.end());
                w.write(piece.data(), n);
            }
            EXPECT_EQ(w.full(), c.kept * 2 == (c.limit & ~1u));
            EXPECT_TRUE(w.close());
        }
        std::string b = scratch::ReadFile(path);
        ASSERT_EQ(b.size(), 44 + 2 * c.kept);
        EXPECT_EQ(Le32(b, 4), 36 + 2 * c.kept);
        EXPECT_EQ(Le32(b, 40), 2 * c.kept);
        for (size_t i = 0; i < c.kept; ++i)
            ASSERT_EQ(int16_t(uint8_t(b[44 + 2 * i]) | uint8_t(b[45 + 2 * i]) << 8), samples[i]) << i;
    }
}

}  // namespace
