// The strokes of the graph: every shape on both scales, the overwrite stride
// and phase, the random shape's seed, and the words behind an effect's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bank/effect_bank.h"
#include "core/main_panel.h"
#include "core/program_state.h"
#include "editor/graph.h"
#include "kit.h"

namespace {

int64_t gClock = 0;
int64_t TestClock() { return gClock; }

struct FillRangeTest : ::testing::Test {
    void SetUp() override {
        ResetProgramState();
        gClock = 0;
        SetCalendarClock(TestClock);
    }
    void TearDown() override {
        SetCalendarClock(nullptr);
        ResetProgramState();
    }
    void Settings(int scale, int shape, int stride, int phase) {
        Panel.ScaleMode = int16_t(scale), Panel.DrawShape = int16_t(shape);
        Panel.OverStride = int16_t(stride), Panel.OverPhase = int16_t(phase);
    }
    std::vector<uint16_t> Words(int n) { return {Bank.editBuffer, Bank.editBuffer + n}; }
};

TEST(SineTableTest, NearestIntegersOfOnePeriodAndAQuarter) {
    for (int i = 0; i < 320; ++i)
        EXPECT_EQ(SineTable[i], std::lround(256 * std::sin(2 * M_PI * i / 256))) << i;
    EXPECT_EQ(SineTable[64], 256);
    EXPECT_EQ(SineTable[192], -256);
    EXPECT_EQ(SineTable[319], SineTable[63]);
}

// The panel's settings and the stroke's ends; the effect before the stroke
// and after it: every word not listed is 0.
struct FillCase {
    const char* name;
    std::vector<uint16_t> before;
    int scale, shape, stride, phase;
    int from, fromLevel, to, toLevel;
    int64_t clock;
    std::vector<uint16_t> after;
};

const FillCase kFillCases[] = {
    {.name = "line Dt",
     .before = {},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 100, .to = 10, .toLevel = 20, .clock = 0x0,
     .after = {2560, 1792, 1280, 896, 640, 448, 320, 224, 160, 112, 80}},
    {.name = "line Hz",
     .before = {},
     .scale = ScaleHz, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 100, .to = 10, .toLevel = 20, .clock = 0x0,
     .after = {2560, 2312, 2064, 1816, 1568, 1320, 1072, 824, 576, 328, 80}},
    {.name = "line Dt right to left: the first level at the left end",
     .before = {},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 10, .fromLevel = 20, .to = 0, .toLevel = 100, .clock = 0x0,
     .after = {80, 112, 160, 224, 320, 448, 640, 896, 1280, 1792, 2560}},
    {.name = "line Hz falling",
     .before = {},
     .scale = ScaleHz, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 150, .to = 7, .toLevel = 40, .clock = 0x0,
     .after = {22528, 19338, 16147, 12956, 9765, 6574, 3383, 192}},
    {.name = "sine Dt over 200 positions",
     .before = {},
     .scale = ScaleDt, .shape = ShapeSine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 60, .to = 199, .toLevel = 140, .clock = 0x0,
     .after = {2560, 2560, 2816, 2816, 3072, 3200, 3328, 3456, 3712, 3840, 3968, 4352, 4608, 4864,
      5120, 5376, 5632, 5888, 6400, 6656, 6656, 6912, 7424, 7680, 7680, 8192, 8192, 8704,
      9216, 9728, 10240, 10240, 10752, 11264, 11264, 11776, 12288, 12288, 12800, 12800, 12800, 13312,
      13312, 13824, 13824, 13824, 13824, 13824, 13824, 14336, 14336, 14336, 14336, 13824, 13824, 13824,
      13824, 13824, 13312, 13312, 13312, 12800, 12800, 12800, 12288, 11776, 11776, 11264, 10752, 10752,
      10240, 10240, 9216, 9216, 8704, 8192, 7936, 7680, 7680, 7168, 6912, 6656, 6400, 6144,
      5888, 5632, 5376, 5120, 4864, 4352, 4096, 3968, 3840, 3584, 3456, 3328, 3072, 2944,
      2816, 2816, 2560, 2432, 2176, 2176, 1984, 1920, 1856, 1728, 1664, 1600, 1536, 1408,
      1344, 1280, 1152, 1152, 1088, 1024, 960, 928, 928, 864, 832, 800, 800, 736,
      736, 704, 672, 640, 608, 608, 576, 544, 544, 512, 496, 496, 480, 480,
      480, 464, 464, 448, 448, 448, 448, 448, 448, 448, 448, 448, 448, 448,
      448, 448, 448, 448, 464, 464, 480, 480, 480, 480, 496, 512, 512, 544,
      576, 576, 608, 640, 672, 672, 704, 736, 768, 800, 832, 864, 896, 928,
      960, 992, 1024, 1152, 1152, 1216, 1280, 1408, 1472, 1536, 1664, 1728, 1792, 1856,
      1984, 2048, 2176, 2432}},
    {.name = "sine Hz falling",
     .before = {},
     .scale = ScaleHz, .shape = ShapeSine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 120, .to = 30, .toLevel = 70, .clock = 0x0,
     .after = {3424, 2893, 2319, 1863, 1406, 1087, 843, 726, 715, 821, 1055, 1363, 1809, 2266,
      2829, 3361, 3956, 4466, 4986, 5390, 5762, 5985, 6123, 6134, 6028, 5826, 5486, 5093,
      4583, 4083, 3488}},
    {.name = "cosine Dt",
     .before = {},
     .scale = ScaleDt, .shape = ShapeCosine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 40, .to = 20, .toLevel = 120, .clock = 0x0,
     .after = {6144, 5632, 4096, 2944, 1792, 1024, 640, 400, 248, 208, 192, 200, 248, 368,
      576, 992, 1728, 2816, 3968, 5376, 6144}},
    {.name = "cosine Dt falling",
     .before = {},
     .scale = ScaleDt, .shape = ShapeCosine, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 120, .to = 20, .toLevel = 40, .clock = 0x0,
     .after = {192, 208, 256, 400, 640, 1024, 1792, 2944, 4352, 5632, 6144, 5888, 4352, 3200,
      1920, 1088, 672, 416, 272, 216, 192}},
    {.name = "random Dt",
     .before = {},
     .scale = ScaleDt, .shape = ShapeRandom, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 40, .to = 15, .toLevel = 120, .clock = 0x12345678,
     .after = {336, 248, 1920, 3840, 1408, 672, 352, 5120, 5376, 1792, 960, 672, 960, 216,
      400, 928}},
    {.name = "random Hz",
     .before = {},
     .scale = ScaleHz, .shape = ShapeRandom, .stride = 1, .phase = 1,
     .from = 0, .fromLevel = 40, .to = 15, .toLevel = 120, .clock = 0x12345678,
     .after = {1301, 4857, 4136, 3016, 2872, 2165, 3123, 5130, 4562, 1583, 4525, 1113, 1364, 3072,
      4666, 514}},
    {.name = "one position, whatever shape and stride",
     .before = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
     .scale = ScaleDt, .shape = ShapeSine, .stride = 3, .phase = 1,
     .from = 4, .fromLevel = 100, .to = 4, .toLevel = 20, .clock = 0x0,
     .after = {1000, 1000, 1000, 1000, 2560, 1000, 1000, 1000, 1000}},
    {.name = "stride 3 phase 2 over positions 1-9",
     .before = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 3, .phase = 2,
     .from = 0, .fromLevel = 40, .to = 8, .toLevel = 120, .clock = 0x0,
     .after = {1000, 288, 1000, 1000, 1024, 1000, 1000, 3840, 1000}},
    {.name = "stride 3 phase 2 past the end",
     .before = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 3, .phase = 2,
     .from = 0, .fromLevel = 40, .to = 11, .toLevel = 120, .clock = 0x0,
     .after = {1000, 248, 1000, 1000, 672, 1000, 1000, 1664, 1000, 3200, 4096, 6144}},
    {.name = "stride 2 phase 1 inside keeps the word after",
     .before = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 2, .phase = 1,
     .from = 2, .fromLevel = 40, .to = 6, .toLevel = 120, .clock = 0x0,
     .after = {1000, 1000, 192, 1000, 1024, 1000, 6144, 1000, 1000, 1000, 1000, 1000}},
    {.name = "stride 1 past the end over leftovers",
     .before = {500, 500, 500, 500, 500, 0, 7777, 7777, 7777, 7777, 7777, 7777},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 2, .fromLevel = 40, .to = 8, .toLevel = 120, .clock = 0x0,
     .after = {500, 500, 192, 336, 576, 1024, 1856, 3328, 6144, 0, 7777, 7777}},
    {.name = "stride 2 past the end over leftovers",
     .before = {500, 500, 500, 500, 500, 0, 7777, 7777, 7777, 7777, 7777, 7777, 7777, 7777},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 2, .phase = 1,
     .from = 2, .fromLevel = 40, .to = 10, .toLevel = 120, .clock = 0x0,
     .after = {500, 500, 192, 500, 448, 704, 1024, 1664, 2560, 3840, 6144, 0, 7777, 7777}},
    {.name = "stride 3 past the end over leftovers",
     .before = {500, 500, 500, 500, 500, 0, 7777, 7777, 7777, 7777, 7777, 7777, 7777, 7777},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 3, .phase = 3,
     .from = 1, .fromLevel = 40, .to = 10, .toLevel = 120, .clock = 0x0,
     .after = {500, 500, 256, 500, 500, 864, 1280, 1856, 2816, 3968, 6144, 0, 7777, 7777}},
    {.name = "a stroke up to the end ends the effect after itself",
     .before = {500, 500, 500, 500, 500, 0, 7777, 7777, 7777},
     .scale = ScaleHz, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 2, .fromLevel = 40, .to = 5, .toLevel = 120, .clock = 0x0,
     .after = {500, 500, 192, 2176, 4160, 6144, 0, 7777, 7777}},
    {.name = "one position at the end",
     .before = {500, 500, 500, 500, 500, 0, 7777, 7777, 7777},
     .scale = ScaleDt, .shape = ShapeLine, .stride = 1, .phase = 1,
     .from = 5, .fromLevel = 100, .to = 5, .toLevel = 100, .clock = 0x0,
     .after = {500, 500, 500, 500, 500, 2560, 0, 7777, 7777}},
};

TEST_F(FillRangeTest, ExactValuesOfEveryShapeScaleAndStride) {
    for (const FillCase& fc : kFillCases) {
        SCOPED_TRACE(fc.name);
        std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
        std::copy(fc.before.begin(), fc.before.end(), Bank.editBuffer);
        Settings(fc.scale, fc.shape, fc.stride, fc.phase);
        gClock = fc.clock;
        FillRange(fc.from, fc.fromLevel, fc.to, fc.toLevel);
        std::vector<uint16_t> expected = fc.after;
        expected.resize(kEffectWords, 0);
        EXPECT_EQ(Words(kEffectWords), expected);
    }
}

// Swapping the two presses keeps each level at its own end, not at its press.
TEST_F(FillRangeTest, EitherOrderOfTheEndsGivesTheSameStroke) {
    for (int shape = ShapeLine; shape <= ShapeCosine; ++shape) {
        SCOPED_TRACE(shape);
        Settings(ScaleHz, shape, 1, 1);
        gClock = 777;
        std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
        FillRange(3, 30, 40, 150);
        std::vector<uint16_t> forward = Words(kEffectWords);
        std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
        FillRange(40, 30, 3, 150);
        EXPECT_EQ(Words(kEffectWords), forward);
    }
}

// The lowest and highest levels over the whole effect, both ways: every
// value is shown on the graph, none is 0, and the last word stays 0.
TEST_F(FillRangeTest, EveryWrittenValueLiesOnTheScaleAndTheLastWordStaysZero) {
    for (int scale = ScaleDt; scale <= ScaleHz; ++scale)
        for (int shape = ShapeLine; shape <= ShapeCosine; ++shape)
            for (int flip = 0; flip < 2; ++flip) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << " shape " << shape << " flip " << flip);
                Settings(scale, shape, 1, 1);
                gClock = 12345;
                std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
                FillRange(0, flip ? 175 : 1, 254, flip ? 1 : 175);
                for (int i = 0; i < 255; ++i) {
                    EXPECT_GE(Bank.editBuffer[i], 40) << i;
                    EXPECT_LE(Bank.editBuffer[i], 32000) << i;
                }
                EXPECT_EQ(Bank.editBuffer[255], 0);
            }
}

