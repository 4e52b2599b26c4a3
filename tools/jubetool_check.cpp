// jubetool check BANK: what the editor's reader drops or changes in a bank
// file, line by line, as the reader itself tells it (SetReadObserver), and
// then, as notes, what a save would change besides: the bank against the
// writer's file read back (SettleSavedBank). Exit 0 when the file is read as
// written, kChanged when not, or the load's result when the editor cannot
// load it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "jubetool.h"
#include "platform/kit/sjis.h"

namespace {

constexpr int kChanged = 5;

struct Seen {
    ReadChange change;
    int line, effect;
    std::string raw;   // Shift-JIS, as in the file
    std::string text;  // UTF-8
    long value;
};

std::vector<Seen> Notes;

void Observe(const ReadNote& n) { Notes.push_back({n.change, n.line, n.effect, n.text, SjisToUtf8(n.text), n.value}); }

std::string Quote(const std::string& s) { return "'" + s + "'"; }

using Lines = std::vector<std::string>;

Lines BlockLines(const EffectBank& bank, const char* store, int block) {
    Lines lines;
    for (int i = 0; i < bank.commentCount[block] && i < kCommentLines; ++i)
        lines.push_back(SjisToUtf8(CommentLine(store, block, i)));
    return lines;
}

// What a save would change in the bank as read: the effects that move down
// over empty ones, and the comment blocks that reading the saved file gives
// otherwise (number headers written for effects without comment lines, a
// default header, groups that run together).
void NoteSaveChanges(const std::string& file) {
    static EffectBank before;
    std::memcpy(&before, &Bank, sizeof before);
    std::vector<char> comments(Bank.CommentBuffer, Bank.CommentBuffer + kCommentStoreSize);
    SettleSavedBank();

    // Old block s + 1 is written before the values of the effect that slot
    // s becomes, or, for an empty slot, before those of the next effect.
    std::vector<Lines> expected(kCommentBlocks);
    expected[0] = BlockLines(before, comments.data(), 0);
    int n = 0;
    for (int s = 0; s < kSlots; ++s) {
        Lines lines = BlockLines(before, comments.data(), s + 1);
        expected[n + 1].insert(expected[n + 1].end(), lines.begin(), lines.end());
        if (before.slots[s][0]) {
            if (s != n) std::printf("%s: note: effect %d becomes effect %d: a save leaves out the empty effects before it\n",
                                    file.c_str(), s + 1, n + 1);
            ++n;
        } else if (s < before.effectCount) {
            std::printf("%s: note: effect %d is empty (a lone 0); a save leaves it out\n", file.c_str(), s + 1);
        }
    }
    for (int b = 0; b < kCommentBlocks; ++b) {
        Lines after = BlockLines(Bank, Bank.CommentBuffer, b);
        if (after == expected[b]) continue;
        std::string list;
        for (const std::string& line : after) list += (list.empty() ? " " : ", ") + Quote(line);
        std::string whose = b ? "effect " + std::to_string(b) : std::string("the header");
        std::printf("%s: note: after a save, %s has the comment lines%s\n", file.c_str(), whose.c_str(),
                    after.empty() ? " none" : list.c_str());
    }
}

std::string Ends(int effect) { return ", which ends effect " + std::to_string(effect); }

// What one note (or a run of notes of one kind, from `i` on) says; advances i.
std::string Say(size_t& i) {
    const Seen& n = Notes[i++];
    switch (n.change) {
    case ReadChange::IndentedLine: {
        bool comment = n.text[n.text.find_first_not_of(" \t")] == ';';
        return comment ? "an indented comment line is read as a value line and lost: " + Quote(n.text)
                       : "an indented line gives no values: " + Quote(n.text);
    }
    case ReadChange::RestIgnored: return Quote(n.text) + " is no number: the rest of the line is ignored";
    case ReadChange::TextAfterDigits:
        return Quote(n.text) + " is read as " + std::to_string(n.value) + (n.value ? "" : Ends(n.effect));
    case ReadChange::ValueWrapped:
        return Quote(n.text) + " is read as " + std::to_string(n.value) + " (modulo 65536)" +
               (n.value ? "" : Ends(n.effect));
    case ReadChange::SignOnly: return Quote(n.text) + " is read as 0" + Ends(n.effect);
    case ReadChange::Remark: return "the remark " + Quote(n.text) + " is dropped";
    case ReadChange::ValueRaised: {
        std::string values = std::to_string(n.value);
        int count = 1;
        for (; i < Notes.size() && Notes[i].change == n.change && Notes[i].line == n.line; ++i, ++count)
            values += ", " + std::to_string(Notes[i].value);
        return "effect " + std::to_string(n.effect) + ": " + values + (count > 1 ? " are" : " is") + " raised to 40";
    }
    case ReadChange::ValueDropped: {
        int count = 1;
        for (; i < Notes.size() && Notes[i].change == n.change && Notes[i].effect == n.effect; ++i) ++count;
        return "effect " + std::to_string(n.effect) + " has more than 255 values: " + std::to_string(count) +
               (count > 1 ? " values" : " value") + " from here on " + (count > 1 ? "are" : "is") + " dropped";
    }
    case ReadChange::EffectDropped: {
        int count = 1;
        for (; i < Notes.size() && Notes[i].change == n.change; ++i) ++count;
        return "effect " + std::to_string(n.value) + (count > 1 ? " and " + std::to_string(count - 1) + " more" : "") +
               " past the 32nd: the editor does not load a file of more than 32 effects";
    }
    case ReadChange::CommentDropped:
        if (n.effect > kSlots) return "a comment line after the 32nd effect is dropped: " + Quote(n.text);
        return "a comment line past the fifth of its block is dropped: " + Quote(n.text);
    case ReadChange::CommentCut:
        return "a comment line of " + std::to_string(n.raw.size()) + " bytes is cut to " + std::to_string(n.value) +
               ": " + Quote(SjisToUtf8(n.raw.substr(size_t(n.value)))) + " is dropped";
    case ReadChange::LineCut: return "a line of more than 1023 characters: the rest is read as a line of its own";
    case ReadChange::NulByte:
        return n.value ? "a NUL byte where no line has begun ends the reading: the rest of the file is not read"
                       : "a NUL byte ends a line: the bytes after it are read as another line";
    case ReadChange::Unended:
        return "effect " + std::to_string(n.effect) + ": " + std::to_string(n.value) +
               (n.value > 1 ? " values" : " value") + " from here on with no closing 0 " +
               (n.value > 1 ? "are" : "is") + " dropped";
    }
    return {};
}

}  // namespace

int CheckCommand(int argc, char** argv) {
    if (argc != 3) return Usage();
    std::string name;
    if (!EditorName(argv[2], name)) return kUsageError;
    const std::string file = argv[2];
    Notes.clear();
    SetReadObserver(Observe);
    int result = LoadToolBank(name);
    SetReadObserver(nullptr);
    if (result && Notes.empty()) return result;

    int changes = 0;
    for (size_t i = 0; i < Notes.size(); ++changes) {
        int line = Notes[i].line;
        std::string text = Say(i);
        std::printf("%s:%d: %s\n", file.c_str(), line, text.c_str());
    }
    if (result) {
        std::fflush(stdout);
        return result;  // LoadToolBank has said why
    }
    NoteSaveChanges(file);
    if (Notes.empty()) {
        std::printf("%s: read as written\n", file.c_str());
        return 0;
    }
    std::printf("%s: not read as written (%d %s)\n", file.c_str(), changes, changes > 1 ? "changes" : "change");
    return kChanged;
}
