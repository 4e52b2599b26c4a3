// The reader and the writer of bank files.
#include "bank/bank_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kit.h"

// "ファイルに書き込めません"
const char kWriteFailedMessage[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1";

namespace {

constexpr int kBlockSize = kCommentLines * kCommentLineSize;
constexpr int kMaxValues = kEffectWords - 1;
constexpr int kLowestValue = 40;

// ---- Reader state ----------------------------------------------------------
int Pushback = -1;  // a byte read ahead by ReadLine, or -1
bool ReadFailed = false;
char TextLine[kLineSize];
char Tokens[kLineSize + 2];  // the line with one ',' a separator, then ';' and a NUL
uint16_t Gathered[kMaxValues];
int GatheredCount = 0;

// ---- Writer state ----------------------------------------------------------
int LastResult = 11;
char Settled[kCommentBlocks * kBlockSize];  // the comment blocks after a save

// Copies text into a comment slot, cut to 79 bytes between two characters.
void CopyCut(char* to, const char* text) {
    int n = SjisFit(text, kCommentLineSize - 1);
    std::memcpy(to, text, size_t(n));
    to[n] = '\0';
}

// Adds a line to the lines a block of a comment store holds; a block holds
// five at most, and there is no block after the last effect's.
void KeepComment(char* store, int16_t* counts, int block, const char* text) {
    if (block >= kCommentBlocks || counts[block] >= kCommentLines) return;
    CopyCut(store + block * kBlockSize + counts[block] * kCommentLineSize, text);
    ++counts[block];
}

void NormaliseLine() {
    const char* p = TextLine;
    char* o = Tokens;
    while (*p && *p != ';') {
        if (*p == ' ' || *p == '\t' || *p == ',') {
            *o++ = ',';
            ++p;
            while (*p == ' ' || *p == '\t') ++p;
        } else {
            *o++ = *p++;
        }
    }
    *o++ = ';';
    *o = '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the token at p, from its sign and leading digits, modulo
// 65536; -1 when it starts with neither a sign nor a digit.
long TokenValue(const char* p) {
    bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    else if (!IsDigit(*p)) return -1;
    uint16_t v = 0;
    while (IsDigit(*p)) v = uint16_t(v * 10 + (*p++ - '0'));
    return minus ? uint16_t(-v) : v;
}

// The gathered values become the next effect; a file with more effects than
// the bank has slots gives the rest to no slot.
void StoreEffect(EffectBank& bank, bool& overflow) {
    if (bank.effectCount >= kSlots) {
        overflow = true;
    } else {
        uint16_t* slot = bank.slots[bank.effectCount++];
        std::memcpy(slot, Gathered, sizeof Gathered[0] * size_t(GatheredCount));
        slot[GatheredCount] = 0;
    }
    GatheredCount = 0;
}

void TakeValues(EffectBank& bank, bool& overflow) {
    NormaliseLine();
    const char* p = Tokens;
    for (;;) {
        const char* end = p;
        while (*end && *end != ',' && *end != ';') ++end;
        if (end == p) return;  // used up at ';', an invalid empty token at ','
        long v = TokenValue(p);
        if (v < 0) return;
        if (v == 0) StoreEffect(bank, overflow);
        else if (GatheredCount < kMaxValues) Gathered[GatheredCount++] = uint16_t(std::max(v, long(kLowestValue)));
        p = *end == ',' ? end + 1 : end;
    }
}

int Put(const char* text, int length, int failure) {
    LastResult = failure;
    if (FileWrite(text, uint16_t(length))) return 0;
    PutText(4, 23, kWriteFailedMessage, 1);
    return failure;
}

void MakeDefaultHeader() {
    char line[sizeof Bank.BankFileName + 16];
    std::snprintf(line, sizeof line, "; %.127s for bgmlib", Bank.BankFileName);
    for (int i = 0; i < kCommentLines; ++i) std::strcpy(CommentLine(0, i), ";");
    CopyCut(CommentLine(0, 1), line);
    Bank.commentCount[0] = kCommentLines;
}

int LinesHeld(int block) {
    if (!Bank.CommentBuffer) return 0;
    return std::clamp<int>(Bank.commentCount[block], 0, kCommentLines);
}

}  // namespace

int SjisFit(const char* text, int max) {
    int i = 0;
    while (text[i]) {
        int width = IsSjisLead(uint8_t(text[i])) && text[i + 1] ? 2 : 1;
        if (i + width > max) break;
        i += width;
    }
    return i;
}

int ReadLine(char* buffer, int size) {
    int length = 0;
    bool endOfLine = false;
    buffer[0] = '\0';
    if (Pushback >= 0) {
        buffer[length++] = char(Pushback);
        buffer[length] = '\0';
        Pushback = -1;
    }
    for (;;) {
        int c = FileGetc();
        if (c <= 0) {
            if (c == kFileReadError) ReadFailed = true;
            return length > 0 ? length : -1;
        }
        if (c == '\r' || c == '\n') {
            endOfLine = true;
            continue;
        }
        if (endOfLine) {
            Pushback = c;
            return length;
        }
        if (length + 1 >= size) {
            Pushback = c;
            return size;
        }
        buffer[length++] = char(c);
        buffer[length] = '\0';
    }
}

int ReadBank(EffectBank& bank) {
    bank.effectCount = 0;
    std::fill(std::begin(bank.commentCount), std::end(bank.commentCount), int16_t(0));
    bank.CommentBuffer[0] = '\0';
    Pushback = -1;
    ReadFailed = false;
    GatheredCount = 0;
    bool overflow = false;
    int block = 0;
    int r = ReadLine(TextLine, kLineSize);
    for (;;) {
        // A comment group: the top of the file fills the header block with up
        // to five lines, then effect 1's block; a later group for a block goes
        // on after the lines it holds.
        int i = 0;
        while (r == 0 || (r > 0 && TextLine[0] == ';')) {
            KeepComment(bank.CommentBuffer, bank.commentCount, block, TextLine);
            if (block == 0 && ++i == kCommentLines) block = 1;
            r = ReadLine(TextLine, kLineSize);
        }
        if (r < 0) break;
        TakeValues(bank, overflow);
        block = bank.effectCount + 1;
        r = ReadLine(TextLine, kLineSize);
    }
    if (ReadFailed) return kReadError;
    return overflow ? kReadTooManyEffects : 0;
}

int WriteCommentBlock(int block) {
    if (!Bank.CommentBuffer) return 0;
    if (block == 0 && Bank.commentCount[0] <= 0) MakeDefaultHeader();
    char text[kCommentLineSize + 2];
    for (int i = 0; i < LinesHeld(block); ++i) {
        const char* line = CommentLine(block, i);
        int n = int(strnlen(line, kCommentLineSize - 1));
        std::memcpy(text, line, size_t(n));
        text[n] = '\r';
        text[n + 1] = '\n';
        if (int r = Put(text, n + 2, 11)) return r;
    }
    return 0;
}

int WriteBankText() {
    if (int r = WriteCommentBlock(0)) return r;
    char text[32];
    int n = 0;
    for (int s = 0; s < kSlots; ++s) {
        if (LinesHeld(s + 1) > 0)
            if (int r = WriteCommentBlock(s + 1)) return r;
        const uint16_t* effect = Bank.slots[s];
        if (effect[0] == 0) continue;
        ++n;
        if (LinesHeld(s + 1) <= 0) {
            int length = std::snprintf(text, sizeof text, ";\r\n; No.%d\r\n;\r\n", n);
            if (int r = Put(text, length, 12)) return r;
        }
        for (int w = 0; w < kEffectWords && effect[w]; ++w) {
            // "%u\r\n"
            char* end = std::to_chars(text, text + 8, effect[w]).ptr;
            *end++ = '\r';
            *end++ = '\n';
            if (int r = Put(text, int(end - text), 13)) return r;
        }
        if (int r = Put("0\r\n\r\n", 5, 14)) return r;
    }
    return 0;
}

int LastWriteResult() { return LastResult; }

void SettleSavedBank() {
    // The lines before each effect in the file, empty slots' lines and number
    // headers included, make that effect's block, as they do when the file is
    // read; the lines after the last effect go to the block of the slot after it.
    // Above the first effect's values the header's lines and these are one
    // group, which fills the header block up to five lines first.
    int16_t counts[kCommentBlocks] = {};
    int n = 0, current = -1;
    auto keep = [&](const char* line) {
        KeepComment(Settled, counts, n == 0 && counts[0] < kCommentLines ? 0 : n + 1, line);
    };
    for (int i = 0; i < LinesHeld(0); ++i) keep(CommentLine(0, i));
    for (int s = 0; s < kSlots; ++s) {
        for (int i = 0; i < LinesHeld(s + 1); ++i) keep(CommentLine(s + 1, i));
        if (Bank.slots[s][0] == 0) continue;
        if (LinesHeld(s + 1) <= 0) {
            char number[24];
            std::snprintf(number, sizeof number, "; No.%d", n + 1);
            keep(";");
            keep(number);
            keep(";");
        }
        if (s == Bank.currentEffect) current = n;
        ++n;
    }
    // An empty current slot is followed by the first empty slot.
    if (current < 0) current = n;
    if (Bank.CommentBuffer) {
        for (int b = 0; b < kCommentBlocks; ++b) {
            std::memcpy(CommentLine(b, 0), Settled + b * kBlockSize, size_t(counts[b] * kCommentLineSize));
            Bank.commentCount[b] = counts[b];
        }
    }
    Bank.effectCount = int16_t(n);
    CompactEffects(n);
    Bank.currentEffect = int16_t(current);
    std::memcpy(Bank.editBuffer, Bank.slots[current], sizeof(Effect));
}

int WriteBank() {
    if (int r = WriteBankText()) return r;
    SettleSavedBank();
    return 0;
}
