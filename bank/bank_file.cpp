// The reader and the writer of bank files.
#include "bank/bank_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "bank/history.h"
#include "core/messages.h"
#include "kit.h"

namespace {

constexpr int kMaxValues = kEffectWords - 1;
constexpr int kLowestValue = 40;

// ---- Reader state ----------------------------------------------------------
int Pushback = -1;  // a byte read ahead by ReadLine, or -1
bool ReadFailed = false;
char TextLine[kLineSize];
char Tokens[kLineSize + 2];  // the line with one ',' a separator, then ';' and a NUL
uint16_t Gathered[kMaxValues];
int GatheredCount = 0;

// ---- What the reader tells its observer --------------------------------------
ReadObserver Observer = nullptr;      // set by SetReadObserver
ReadObserver Watching = nullptr;      // the observer while ReadBank runs
const EffectBank* WatchedBank = nullptr;
int LineEnds = 0;                     // line ends read; CR LF is one
bool AfterCr = false;
int LineNumber = 0;                   // of the line ReadLine gave last
int PushbackLine = 0;                 // of the byte read ahead
const char* ValueLine = nullptr;      // the value line being taken
int Origin[kLineSize + 2];            // where each byte of Tokens stands in it
int GatheredFrom = 0;                 // the line of the first value gathered
int EffectsDropped = 0;

void Note(ReadChange change, const char* text = "", long value = 0, int line = LineNumber) {
    if (Watching) Watching(ReadNote{change, line, WatchedBank->effectCount + 1, text, value});
}

// A bank being read: comment lines go to `block`, the header block until it
// holds five lines, then the block of the effect being read.
struct Reading {
    EffectBank* bank;
    int block;
    bool overflow;  // an effect beyond the last slot
};

// Copies text into a comment slot, cut to 79 bytes between two characters.
void CopyCut(char* to, const char* text) {
    int n = SjisFit(text, kCommentLineSize - 1);
    std::memcpy(to, text, size_t(n));
    to[n] = '\0';
}

// Adds a line to the lines a block of a comment store holds; a block holds
// five at most, and there is no block after the last effect's.
void KeepComment(char* store, int16_t* counts, int block, const char* text) {
    if (block >= kCommentBlocks || counts[block] >= kCommentLines) return Note(ReadChange::CommentDropped, text);
    if (std::strlen(text) >= kCommentLineSize) Note(ReadChange::CommentCut, text, SjisFit(text, kCommentLineSize - 1));
    CopyCut(CommentLine(store, block, counts[block]), text);
    ++counts[block];
}

void NormaliseLine(const char* line) {
    const char* p = line;
    char* o = Tokens;
    while (*p && *p != ';') {
        Origin[o - Tokens] = int(p - line);
        if (*p == ' ' || *p == '\t' || *p == ',') {
            *o++ = ',';
            ++p;
            while (*p == ' ' || *p == '\t') ++p;
        } else {
            *o++ = *p++;
        }
    }
    Origin[o - Tokens] = int(p - line);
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

// Tells the observer of a token whose value is not what its text says.
void NoteToken(const char* p, const char* end, long v) {
    if (!Watching) return;
    char token[kLineSize + 2];
    std::memcpy(token, p, size_t(end - p));
    token[end - p] = '\0';
    bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    long exact = 0;
    for (; p < end && IsDigit(*p); ++p) exact = std::min(exact * 10 + (*p - '0'), 65536L);
    if (p == digits) return Note(ReadChange::SignOnly, token);
    if (p < end) Note(ReadChange::TextAfterDigits, token, v);
    if (exact > 65535 || (minus && exact != 0)) Note(ReadChange::ValueWrapped, token, v);
}

// Tells the observer how a value line ended early at the empty token at p.
void NoteLineEnd(const char* p) {
    if (!Watching) return;
    const char* at = ValueLine + Origin[p - Tokens];
    if (*p == ';') {
        if (*at == ';') Note(ReadChange::Remark, at);
    } else if (p == Tokens && (*at == ' ' || *at == '\t')) {
        if (ValueLine[std::strspn(ValueLine, " \t")]) Note(ReadChange::IndentedLine, ValueLine);
    } else {
        Note(ReadChange::RestIgnored, at);
    }
}

// The gathered values become the next effect; a file with more effects than
// the bank has slots gives the rest to no slot.
void StoreEffect(EffectBank& bank, bool& overflow) {
    if (bank.effectCount >= kSlots) {
        overflow = true;
        Note(ReadChange::EffectDropped, "", kSlots + ++EffectsDropped);
    } else {
        uint16_t* slot = bank.slots[bank.effectCount++];
        std::memcpy(slot, Gathered, sizeof Gathered[0] * size_t(GatheredCount));
        slot[GatheredCount] = 0;
    }
    GatheredCount = 0;
}

void TakeValues(EffectBank& bank, bool& overflow, const char* line) {
    NormaliseLine(line);
    ValueLine = line;
    const char* p = Tokens;
    for (;;) {
        const char* end = p;
        while (*end && *end != ',' && *end != ';') ++end;
        if (end == p) return NoteLineEnd(p);  // used up at ';', an invalid empty token at ','
        long v = TokenValue(p);
        if (v < 0) return Note(ReadChange::RestIgnored, ValueLine + Origin[p - Tokens]);
        NoteToken(p, end, v);
        if (v == 0) {
            StoreEffect(bank, overflow);
        } else if (GatheredCount < kMaxValues) {
            if (GatheredCount == 0) GatheredFrom = LineNumber;
            if (v < kLowestValue) Note(ReadChange::ValueRaised, "", v);
            Gathered[GatheredCount++] = uint16_t(std::max(v, long(kLowestValue)));
        } else {
            Note(ReadChange::ValueDropped, "", v);
        }
        p = *end == ',' ? end + 1 : end;
    }
}

void StartReading(Reading& r, EffectBank& bank) {
    bank.effectCount = 0;
    std::fill(std::begin(bank.commentCount), std::end(bank.commentCount), int16_t(0));
    bank.CommentBuffer[0] = '\0';
    Pushback = -1;
    ReadFailed = false;
    GatheredCount = 0;
    LineEnds = 0;
    AfterCr = false;
    EffectsDropped = 0;
    r = Reading{&bank, 0, false};
}

// One line as ReadLine gives it (length 0: the empty line at the start of a
// file). A comment group at the top of the file fills the header block with
// up to five lines, then effect 1's block; a value line ends a group, and
// the lines after it belong to the effect being read, whose block a later
// group goes on filling.
void TakeLine(Reading& r, const char* line, int length) {
    EffectBank& bank = *r.bank;
    if (length == 0 || line[0] == ';') {
        KeepComment(bank.CommentBuffer, bank.commentCount, r.block, line);
        if (r.block == 0 && bank.commentCount[0] == kCommentLines) r.block = 1;
        return;
    }
    TakeValues(bank, r.overflow, line);
    r.block = bank.effectCount + 1;
}

// ---- Writer ----------------------------------------------------------------

// Where the writer's strings go: FileWrite, or the reader (SettleSavedBank).
// Non-zero when the string was taken whole.
using Sink = int (*)(const void* text, uint16_t length);

struct Writing {
    Sink sink;
    int last;  // the failure code of the last string taken
};

int Put(Writing& w, const char* text, int length, int failure) {
    if (!w.sink(text, uint16_t(length))) {
        PutText(4, 23, Say(Msg::WriteFailed), 1);
        return failure;
    }
    w.last = failure;
    return 0;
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

int WriteBlock(Writing& w, int block) {
    if (!Bank.CommentBuffer) return 0;
    if (block == 0 && Bank.commentCount[0] <= 0) MakeDefaultHeader();
    char text[kCommentLineSize + 2];
    for (int i = 0; i < LinesHeld(block); ++i) {
        const char* line = CommentLine(block, i);
        int n = int(strnlen(line, kCommentLineSize - 1));
        std::memcpy(text, line, size_t(n));
        text[n] = '\r';
        text[n + 1] = '\n';
        if (int r = Put(w, text, n + 2, 11)) return r;
    }
    return 0;
}

int WriteText(Writing& out) {
    if (int r = WriteBlock(out, 0)) return r;
    char text[32];
    int n = 0;
    for (int s = 0; s < kSlots; ++s) {
        if (LinesHeld(s + 1) > 0)
            if (int r = WriteBlock(out, s + 1)) return r;
        const uint16_t* effect = Bank.slots[s];
        if (effect[0] == 0) continue;
        ++n;
        if (LinesHeld(s + 1) <= 0) {
            int length = std::snprintf(text, sizeof text, ";\r\n; No.%d\r\n;\r\n", n);
            if (int r = Put(out, text, length, 12)) return r;
        }
        for (int w = 0; w < kEffectWords && effect[w]; ++w) {
            // "%u\r\n"
            char* end = std::to_chars(text, text + 8, effect[w]).ptr;
            *end++ = '\r';
            *end++ = '\n';
            if (int r = Put(out, text, int(end - text), 13)) return r;
        }
        if (int r = Put(out, "0\r\n\r\n", 5, 14)) return r;
    }
    return 0;
}

// ---- The file just written, read back ----------------------------------------

EffectBank Reread;
char RereadComments[kCommentStoreSize];
Reading Rereading;
bool RereadAtStart = false;
bool RereadEmptyFirst = false;  // the file starts with CR or LF

// The writer's strings as the reader would take them from the file: a run of
// CR and LF ends a line and vanishes, but at the very start of the file,
// where it makes an empty line once another line follows. Every string ends
// its last line, and none is longer than ReadLine takes in one line.
int TakeWritten(const void* data, uint16_t length) {
    const char* p = static_cast<const char*>(data);
    const char* end = p + length;
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
        int n = int(eol - p);
        if (n > 0) {
            if (RereadEmptyFirst) {
                TextLine[0] = '\0';
                TakeLine(Rereading, TextLine, 0);
                RereadEmptyFirst = false;
            }
            std::memcpy(TextLine, p, size_t(n));
            TextLine[n] = '\0';
            TakeLine(Rereading, TextLine, n);
        } else if (RereadAtStart) {
            RereadEmptyFirst = true;
        }
        RereadAtStart = false;
        for (p = eol; p < end && (*p == '\r' || *p == '\n');) ++p;
    }
    return 1;
}

}  // namespace

int ReadLine(char* buffer, int size) {
    int length = 0;
    bool endOfLine = false;
    buffer[0] = '\0';
    LineNumber = LineEnds + 1;
    if (Pushback >= 0) {
        LineNumber = PushbackLine;
        buffer[length++] = char(Pushback);
        buffer[length] = '\0';
        Pushback = -1;
    }
    for (;;) {
        int c = FileGetc();
        if (c <= 0) {
            if (c == kFileReadError) ReadFailed = true;
            if (c == 0) {
                AfterCr = false;
                Note(ReadChange::NulByte, "", length > 0 ? 0 : 1, LineEnds + 1);
            }
            return length > 0 ? length : -1;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' || !AfterCr) ++LineEnds;
            AfterCr = c == '\r';
            endOfLine = true;
            continue;
        }
        AfterCr = false;
        if (endOfLine) {
            Pushback = c;
            PushbackLine = LineEnds + 1;
            return length;
        }
        if (length + 1 >= size) {
            Pushback = c;
            PushbackLine = LineNumber;
            Note(ReadChange::LineCut);
            return size;
        }
        buffer[length++] = char(c);
        buffer[length] = '\0';
    }
}

void SetReadObserver(ReadObserver observer) { Observer = observer; }

int ReadBank(EffectBank& bank) {
    Reading r;
    StartReading(r, bank);
    Watching = Observer;
    WatchedBank = &bank;
    for (int n; (n = ReadLine(TextLine, kLineSize)) >= 0;) TakeLine(r, TextLine, n);
    if (GatheredCount > 0) Note(ReadChange::Unended, "", GatheredCount, GatheredFrom);
    Watching = nullptr;
    if (ReadFailed) return kReadError;
    return r.overflow ? kReadTooManyEffects : 0;
}

int WriteCommentBlock(int block) {
    Writing w{FileWrite, 11};
    return WriteBlock(w, block);
}

BankWrite WriteBankText() {
    Writing w{FileWrite, 11};
    int result = WriteText(w);
    return {result, w.last};
}

void SettleSavedBank() {
    // The comment blocks become what reading the file back gives: the
    // writer's strings go through the reader's line rule once more.
    Reread.CommentBuffer = RereadComments;
    StartReading(Rereading, Reread);
    RereadAtStart = true;
    RereadEmptyFirst = false;
    Writing w{TakeWritten, 11};
    WriteText(w);
    int n = 0, current = -1;
    for (int s = 0; s < kSlots; ++s) {
        if (Bank.slots[s][0] == 0) continue;
        if (s == Bank.currentEffect) current = n;
        ++n;
    }
    // An empty current slot is followed by the first empty slot.
    if (current < 0) current = n;
    if (Bank.CommentBuffer) {
        std::memcpy(Bank.commentCount, Reread.commentCount, sizeof Bank.commentCount);
        std::memcpy(Bank.CommentBuffer, RereadComments, size_t(kCommentBlocks * kCommentLines * kCommentLineSize));
    }
    Bank.effectCount = int16_t(n);
    HistoryFollowCompaction();
    CompactEffects(n);
    Bank.currentEffect = int16_t(current);
    std::memcpy(Bank.editBuffer, Bank.slots[current], sizeof(Effect));
}

int WriteBank() {
    if (int r = WriteBankText().result) return r;
    SettleSavedBank();
    return 0;
}
