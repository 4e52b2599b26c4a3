// The save dialog on the machine: where its window opens near the pointer,
// and what a key does to it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "bank/effect_bank.h"
#include "bank/file_dialogs.h"
#include "core/pointer.h"
#include "core/window.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"

namespace {

using pictures::PixelAt;

// A host on the virtual clock that runs a callback at each idle poll.
struct TestHost : KitHost {
    std::function<void(int)> onIdle;
    int idles = 0;
    void Idle() override {
        ++idles;
        if (onIdle) onIdle(idles);
        if (idles > 1000) QuitRequest = 1;  // a test that waits for nothing ends
        RunToNextRetrace();
    }
    void WaitRetrace() override { RunToNextRetrace(); }
};

class SaveDialogTest : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        GraphicsStart();
        ASSERT_GT(LoadPatternFile(JUBE_BUILD_DIR "/jube.BFT"), 0);
        ResetMainScreenState();
        ResetPointerState();
        std::memset(&Bank, 0, sizeof Bank);
        QuitRequest = 0;
        CloseRequest = 0;
        SetKitHost(&host);
        // A blank screen under the dialog.
    }
    void TearDown() override {
        SetKitHost(nullptr);
        EXPECT_EQ(gMachine.grcg.mode, 0) << "the charger was left on";
        EXPECT_EQ(OpenWindowCount(), 0);
        QuitRequest = 0;
        CloseRequest = 0;
        ResetWindows();
        ResetPatterns();
        ResetPointerState();
        std::memset(&Bank, 0, sizeof Bank);
    }
    // The left button pressed at (x, y), as the save button's click that
    // opens the dialog.
    void PressAt(int x, int y) {
        MouseX = int16_t(x);
        MouseY = int16_t(y);
        MouseButtons = 0;
        PollEvent();
        MouseButtons = 1;
        PollEvent();
    }
};

struct Corner { int x, y; };

TEST_F(SaveDialogTest, NearTheCornerTheWindowStaysOnTheScreen) {
    PressAt(620, 390);
    host.idles = 0;
    Corner frame{-1, -1};
    host.onIdle = [&](int idle) {
        if (idle == 1) MouseButtons = 0;  // the click's release
        if (idle == 10) {
            // The 3-pixel frame in colour 1 inside a light top and left edge.
            for (int y = 1; y + 78 < 400 && frame.x < 0; ++y)
                for (int x = 1; x + 206 < 640; ++x)
                    if (PixelAt(x, y) == 1 && PixelAt(x + 1, y + 1) == 1 && PixelAt(x - 1, y - 1) == 15 &&
                        PixelAt(x + 206, y + 78) == 8) {
                        frame = {x - 1, y - 1};
                        break;
                    }
            gMachine.keyboard.push({Scan::Char, 'x'});
        }
    };
    SaveDialog();
    EXPECT_EQ(frame.x, 423);
    EXPECT_EQ(frame.y, 311);
    // The key closed it without saving; the name shown is kept.
    EXPECT_STREQ(Bank.BankFileName, "temp.jub");
    EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
