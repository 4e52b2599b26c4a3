// What closing the window types: ESC to ask, `y` to answer the question.
#include <gtest/gtest.h>

#include <string>

#include "sdl/close_question.h"

namespace {

// Steps: 'c' a close, 'C' a close while the question is up; at a retrace
// 'a' the question is up, 'w' input still waits to be read, '.' neither;
// a digit n repeats the next step n times. Each close gives 'E' (ESC) or 'y'.
std::string Typed(const std::string& steps) {
    CloseQuestion q;
    std::string typed;
    int repeat = 1;
    for (char s : steps) {
        if (s >= '0' && s <= '9') { repeat = s - '0'; continue; }
        for (; repeat > 0; --repeat) {
            if (s == 'c' || s == 'C') typed += q.Close(s == 'C') ? 'y' : 'E';
            else q.Retrace(s == 'a', s == 'w');
        }
        repeat = 1;
    }
    return typed;
}

struct CloseCase { const char* name; const char* steps; const char* typed; };

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class WindowCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowCloseTest, TypesEscToAskAndYToAnswer) {
    EXPECT_EQ(Typed(GetParam().steps), GetParam().typed) << GetParam().steps;
}

INSTANTIATE_TEST_SUITE_P(
    Closes, WindowCloseTest,
    ::testing::Values(
        CloseCase{"FirstCloseAsks", "c", "E"},
        CloseCase{"CloseWhileAskingAnswers", "caC", "Ey"},
        CloseCase{"TwoClosesBeforeTheEditorReadsAnswer", "cc", "Ey"},
        CloseCase{"CloseWhileTheQuestionComesUpAnswers", "c...c", "Ey"},
        CloseCase{"UnreadEscKeepsTheAnswerComing", "c9w9w9w...c", "Ey"},
        CloseCase{"AnsweredNoAsksAgain", "ca.c", "EE"},
        CloseCase{"EscWithNoQuestionLetsTheNextCloseAskAgain", "c9.9.c", "EE"},
        CloseCase{"AskingWithoutAnEarlierCloseAnswers", "C", "y"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
