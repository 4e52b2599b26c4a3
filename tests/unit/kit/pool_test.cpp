/*
 * Checks the kit's memory pool through the segment numbers it hands out, which count 16-byte
 * paragraphs. The first group shrinks the pool to 100 paragraphs, so free room can be worked out
 * by hand, and puts the default size back afterwards because the pool is shared. The last test
 * does the opposite and makes the pool larger than segments can address.
 */
#include <gtest/gtest.h>

#include "kit.h"

namespace {

struct PoolTest : ::testing::Test {
    void SetUp() override { PoolReset(16 * 100); }  // 100 paragraphs
    void TearDown() override { PoolReset(kDefaultPoolBytes); }
};

TEST_F(PoolTest, AllocatesUntilTheArenaIsFullAndNotBeyond) {
    uint16_t a = MemAlloc(16 * 60);
    uint16_t b = MemAlloc(16 * 40);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // Blocks lie side by side with nothing between them, so 60 + 40 paragraphs fill the pool
    // exactly.
    EXPECT_EQ(b - a, 60);
    EXPECT_EQ(MemLargestFree(), 0);
    EXPECT_EQ(MemAlloc(1), 0);
    MemFree(a);
    EXPECT_EQ(MemLargestFree(), 60);
    EXPECT_EQ(MemAlloc(16 * 61), 0);
    EXPECT_NE(MemAlloc(16 * 60), 0);
}

TEST_F(PoolTest, FreedNeighboursMergeIntoOneBlock) {
    uint16_t a = MemAlloc(16 * 30), b = MemAlloc(16 * 30), c = MemAlloc(16 * 30);
    MemFree(a);
    MemFree(c);
    // 30 + 10 paragraphs; a's 30 stay apart because b lies between.
    EXPECT_EQ(MemLargestFree(), 40);  // c merged with the free tail
    MemFree(b);
    EXPECT_EQ(MemLargestFree(), 100);
}

TEST_F(PoolTest, RoundsUpToParagraphsAndPointsIntoTheArena) {
    uint16_t a = MemAlloc(1), b = MemAlloc(17);
    EXPECT_EQ(b - a, 1);
    uint16_t c = MemAlloc(16);
    EXPECT_EQ(c - b, 2);
    uint8_t* pa = static_cast<uint8_t*>(SegmentPointer(a));
    uint8_t* pb = static_cast<uint8_t*>(SegmentPointer(b));
    EXPECT_EQ(pb - pa, 16);
    // A pointer inside a paragraph gives the segment of that paragraph.
    EXPECT_EQ(SegmentOf(pb + 5), b);
    EXPECT_EQ(SegmentPointer(0), nullptr);
    EXPECT_EQ(MemAllocLong(16u * 200), 0);
    EXPECT_NE(MemAllocLong(16u * 50), 0);
}

TEST_F(PoolTest, TempReleaseFreesThatBlockAndEveryLaterOne) {
    uint16_t keep = MemAlloc(16 * 10);
    uint16_t t1 = TempAlloc(16 * 10);
    uint16_t t2 = TempAlloc(16 * 10);
    uint16_t t3 = TempAlloc(16 * 10);
    ASSERT_NE(t3, 0xFFF8);
    TempRelease(t2);
    EXPECT_EQ(MemLargestFree(), 80);  // t2, t3 and the tail
    TempRelease(t1);
    EXPECT_EQ(MemLargestFree(), 90);
    EXPECT_NE(SegmentPointer(keep), nullptr);
    // No room is 0xFFF8 here, not 0 as with MemAlloc.
    EXPECT_EQ(TempAlloc(16 * 91), 0xFFF8);
}

}  // namespace

namespace {

TEST(PoolLimits, NoSegmentEverEqualsTheNoRoomValueOfTempAlloc) {
    PoolReset(1u << 20);  // more than 16-bit segments can address above the base
    uint16_t last = 0;
    // Large blocks use up most of the pool, then single paragraphs fill the rest.
    for (uint16_t s; (s = MemAlloc(0xFFF0)) != 0;) last = s;
    uint16_t t;
    while ((t = TempAlloc(16)) != 0xFFF8) last = t > last ? t : last;
    EXPECT_LT(last, 0xFFF8);
    PoolReset(kDefaultPoolBytes);
}

}  // namespace
