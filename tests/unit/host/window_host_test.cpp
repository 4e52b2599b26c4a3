// The window host's idle poll keeps virtual time's rule in real time.
#ifdef JUBE_HAVE_SDL
#include "window_fixture.h"

#include <algorithm>

#include "screen.h"
#include "tests/unit/idle_poll_cases.h"

namespace {

class WindowIdlePollTest : public WindowHostFixture, public ::testing::WithParamInterface<IdlePollCase> {};

// Retraces counted by the host: a poll right after one costs nothing, any
// other sleeps until the next. The window runs on real time: a loaded
// machine that holds the program past a retrace may add one or two.
TEST_P(WindowIdlePollTest, EmptyPollCostsNoTimeRightAfterARetrace) {
    Open();
    WaitVsync();  // from a retrace on, as a program's loop runs
    KeyAvailable();
    uint64_t start = host_->frames();
    ASSERT_TRUE(RunIdleLoop(GetParam()));
    uint64_t frames = host_->frames() - start;
    EXPECT_GE(frames, GetParam().frames);
    EXPECT_LE(frames, GetParam().frames + 2);
}

INSTANTIATE_TEST_SUITE_P(Loops, WindowIdlePollTest, ::testing::ValuesIn(kIdlePollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the window redraws for: any change of what is shown, however it was
// written, and nothing else.
struct WatchCase {
    const char* name;
    void (*change)();
    bool changed;
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

class ScreenWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(ScreenWatchTest, ChangedOnlyWhenWhatIsShownChanged) {
    gMachine.reset();
    gMachine.gvram.drawn(1)[100] = 0x5A;
    gMachine.tvram.code[3][4] = 'A';
    ScreenWatch watch;
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    GetParam().change();
    EXPECT_EQ(watch.Changed(), GetParam().changed);
    EXPECT_FALSE(watch.Changed());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ScreenWatchTest,
    ::testing::Values(
        WatchCase{"Nothing", [] {}, false},
        WatchCase{"APlaneThroughItsPointer", [] { gMachine.gvram.drawn(3)[31999] ^= 1; }, true},
        WatchCase{"TheSameByteAgain", [] { gMachine.gvram.drawn(1)[100] = 0x5A; }, false},
        WatchCase{"ACpuWrite", [] { gMachine.gvram.cpu_write(gMachine.grcg, 2, 5, 0x80); }, true},
        WatchCase{"AStringStore", [] { gMachine.gvram.cpu_write_run(gMachine.grcg, 0, 80, 3, 0xFF); }, true},
        WatchCase{"AReadModifyWrite",
                  [] { gMachine.gvram.cpu_modify_run(gMachine.grcg, 1, 100, 1, [](uint8_t b) { return uint8_t(~b); }); },
                  true},
        WatchCase{"AWholePageLoaded",
                  [] {
                      static uint8_t page[4 * GraphicsMemory::kPlaneSize] = {};
                      page[7] = 1;
                      gMachine.gvram.load_page(0, page);
                  },
                  true},
        WatchCase{"ThePageNotShown",
                  [] {
                      gMachine.gvram.write_port(0xA6, 1);
                      gMachine.gvram.drawn(0)[0] = 0xFF;
                  },
                  false},
        WatchCase{"TheOtherPageShown", [] { gMachine.gvram.write_port(0xA4, 1); }, true},
        WatchCase{"TheGraphicsDisplayOn", [] { gMachine.gvram.displayOn = true; }, true},
        WatchCase{"APaletteLevel", [] { gMachine.palette.green[4] ^= 1; }, true},
        WatchCase{"ATextCharacter", [] { gMachine.tvram.code[24][79] = 'x'; }, true},
        WatchCase{"ATextAttribute", [] { gMachine.tvram.attr[0][0] ^= 0x04; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Which rows of the picture the watch names: those that the change may show
// otherwise, and none else.
struct RowsCase {
    const char* name;
    void (*change)();
    int first, last;  // the rows named, first to last; -1 for none
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class ScreenWatchRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ScreenWatchRowsTest, NamesTheRowsThatChanged) {
    gMachine.reset();
    ScreenWatch watch;
    uint8_t rows[kScreenH];
    EXPECT_TRUE(watch.Changed(rows));
    EXPECT_EQ(std::count(rows, rows + kScreenH, 1), kScreenH) << "the first look names every row";
    GetParam().change();
    watch.Changed(rows);
    int first = -1, last = -1, named = 0;
    for (int y = 0; y < kScreenH; ++y)
        if (rows[y]) {
            if (first < 0) first = y;
            last = y;
            ++named;
        }
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(last, GetParam().last);
    EXPECT_EQ(named, first < 0 ? 0 : last - first + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ScreenWatchRowsTest,
    ::testing::Values(
        RowsCase{"Nothing", [] {}, -1, -1},
        RowsCase{"AByteOfLine100", [] { gMachine.gvram.drawn(2)[100 * 80 + 5] ^= 0x10; }, 100, 100},
        RowsCase{"BytesOfLines7To9", [] { for (int y = 7; y <= 9; ++y) gMachine.gvram.drawn(0)[y * 80] ^= 1; }, 7, 9},
        RowsCase{"TheLastLine", [] { gMachine.gvram.drawn(3)[31999] ^= 1; }, 399, 399},
        RowsCase{"ATextCharacterOfRow3", [] { gMachine.tvram.code[3][10] = 'Q'; }, 48, 63},
        RowsCase{"ATextAttributeOfRow24", [] { gMachine.tvram.attr[24][0] ^= 0x04; }, 384, 399},
        RowsCase{"APaletteLevel", [] { gMachine.palette.blue[2] ^= 1; }, 0, 399},
        RowsCase{"TheOtherPageShown", [] { gMachine.gvram.write_port(0xA4, 1); }, 0, 399}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