std::vector<uint16_t> RandomStroke(int64_t clock) {
    gClock = clock;
    std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
    FillRange(0, 20, 99, 170);
    return {Bank.editBuffer, Bank.editBuffer + 100};
}

TEST_F(FillRangeTest, RandomStrokesFollowTheSecondOfTheClock) {
    Settings(ScaleDt, ShapeRandom, 1, 1);
    std::vector<uint16_t> first = RandomStroke(1000);
    EXPECT_EQ(RandomStroke(1000), first) << "the same second gives the same sequence";
    EXPECT_NE(RandomStroke(1001), first) << "the next second gives another";
    EXPECT_EQ(RandomStroke(1000 + 0x10000), first) << "the seed takes the low 16 bits";
}

// Skipped positions still draw their random number, so the written ones get
// the values of a full stroke.
TEST_F(FillRangeTest, SkippedPositionsStillAdvanceTheGenerator) {
    Settings(ScaleHz, ShapeRandom, 1, 1);
    gClock = 4242;
    std::vector<uint16_t> full(20, 1000);
    std::copy(full.begin(), full.end(), Bank.editBuffer);
    FillRange(0, 10, 19, 170);
    std::vector<uint16_t> whole = Words(20);

    std::copy(full.begin(), full.end(), Bank.editBuffer);
    Settings(ScaleHz, ShapeRandom, 2, 2);
    FillRange(0, 10, 19, 170);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Bank.editBuffer[i], i % 2 == 1 ? whole[i] : 1000) << i;
}

}  // namespace
