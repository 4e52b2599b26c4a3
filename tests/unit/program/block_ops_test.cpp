// The block operations on the bank: delete, reverse, copy and repetition.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "editor/copy_dialog.h"
#include "editor/delete_reverse.h"
#include "editor/number_input.h"

namespace {

using Values = std::vector<uint16_t>;

Values Ascending(int count, uint16_t from) {
    Values v;
    for (int i = 0; i < count; ++i) v.push_back(uint16_t(from + i));
    return v;
}

// A bank with junk in both buffers and in the words behind every slot's
// ending 0, except where a test puts its own: the operations must read
// only the slots and never bring back what stands behind an ending 0.
class BlockOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&Bank, 0, sizeof Bank);
        for (int w = 0; w < kEffectWords; ++w) {
            Bank.editBuffer[w] = uint16_t(7000 + w);
            Bank.undoBuffer[w] = uint16_t(8000 + w);
        }
        Bank.editBuffer[255] = Bank.undoBuffer[255] = 0;
        Bank.currentEffect = 9;
    }

    // Slot `slot` holds `values`, its ending 0, then `leftovers`, then zeros.
    static void SetEffect(int slot, const Values& values, const Values& leftovers = {}) {
        std::memset(Bank.slots[slot], 0, sizeof(Effect));
        size_t i = 0;
        for (uint16_t v : values) Bank.slots[slot][i++] = v;
        ++i;
        for (uint16_t v : leftovers) Bank.slots[slot][i++] = v;
    }
    static Values EffectValues(const uint16_t* effect) {
        Values v;
        for (int w = 0; w < kEffectWords && effect[w]; ++w) v.push_back(effect[w]);
        return v;
    }
    static Values Words(const uint16_t* effect) { return Values(effect, effect + kEffectWords); }
    // The block operations' common ending: the target is current, its slot
    // equals the edit buffer word for word, the undo buffer holds the slot
    // as it was, and index 255 holds 0.
    static void ExpectStored(int slot, const Values& before) {
        EXPECT_EQ(Bank.currentEffect, slot);
        EXPECT_EQ(Words(Bank.slots[slot]), Words(Bank.editBuffer));
        EXPECT_EQ(Words(Bank.undoBuffer), before);
        EXPECT_EQ(Bank.slots[slot][255], 0);
    }
};

enum Op { Delete, Reverse };

// A test name from a case's name.
struct {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    }
} CaseName;

struct RangeCase {
    const char* name;
    Op op;
    Values values, leftovers;
    int s, e;
    Values expected;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

const RangeCase kRangeCases[] = {
    {"delete 2-3", Delete, {100, 200, 300, 400}, {}, 2, 3, {100, 400}},
    {"reverse 2-4", Reverse, {100, 200, 300, 400, 500}, {}, 2, 4, {100, 400, 300, 200, 500}},
    {"delete of the whole effect", Delete, {100, 200, 300}, {}, 1, 3, {}},
    {"delete with e beyond the end", Delete, {100, 200, 300}, {}, 2, 10, {100}},
    {"reverse with e beyond the end", Reverse, {100, 200, 300, 400, 500}, {}, 3, 7, {100, 200}},
    {"delete with s = e", Delete, {100, 200, 300}, {}, 2, 2, {100, 300}},
    {"reverse with s = e", Reverse, {100, 200, 300}, {}, 2, 2, {100, 200, 300}},
    {"delete of the empty range s = e + 1", Delete, {100, 200, 300}, {}, 3, 2, {100, 200, 300}},
    {"reverse of the empty range s = e + 1", Reverse, {100, 200, 300}, {}, 3, 2, {100, 200, 300}},
    {"delete of a full effect's last value", Delete, Values(255, 40), {}, 255, 255, Values(254, 40)},
    {"reverse of a full effect", Reverse, Ascending(255, 100), {}, 1, 255, [] {
         Values v = Ascending(255, 100);
         return Values(v.rbegin(), v.rend());
     }()},
    // The words behind the ending 0 are no part of the effect and stay out of it.
    {"delete past the end over leftovers", Delete, {100, 200, 300}, {800, 900, 901, 902}, 2, 5, {100}},
    {"delete inside before leftovers", Delete, {100, 200, 300}, {800, 900}, 1, 1, {200, 300}},
    {"reverse past the end over leftovers", Reverse, {100, 200, 300}, {800, 900, 901}, 2, 6, {100}},
};

class RangeOpTest : public BlockOpsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeOpTest, GivesTheEffectAndStoresIt) {
    const RangeCase& c = GetParam();
    SetEffect(4, c.values, c.leftovers);
    Values before = Words(Bank.slots[4]);
    (c.op == Delete ? DeleteRange : ReverseRange)(5, c.s, c.e);
    EXPECT_EQ(EffectValues(Bank.slots[4]), c.expected);
    ExpectStored(4, before);
    // No leftover stands anywhere in the result, so no later operation can
    // bring one back either.
    for (uint16_t leftover : c.leftovers)
        for (int w = 0; w < kEffectWords; ++w) ASSERT_NE(Bank.editBuffer[w], leftover) << "word " << w;
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeOpTest, ::testing::ValuesIn(kRangeCases), CaseName);

