// The CPU's interrupt flag and the 8259: what a handler returns to, what
// waits while interrupts are disabled, in service or masked.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"

namespace {

std::string gTaken;  // the IRQs whose handlers ran, in order: "0", "2"
bool gEoi = true;    // the handlers write an end of interrupt

void Irq0() {
    gTaken += '0';
    if (gEoi) gMachine.out(0x00, 0x20);
}
void Irq2() {
    gTaken += '2';
    if (gEoi) gMachine.out(0x00, 0x20);
}

// Whether another thread could disable interrupts now (no thread holds the flag).
bool FlagFree() {
    bool free = false;
    std::thread([&] {
        free = gMachine.cpuLock.try_lock();
        if (free) gMachine.cpuLock.unlock();
    }).join();
    return free;
}

struct InterruptTest : ::testing::Test {
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        SetKitHost(nullptr);
        gTaken.clear();
        gEoi = true;
        gMachine.vectors[0x08].store(Irq0);
        gMachine.vectors[0x0A].store(Irq2);
        gMachine.out(0x77, 0x36);  // counter #0: a period of 2458 ticks, 1 ms
        gMachine.out(0x71, 2458 & 0xFF);
        gMachine.out(0x71, 2458 >> 8);
        gMachine.out(0x02, 0xFA);  // IRQ 0 and 2 open
    }
    void TearDown() override {
        while (gMachine.interrupts_disabled()) gMachine.sti();
        gMachine.reset();
    }
    static uint64_t Tick() { return gMachine.pit.period(0); }
};

// cli, then the timer runs over three periods on the same thread (the
// headless host waiting inside the section): the flag stays as the caller
// had it, no handler runs in the section, and the 8259 holds one request.
TEST_F(InterruptTest, WaitInsideADisabledSectionKeepsTheFlagAndHoldsTheTimer) {
    gMachine.cli();
    gMachine.advance_to(3 * Tick());
    EXPECT_TRUE(gMachine.interrupts_disabled());
    EXPECT_EQ(gMachine.now.load(), 3 * Tick());
    EXPECT_EQ(gTaken, "");
    EXPECT_FALSE(FlagFree());
    // Vectors and devices can still be used: nothing locks the flag twice.
    SetVector(0x0A, Irq2);
    gMachine.raise_irq(2);
    EXPECT_TRUE(gMachine.interrupts_disabled());
    EXPECT_EQ(gTaken, "");
    gMachine.sti();
    EXPECT_EQ(gTaken, "02");  // by priority, each once
    EXPECT_FALSE(gMachine.interrupts_disabled());
    EXPECT_TRUE(FlagFree());
}

// The kit's own wait: a poll that runs the machine on to the next retrace.
TEST_F(InterruptTest, PollInsideADisabledSectionHoldsTimerAndRetraceUntilEnabled) {
    VsyncStart();  // the kit's retrace handler counts frames
    gMachine.vectors[0x08].store(Irq0);
    DisableInterrupts();
    EXPECT_EQ(KeyAvailable(), 0);
    EXPECT_EQ(gMachine.now.load(), uint64_t(RetracePeriodTicks()));
    EXPECT_TRUE(gMachine.interrupts_disabled());
    EXPECT_EQ(VsyncCount, 0);
    EXPECT_EQ(gTaken, "");
    EnableInterrupts();
    EXPECT_EQ(VsyncCount, 1);
    EXPECT_EQ(gTaken, "0");
    VsyncStop();
}

enum class Source { Timer, Retrace, Int };

