#pragma once
// The kit's host in a window. The editor's thread runs here: a poll that finds
// nothing gives the input that came to the window to the machine, one command
// a poll as the headless host does, delivers the retrace when its real time
// has come, and otherwise sleeps until the next input or retrace.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "kit_host.h"
#include "screen.h"
#include "input_map.h"
#include "screen_watch.h"
#include "script.h"
#include "window.h"

class MachineClock;

class WindowHost final : public KitHost {
public:
    WindowHost(Window& w, ScriptWriter* record);
    // The machine's clock: while its device rests, the timer runs here as
    // the host wakes, and keys and buttons wake the device.
    void UseClock(MachineClock* clock) { clock_ = clock; }

    void Idle() override;
    void WaitRetrace() override;

    // Retraces delivered so far.
    uint64_t frames() const { return frames_; }
    // How long after its due time the last retrace's frame was shown.
    std::chrono::nanoseconds lastLateness() const { return late_; }
    // Called after each retrace has been delivered and the frame shown.
    std::function<void()> onRetrace;
    // A volume key (VolumeKeySteps) was pressed: the steps, -1 or +1; returns
    // the new level, which the title then shows for a while.
    std::function<int(int steps)> onVolume;

private:
    using Clock = std::chrono::steady_clock;
    void Pump(int timeoutMs);
    bool AwaitDisplay(int timeoutMs);
    void Handle(const SDL_Event& e);
    void Queue(const ScriptCommand& c);
    void PictureMoved();
    bool RetraceDue() const { return Clock::now() >= due_; }
    int MsToRetrace() const;
    void Retrace();
    void Present();
    void UpdateTitle();

    Window& window_;
    InputMap map_;
    ScriptWriter* record_;
    MachineClock* clock_ = nullptr;
    std::deque<ScriptCommand> queue_;
    std::vector<ScriptCommand> mapped_;
    Clock::duration period_;
    Clock::time_point due_;
    uint64_t frames_ = 0;
    std::chrono::nanoseconds late_{0};
    bool refresh_ = true;      // the window needs the picture again
    int displayFd_;            // the X display's connection, or -1
    bool calledVideo_ = true;  // SDL's video was called since the last pump
    Clock::time_point lastPump_;
    ScreenWatch watch_;
    std::vector<uint8_t> rgb_;
    uint8_t rows_[kScreenH];   // the rows of the picture that may have changed
    std::string title_ = "\x01";      // what the title was made of
    int volumeShown_ = -1;             // the level the title shows, -1 for none
    Clock::time_point volumeUntil_;
};
