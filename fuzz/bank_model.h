#pragma once
// A second reader of bank files, written from the format's rules step by
// step and nothing else (no kit, no buffers shared with the editor's
// reader), for the fuzz target to hold the editor's reader against. Where
// the rules leave a choice, it makes the editor's: a comment line is cut to
// 79 bytes between characters, a later comment group of a block adds to its
// lines up to five, and more effects than slots make the file unreadable.
#include <cstdint>
#include <string>
#include <vector>

#include "kit.h"

namespace fuzz {

struct ModelBank {
    bool tooManyEffects = false;
    int effectCount = 0;
    std::vector<uint16_t> slots[32];
    std::vector<std::string> comments[33];
};

class ModelReader {
public:
    explicit ModelReader(const std::string& file) : file_(file) {}

    ModelBank Read() {
        ModelBank bank;
        int block = 0;
        std::vector<uint16_t> gathered;
        std::string line;
        for (int n; (n = ReadLine(line)) >= 0;) {
            if (n == 0 || line[0] == ';') {
                if (block < 33 && bank.comments[block].size() < 5) bank.comments[block].push_back(Cut(line));
                if (block == 0 && bank.comments[0].size() == 5) block = 1;
                continue;
            }
            Values(Normalised(line), gathered, bank);
            block = bank.effectCount + 1;
        }
        return bank;
    }

private:
    // The next line: its length (1024 when cut), 0 for an empty line, -1 at
    // the end with nothing read. A NUL byte ends the line as the end does.
    int ReadLine(std::string& line) {
        line.clear();
        bool ended = false;
        if (pushback_ >= 0) {
            line += char(pushback_);
            pushback_ = -1;
        }
        for (;;) {
            if (at_ >= file_.size()) return line.empty() ? -1 : int(line.size());
            unsigned char c = uint8_t(file_[at_++]);
            if (c == 0) return line.empty() ? -1 : int(line.size());
            if (c == '\r' || c == '\n') {
                ended = true;
                continue;
            }
            if (ended) {
                pushback_ = c;
                return int(line.size());
            }
            if (line.size() + 1 >= 1024) {
                pushback_ = c;
                return 1024;
            }
            line += char(c);
        }
    }

    static std::string Cut(const std::string& line) {
        size_t n = 0;
        while (n < line.size()) {
            size_t w = line.size() - n >= 2 && IsSjisLead(uint8_t(line[n])) ? 2 : 1;
            if (n + w > 79) break;
            n += w;
        }
        return line.substr(0, n);
    }

    // Up to ';': each blank, TAB or comma one ',', with the blanks and TABs
    // after it skipped; then ';'.
    static std::string Normalised(const std::string& line) {
        std::string out;
        for (size_t i = 0; i < line.size() && line[i] != ';';) {
            char c = line[i++];
            if (c == ' ' || c == '\t' || c == ',') {
                out += ',';
                while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            } else {
                out += c;
            }
        }
        return out + ';';
    }

    static void Values(const std::string& text, std::vector<uint16_t>& gathered, ModelBank& bank) {
        size_t p = 0;
        for (;;) {
            size_t end = text.find_first_of(",;", p);
            if (end == p) return;  // used up at ';', or an empty token at ','
            std::string token = text.substr(p, end - p);
            size_t d = 0;
            bool minus = false;
            if (token[0] == '-' || token[0] == '+') {
                minus = token[0] == '-';
                d = 1;
            } else if (token[0] < '0' || token[0] > '9') {
                return;  // neither a sign nor a digit: the rest of the line is ignored
            }
            uint16_t v = 0;
            for (; d < token.size() && token[d] >= '0' && token[d] <= '9'; ++d) v = uint16_t(v * 10 + (token[d] - '0'));
            if (minus) v = uint16_t(-v);
            if (v == 0) {
                if (bank.effectCount == 32) {
                    bank.tooManyEffects = true;
                } else {
                    std::vector<uint16_t>& slot = bank.slots[bank.effectCount++];
                    slot.assign(gathered.begin(), gathered.begin() + std::min<size_t>(gathered.size(), 255));
                }
                gathered.clear();
            } else {
                gathered.push_back(v < 40 ? 40 : v);
            }
            if (text[end] == ';') return;
            p = end + 1;
        }
    }

    const std::string& file_;
    size_t at_ = 0;
    int pushback_ = -1;
};

}  // namespace fuzz
