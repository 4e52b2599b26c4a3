// The kit's keys, mouse and retrace services on the machine's devices.
#include <gtest/gtest.h>

#include <cstring>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/unit/idle_poll_cases.h"
#include "virtual_host.h"

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        SetKitHost(nullptr);
    }
    uint16_t Type(uint8_t scan, uint8_t ch, uint8_t mods = 0) {
        gMachine.keyboard.push({scan, ch, mods});
        EXPECT_EQ(KeyAvailable(), 1);
        return ReadKey();
    }
};

TEST_F(InputTest, EditingKeysComeFromTheRowOfTheModifierHeldAlone) {
    InstallKeyCodes();
    struct Case { uint8_t scan; uint8_t mods; uint16_t code; };
    const Case cases[] = {
        {Scan::Left, 0, 0x13},     {Scan::Right, 0, 0x04},   {Scan::RollUp, 0, 0x03},
        {Scan::RollDown, 0, 0x12}, {Scan::Help, 0, 0x100},   {Scan::HomeClr, 0, 0x19},
        {Scan::Left, 0x08, 0x313}, {Scan::Help, 0x08, 0x100}, {Scan::HomeClr, 0x01, 0},
        {Scan::Left, 0x01, 0x213}, {Scan::Left, 0x10, 0x413}, {Scan::Left, 0x09, 0x13},
    };
    for (const Case& c : cases) EXPECT_EQ(Type(c.scan, 0, c.mods), c.code) << int(c.scan) << "/" << int(c.mods);
}

TEST_F(InputTest, FunctionKeysAndCharacters) {
    InstallKeyCodes();
    EXPECT_EQ(Type(Scan::F1, 0), 0x101);
    EXPECT_EQ(Type(Scan::F10, 0), 0x10A);
    EXPECT_EQ(Type(Scan::F1, 0, 0x01), 0x10B);
    EXPECT_EQ(Type(Scan::F10, 0, 0x01), 0x114);
    EXPECT_EQ(Type(Scan::Char, 'a'), 'a');
    EXPECT_EQ(Type(Scan::Char, 's', 0x10), 0x13);  // CTRL+S gives the character 0x13
    EXPECT_EQ(ShiftState(), 0x10);                 // and CTRL counts as held while it is read
    EXPECT_EQ(KeyAvailable(), 0);
    EXPECT_EQ(ShiftState(), 0);
    EXPECT_EQ(Type(Scan::Esc, 0x1B), 0x1B);
    EXPECT_EQ(ReadKey(), 0xFFFF);
}

TEST_F(InputTest, RestoreKeyCodesPutsBackDefinitionsAndTable) {
    uint8_t defs[Keyboard::kSoftKeys][Keyboard::kSoftKeyLen];
    std::memcpy(defs, gMachine.keyboard.softKeys, sizeof defs);
    uint16_t table[4][kEditKeys];
    std::memcpy(table, EditKeyTable, sizeof table);
    InstallKeyCodes();
    EditKeyTable[EditRowShift][0] = 0x03;
    EXPECT_NE(std::memcmp(defs, gMachine.keyboard.softKeys, sizeof defs), 0);
    RestoreKeyCodes();
    EXPECT_EQ(std::memcmp(defs, gMachine.keyboard.softKeys, sizeof defs), 0);
    EXPECT_EQ(std::memcmp(table, EditKeyTable, sizeof table), 0);
}

TEST_F(InputTest, RetraceCountsFramesAndStopRestoresVectorAndMask) {
    gMachine.pic.mask = 0xBF;
    VsyncStart();
    EXPECT_EQ(gMachine.pic.mask, 0xBB);
    uint16_t v = VsyncCount;
    uint64_t t = gMachine.now.load();
    WaitVsync();
    WaitVsync();
    EXPECT_EQ(uint16_t(VsyncCount - v), 2);
    EXPECT_EQ(gMachine.now.load() - t, 2u * RetracePeriodTicks());
    VsyncStop();
    EXPECT_EQ(gMachine.pic.mask, 0xBF);
    EXPECT_EQ(gMachine.vectors[0x0A].load(), nullptr);
    WaitVsync();  // without the counter a wait still ends
    EXPECT_EQ(uint16_t(VsyncCount - v), 2);
}

TEST_F(InputTest, MouseFollowsTheDeviceWithinItsRange) {
    MouseInit();
    MouseStart(1);
    MouseRange(10, 20, 100, 200);
    MouseMoveTo(320, 200);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 200);
    gMachine.mouse.set(5, 50);
    gMachine.mouse.buttons = 3;
    DeliverMouse();
    EXPECT_EQ(MouseX, 10);
    EXPECT_EQ(MouseY, 50);
    EXPECT_EQ(MouseButtons, 3);
    MouseStop();
    gMachine.mouse.set(50, 60);
    DeliverMouse();  // no handler any more
    EXPECT_EQ(MouseX, 10);
    EXPECT_EQ(gMachine.vectors[0x15].load(), nullptr);
}

class HeadlessIdlePollTest : public ::testing::TestWithParam<IdlePollCase> {
protected:
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
    }
    void TearDown() override { SetKitHost(nullptr); }
};

// Virtual time of the headless host runs as the program runs: frames counted
// by the host and by the machine's clock.
TEST_P(HeadlessIdlePollTest, EmptyPollCostsNoTimeRightAfterARetrace) {
    const IdlePollCase& c = GetParam();
    VirtualHost host({}, 0);
    SetKitHost(&host);
    ASSERT_TRUE(RunIdleLoop(c));
    EXPECT_EQ(host.frames(), c.frames);
    EXPECT_EQ(gMachine.now.load(), c.frames * RetracePeriodTicks());
}

INSTANTIATE_TEST_SUITE_P(Loops, HeadlessIdlePollTest, ::testing::ValuesIn(kIdlePollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A script's commands come one a poll and cost no time; a `wait` holds the
// next one back for its frames, counted by the polls that find nothing.
TEST_F(InputTest, HeadlessHostGivesOneCommandAPollAndWaitsOnRetraces) {
    std::vector<ScriptCommand> script;
    ScriptError err;
    ASSERT_TRUE(ParseScript("key a\nkey b\nwait 3\nkey c\n", script, err));
    VirtualHost host(script, 0);
    SetKitHost(&host);
    std::string typed;
    int polls = 0;
    while (typed.size() < 3 && polls < 100) {
        ++polls;
        if (KeyAvailable()) typed += char(ReadKey());
    }
    SetKitHost(nullptr);
    EXPECT_EQ(typed, "abc");
    // The first frame passes before input starts; a, found, b, found; the
    // wait's three frames, one a poll (the first is the wait itself); c, found.
    EXPECT_EQ(host.frames(), 4u);
    EXPECT_EQ(polls, 1 + 4 + 3 + 2);
}

}  // namespace
