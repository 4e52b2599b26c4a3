// The window host's idle poll keeps virtual time's rule in real time.
#ifdef JUBE_HAVE_SDL
#include "window_fixture.h"

#include "idle_poll_cases.h"

namespace {

class WindowIdlePollTest : public WindowHostFixture, public ::testing::WithParamInterface<IdlePollCase> {};

// Retraces counted by the host: a poll right after one costs nothing, any
// other sleeps until the next.
TEST_P(WindowIdlePollTest, EmptyPollCostsNoTimeRightAfterARetrace) {
    Open();
    WaitVsync();  // from a retrace on, as a program's loop runs
    KeyAvailable();
    uint64_t start = host_->frames();
    ASSERT_TRUE(RunIdleLoop(GetParam()));
    EXPECT_EQ(host_->frames() - start, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Loops, WindowIdlePollTest, ::testing::ValuesIn(kIdlePollCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