// With s above e + 1 there is no range: every word of the slot, leftovers
// included, stays where it was, and the effect becomes current.
TEST_F(BlockOpsTest, SAboveEPlusOneChangesNothing) {
    for (Op op : {Delete, Reverse})
        for (auto [s, e] : {std::pair{4, 2}, std::pair{255, 1}, std::pair{200, 198}}) {
            SetEffect(2, {100, 200, 300, 400}, {900, 901});
            Values before = Words(Bank.slots[2]);
            (op == Delete ? DeleteRange : ReverseRange)(3, s, e);
            EXPECT_EQ(Words(Bank.slots[2]), before) << "op " << op << " s " << s << " e " << e;
            ExpectStored(2, before);
        }
}

TEST_F(BlockOpsTest, DeleteAndReverseWorkOnTheSlotNotTheEditBuffer) {
    SetEffect(0, {1000, 2000});
    SetEffect(7, {100, 200, 300});
    Bank.currentEffect = 0;
    std::memcpy(Bank.editBuffer, Bank.slots[0], sizeof(Effect));
    ReverseRange(8, 1, 3);
    EXPECT_EQ(EffectValues(Bank.slots[7]), (Values{300, 200, 100}));
    EXPECT_EQ(EffectValues(Bank.slots[0]), (Values{1000, 2000}));
    ExpectStored(7, [] {
        Values v(kEffectWords, 0);
        v[0] = 100, v[1] = 200, v[2] = 300;
        return v;
    }());
}

