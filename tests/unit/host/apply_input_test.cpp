// Script commands given to the machine's keyboard and mouse, read back
// through the kit as the editor reads them.
#include "apply_input.h"

#include <gtest/gtest.h>

#include "core/pointer.h"
#include "kit_host.h"
#include "kit.h"
#include "machine.h"

namespace {

int gBreaks = 0;
void CountBreak() { ++gBreaks; }

struct ApplyInputTest : ::testing::Test {
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        SetKitHost(nullptr);
        gBreaks = 0;
        CloseRequest = 0;
        QuitRequest = 0;
    }
    void TearDown() override {
        SetKitHost(nullptr);
        CloseRequest = 0;
        QuitRequest = 0;
    }
    // Applies a `key` line and reads that key as the editor would.
    uint16_t TypeLine(const std::string& line, int* shiftWhileRead = nullptr) {
        std::vector<ScriptCommand> cmds;
        ScriptError err;
        EXPECT_TRUE(ParseScript(line, cmds, err)) << err.message;
        EXPECT_TRUE(ApplyInput(cmds.at(0)));
        EXPECT_EQ(KeyAvailable(), 1) << line;
        uint16_t code = ReadKey();
        if (shiftWhileRead) *shiftWhileRead = ShiftState();
        return code;
    }
};

TEST_F(ApplyInputTest, KeysGiveTheirCodes) {
    InstallKeyCodes();
    struct Case { const char* line; uint16_t code; };
    const Case cases[] = {
        {"key a", 'a'},     {"key 3", '3'},         {"key ESC", 0x1B},  {"key RETURN", 0x0D},
        {"key SPACE", 0x20}, {"key BS", 0x08},      {"key TAB", 0x09},  {"key LEFT", 0x13},
        {"key RIGHT", 0x04}, {"key ROLLUP", 0x03},  {"key HELP", 0x100}, {"key F1", 0x101},
        {"key F10", 0x10A},  {"key F2 shift", 0x10C}, {"key x ctrl", 0x18}, {"key LEFT grph", 0x313},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeLine(c.line), c.code) << c.line;
}

TEST_F(ApplyInputTest, AKeysModifiersAreHeldOnlyWhileItIsRead) {
    int shift = -1;
    EXPECT_EQ(TypeLine("key y shift grph", &shift), 'y');
    EXPECT_EQ(shift, Mod::Shift | Mod::Grph);
    EXPECT_EQ(KeyAvailable(), 0);  // a poll that finds no key lets them go
    EXPECT_EQ(ShiftState(), 0);
}

TEST_F(ApplyInputTest, HoldAndReleaseChangeTheShiftState) {
    ApplyInput(ModifierCommand(true, Mod::Shift));
    ApplyInput(ModifierCommand(true, Mod::Ctrl));
    EXPECT_EQ(ShiftState(), Mod::Shift | Mod::Ctrl);
    EXPECT_EQ(KeyAvailable(), 0);
    EXPECT_EQ(ShiftState(), Mod::Shift | Mod::Ctrl);  // held ones stay
    ApplyInput(ModifierCommand(false, Mod::Shift));
    EXPECT_EQ(ShiftState(), Mod::Ctrl);
}

TEST_F(ApplyInputTest, StopAndCtrlCRaiseTheBreakInterrupt) {
    SetVector(0x23, CountBreak);
    struct Case { const char* line; int breaks; };
    const Case cases[] = {{"key STOP", 1}, {"key c ctrl", 1}, {"key C ctrl shift", 1}, {"key c", 0}, {"key x ctrl", 0}};
    for (const Case& c : cases) {
        gBreaks = 0;
        TypeLine(c.line);
        EXPECT_EQ(gBreaks, c.breaks) << c.line;
    }
}

TEST_F(ApplyInputTest, MouseCommandsReachTheMouseVariables) {
    MouseInit();
    MouseStart(1);
    MouseRange(0, 0, 639, 399);
    ApplyInput(MoveCommand(100, 50));
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 50);
    struct Case { bool down; int button; int held; };
    const Case cases[] = {{true, 0, 1}, {true, 1, 3}, {false, 0, 2}, {false, 1, 0}};
    for (const Case& c : cases) {
        ApplyInput(ButtonCommand(c.down, c.button));
        EXPECT_EQ(MouseButtons, c.held);
    }
    MouseStop();
}

TEST_F(ApplyInputTest, ACloseAsksToCloseAndOneWhileThatWaitsAsksToQuit) {
    EXPECT_TRUE(ApplyInput(CloseCommand()));
    EXPECT_EQ(CloseRequest, 1);
    EXPECT_EQ(QuitRequest, 0);
    EXPECT_EQ(gMachine.keyboard.count, 0);
    EXPECT_TRUE(ApplyInput(CloseCommand()));  // the program has not taken the first
    EXPECT_EQ(CloseRequest, 1);
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_EQ(gMachine.keyboard.count, 0);

    CloseRequest = 0;
    QuitRequest = 0;
    ApplyInput(CloseCommand());
    CloseRequest = 0;  // taken by the program
    ApplyInput(CloseCommand());
    EXPECT_EQ(CloseRequest, 1);
    EXPECT_EQ(QuitRequest, 0);
}

// The quit question waits for its answer; a close then types `y`, and the
// question takes it as its yes. A host that closes once, while it is up, and
// else leaves the question to time out with a quit.
struct CloseDuringQuestion final : KitHost {
    int idles = 0;
    bool closed = false, questionWasUp = false;
    void Idle() override {
        if (!closed && QuitQuestionUp()) {
            closed = questionWasUp = true;
            ApplyInput(CloseCommand());
        } else if (++idles > 1000) {
            QuitRequest = 1;
        }
        RunToNextRetrace();
    }
    void WaitRetrace() override { RunToNextRetrace(); }
};

TEST_F(ApplyInputTest, ACloseWhileTheQuitQuestionIsUpTypesY) {
    InstallKeyCodes();
    Pointer = {};
    CloseDuringQuestion host;
    SetKitHost(&host);
    EXPECT_EQ(ConfirmQuit(), 1);
    EXPECT_TRUE(host.questionWasUp);
    EXPECT_EQ(CloseRequest, 0) << "the close was no key";
    EXPECT_EQ(QuitRequest, 0) << "the question was left unanswered";
    EXPECT_FALSE(QuitQuestionUp());
    RestoreKeyCodes();
}

TEST_F(ApplyInputTest, WaitAndShotAreLeftToTheHost) {
    EXPECT_FALSE(ApplyInput(WaitCommand(3)));
    EXPECT_FALSE(ApplyInput(ShotCommand("x.png")));
    EXPECT_EQ(gMachine.keyboard.count, 0);
}

}  // namespace
