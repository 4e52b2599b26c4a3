// The reader of bank files: how lines are split, sorted into comments and
// values, and how values are taken from tokens.
#include "bank/bank_file.h"
#include "tests/unit/bank_fixture.h"

namespace {

using Values = std::vector<uint16_t>;
using Lines = std::vector<std::string>;

// The tests hand text to Read and then look at the global Bank, which keeps what that read left
// until the next call clears it.
class ReaderTest : public BankTest {
protected:
    // Reads text as a bank file into the bank, as the loader does.
    int Read(const std::string& text) {
        WriteFile("T.JUB", text);
        // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot
        // stand in a function that gives an int. A failed open is reported and the steps below
        // still run.
        EXPECT_EQ(FileOpenRead("T.JUB"), 1);
        // The clearing comes before the read, so effects left by an earlier case of the same test
        // cannot pass for values of this file.
        ClearEffects();
        int result = ReadBank();
        FileClose();
        return result;
    }
};

struct ReadLineCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> lines;  // each result and text, up to the -1
};

// The result is the length of the text, except when a line is cut: 1500 letters give 1023
// characters with the result 1024, then the other 477 with 477. A run of CR and LF after text
// counts as one line end, while a run at the start of the file gives a single empty line with the
// result 0.
TEST_F(ReaderTest, ReadLineSplitsAtRunsOfLineEndsAndCutsLongLines) {
    std::string x1500(1500, 'x');
    const ReadLineCase cases[] = {
        {"two lines", "abc\r\ndef", {{3, "abc"}, {3, "def"}}},
        {"empty lines at the start", "\r\n\r\nabc\r\n", {{0, ""}, {3, "abc"}}},
        {"runs of CR and LF", "a\r\r\n\n\nb", {{1, "a"}, {1, "b"}}},
        {"a NUL ends a line", std::string("a\0b\r\n", 5), {{1, "a"}, {1, "b"}}},
        {"a NUL at the start", std::string("\0abc", 4), {{-1, ""}, {3, "abc"}}},
        {"a long line", x1500, {{1024, x1500.substr(0, 1023)}, {477, x1500.substr(1023)}}},
        {"an empty file", "", {}},
    };
    char buffer[kLineSize];
    // The buffer is not cleared between cases, so each call has to end its text with a NUL itself.
    // That holds even for the result -1 of a line starting with a NUL, where the text must be
    // empty and the next call still finds "abc".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("T.JUB", c.text);
        ASSERT_EQ(FileOpenRead("T.JUB"), 1);
        for (const auto& [result, text] : c.lines) {
            EXPECT_EQ(ReadLine(buffer, kLineSize), result);
            EXPECT_EQ(std::string(buffer), text);
        }
        // One call more than the listed lines must report the end; for the empty file this is the
        // very first call.
        EXPECT_EQ(ReadLine(buffer, kLineSize), -1);
        FileClose();
    }
}

struct BankCase {
    const char* name;
    std::string text;
    int effectCount;
    // Slot s holds the effect whose comment lines are in block s + 1, since block 0 is the header
    // of the file.
    std::vector<Values> slots;                   // slots 0, 1, ...; the rest empty
    std::vector<std::pair<int, Lines>> comments;  // the blocks with lines; the rest none
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each value stands on its own line and no 0 is added, so the caller decides where the effect
// ends. Counting gives the values to expect for the same arguments.
std::string CountingLines(int n, int from) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::to_string(from + i) + "\r\n";
    return out;
}

std::string CommentLines(const char* prefix, int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\r\n";
    return out;
}

Values Counting(int n, int from) {
    Values v;
    for (int i = 0; i < n; ++i) v.push_back(uint16_t(from + i));
    return v;
}

