// The generated effects: for every kind, over many seeds, values the graph
// shows (40-32000), at most 255 of them, and the shape that names the kind;
// the same seed the same effect; the keys that choose a kind; the seed taken
// from the calendar as a random stroke takes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "editor/generate.h"
#include "kit.h"

namespace {

using Values = std::vector<int>;

Values Generated(int kind, uint32_t seed) {
    Effect e;
    for (uint16_t& w : e) w = 7;  // leftovers of an effect before
    RandomSeed = seed;
    const int n = GenerateEffect(kind, e);
    Values v(e, e + n);
    for (int w = n; w < kEffectWords; ++w)
        if (e[w] != 0) return {-1};  // the ending 0, and nothing behind it
    return v;
}

// The parts of an effect: runs of values that do not fall, split where a
// value falls below the one before.
std::vector<Values> RisingParts(const Values& v) {
    std::vector<Values> parts(1);
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0 && v[i] < v[i - 1]) parts.emplace_back();
        parts.back().push_back(v[i]);
    }
    return parts;
}

// The notes held one after another.
std::vector<Values> Plateaus(const Values& v) {
    std::vector<Values> parts;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i == 0 || v[i] != v[i - 1]) parts.emplace_back();
        parts.back().push_back(v[i]);
    }
    return parts;
}

double Mean(const Values& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += v[i];
    return sum / double(to - from);
}

bool Falls(const Values& v) {
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] > v[i - 1]) return false;
    return v.back() < v.front();
}

bool RisesStrictly(const Values& v) {
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] <= v[i - 1]) return false;
    return v.size() > 1;
}

struct Shape {
    const char* kind;
    const char* says;
    std::function<bool(const Values&)> holds;
};

const Shape kShapes[] = {
    {"pickup", "two or three notes of 8-20 values, each higher than the one before", [](const Values& v) {
         auto notes = Plateaus(v);
         if (notes.size() < 2 || notes.size() > 3) return false;
         for (size_t i = 0; i < notes.size(); ++i) {
             if (notes[i].size() < 8 || notes[i].size() > 20) return false;
             if (i > 0 && notes[i][0] <= notes[i - 1][0]) return false;
         }
         return true;
     }},
    {"laser", "falls all the way", Falls},
    {"jump", "rises all the way", RisesStrictly},
    {"explosion", "at least 100 random values below 600 that sink", [](const Values& v) {
         if (v.size() < 100) return false;
         size_t turns = 0;
         for (size_t i = 2; i < v.size(); ++i) turns += (v[i] > v[i - 1]) != (v[i - 1] > v[i - 2]);
         for (int x : v)
             if (x > 600) return false;
         return turns >= v.size() / 4 && Mean(v, 2 * v.size() / 3, v.size()) < Mean(v, 0, v.size() / 3);
     }},
    {"powerup", "three to five rising sweeps, each starting higher", [](const Values& v) {
         auto parts = RisingParts(v);
         if (parts.size() < 3 || parts.size() > 5) return false;
         for (size_t i = 0; i < parts.size(); ++i) {
             if (!RisesStrictly(parts[i])) return false;
             if (i > 0 && parts[i][0] <= parts[i - 1][0]) return false;
         }
         return true;
     }},
    {"hit", "10-18 values below 1200, ending lower than it starts", [](const Values& v) {
         for (int x : v)
             if (x > 1200) return false;
         return v.size() >= 10 && v.size() <= 18 && v.back() < v.front();
     }},
    {"blip", "one note of 4-10 values", [](const Values& v) {
         return v.size() >= 4 && v.size() <= 10 && Plateaus(v).size() == 1;
     }},
};

TEST(Generate, EveryKindGivesValuesTheGraphShowsInTheShapeThatNamesIt) {
    ASSERT_EQ(std::size(kShapes), size_t(kGeneratedKinds));
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.kind);
        const int kind = GeneratedKindOf(s.kind);
        ASSERT_GE(kind, 0);
        EXPECT_STREQ(GeneratedKindName(kind), s.kind);
        int failed = 0;
        for (uint32_t seed = 0; seed < 3000 && failed < 3; ++seed) {
            const Values v = Generated(kind, seed * 977u);
            ASSERT_FALSE(v.empty()) << seed;
            ASSERT_LE(v.size(), 255u) << seed;
            ASSERT_NE(v[0], -1) << "leftovers behind the ending 0, seed " << seed * 977u;
            for (int x : v) ASSERT_TRUE(x >= 40 && x <= 32000) << x << ", seed " << seed * 977u;
            if (!s.holds(v)) {
                ++failed;
                ADD_FAILURE() << "not " << s.says << ", seed " << seed * 977u;
            }
        }
    }
}

TEST(Generate, TheSameSeedGivesTheSameEffectAndAnotherSeedAnother) {
    for (int kind = 0; kind < kGeneratedKinds; ++kind) {
        SCOPED_TRACE(GeneratedKindName(kind));
        EXPECT_EQ(Generated(kind, 17280), Generated(kind, 17280));
        int same = 0;
        for (uint32_t seed = 1; seed <= 100; ++seed) same += Generated(kind, seed) == Generated(kind, seed + 1000);
        EXPECT_LT(same, 5);
    }
}

TEST(Generate, FunctionKeysOneToSevenChooseTheKindsAndNothingElseDoes) {
    for (int k = 0; k < kGeneratedKinds; ++k) EXPECT_EQ(GeneratedKindOfKey(uint16_t(0x101 + k)), k);
    // f·8, SHIFT+f·1 (its own code, and f·1 with the SHIFT bit), CTRL+f·1,
    // HELP, '1', a mouse event.
    for (uint16_t other : {0x108, 0x10B, 0x301, 0x2101, 0x100, 0x31, 0x4011}) EXPECT_EQ(GeneratedKindOfKey(other), -1) << other;
    EXPECT_EQ(GeneratedKindOf("coin"), -1);  // other names are the tool's
    EXPECT_EQ(GeneratedKindOf(""), -1);
}

int64_t Clock = 0;

TEST(Generate, TheSeedIsTheCalendarsLowWordOnceASecond) {
    ResetGenerateState();
    SetCalendarClock([] { return Clock; });
    Clock = 0x12345678;
    RandomSeed = 1;
    SeedFromCalendar();
    EXPECT_EQ(RandomSeed, 0x5678u);
    // In the same second the numbers go on from where the effect before
    // left them: another effect of the kind.
    Effect e;
    GenerateEffect(0, e);
    const uint32_t after = RandomSeed;
    EXPECT_NE(after, 0x5678u);
    SeedFromCalendar();
    EXPECT_EQ(RandomSeed, after);
    // The next second seeds anew.
    Clock = 0x12345679;
    SeedFromCalendar();
    EXPECT_EQ(RandomSeed, 0x5679u);
    SetCalendarClock(nullptr);
    ResetGenerateState();
}

}  // namespace
