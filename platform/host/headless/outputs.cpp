/*
 * Writes what a headless run leaves behind: sound and beeper log during the run, then a screenshot
 * and the bank's state as JSON at its end. Open() must come first, since it creates the capture
 * that Update() and Finish() use. A failure is printed and kept in ok_, and the other outputs are
 * still attempted.
 */
#include "outputs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "bank/effect_bank.h"
#include "bank_json.h"
#include "machine.h"
#include "screen.h"

namespace {

bool Complain(const std::string& path, const char* what) {
    std::fprintf(stderr, "jube-headless: %s: %s\n", path.c_str(), what);
    return false;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write; its result also
    // catches buffered bytes that could not be written.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

RunOutputs::RunOutputs(const HeadlessOptions& o) : o_(o) {}

bool RunOutputs::Open() {
    sound_ = std::make_unique<SoundCapture>(gMachine);
    if (!sound_->open_wav(o_.wav)) ok_ = Complain(o_.wav, "cannot create the WAV file");
    if (!sound_->open_log(o_.beeperLog)) ok_ = Complain(o_.beeperLog, "cannot create the beeper log");
    return ok_;
}

void RunOutputs::Update() {
    if (finished_) return;
    sound_->update(gMachine.now.load());
    TellWavFull();
}

// A WAV file's sizes are 32-bit: its sound stops there, with a header that
// tells it right, and the run goes on.
void RunOutputs::TellWavFull() {
    if (toldWavFull_ || !sound_->wav_full()) return;
    toldWavFull_ = true;
    // 48,000 samples of 2 bytes make 96,000 bytes a second; 2^32 / 96,000 is about 44,739 s, the
    // time printed here.
    std::fprintf(stderr,
                 "jube-headless: %s: the WAV file is full (12 h 25 min 39 s of sound, the most the format holds); "
                 "the sound after that is left out\n",
                 o_.wav.c_str());
}

// A null buffer leaves the earlier copy in place, so Finish() can still write the comments after
// the bank has dropped them.
void RunOutputs::RememberComments() {
    if (o_.state.empty() || !Bank.CommentBuffer) return;
    comments_.assign(Bank.CommentBuffer, Bank.CommentBuffer + kCommentStoreSize);
}

bool RunOutputs::Shot(const std::string& path) {
    std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3);
    ComposeScreen(gMachine, rgb.data());
    if (WritePng(path, rgb.data())) return true;
    ok_ = Complain(path, "cannot write the screenshot");
    return false;
}

// A second call writes nothing and returns the first result.
bool RunOutputs::Finish() {
    if (finished_) return ok_;
    finished_ = true;
    if (!o_.shot.empty()) Shot(o_.shot);
    if (!o_.state.empty()) {
        static EffectBank bank;  // the bank as the run left it, comments as last seen
        std::memcpy(&bank, &Bank, sizeof bank);
        // Only the copy gets the remembered comments; the live Bank keeps its null pointer.
        if (!bank.CommentBuffer && !comments_.empty()) bank.CommentBuffer = comments_.data();
        if (!WriteText(o_.state, BankStateJson(bank) + "\n")) ok_ = Complain(o_.state, "cannot write the state");
    }
    if (!sound_->finish(gMachine.now.load()))
        ok_ = Complain(o_.wav.empty() ? o_.beeperLog : o_.wav, "cannot write the sound");
    TellWavFull();
    return ok_;
}