Lines Numbered(const char* prefix, int from, int to) {
    Lines lines;
    for (int i = from; i <= to; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

TEST_F(ReaderTest, ReadsEachCaseOfTheFormat) {
    // The comment has 78 bytes before its two-byte character. Keeping 79 would split that
    // character, so the reader is expected to stop at 78; the plain line of y in the same case
    // keeps all 79.
    const std::string longComment = ";" + std::string(77, 'x') + "\x82\xa0" "tail";
    // Values wrap to 16 bits, then those from 1 to 39 become 40: -5 gives 65531, 65540 gives 4 and
    // so 40, and 65536 gives 0 and ends the effect. A lone sign also counts as 0. A token without
    // a number drops the rest of its line. A block takes five comment lines, and the header block
    // fills first, so number headers can land in it. Strings with a NUL need their length given,
    // and are split after \0 so that the digits behind it do not join the escape.
    const BankCase cases[] = {
        {"comma", "100,200\r\n0\r\n", 1, {{100, 200}}, {}},
        {"comma and blank", "100, 200\r\n0\r\n", 1, {{100, 200}}, {}},
        {"one blank", "100 200\r\n0\r\n", 1, {{100, 200}}, {}},
        {"two TABs", "100\t\t200\r\n0\r\n", 1, {{100, 200}}, {}},
        {"a blank before a comma", "100 ,200\r\n300\r\n0\r\n", 1, {{100, 300}}, {}},
        {"an indented line", "  100 200\r\n\t300\r\n400\r\n0\r\n", 1, {{400}}, {}},
        {"an indented comment", "  ; lost\r\n100\r\n0\r\n", 1, {{100}}, {}},
        {"-5", "-5\r\n0\r\n", 1, {{65531}}, {}},
        {"-65535 and 65540", "-65535\r\n65540\r\n0\r\n", 1, {{40, 40}}, {}},
        {"a lone sign", "100\r\n-\r\n200\r\n+\r\n300 -x\r\n", 3, {{100}, {200}, {300}}, {}},
        {"12abc", "12abc\r\n0\r\n", 1, {{40}}, {}},
        {"123abc", "123abc\r\n0\r\n", 1, {{123}}, {}},
        {"abc", "100\r\nabc 200\r\n300 abc 400\r\n0\r\n", 1, {{100, 300}}, {}},
        {"7", "7\r\n0\r\n", 1, {{40}}, {}},
        {"65536 ends the effect", "100\r\n65536\r\n200\r\n0\r\n", 2, {{100}, {200}}, {}},
        {"a long token", std::string(100, '0') + "123" + std::string(100, 'z') + "\r\n0\r\n", 1, {{123}}, {}},
        {"a trailing remark", "100 200 ; 300\r\n0 ;end\r\n", 1, {{100, 200}}, {}},
        {"several effects on a line", "100 200 0 300 0\r\n", 2, {{100, 200}, {300}}, {}},
        {"an effect that is only 0", "0\r\n100\r\n0\r\n", 2, {{}, {100}}, {}},
        {"comment lines among values", "100\r\n; mid\r\n200\r\n0\r\n; two\r\n300\r\n0\r\n", 2, {{100, 200}, {300}},
         {{1, {"; mid"}}, {2, {"; two"}}}},
        {"a second group continues the block", "100\r\n;a\r\n;b\r\n;c\r\n;d\r\n200\r\n;e\r\n;f\r\n0\r\n", 1,
         {{100, 200}}, {{1, {";a", ";b", ";c", ";d", ";e"}}}},
        {"a file starting with an empty line", "\r\n; head\r\n100\r\n0\r\n", 1, {{100}}, {{0, {"", "; head"}}}},
        {"a two-line header and a number header", ";h1\r\n;h2\r\n;\r\n; No.1\r\n;\r\n100\r\n0\r\n", 1, {{100}},
         {{0, {";h1", ";h2", ";", "; No.1", ";"}}}},
        {"a three-line header and a number header", ";h1\r\n;h2\r\n;h3\r\n;\r\n; No.1\r\n;\r\n100\r\n0\r\n", 1,
         {{100}}, {{0, {";h1", ";h2", ";h3", ";", "; No.1"}}, {1, {";"}}}},
        {"eleven comment lines at the top", CommentLines(";c", 11) + "100\r\n0\r\n", 1, {{100}}, {{0, Numbered(";c", 1, 5)}, {1, Numbered(";c", 6, 10)}}},
        {"300 values", CountingLines(300, 100) + "0\r\n", 1, {Counting(255, 100)}, {}},
        {"a NUL byte at the start", std::string("\0" "100\r\n0\r\n", 9), 0, {}, {}},
        {"a NUL byte at the start of a line", std::string("100\r\n0\0\0" "200\r\n0\r\n", 16), 1, {{100}}, {}},
        {"a NUL byte after a line end", std::string("100\r\n0\r\n\0" "200\r\n0\r\n", 17), 2, {{100}, {200}}, {}},
        {"values after the last 0", "100\r\n0\r\n200\r\n300\r\n", 1, {{100}}, {}},
        {"a last line without CR LF", "100\r\n0", 1, {{100}}, {}},
        {"CR or LF alone", "100\r200\n0", 1, {{100, 200}}, {}},
        {"a comment over 79 bytes", longComment + "\r\n;" + std::string(90, 'y') + "\r\n100\r\n0\r\n", 1, {{100}},
         {{0, {longComment.substr(0, 78), ";" + std::string(78, 'y')}}}},
        {"a 1023-byte value line", Repeat("41,", 341) + "\r\n0\r\n", 1, {Values(255, 41)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts start out as garbage, so a block whose count is not reset during Read shows
        // up as a wrong number of lines.
        std::memset(&Bank.commentCount, 0x7F, sizeof Bank.commentCount);
        EXPECT_EQ(Read(c.text), 0);
        EXPECT_EQ(Bank.effectCount, c.effectCount);
        // All slots are compared, not just the listed ones, so an effect that never got its 0,
        // such as 200 and 300 after the last 0, must not show in the next slot.
        for (int s = 0; s < kSlots; ++s) {
            Values expected = s < int(c.slots.size()) ? c.slots[s] : Values{};
            EXPECT_EQ(EffectValues(Bank.slots[s]), expected) << "slot " << s;
        }
        for (int b = 0; b < kCommentBlocks; ++b) {
            Lines expected;
            for (const auto& [block, lines] : c.comments)
                if (block == b) expected = lines;
            EXPECT_EQ(Comments(b), expected) << "block " << b;
        }
    }
}

TEST_F(ReaderTest, AnEffectOf255ValuesEndsAtIndex255) {
    // An effect has 256 words, so 255 values leave just the last one for the 0. The values run
    // from 1000 to 1254.
    ASSERT_EQ(Read(CountingLines(255, 1000) + "0\r\n"), 0);
    EXPECT_EQ(Bank.slots[0][254], 1254);
    EXPECT_EQ(Bank.slots[0][255], 0);
}

TEST_F(ReaderTest, MoreEffectsThanSlotsFailAndStoreNothingBeyondTheBank) {
    // The marker fill makes any write behind the last comment block visible. A block is 400 bytes,
    // room for five lines of 79 bytes with their NULs, and there is one block for the header and
    // one for each of the 32 slots.
    std::memset(store_, '#', sizeof store_);
    std::string text;
    // The 34 effects hold 101 to 134, so slot 31 must end up with 132, and the last two have
    // nowhere to go.
    for (int e = 1; e <= 34; ++e) text += "; effect " + std::to_string(e) + "\r\n" + std::to_string(100 + e) + "\r\n0\r\n";
    text += "; after the last\r\n";
    EXPECT_EQ(Read(text), kReadTooManyEffects);
    EXPECT_EQ(Bank.effectCount, 32);
    EXPECT_EQ(EffectValues(Bank.slots[31]), Values{132});
    EXPECT_EQ(Comments(32), Lines{"; effect 32"});
    // Nothing was written past the 33 blocks.
    EXPECT_EQ(std::string(store_ + 33 * 400, kCommentStoreSize - 33 * 400),
              std::string(kCommentStoreSize - 33 * 400, '#'));
}

TEST_F(ReaderTest, ThirtyTwoEffectsAndCommentsAfterThemAreNoFailure) {
    std::string text;
    for (int e = 1; e <= 32; ++e) text += std::to_string(100 + e) + "\r\n0\r\n";
    // The value 12345 has no 0 after it, and the read still succeeds, unlike the test above where
    // further complete effects follow the 32nd.
    EXPECT_EQ(Read(text + "; dropped\r\n12345\r\n"), 0);
    EXPECT_EQ(Bank.effectCount, 32);
}

TEST_F(ReaderTest, AReadErrorIsAFailureNotAnEnd) {
    // The first effect takes 8 bytes, so 10 falls within the 200. The failure is set before Read
    // writes and opens the file, so it has to last through both.
    FileFailRead(10);  // inside the second effect
    EXPECT_EQ(Read("100\r\n0\r\n200\r\n0\r\n"), kReadError);
}

}  // namespace
