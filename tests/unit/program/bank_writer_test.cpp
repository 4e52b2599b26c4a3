// The writer of bank files: the bytes it writes, the default header, and the
// bank it leaves behind, which is the bank that reading its file gives.
#include "bank/bank_file.h"
#include "core/messages.h"
#include "tests/unit/bank_fixture.h"

namespace {

using Values = std::vector<uint16_t>;
using Lines = std::vector<std::string>;

class WriterTest : public BankTest {
protected:
    // Writes the bank into name as the writer does, and gives the bytes.
    static std::string Write(const char* name = "OUT.JUB", int* result = nullptr) {
        EXPECT_EQ(FileCreate(name), 1);
        int r = WriteBank();
        FileClose();
        if (result) *result = r;
        else EXPECT_EQ(r, 0);
        return ReadFile(name);
    }
    // Reads a file into the bank `read`.
    void ReadInto(const char* name, EffectBank& read) {
        std::memset(&read, 0, sizeof read);
        read.CommentBuffer = readStore_;
        ASSERT_EQ(FileOpenRead(name), 1);
        EXPECT_EQ(ReadBank(read), 0);
        FileClose();
    }
    // The bank holds what reading the file name gives.
    void ExpectBankIsWhatReading(const char* name) {
        EffectBank read;
        ReadInto(name, read);
        EXPECT_EQ(read.effectCount, Bank.effectCount);
        for (int s = 0; s < kSlots; ++s) EXPECT_EQ(EffectValues(read.slots[s]), EffectValues(Bank.slots[s])) << s;
        for (int b = 0; b < kCommentBlocks; ++b) EXPECT_EQ(Comments(read, b), Comments(b)) << b;
    }
    // A bank of effects with gaps between them, comment lines on effects and
    // on empty slots, an effect without comment lines, and lines after the last.
    static void MakeGappedBank() {
        SetComments(0, {";h1", ";h2", ";h3", ";h4", ";h5"});
        SetEffect(0, {100, 200});
        SetComments(1, {";one"});
        SetComments(2, {";gap a", ";gap b"});
        SetEffect(2, {300});
        SetComments(3, {";three"});
        SetEffect(4, {400});
        SetComments(6, {";tail"});
        Bank.effectCount = 5;
    }

