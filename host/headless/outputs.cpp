#include "outputs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "bank/effect_bank.h"
#include "bank/history.h"
#include "bank_json.h"
#include "core/pointer.h"
#include "machine.h"
#include "platform/kit/file_fault.h"
#include "platform/kit/pool_fault.h"
#include "platform/kit/sjis.h"
#include "screen.h"
#include "virtual_host.h"

namespace {

bool Complain(const std::string& path, const char* what) {
    std::fprintf(stderr, "jube-headless: %s: %s\n", path.c_str(), what);
    return false;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// One row of the text screen in Shift-JIS, without its trailing blanks: a
// half-width cell gives its byte, a full-width character its two bytes from
// its left cell.
std::string TextRow(const TextMemory& t, int row) {
    std::string text;
    for (int c = 0; c < TextMemory::kCols; ++c) {
        uint16_t code = t.code[row][c];
        if (code & 0x8000) continue;
        if (code < 0x100) {
            text += char(code ? code : ' ');
            continue;
        }
        int j1 = code >> 8, j2 = code & 0xFF;
        text += char((j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0));
        text += char(j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E);
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

// The bank's state, whether it has unsaved changes and the steps of its
// history that can be taken back and put back, then what a run's
// checks read besides: the rows of the text screen (converted to UTF-8), the pointer's hide level and the polls
// that found it hidden, and the kit's calls that a fault (--fail) can strike.
std::string StateJson(const EffectBank& bank) {
    std::string out = BankStateJson(bank);
    out.pop_back();  // its closing brace
    out += std::string(", \"unsaved\": ") + (BankUnsaved() ? "true" : "false");
    out += ", \"history\": {\"back\": " + std::to_string(HistoryStepsBack()) +
           ", \"forward\": " + std::to_string(HistoryStepsForward()) + "}";
    out += ", \"textScreen\": [";
    for (int r = 0; r < TextMemory::kRows; ++r) {
        if (r) out += ", ";
        AppendJsonString(out, SjisToUtf8(TextRow(gMachine.tvram, r)));
    }
    out += "], \"pointerHideLevel\": " + std::to_string(PointerHideLevel());
    out += ", \"mainLoopPollsWithPointerHidden\": " + std::to_string(MainLoopPollsWithPointerHidden());
    const FileCalls calls = FileCallCounts();
    const std::pair<const char*, int> counts[] = {{"open", calls.open},     {"read", calls.read},
                                                  {"write", calls.write},   {"close", calls.close},
                                                  {"create", calls.create}, {"rename", calls.rename},
                                                  {"delete", calls.remove}, {"alloc", PoolAllocCount()}};
    out += ", \"kitCalls\": {";
    for (const auto& [kind, n] : counts) {
        if (out.back() != '{') out += ", ";
        out += std::string("\"") + kind + "\": " + std::to_string(n);
    }
    out += "}}";
    return out;
}

}  // namespace

RunOutputs::RunOutputs(const HeadlessOptions& o) : o_(o) {}

bool RunOutputs::Open() {
    sound_ = std::make_unique<SoundCapture>(gMachine);
    sound_->set_volume(o_.volume);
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
    std::fprintf(stderr,
                 "jube-headless: %s: the WAV file is full (12 h 25 min 39 s of sound, the most the format holds); "
                 "the sound after that is left out\n",
                 o_.wav.c_str());
}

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

bool RunOutputs::Finish() {
    if (finished_) return ok_;
    finished_ = true;
    if (!o_.shot.empty()) Shot(o_.shot);
    if (!o_.state.empty()) {
        static EffectBank bank;  // the bank as the run left it, comments as last seen
        std::memcpy(&bank, &Bank, sizeof bank);
        if (!bank.CommentBuffer && !comments_.empty()) bank.CommentBuffer = comments_.data();
        if (!WriteText(o_.state, StateJson(bank) + "\n")) ok_ = Complain(o_.state, "cannot write the state");
    }
    if (!sound_->finish(gMachine.now.load()))
        ok_ = Complain(o_.wav.empty() ? o_.beeperLog : o_.wav, "cannot write the sound");
    TellWavFull();
    return ok_;
}

void RunOutputs::Attach(VirtualHost& host) {
    host.onShot = [this](const ScriptCommand& c) { Shot(c.file); };
    host.onPoll = [this] { RememberComments(); };
    host.onRetrace = [this] {
        RememberComments();
        Update();
    };
    host.onLimit = [this] { Finish(); };
}
