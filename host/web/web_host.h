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
    // The machine's time up to the page's clock, and the sound up to it;
    // further when the sound queue needs `total` samples in all rendered
    // (the machine then runs ahead of the page's clock, as the window
    // host's runs at its audio device's pace).
    void Advance(uint64_t total = 0);
    // The page asked the main loop to open a bank file (OpenRequestName):
    // the page hears the load's result at the next retrace after it.
    void ExpectOpen() { openAsked_ = true; }

    uint64_t frames() const { return frames_; }

private:
    double MsToRetrace() const;
    bool RetraceDue() const;
    void Retrace();
    void Present();
    void UpdateTitle();
    void ReportOpen();

    std::deque<ScriptCommand> queue_;
    double startMs_;      // the page's clock at the machine's tick startTick_
    uint64_t startTick_;
    double periodMs_, dueMs_;
    uint64_t frames_ = 0;
    SpeakerRenderer renderer_;
    std::vector<int16_t> samples_;
    ScreenWatch watch_;
    std::string title_ = "\x01";
    bool unsaved_ = false;
    bool openAsked_ = false;
};

// The host the page's input goes to, while the editor runs in real time.
extern WebHost* gWebHost;

// Draws the screen as it is now on the canvas.
void ShowScreen();