struct CopyCase {
    const char* name;
    Values source, target;
    int from, s, e, to, x;
    Values expected;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

const Values kTarget = {1000, 2000, 3000};

const CopyCase kCopyCases[] = {
    {"1-3 to position 1 of the same effect", {100, 200, 300, 400}, {}, 1, 1, 3, 1, 1,
     {100, 200, 300, 100, 200, 300, 400}},
    {"defaults append the effect to itself", {100, 200}, {}, 1, 1, 2, 1, 3, {100, 200, 100, 200}},
    {"into another effect before position 2", {100, 200, 300}, kTarget, 1, 2, 3, 2, 2, {1000, 200, 300, 2000, 3000}},
    {"s above e copies nothing", {100, 200, 300}, kTarget, 1, 3, 2, 2, 1, kTarget},
    {"e beyond the source's end", {100, 200}, kTarget, 1, 1, 9, 2, 2, {1000, 100, 200}},
    {"x beyond the target's end", {100, 200}, kTarget, 1, 1, 2, 2, 6, kTarget},
    {"x right after the target's end", {100, 200}, kTarget, 1, 1, 2, 2, 4, {1000, 2000, 3000, 100, 200}},
    {"200 values into 100 keep 255", Values(200, 500), Values(100, 900), 1, 1, 200, 2, 51, [] {
         Values v(50, 900);
         v.insert(v.end(), 200, 500);
         v.insert(v.end(), 5, 900);
         return v;
     }()},
    {"200 values behind 100 keep 255", Values(200, 500), Values(100, 900), 1, 1, 200, 2, 101, [] {
         Values v(100, 900);
         v.insert(v.end(), 155, 500);
         return v;
     }()},
    // A target that holds 255 values already: what the copy puts in pushes
    // its last values out, and index 255 keeps the ending 0.
    {"into a full effect before position 1", {100, 200}, Ascending(255, 1000), 1, 1, 2, 2, 1, [] {
         Values v = {100, 200};
         Values full = Ascending(255, 1000);
         v.insert(v.end(), full.begin(), full.begin() + 253);
         return v;
     }()},
    {"into a full effect before position 200", {100, 200}, Ascending(255, 1000), 1, 1, 2, 2, 200, [] {
         Values full = Ascending(255, 1000);
         Values v(full.begin(), full.begin() + 199);
         v.insert(v.end(), {100, 200});
         v.insert(v.end(), full.begin() + 199, full.begin() + 253);
         return v;
     }()},
    {"into a full effect before position 255", {100, 200}, Ascending(255, 1000), 1, 1, 2, 2, 255, [] {
         Values full = Ascending(255, 1000);
         Values v(full.begin(), full.begin() + 254);
         v.push_back(100);
         return v;
     }()},
    {"into a full effect behind its end", {100, 200}, Ascending(255, 1000), 1, 1, 2, 2, 256, Ascending(255, 1000)},
    {"a full effect into itself", Ascending(255, 1000), {}, 1, 1, 255, 1, 1, Ascending(255, 1000)},
};

class CopyTest : public BlockOpsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, GivesTheTargetAndStoresIt) {
    const CopyCase& c = GetParam();
    SetEffect(c.from - 1, c.source);
    if (c.to != c.from) SetEffect(c.to - 1, c.target);
    Values source = Words(Bank.slots[c.from - 1]), before = Words(Bank.slots[c.to - 1]);
    CopyRange(c.from, c.s, c.e, c.to, c.x);
    EXPECT_EQ(EffectValues(Bank.slots[c.to - 1]), c.expected);
    ExpectStored(c.to - 1, before);
    if (c.to != c.from) {
        EXPECT_EQ(Words(Bank.slots[c.from - 1]), source);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyTest, ::testing::ValuesIn(kCopyCases), CaseName);

// Words behind the source's ending 0 are no part of it: a range past its end
// copies zeros, which end the target at x, and no leftover.
TEST_F(BlockOpsTest, CopyOfARangePastTheSourcesEndBringsNoLeftover) {
    SetEffect(0, {100, 200}, {900, 901, 902});
    SetEffect(1, {1000, 2000, 3000});
    CopyRange(1, 4, 5, 2, 2);
    EXPECT_EQ(EffectValues(Bank.slots[1]), Values{1000});
    for (int w = 0; w < kEffectWords; ++w)
        ASSERT_TRUE(Bank.slots[1][w] < 900 || Bank.slots[1][w] > 902) << "word " << w;
    // From = To: the source is the slot as it was.
    SetEffect(2, {100, 200}, {900});
    CopyRange(3, 1, 4, 3, 3);
    EXPECT_EQ(EffectValues(Bank.slots[2]), (Values{100, 200, 100, 200}));
}

// The copied values go behind the target's ending 0, so the effect keeps its
// values; the 0 that ends the copy follows them.
TEST_F(BlockOpsTest, CopyPastTheTargetsEndLeavesTheCopyBehindItsZero) {
    SetEffect(0, {100, 200});
    SetEffect(1, {1000, 2000});
    CopyRange(1, 1, 2, 2, 5);
    EXPECT_EQ(Values(Bank.slots[1], Bank.slots[1] + 8), (Values{1000, 2000, 0, 0, 100, 200, 0, 0}));
}

struct RepeatCase {
    const char* name;
    Values values;
    int first, selected, rep;
    Values expected;
    friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

const RepeatCase kRepeatCases[] = {
    {"Rep-x 3 at position 2", {100, 500, 700}, 1, 1, 3, {100, 500, 500, 500, 700}},
    {"Rep-x 3 at position 2 from a scrolled window", {100, 500, 700}, 2, 0, 3, {100, 500, 500, 500, 700}},
    {"Rep-x 1 changes nothing", {100, 500, 700}, 1, 1, 1, {100, 500, 700}},
    {"Rep-x 256 at position 1", {300, 400}, 1, 0, 256, Values(255, 300)},
    {"copies pushed past index 254 are lost", Ascending(255, 100), 1, 253, 4, [] {
         Values v = Ascending(254, 100);
         v.push_back(353);
         return v;
     }()},
};

class RepeatTest : public BlockOpsTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatTest, RepeatsTheSelectedValueAndStoresTheEditBuffer) {
    const RepeatCase& c = GetParam();
    SetEffect(3, c.values);
    std::memcpy(Bank.editBuffer, Bank.slots[3], sizeof(Effect));
    Bank.currentEffect = 3;
    RepeatValue(3, c.first, c.selected, c.rep);
    EXPECT_EQ(EffectValues(Bank.slots[3]), c.expected);
    EXPECT_EQ(Words(Bank.slots[3]), Words(Bank.editBuffer));
    EXPECT_EQ(Bank.slots[3][255], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatTest, ::testing::ValuesIn(kRepeatCases), CaseName);

}  // namespace
