// What closing the window does: a `close` at the next poll, as the script's
// line gives it, and recorded as one.
#ifdef JUBE_HAVE_SDL
#include "window_fixture.h"

#include <functional>

#include "core/pointer.h"
#include "tests/scratch.h"

namespace {

class WindowCloseTest : public WindowHostFixture {
protected:
    // Polls until `done` or 100 polls.
    static void PollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) KeyAvailable();
    }
};

// A close asks the program to close; a second close before the program has
// taken the first asks it to quit. Both are recorded as `close` lines.
TEST_F(WindowCloseTest, CloseAsksToCloseAndASecondUntakenOneToQuit) {
    scratch::Dir dir("jube-window-close");
    ScriptWriter record;
    ASSERT_TRUE(record.Open(dir.path() + "/record.txt"));
    Open(&record);
    PushClose();
    PollUntil([] { return CloseRequest != 0; });
    EXPECT_EQ(CloseRequest, 1);
    EXPECT_EQ(QuitRequest, 0);
    EXPECT_EQ(gMachine.keyboard.count, 0);
    PushClose();
    PollUntil([] { return QuitRequest != 0; });
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_EQ(gMachine.keyboard.count, 0);
    // Taken by the program: the next close asks again.
    CloseRequest = 0;
    QuitRequest = 0;
    PushClose();
    PollUntil([] { return CloseRequest != 0; });
    EXPECT_EQ(QuitRequest, 0);
    ASSERT_TRUE(record.Close());
    std::string lines;
    for (char c : scratch::ReadFile(dir.path() + "/record.txt"))
        if (c != '\n') lines += c;
        else lines += '|';
    std::string closes;
    for (size_t at = 0; (at = lines.find("close|", at)) != std::string::npos; at += 6) closes += 'c';
    EXPECT_EQ(closes, "ccc") << lines;
}

// While the quit question waits for its answer, a close answers yes.
TEST_F(WindowCloseTest, CloseWhileTheQuitQuestionIsUpAnswersYes) {
    Open();
    InstallKeyCodes();
    Pointer = {};
    // The close arrives once the question has drained what came before.
    struct Closer final : KitHost {
        WindowCloseTest* test;
        KitHost* window;
        bool pushed = false;
        int idles = 0;
        void Idle() override {
            if (!pushed && QuitQuestionUp()) {
                pushed = true;
                test->PushClose();
            }
            if (++idles > 1000) QuitRequest = 1;
            window->Idle();
        }
        void WaitRetrace() override { window->WaitRetrace(); }
    } closer;
    closer.test = this;
    closer.window = host_.get();
    SetKitHost(&closer);
    EXPECT_EQ(ConfirmQuit(), 1);
    EXPECT_TRUE(closer.pushed);
    EXPECT_EQ(QuitRequest, 0) << "answered by the quit request, not by the close";
    EXPECT_EQ(CloseRequest, 0);
    SetKitHost(host_.get());
}

}  // namespace
#endif