    char readStore_[kCommentStoreSize];
};

const char kSampleFile[] =
    ";\r\n; SAMPLE.JUB for bgmlib\r\n;\r\n;\r\n;\r\n"
    ";\r\n; No.1\r\n;\r\n880\r\n440\r\n0\r\n\r\n"
    ";\r\n; No.2\r\n;\r\n500\r\n0\r\n\r\n";

TEST_F(WriterTest, WritesTheSampleBankByteForByteAndReadsItBack) {
    std::strcpy(Bank.BankFileName, "SAMPLE.JUB");
    SetEffect(0, {880, 440});
    SetEffect(2, {500});
    EXPECT_EQ(Write(), kSampleFile);
    EXPECT_EQ(Bank.effectCount, 2);
    EXPECT_EQ(Comments(0), (Lines{";", "; SAMPLE.JUB for bgmlib", ";", ";", ";"}));

    EffectBank read;
    ReadInto("OUT.JUB", read);
    EXPECT_EQ(read.effectCount, 2);
    EXPECT_EQ(Comments(read, 0), Comments(0));
    EXPECT_EQ(Comments(read, 1), (Lines{";", "; No.1", ";"}));
    EXPECT_EQ(Comments(read, 2), (Lines{";", "; No.2", ";"}));
    EXPECT_EQ(EffectValues(read.slots[0]), (Values{880, 440}));
    EXPECT_EQ(EffectValues(read.slots[1]), Values{500});
    EXPECT_EQ(EffectValues(read.slots[2]), Values{});
}

TEST_F(WriterTest, StoredCommentLinesStandInsteadOfNumberHeaders) {
    SetComments(0, {"; head"});
    SetComments(1, {"; first", "\t; indented text"});
    SetEffect(0, {100});
    SetComments(2, {"; gap"});  // an empty slot's comment lines are written
    SetEffect(3, {200, 65535});
    EXPECT_EQ(Write(),
              "; head\r\n"
              "; first\r\n\t; indented text\r\n100\r\n0\r\n\r\n"
              "; gap\r\n"
              ";\r\n; No.2\r\n;\r\n200\r\n65535\r\n0\r\n\r\n");
}

TEST_F(WriterTest, AnEmptyFirstHeaderLineIsWrittenBackAsAnEmptyLine) {
    SetComments(0, {"", "; head"});
    SetEffect(0, {100});
    std::string bytes = Write();
    EXPECT_EQ(bytes.substr(0, 10), "\r\n; head\r\n");
    EffectBank read;
    ReadInto("OUT.JUB", read);
    EXPECT_EQ(Comments(read, 0)[0], "");
    EXPECT_EQ(Comments(read, 0)[1], "; head");
}

TEST_F(WriterTest, TheDefaultHeaderIsCutBetweenCharactersAt79Bytes) {
    // "; " and 76 letters leave one byte for the two-byte あ.
    std::string name = std::string(76, 'A') + "\x82\xa0.JUB";
    std::strcpy(Bank.BankFileName, name.c_str());
    Write();
    EXPECT_EQ(Comments(0)[1], "; " + std::string(76, 'A'));
    std::strcpy(Bank.BankFileName, std::string(75, 'A').append("\x82\xa0.JUB").c_str());
    Bank.commentCount[0] = 0;
    Write();
    EXPECT_EQ(Comments(0)[1], "; " + std::string(75, 'A') + "\x82\xa0");
}

TEST_F(WriterTest, ABankOfEmptyEffectsWritesItsHeaderAndCountsNone) {
    Bank.effectCount = 3;
    std::strcpy(Bank.BankFileName, "E.JUB");
    EXPECT_EQ(Write(), ";\r\n; E.JUB for bgmlib\r\n;\r\n;\r\n;\r\n");
    EXPECT_EQ(Bank.effectCount, 0);
}

TEST_F(WriterTest, AfterAWriteTheBankIsWhatReadingTheFileGives) {
    MakeGappedBank();
    Bank.currentEffect = 2;
    std::memcpy(Bank.editBuffer, Bank.slots[2], sizeof(Effect));
    Bank.undoBuffer[0] = 999;
    std::string first = Write();

    EXPECT_EQ(Bank.effectCount, 3);
    EXPECT_EQ(EffectValues(Bank.slots[0]), (Values{100, 200}));
    EXPECT_EQ(EffectValues(Bank.slots[1]), Values{300});
    EXPECT_EQ(EffectValues(Bank.slots[2]), Values{400});
    EXPECT_EQ(Comments(2), (Lines{";gap a", ";gap b", ";three"}));
    EXPECT_EQ(Comments(3), (Lines{";", "; No.3", ";"}));
    EXPECT_EQ(Comments(4), Lines{";tail"});
    // The current effect followed its effect; the buffers still hold it.
    EXPECT_EQ(Bank.currentEffect, 1);
    EXPECT_EQ(EffectValues(Bank.editBuffer), Values{300});
    EXPECT_EQ(Bank.undoBuffer[0], 999);

    ExpectBankIsWhatReading("OUT.JUB");
    EXPECT_EQ(Write("AGAIN.JUB"), first);
}

TEST_F(WriterTest, AShortHeaderTakesTheLinesBelowItAsTheReaderDoes) {
    // The two header lines, the empty slot's line and effect 1's first two
    // lines make the five lines of the header block; its third is effect 1's.
    SetComments(0, {";h1", ";h2"});
    SetComments(1, {";gap"});
    SetComments(2, {";x", ";y", ";z"});
    SetEffect(1, {100});
    SetEffect(3, {200});
    Write();
    EXPECT_EQ(Comments(0), (Lines{";h1", ";h2", ";gap", ";x", ";y"}));
    EXPECT_EQ(Comments(1), Lines{";z"});
    EXPECT_EQ(Comments(2), (Lines{";", "; No.2", ";"}));
    ExpectBankIsWhatReading("OUT.JUB");
}

// Lines the reader would not take as comment lines (an indented one, an
// empty one below the top of the file) are written, and after the save the
// bank holds what reading the file gives, as a reload would.
TEST_F(WriterTest, LinesThatReadAsNoCommentsGoAsOnReading) {
    SetComments(0, {";h1", "", ";h3"});
    SetComments(1, {"; first", "\t; indented text", "; last"});
    SetEffect(0, {100});
    SetComments(2, {"", ";x"});
    SetEffect(1, {200});
    EXPECT_EQ(Write(), ";h1\r\n\r\n;h3\r\n; first\r\n\t; indented text\r\n; last\r\n100\r\n0\r\n\r\n"
                       "\r\n;x\r\n200\r\n0\r\n\r\n");
    EXPECT_EQ(Comments(0), (Lines{";h1", ";h3", "; first"}));
    EXPECT_EQ(Comments(1), Lines{"; last"});
    EXPECT_EQ(Comments(2), Lines{";x"});
    ExpectBankIsWhatReading("OUT.JUB");
}

// A file that starts with an empty line keeps it, before and after a save.
TEST_F(WriterTest, AnEmptyFirstLineStaysTheFirstHeaderLine) {
    SetComments(0, {"", ";h2"});
    SetEffect(0, {100});
    Write();
    EXPECT_EQ(Comments(0), (Lines{"", ";h2", ";", "; No.1", ";"}));
    ExpectBankIsWhatReading("OUT.JUB");
}

// An empty first line is a line only when another line follows it: a file
// of that line alone reads as no lines at all, and so does the bank saved.
TEST_F(WriterTest, AnEmptyFirstLineAloneReadsAsNoLine) {
    SetComments(0, {""});
    EXPECT_EQ(Write(), "\r\n");
    EXPECT_EQ(Bank.commentCount[0], 0);
    ExpectBankIsWhatReading("OUT.JUB");
    SetComments(0, {""});
    SetComments(1, {";x"});
    EXPECT_EQ(Write(), "\r\n;x\r\n");
    EXPECT_EQ(Comments(0), (Lines{"", ";x"}));
    ExpectBankIsWhatReading("OUT.JUB");
}

TEST_F(WriterTest, AnEmptyCurrentSlotBecomesTheFirstEmptySlot) {
    for (int current : {1, 3, 31}) {
        SCOPED_TRACE(current);
        std::memset(Bank.slots, 0, sizeof Bank.slots);
        std::memset(Bank.commentCount, 0, sizeof Bank.commentCount);
        MakeGappedBank();
        Bank.currentEffect = int16_t(current);
        std::memset(Bank.editBuffer, 0, sizeof(Effect));
        Write();
        EXPECT_EQ(Bank.currentEffect, 3);
        EXPECT_EQ(Bank.slots[3][0], 0);
        EXPECT_EQ(Bank.editBuffer[0], 0);
    }
}

TEST_F(WriterTest, AFailedWriteLeavesTheBankUncompacted) {
    MakeGappedBank();
    Bank.commentCount[0] = 0;
    EffectBank before = Bank;
    FileFailWrite(7);
    int result = 0;
    Write("OUT.JUB", &result);
    EXPECT_EQ(result, 13);  // the value 100
    EXPECT_EQ(std::memcmp(Bank.slots, before.slots, sizeof Bank.slots), 0);
    EXPECT_EQ(Bank.effectCount, 5);
    EXPECT_EQ(Bank.commentCount[0], 5);  // the default header stays
    EXPECT_EQ(Comments(2), (Lines{";gap a", ";gap b"}));
    EXPECT_EQ(TextRow(23), Say(Msg::WriteFailed));
}

}  // namespace
