/*
 * Merges changes that share an instant and logs the result once a later instant or finish()
 * arrives, if it differs from the last logged state.
 */
#include "beeper_log.h"

void BeeperLog::add(const Speaker::Change& c) {
    if (pending_ && pending_->time != c.time) flush();
    pending_ = c;
}

std::string BeeperLog::take() {
    std::string out;
    out.swap(text_);
    return out;
}

void BeeperLog::finish() { flush(); }

void BeeperLog::flush() {
    if (!pending_) return;
    Speaker::Change c = *pending_;
    pending_.reset();
    if (c.on == on_ && (!c.on || c.divisor == divisor_)) return;  // back where it was
    on_ = c.on;
    divisor_ = c.divisor;
    // In 128 bits the product cannot overflow.
    text_ += std::to_string(uint64_t((unsigned __int128)c.time * 1000000u / clockHz_));
    text_ += c.on ? " on " + std::to_string(c.divisor) + "\n" : std::string(" off\n");
}
