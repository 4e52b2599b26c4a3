// Random: RandomSeed <- RandomSeed x 22695477 + 1, the result bits 16-30.
#include <gtest/gtest.h>

#include <vector>

#include "kit.h"

namespace {

TEST(Random, StepsTheSeedAndTakesBits16To30) {
    // Seed 1 becomes 22695478, and shifted right by 16 that is 346. Seed 0x80000000 times an odd
    // number stays 0x80000000 in 32 bits; adding 1 leaves only bits 31 and 0 set, so the result is
    // 0.
    struct Case { uint32_t seed; uint32_t next; int value; };
    const Case cases[] = {
        {0, 1, 0},
        {1, 22695478, 346},
        {0xFFFFFFFF, 0xFEA5B1CC, 32421},  // bit 31 of the new seed is left out
        {0x12345678, 0x955E76D9, 5470},
        {0x80000000, 0x80000001, 0},
    };
    for (const Case& c : cases) {
        RandomSeed = c.seed;
        EXPECT_EQ(Random(), c.value) << std::hex << c.seed;
        EXPECT_EQ(RandomSeed, c.next) << std::hex << c.seed;
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    RandomSeed = 0;
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random());
    // The second value, 346, is the one for seed 1 above, since the first call turns seed 0 into
    // 1.
    EXPECT_EQ(first, (std::vector<int>{0, 346, 130, 10982, 1090}));
    RandomSeed = 0;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random(), first[size_t(i)]) << i;
    RandomSeed = 0xABCD;
    EXPECT_EQ(Random(), 26510);
    EXPECT_EQ(Random(), 18112);
    EXPECT_EQ(Random(), 10447);
    EXPECT_EQ(RandomSeed, 0x28CFD818u);
}

}  // namespace
