/*
 * Runs the machine from the page's clock and passes its screen, sound and title to the page.
 * `Idle` and `WaitRetrace` both call `Advance` before and after each wait, and `Retrace` once the
 * due time has come. Input waits in `queue_` until `Idle` applies it, one command a call. Retraces
 * are timed in page milliseconds, while sound follows the machine's ticks.
 */
#include "web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "apply_input.h"
#include "bank/effect_bank.h"
#include "bank/load_dialog.h"
#include "machine.h"
#include "page.h"
#include "screen.h"
#include "sjis.h"

WebHost* gWebHost = nullptr;

WebHost::WebHost()
    : startMs_(emscripten_get_now()),
      startTick_(gMachine.now.load()),
      renderer_(gMachine.clock_hz()) {
    periodMs_ = double(RetracePeriodTicks()) * 1000.0 / gMachine.clock_hz();
    dueMs_ = startMs_ + periodMs_;
}

void WebHost::Advance(uint64_t total) {
    double ms = emscripten_get_now() - startMs_;
    uint64_t t = startTick_ + uint64_t(std::max(0.0, ms) * gMachine.clock_hz() / 1000.0);
    if (total > renderer_.position()) t = std::max(t, renderer_.time_for(total));
    // An earlier call with a `total` may have run the machine ahead of the page's clock; it then
    // stands still until the clock catches up.
    if (t > gMachine.now.load()) gMachine.advance_to(t);
    // The changes are taken after the machine has moved and before rendering, so that the samples
    // of this span include them.
    renderer_.add(TakeSpeakerChanges(gMachine));
    samples_.clear();
    uint64_t first = renderer_.position();
    renderer_.render_until(gMachine.now.load(), samples_);
    if (!samples_.empty()) jube_sound(samples_.data(), int(samples_.size()), double(first));
}

bool WebHost::RetraceDue() const { return emscripten_get_now() >= dueMs_; }

double WebHost::MsToRetrace() const { return std::max(0.0, dueMs_ - emscripten_get_now()); }

void WebHost::Idle() {
    // Input from the page goes to the machine one command a poll. With none,
    // a poll right after a retrace costs nothing; any other waits until
    // input comes or the retrace is due.
    Advance();
    if (queue_.empty() && !RetracedSincePoll())
        while (queue_.empty() && !RetraceDue()) {
            // Rounded up, since 0.3 ms would otherwise become a wait of 0 and the loop would spin.
            jube_wait(int(std::ceil(MsToRetrace())));
            Advance();
        }
    // A due retrace goes before input; a queued command stays for a later poll.
    if (RetraceDue()) {
        Retrace();
        return;
    }
    if (queue_.empty()) return;
    ScriptCommand c = queue_.front();
    queue_.pop_front();
    ApplyInput(c);
}

void WebHost::WaitRetrace() {
    Advance();
    // Input may end a wait early but not this loop, and it stays queued.
    while (!RetraceDue()) {
        jube_wait(int(std::ceil(MsToRetrace())));
        Advance();
    }
    Retrace();
}

void WebHost::Queue(const ScriptCommand& c) {
    QueueInput(queue_, c);
}

void WebHost::Retrace() {
    Present();
    DeliverRetrace();
    ++frames_;
    // After a long wait (a hidden page's timers are slowed) the retraces go
    // on from now, not in a burst.
    dueMs_ += periodMs_;
    double now = emscripten_get_now();
    // With a period of 20 ms and a retrace due at 1000, one run at 1005 leaves the next at 1020,
    // so small delays do not add up. One run at 1500 puts it at 1520.
    if (now > dueMs_ + periodMs_) dueMs_ = now + periodMs_;
}

void WebHost::Present() {
    UpdateTitle();
    ReportOpen();
    if (watch_.Changed()) ShowScreen();
}

void ShowScreen() {
    // Kept between calls. The alpha bytes are set to 0xFF once and stay so, because the loop
    // copies just three bytes of each pixel.
    static std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3), rgba(size_t(kScreenW) * kScreenH * 4, 0xFF);
    ComposeScreen(gMachine, rgb.data());
    const uint8_t* from = rgb.data();
    uint8_t* to = rgba.data();
    for (size_t i = 0; i < size_t(kScreenW) * kScreenH; ++i, from += 3, to += 4) std::memcpy(to, from, 3);
    jube_present(rgba.data());
}

void WebHost::UpdateTitle() {
    const char* name = Bank.BankFileName;
    // The length is bounded by the field, so a name without a terminator is not read past its end.
    std::string sjis(name, strnlen(name, sizeof Bank.BankFileName));
    bool unsaved = BankUnsaved();
    if (sjis == title_ && unsaved == unsaved_) return;
    title_ = sjis;
    unsaved_ = unsaved;
    jube_title(SjisToUtf8(sjis).c_str(), unsaved ? 1 : 0);
}

void WebHost::ReportOpen() {
    // The result is set to -1 when the page asks, and stays negative until the load has an
    // outcome. Clearing the flag reports each outcome once.
    if (!openAsked_ || OpenRequestResult < 0) return;
    openAsked_ = false;
    jube_opened(OpenRequestResult);
}
