#pragma once
// The window host with a real window on SDL's dummy video driver: no display
// is needed, and nothing comes to the window but what a test pushes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "script.h"
#include "window.h"
#include "window_host.h"

class WindowHostFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    // The host, recording into `record` when it is given.
    void Open(ScriptWriter* record = nullptr) {
        gMachine.reset();
        ResetInputServices();
        CloseRequest = 0;
        QuitRequest = 0;
        std::string error;
        ASSERT_TRUE(window_.Open(1, error)) << error;
        host_ = std::make_unique<WindowHost>(window_, record);
        SetKitHost(host_.get());
    }
    void TearDown() override {
        SetKitHost(nullptr);
        host_.reset();
        CloseRequest = 0;
        QuitRequest = 0;
    }
public:
    // What the window manager sends when the user closes the window.
    void PushClose() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = window_.Id();
        SDL_PushEvent(&e);
    }

protected:
    Window window_;
    std::unique_ptr<WindowHost> host_;
};
