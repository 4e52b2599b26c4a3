#pragma once
// The kit's host in the page. The editor's thread is the page's only thread:
// at each wake-up the machine's timer runs up to the page's clock and the
// speaker's samples for that span go to the sound queue. A poll that finds
// nothing gives the page's input to the machine, one command a poll as the
// other hosts do, delivers the retrace when its time has come, and otherwise
// waits (giving the browser the processor) until input comes or the retrace
// is due.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "audio.h"
#include "kit_host.h"
#include "screen_watch.h"
#include "script.h"

class WebHost final : public KitHost {
public:
    WebHost();

    void Idle() override;
    void WaitRetrace() override;

    // Input from the page, for the editor's next polls.
    void Queue(const ScriptCommand& c);
    // The machine's time up to the page's clock, and the sound up to it.
    void Advance();

    uint64_t frames() const { return frames_; }

private:
    double MsToRetrace() const;
    bool RetraceDue() const;
    void Retrace();
    void Present();
    void UpdateTitle();

    std::deque<ScriptCommand> queue_;
    double startMs_;      // the page's clock at the machine's tick startTick_
    uint64_t startTick_;
    double periodMs_, dueMs_;
    uint64_t frames_ = 0;
    SpeakerRenderer renderer_;
    std::vector<int16_t> samples_;
    ScreenWatch watch_;
    std::string title_ = "\x01";
};

// The host the page's input goes to, while the editor runs in real time.
extern WebHost* gWebHost;

// Draws the screen as it is now on the canvas.
void ShowScreen();