struct FlagCase {
    const char* name;
    Source source;
    bool callerDisabled;  // only a software interrupt runs inside a disabled section
    bool handlerEnables;  // the handler runs EnableInterrupts
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

bool gHandlerEnables = false;
int gRuns = 0;
bool gFlagInHandler = false;
void Probe() {
    ++gRuns;
    gFlagInHandler = gMachine.interrupts_disabled();
    if (gHandlerEnables) EnableInterrupts();
    gMachine.out(0x00, 0x20);
}

class HandlerFlagTest : public InterruptTest, public ::testing::WithParamInterface<FlagCase> {};

// Every handler runs with interrupts disabled and returns to the caller's flag.
TEST_P(HandlerFlagTest, HandlerReturnsToTheFlagItsCallerHad) {
    const FlagCase& c = GetParam();
    gHandlerEnables = c.handlerEnables;
    gFlagInHandler = false;
    gRuns = 0;
    for (int v : {0x08, 0x0A, 0x40}) gMachine.vectors[v].store(Probe);
    if (c.callerDisabled) gMachine.cli();
    switch (c.source) {
    case Source::Timer: gMachine.advance_to(Tick()); break;
    case Source::Retrace: gMachine.raise_irq(2); break;
    case Source::Int: gMachine.call_vector(0x40); break;
    }
    EXPECT_EQ(gRuns, 1);
    EXPECT_TRUE(gFlagInHandler);
    EXPECT_EQ(gMachine.interrupts_disabled(), c.callerDisabled);
    EXPECT_EQ(FlagFree(), !c.callerDisabled);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, HandlerFlagTest,
    ::testing::Values(FlagCase{"Timer", Source::Timer, false, false},
                      FlagCase{"TimerHandlerEnables", Source::Timer, false, true},
                      FlagCase{"Retrace", Source::Retrace, false, false},
                      FlagCase{"RetraceHandlerEnables", Source::Retrace, false, true},
                      FlagCase{"Int", Source::Int, false, false},
                      FlagCase{"IntHandlerEnables", Source::Int, false, true},
                      FlagCase{"IntInDisabledSection", Source::Int, true, false},
                      FlagCase{"IntInDisabledSectionHandlerEnables", Source::Int, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler that enables interrupts gives up the flag; another thread may then
// take it, and the handler's return must not take it from that thread.
std::atomic<int> gOtherStep{0};
void EnablesThenWaitsForAnotherThread() {
    EnableInterrupts();
    std::thread([] {
        gMachine.cli();
        gOtherStep = 1;
        while (gOtherStep.load() != 2) std::this_thread::yield();
        gMachine.sti();
    }).detach();
    while (gOtherStep.load() != 1) std::this_thread::yield();
}

TEST_F(InterruptTest, EnableInsideAHandlerLeavesAnotherThreadsSectionAlone) {
    gOtherStep = 0;
    gMachine.vectors[0x0A].store(EnablesThenWaitsForAnotherThread);
    gMachine.raise_irq(2);
    EXPECT_FALSE(gMachine.interrupts_disabled());
    EXPECT_FALSE(FlagFree()) << "the handler's return let go of the other thread's section";
    gOtherStep = 2;
    while (!FlagFree()) std::this_thread::yield();
}

// The clock on another thread waits while the program has interrupts
// disabled: its handler never runs inside the section.
std::atomic<bool> gSectionOpen{false};
std::atomic<int> gInsideSection{0};
void TickChecksSection() {
    if (gSectionOpen.load()) ++gInsideSection;
    gTaken += '0';
    gMachine.out(0x00, 0x20);
}

TEST_F(InterruptTest, ClockOnAnotherThreadWaitsForTheSectionToEnd) {
    gMachine.vectors[0x08].store(TickChecksSection);
    gInsideSection = 0;
    gMachine.cli();
    gSectionOpen = true;
    std::atomic<bool> started{false};
    std::thread clock([&] {
        started = true;
        gMachine.advance_to(3 * Tick());
    });
    while (!started.load()) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(gMachine.now.load(), 0u);  // time stands still in the section
    gSectionOpen = false;
    gMachine.sti();
    clock.join();
    EXPECT_EQ(gInsideSection.load(), 0);
    EXPECT_EQ(gTaken, "000");  // on the clock's thread, one per period
}

// A handler that has not written its end of interrupt holds back its own
// IRQ and the lower priorities; the end of interrupt lets them in.
TEST_F(InterruptTest, IrqStaysInServiceUntilItsEndOfInterrupt) {
    gEoi = false;
    gMachine.advance_to(Tick());
    EXPECT_EQ(gTaken, "0");
    EXPECT_EQ(gMachine.pic.inService, 0x01);
    gMachine.advance_to(2 * Tick());
    gMachine.raise_irq(2);
    EXPECT_EQ(gTaken, "0");
    gEoi = true;
    gMachine.out(0x00, 0x20);  // the first IRQ 0 ends: the second, then IRQ 2
    EXPECT_EQ(gTaken, "002");
    EXPECT_EQ(gMachine.pic.inService, 0);
}

// A higher priority comes in while a lower one is in service.
TEST_F(InterruptTest, HigherPriorityIsTakenWhileALowerOneIsInService) {
    gEoi = false;
    gMachine.raise_irq(2);
    gMachine.advance_to(Tick());
    EXPECT_EQ(gTaken, "20");
    EXPECT_EQ(gMachine.pic.inService, 0x05);
}

// A masked line is not delivered, neither while masked nor when opened later;
// a request masked while it waits is not taken at sti.
TEST_F(InterruptTest, MaskedIrqIsNotDelivered) {
    gMachine.out(0x02, 0xFF);
    gMachine.raise_irq(2);
    gMachine.advance_to(2 * Tick());
    EXPECT_EQ(gTaken, "");
    gMachine.out(0x02, 0xFA);
    EXPECT_EQ(gTaken, "");
    gMachine.cli();
    gMachine.raise_irq(2);
    gMachine.advance_to(3 * Tick());
    gMachine.out(0x02, 0xFE);  // IRQ 2 closed, IRQ 0 open
    gMachine.sti();
    EXPECT_EQ(gTaken, "0");
    gMachine.out(0x02, 0xFA);  // the waiting IRQ 2 when its line opens
    EXPECT_EQ(gTaken, "02");
}

}  // namespace
