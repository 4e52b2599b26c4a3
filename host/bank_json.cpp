// The effect bank as JSON, for jubetool dump and the headless host's state.
#include "bank_json.h"

#include <cstdio>
#include <cstring>

#include "platform/kit/sjis.h"

namespace {

void AppendString(std::string& out, const char* sjis, size_t length) {
    // Converted before escaping: the second byte of a Shift-JIS character can be 0x5C, a
    // backslash, which escaping byte by byte would tear from its character.
    AppendJsonString(out, SjisToUtf8(std::string(sjis, length)));
}

void AppendEffect(std::string& out, const uint16_t* effect) {
    out += '[';
    // Values 5, 7, 0, 9 give [5, 7], and a leading 0 gives []. The count bounds an effect with no
    // ending 0.
    for (int w = 0; w < kEffectWords && effect[w]; ++w) {
        if (w) out += ", ";
        out += std::to_string(effect[w]);
    }
    out += ']';
}

void AppendCount(std::string& out, const char* key, int value) {
    out += '"';
    out += key;
    out += "\": ";
    out += std::to_string(value);
}

void AppendSlotsAndComments(std::string& out, const EffectBank& bank) {
    out += "\"slots\": [";
    for (int s = 0; s < kSlots; ++s) {
        if (s) out += ", ";
        AppendEffect(out, bank.slots[s]);
    }
    out += "], \"comments\": [";
    for (int b = 0; b < kCommentBlocks; ++b) {
        if (b) out += ", ";
        out += '[';
        // Without a comment store the blocks still come out, as empty arrays, so the shape of the
        // JSON stays the same.
        int lines = bank.CommentBuffer ? bank.commentCount[b] : 0;
        for (int i = 0; i < lines && i < kCommentLines; ++i) {
            if (i) out += ", ";
            const char* line = CommentLine(bank.CommentBuffer, b, i);
            // The cap stops the read inside the line's own field even when no NUL ends it.
            AppendString(out, line, strnlen(line, kCommentLineSize - 1));
        }
        out += ']';
    }
    out += ']';
}

}  // namespace

std::string BankDumpJson(const EffectBank& bank) {
    std::string out = "{";
    AppendCount(out, "effectCount", bank.effectCount);
    out += ", ";
    AppendSlotsAndComments(out, bank);
    out += '}';
    return out;
}

std::string BankStateJson(const EffectBank& bank) {
    std::string out = "{";
    AppendCount(out, "effectCount", bank.effectCount);
    out += ", ";
    AppendCount(out, "currentEffect", bank.currentEffect);
    out += ", \"bankFileName\": ";
    AppendString(out, bank.BankFileName, strnlen(bank.BankFileName, sizeof bank.BankFileName - 1));
    out += ", ";
    AppendSlotsAndComments(out, bank);
    out += ", \"editBuffer\": ";
    AppendEffect(out, bank.editBuffer);
    out += ", \"undoBuffer\": ";
    AppendEffect(out, bank.undoBuffer);
    // StateJson in outputs.cpp pops this brace to append its own keys, so it must stay the last
    // character.
    out += '}';
    return out;
}

void AppendJsonString(std::string& out, const std::string& utf8) {
    out += '"';
    // Unsigned, because UTF-8 bytes from 0x80 up are negative where char is signed and would pass
    // the test for control characters.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    out += '"';
}
