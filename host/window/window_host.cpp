// The window host's event pump, retrace timing and frame presentation.
#include "window_host.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "apply_input.h"
#include "bank/effect_bank.h"
#include "clock.h"
#include "keyboard.h"
#include "machine.h"
#include "screen.h"
#include "sjis.h"

WindowHost::WindowHost(Window& w, ScriptWriter* record)
    : window_(w), map_(w), record_(record), displayFd_(w.ConnectionFd()), rgb_(size_t(kScreenW) * kScreenH * 3) {
    period_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(uint64_t(RetracePeriodTicks()) * 1000000000u / gMachine.clock_hz()));
    due_ = Clock::now() + period_;
}

void WindowHost::Idle() {
    // Input that came to the window goes to the machine one command a poll.
    // With none, a poll right after a retrace costs nothing; any other sleeps
    // until input comes or the retrace is due.
    if (queue_.empty() && !RetracedSincePoll())
        while (queue_.empty() && !RetraceDue()) Pump(MsToRetrace());
    if (RetraceDue()) {
        Retrace();
        return;
    }
    if (queue_.empty()) return;
    ScriptCommand c = queue_.front();
    queue_.pop_front();
    if (clock_) clock_->RunWhileResting();
    ApplyInput(c);
    if (record_) record_->Write(c, frames_);
}

void WindowHost::WaitRetrace() {
    do Pump(MsToRetrace());
    while (!RetraceDue());
    Retrace();
}

int WindowHost::MsToRetrace() const {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(due_ - Clock::now()).count();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

// Waits up to `timeoutMs` for an event, then takes every event there is.
// The queue is read without pumping again: each pump asks the display.
void WindowHost::Pump(int timeoutMs) {
    SDL_Event e;
    if (timeoutMs > 0 && displayFd_ < 0) {
        if (!SDL_WaitEventTimeout(&e, timeoutMs)) return;
        Handle(e);
    } else {
        if (timeoutMs > 0 && !AwaitDisplay(timeoutMs)) return;
        SDL_PumpEvents();
        lastPump_ = Clock::now();
        calledVideo_ = false;
    }
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
}

// Sleeps on the X display's connection until it brings something or the
// time is up; true when there is something to pump. SDL's own wait reads the
// connection a dozen times a wake-up, which is most of an idle window's cost.
bool WindowHost::AwaitDisplay(int timeoutMs) {
    // Events that a drawing call read off the connection, or that were
    // pushed, wait in a queue that the connection does not show.
    if (calledVideo_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    pollfd p{displayFd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) > 0) return true;
    // SDL's own upkeep (the screen saver kept off) at least once a second.
    return Clock::now() >= lastPump_ + std::chrono::seconds(1);
}

void WindowHost::Handle(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        // The close button is input: given at a poll as a `close` line would
        // be (RequestClose), and recorded as one.
        case SDL_WINDOWEVENT_CLOSE: Queue(CloseCommand()); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: PictureMoved(); refresh_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: refresh_ = true; break;
        default: break;
        }
        return;
    }
    if (e.type == SDL_MOUSEMOTION) {
        window_.TrackCursor(e.motion.x, e.motion.y);
        calledVideo_ = true;
    }
    if (e.type == SDL_KEYDOWN && onVolume)
        if (int steps = VolumeKeySteps(e.key)) {
            volumeShown_ = onVolume(steps);
            volumeUntil_ = Clock::now() + std::chrono::seconds(2);
            return;
        }
    // A key or a button may start a tone: the audio device is woken now,
    // before the editor has even read it.
    if (clock_ && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP))
        clock_->Wake();
    mapped_.clear();
    map_.Map(e, mapped_);
    for (const ScriptCommand& c : mapped_) Queue(c);
}

// The picture moved under a pointer that did not: the cursor shows or hides
// by where it is now, and the editor's pointer goes to the pixel under it.
void WindowHost::PictureMoved() {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    if (window_.PointerInWindow(m.motion.x, m.motion.y)) Handle(m);
}

void WindowHost::Queue(const ScriptCommand& c) {
    QueueInput(queue_, c);
}

void WindowHost::Retrace() {
    if (clock_) clock_->RunWhileResting();
    Present();
    late_ = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - due_);
    DeliverRetrace();
    ++frames_;
    // After a long busy spell the retraces go on from now, not in a burst.
    due_ += period_;
    if (Clock::now() > due_ + period_) due_ = Clock::now() + period_;
    if (onRetrace) onRetrace();
}

void WindowHost::Present() {
    UpdateTitle();
    if (watch_.Changed(rows_)) {
        // Only the rows that may have changed are composed again.
        ComposeChangedRows(gMachine, rows_, rgb_.data());
        window_.Present(rgb_.data(), rows_);
        calledVideo_ = true;
    }
    // A window exposed has lost all of its picture, not only the rows that
    // changed meanwhile.
    if (refresh_) {
        window_.Refresh();
        calledVideo_ = true;
    }
    refresh_ = false;
}

// "jube - NAME", a "*" after the name while the bank has unsaved changes,
// and the volume for a while after it was changed. Converted from Shift-JIS
// only when one of them changed.
void WindowHost::UpdateTitle() {
    const char* name = Bank.BankFileName;
    std::string sjis(name, strnlen(name, sizeof Bank.BankFileName));
    if (volumeShown_ >= 0 && Clock::now() >= volumeUntil_) volumeShown_ = -1;
    const bool unsaved = !sjis.empty() && BankUnsaved();
    std::string shown = sjis + (unsaved ? "*" : "") + '\0' + std::to_string(volumeShown_);
    if (shown == title_) return;
    title_ = shown;
    calledVideo_ = true;
    std::string title = sjis.empty() ? "jube" : "jube - " + SjisToUtf8(sjis) + (unsaved ? "*" : "");
    if (volumeShown_ >= 0) title += " - volume " + std::to_string(volumeShown_) + "%";
    window_.SetTitle(title);
}
