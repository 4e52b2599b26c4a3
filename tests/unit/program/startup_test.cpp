// The program's life in one process: the machine check, the command line,
// and a start-up whose shut-down gives every piece of the machine back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "core/entry.h"
#include "core/pointer.h"
#include "core/startup.h"
#include "font.h"
#include "kit_host.h"
#include "kit.h"
#include "machine.h"
#include "tests/scratch.h"

namespace {

// A host on the virtual clock that runs a callback at each idle poll.
struct TestHost : KitHost {
    // Gets the number of the poll, so a test can act at a fixed moment while JubeMain holds the
    // thread, for example push a key at poll 2.
    std::function<void(int)> onIdle;
    int idles = 0;
    // While true, the host types 'y' whenever the quit question is up and the key queue is empty,
    // so a test needs to push just the ESC. A test about the question itself turns it off.
    bool answerQuestion = true;
    void Idle() override {
        if (onIdle) onIdle(++idles);
        // ESC ends the editor once its quit question is answered yes.
        if (answerQuestion && QuitQuestionUp() && gMachine.keyboard.count == 0) gMachine.keyboard.push({Scan::Char, 'y'});
        if (idles > 5000) QuitRequest = 1;  // a test that waits for nothing ends
        // By now the quit request has been raised on 5000 polls without effect. The program's loop
        // runs inside the test's own call and cannot be left from here, so the process is ended.
        if (idles > 10000) {
            // Standard output is captured: say it on standard error.
            std::fputs("the program does not leave on the quit request\n", stderr);
            std::abort();
        }
        RunToNextRetrace();
    }
    void WaitRetrace() override { RunToNextRetrace(); }
};

// "メモリが取得出来ません"
const char kNoMemory[] = "\x83\x81\x83\x82\x83\x8a\x82\xaa\x8e\xe6\x93\xbe\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1";

// Never called by the tests: its address in a vector is what gets compared before, during and
// after a run.
void DummyHandler() {}
int breaksSeenByDos = 0;
void OtherHandler() { ++breaksSeenByDos; }  // DOS's break handler would end the program

// Takes the words by value, so the argv pointers lead to writable copies that live until JubeMain
// returns. The first word is the program path, as in a real argv.
int RunProgram(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return JubeMain(int(argv.size()), argv.data());
}

// The path matters beyond its name: the program looks for its pattern file at this path with
// ".BFT" added, so the build directory has to hold jube.BFT.
std::string ProgramInBuild() { return std::string(JUBE_BUILD_DIR) + "/jube"; }

// Each test gets a reset machine, input, patterns and pool before the host is attached. The
// program runs in the test's own thread, so a test steers it through host.onIdle and looks at the
// global machine afterwards.
struct StartUpTest : ::testing::Test {
    TestHost host;
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        SetKitHost(&host);
        QuitRequest = 0;
    }
    void TearDown() override {
        SetKitHost(nullptr);
        // The host raises the quit request itself after 5000 polls, so a request still up here
        // means a stuck run. A test that raises it on purpose must put it back to 0 before it
        // ends.
        EXPECT_EQ(QuitRequest, 0) << "the program waited for input that never came";
        QuitRequest = 0;
    }
    // What a whole start-up takes from the pool, the comment store included.
    uint32_t PoolUseOfAWholeStartUp() {
        uint32_t used = 0;
        host.onIdle = [&](int n) {
            if (n == 2) {
                // MemLargestFree counts in units of 16 bytes: 1000 units would be 16000 bytes
                // still free, and the rest of the pool is in use.
                used = kDefaultPoolBytes - uint32_t(MemLargestFree()) * 16;
                gMachine.keyboard.push({Scan::Esc, 0x1B});
            }
        };
        testing::internal::CaptureStdout();
        RunProgram({ProgramInBuild()});
        testing::internal::GetCapturedStdout();
        return used;
    }
    // SetUp's resets once more within one test, with a pool of a chosen size. The host stays
    // attached, but its poll count starts again so that "poll 3" means the same in each run.
    void StartAgainWithPool(uint32_t bytes) {
        gMachine.reset();
        ResetInputServices();
        ResetPatterns();
        PoolReset(bytes);
        host.idles = 0;
        // The old callback may hold references to locals of a function that has returned, as the
        // one from PoolUseOfAWholeStartUp does, so it must not run again.
        host.onIdle = nullptr;
    }
    // The poll number is captured by value because the callback outlives this call.
    void PressEscAt(int idle) {
        host.onIdle = [idle](int n) {
            if (n == idle) gMachine.keyboard.push({Scan::Esc, 0x1B});
        };
    }
};

// A refusal shows in the exit code, 10 or 11, and in the message. The vector and the interrupt
// mask checked at the end must still be as the reset left them, which shows that the check comes
// before any set-up.
TEST_F(StartUpTest, RefusesOtherMachinesBeforeTouchingAnything) {
    struct { MachineKind kind; int code; } cases[] = {{MachineKind::At, 10}, {MachineKind::Unknown, 11}};
    for (auto c : cases) {
        gMachine.reset(c.kind);
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunProgram({ProgramInBuild()}), c.code);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.code == 10 ? "\r\nInvalid machine. This program for PC9801.\r\n"
                                        : "\r\nUnknown machine. This program for PC9801.\r\n"),
                  std::string::npos);
        EXPECT_EQ(out.find("for PC9801 seriese."), std::string::npos);
        EXPECT_EQ(gMachine.vectors[0x0A].load(), nullptr);
        EXPECT_EQ(gMachine.pic.mask, 0xFF);
    }
}

// The last word that is not a switch names the bank, and unknown switches are skipped. A leading
// '/' does not settle it: "/N" and "/x" are switches, "/tmp/B.JUB" is a file.
TEST_F(StartUpTest, CommandLineNamesTheLastBankAndSetsTheLcdSwitch) {
    struct Case { std::vector<std::string> words; const char* bank; int lcd; };
    const Case cases[] = {
        {{"jube"}, "", 0},
        {{"jube", "A.JUB", "B.JUB"}, "B.JUB", 0},
        {{"jube", "-x", "A.JUB"}, "A.JUB", 0},
        {{"jube", "/N"}, "", 1},
        {{"jube", "-n"}, "", 1},
        {{"jube", "-nx"}, "", 1},
        {{"jube", "-"}, "", 0},
        {{"jube", "/x"}, "", 0},
        {{"jube", "/home/u/A.JUB"}, "/home/u/A.JUB", 0},
        {{"jube", "/n", "/tmp/B.JUB"}, "/tmp/B.JUB", 1},
    };
    for (const Case& c : cases) {
        // The table is const and the parser takes plain char pointers, so it is given a copy of
        // the words.
        std::vector<std::string> w = c.words;
        std::vector<char*> argv;
        for (auto& s : w) argv.push_back(s.data());
        // Cleared by hand so that a 1 from the case before cannot pass for this one's result. The
        // bank name is not cleared: "/N" follows a case that named A.JUB and expects "", so the
        // parser has to empty it.
        CommandLine.LcdOption = 0;
        ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data()), 0);
        EXPECT_STREQ(Bank.BankFileName, c.bank) << c.words.back();
        EXPECT_EQ(CommandLine.LcdOption, c.lcd) << c.words.back();
        EXPECT_STREQ(CommandLine.ProgramPath, "jube");
    }
}

// -p (any case, '-' or '/') plays every change, -e shows the texts in
// English; only a switch's second character counts, as for -n.
TEST_F(StartUpTest, CommandLineSetsThePlayAndEnglishSwitches) {
    // "-np" gives lcd 1 and play 0, since the 'p' is the third character. "/play.JUB" and "/e.JUB"
    // begin like switches but are taken as bank names.
    struct Case { std::vector<std::string> words; const char* bank; int lcd, play, english; };
    const Case cases[] = {
        {{"jube"}, "", 0, 0, 0},
        {{"jube", "-p"}, "", 0, 1, 0},
        {{"jube", "-P", "A.JUB"}, "A.JUB", 0, 1, 0},
        {{"jube", "/p"}, "", 0, 1, 0},
        {{"jube", "/P", "-n"}, "", 1, 1, 0},
        {{"jube", "-px"}, "", 0, 1, 0},
        {{"jube", "-np"}, "", 1, 0, 0},
        {{"jube", "/play.JUB"}, "/play.JUB", 0, 0, 0},
        {{"jube", "-e"}, "", 0, 0, 1},
        {{"jube", "A.JUB", "-E"}, "A.JUB", 0, 0, 1},
        {{"jube", "/e", "-p"}, "", 0, 1, 1},
        {{"jube", "/E", "/n"}, "", 1, 0, 1},
        {{"jube", "-english"}, "", 0, 0, 1},
        {{"jube", "-ne"}, "", 1, 0, 0},
        {{"jube", "/e.JUB"}, "/e.JUB", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> w = c.words;
        std::vector<char*> argv;
        for (auto& s : w) argv.push_back(s.data());
        CommandLine.LcdOption = 0;
        CommandLine.PlayOption = 0;
        CommandLine.EnglishOption = 0;
        ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data()), 0);
        EXPECT_STREQ(Bank.BankFileName, c.bank) << c.words.back();
        EXPECT_EQ(CommandLine.LcdOption, c.lcd) << c.words.back();
        EXPECT_EQ(CommandLine.PlayOption, c.play) << c.words.back();
        EXPECT_EQ(CommandLine.EnglishOption, c.english) << c.words.back();
    }
    // CommandLine is global and outlives the test, so the switches are put back for the tests that
    // follow.
    CommandLine.PlayOption = 0;
    CommandLine.EnglishOption = 0;
}

// Both sides of the limit: 128 bytes end the program with code 1 before set-up, while 127 bytes
// are accepted and stored whole. The accepted name goes straight to the parser, as no run of the
// editor is needed for it.
TEST_F(StartUpTest, RefusesABankNameLongerThan127Bytes) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram({ProgramInBuild(), std::string(128, 'A')}), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("too long"), std::string::npos);
    EXPECT_EQ(gMachine.vectors[0x0A].load(), nullptr);  // nothing was set up
    // argv points into these strings, so they have to stay alive and unchanged through the parse.
    std::vector<std::string> ok = {"jube", std::string(127, 'A')};
    std::vector<char*> argv = {ok[0].data(), ok[1].data()};
    EXPECT_EQ(ParseCommandLine(2, argv.data()), 0);
    EXPECT_EQ(std::strlen(Bank.BankFileName), 127u);
}

// Comparing the whole list of port writes checks their order and number as well as their values.
// The drawing charger must also be off again at the end.
TEST_F(StartUpTest, ResetsTheExtendedChargerOnlyWhenPresent) {
    ResetEgcPlanes();
    std::vector<std::pair<int, int>> got;
    for (auto w : gMachine.egc.writes) got.push_back({w.port, w.value});
    std::vector<std::pair<int, int>> want = {{0x6A, 7}, {0x6A, 5}, {0x4A0, 0xFFF0}, {0x6A, 4}, {0x6A, 6}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(gMachine.grcg.mode, 0);
    gMachine.reset();
    // Start-up takes this byte as the sign that the extended charger is there. It is cleared on
    // the freshly reset machine, whose write log is empty, so a single write would show.
    gMachine.lowMem[0x054D] = 0;
    ResetEgcPlanes();
    EXPECT_TRUE(gMachine.egc.writes.empty());
}

// Gives the machine values that differ from a plain reset, records them, runs the editor once and
// compares. A shut-down that put back defaults instead of the values it found would fail here.
TEST_F(StartUpTest, ShutDownGivesBackEverythingStartUpTook) {
    // The machine as DOS leaves it: a timer handler, a break handler, text on screen.
    gMachine.vectors[0x08].store(DummyHandler);
    gMachine.vectors[0x23].store(OtherHandler);
    breaksSeenByDos = 0;
    // Not the 0xFF of a reset, so writing the reset value back would be noticed.
    gMachine.pic.mask = 0xB8;
    // While the editor runs this byte must read 0x21: bit 0x20 is added and the 0x01 already there
    // is kept. Afterwards it must be 0x01 again.
    gMachine.lowMem[0x0500] = 0x01;
    PutText(0, 0, "A>dir", 0xE1);
    gMachine.tvram.cursorCol = 5;
    gMachine.tvram.cursorRow = 7;
    uint8_t softKeysBefore[Keyboard::kSoftKeys][Keyboard::kSoftKeyLen];
    std::memcpy(softKeysBefore, gMachine.keyboard.softKeys, sizeof softKeysBefore);
    // This table belongs to the program, not to the machine, so gMachine.reset() in a later test
    // would not repair it if a run left it changed.
    uint16_t tableBefore[4][kEditKeys];
    std::memcpy(tableBefore, EditKeyTable, sizeof tableBefore);
    std::vector<InterruptHandler> vectorsBefore;
    for (auto& v : gMachine.vectors) vectorsBefore.push_back(v.load());
    struct sigaction sigBefore;
    // With a null new action, sigaction reads the current handler and changes nothing.
    sigaction(SIGINT, nullptr, &sigBefore);

    // The checks in the callback run only if poll 2 is reached; without this flag a run that ended
    // earlier would pass them by default.
    bool sawRunning = false;
    host.onIdle = [&](int n) {
        if (n == 2) {
            // While the editor runs, every piece is taken over.
            sawRunning = true;
            EXPECT_NE(gMachine.vectors[0x08].load(), DummyHandler);
            EXPECT_NE(gMachine.vectors[0x0A].load(), nullptr);
            EXPECT_NE(gMachine.vectors[0x15].load(), nullptr);
            EXPECT_NE(gMachine.vectors[0x23].load(), OtherHandler);
            EXPECT_EQ(gMachine.pic.mask & 0x05, 0);
            EXPECT_EQ(gMachine.lowMem[0x0500], 0x21);
            struct sigaction now;
            sigaction(SIGINT, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_IGN);
            EXPECT_FALSE(gMachine.tvram.functionRowShown);
            gMachine.call_vector(0x23);  // STOP pressed: the editor goes on
            // Still 0 because the program's own handler took the break. The same call after the
            // run must reach OtherHandler and make it 1.
            EXPECT_EQ(breaksSeenByDos, 0);
            gMachine.keyboard.push({Scan::Esc, 0x1B});
        }
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram({ProgramInBuild()}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sawRunning) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;

    // All 256 vectors are compared, not just the ones known to be taken, so a newly hooked
    // interrupt that is not given back fails here without a change to the test.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(gMachine.vectors[i].load(), vectorsBefore[i]) << "vector " << i;
    EXPECT_EQ(gMachine.pic.mask, 0xB8);
    EXPECT_EQ(gMachine.lowMem[0x0500], 0x01);
    EXPECT_EQ(std::memcmp(softKeysBefore, gMachine.keyboard.softKeys, sizeof softKeysBefore), 0);
    EXPECT_EQ(std::memcmp(tableBefore, EditKeyTable, sizeof tableBefore), 0);
    // The DOS screen comes back as start-up found it: the old text, and the
    // banner lines that were printed from the cursor before start-up.
    EXPECT_EQ(gMachine.tvram.code[0][0], 'A');
    EXPECT_EQ(gMachine.tvram.code[0][4], 'r');
    EXPECT_EQ(gMachine.tvram.code[8][0], 'j');
    EXPECT_EQ(gMachine.tvram.code[9][0], 'f');
    // Counted from the cursor set above: printing began at row 7, the banner lines stand in rows 8
    // and 9, and the cursor ends at the start of row 10.
    EXPECT_EQ(gMachine.tvram.cursorCol, 0);
    EXPECT_EQ(gMachine.tvram.cursorRow, 10);
    EXPECT_TRUE(gMachine.tvram.functionRowShown);
    EXPECT_TRUE(gMachine.tvram.cursorShown);
    struct sigaction sigAfter;
    sigaction(SIGINT, nullptr, &sigAfter);
    EXPECT_EQ(sigAfter.sa_handler, sigBefore.sa_handler);
    // Calls the restored vector instead of just comparing its address: the count goes from 0 to 1.
    gMachine.call_vector(0x23);
    EXPECT_EQ(breaksSeenByDos, 1);
    EXPECT_FALSE(gMachine.sysport.buzzer_on());
    EXPECT_EQ(Bank.CommentBuffer, nullptr);
}

// A pattern file of `count` transparent 16 x 16 patterns beside a program
// path of its own.
std::string ProgramWithPatterns(const std::string& dir, int count) {
    std::string f(32, '\0');
    f.replace(0, 5, "BFNT\x1A");
    f[5] = 0x03;
    // Stores a 16-bit value with its low byte first: 511 becomes 0xFF, 0x01.
    auto le16 = [&](int at, int v) { f[at] = char(v & 0xFF); f[at + 1] = char(v >> 8); };
    le16(8, 16);
    le16(10, 16);
    // The header holds the number of the last pattern, not the count: 62 patterns store 61.
    le16(14, count - 1);
    f += std::string(size_t(count) * 128, '\0');
    scratch::WriteFile(dir + "/jube.BFT", f);
    return dir + "/jube";
}

// One way to make start-up fail. The program function is called afresh for each run, after the
// machine and the default pool are reset, so it may replace that pool with a smaller one.
struct StartFailure {
    const char* name;
    std::function<std::string()> program;  // sets the case up; the program path
    std::string told;                      // on standard output before the wait
    std::string toldInEnglish;             // the same with -e; PATTERNS: the pattern file's path
    // Called at the third poll, while the program waits for its key, for checks of the screen.
    // Cases without such checks keep this empty default.
    std::function<void(bool english)> whileWaiting = [](bool) {};
};

// PATTERNS stands for a path that is known only once the case has been set up, and the loop below
// puts it in.
const char kBadPatterns[] = "Cannot use the pattern file PATTERNS (BFNT+ file error)\r\n";

// Every way start-up fails, with -e and without: the failure is told, the
// program waits for a key (or the quit request), and the shut-down gives
// back all that was taken.
TEST_F(StartUpTest, AFailedStartUpWaitsForAKeyThenShutsDown) {
    scratch::Dir dir("jube-startup");
    ASSERT_TRUE(dir.ok());
    // The pool sizes below are set relative to this measured use, so they follow when start-up's
    // other allocations grow or shrink.
    const uint32_t used = PoolUseOfAWholeStartUp();
    // Keeps the unsigned subtractions below from wrapping round to a huge pool. It also catches a
    // measuring run that never reached its second poll and returned 0.
    ASSERT_GT(used, 15000u + 11264u);
    const StartFailure cases[] = {
        {"no pattern file", [] { return std::string("/nonexistent/dir/jube"); }, "BFNT+ file error !!\r\n", kBadPatterns},
        {"a pattern file of 512 patterns", [&] { return ProgramWithPatterns(dir.path(), 512); },
         "BFNT+ file error !!\r\n", kBadPatterns},
        // Pattern 61, the effect box's highlight, is not there.
        {"a pattern file of 61 patterns", [&] { return ProgramWithPatterns(dir.path(), 61); },
         "BFNT+ file error !!\r\n", kBadPatterns},
        {"no room for the player's buffers",
         [&] {
             // Leaves the pool 20264 bytes short of a whole start-up, so the player's buffers,
             // which are taken before the comment store, no longer fit.
             StartAgainWithPool(used - 15000 - 11264 + 6000);
             return ProgramInBuild();
         },
         "bgm_init error !!\r\n", "Cannot start the sound player (bgm_init error)\r\n"},
        {"no room for the comment store",
         [&] {
             // Just 11000 bytes short: the player still starts, and the comment store taken after
             // it is what fails.
             StartAgainWithPool(used - 15000 + 4000);
             return ProgramInBuild();
         },
         // メモリが取得出来ません, in the host's UTF-8 on standard output
         "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE5\x8F\x96\xE5\xBE\x97\xE5\x87\xBA"
         "\xE6\x9D\xA5\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\r\n",
         "Cannot get memory\r\n",
         [](bool english) {
             // and at column 1 of row 24, attribute 1, black on the empty screen
             EXPECT_EQ(gMachine.tvram.code[24][0], 0x20);
             if (english) {
                 // The 17 letters take one cell each, columns 1 to 17.
                 for (int i = 0; i < 17; ++i) EXPECT_EQ(gMachine.tvram.code[24][1 + i], uint8_t("Cannot get memory"[i])) << i;
                 return;
             }
             // Eleven characters of two bytes and two cells each: for i = 1, bytes 2 and 3 give
             // the code in columns 3 and 4. The right-hand cell carries the same code with bit
             // 0x8000 set.
             for (int i = 0; i < 11; ++i) {
                 uint16_t jis = SjisToJis(uint8_t(kNoMemory[2 * i]), uint8_t(kNoMemory[2 * i + 1]));
                 EXPECT_EQ(gMachine.tvram.code[24][1 + 2 * i], jis) << i;
                 EXPECT_EQ(gMachine.tvram.code[24][2 + 2 * i], jis | 0x8000) << i;
                 EXPECT_EQ(gMachine.tvram.attr[24][1 + 2 * i], 1) << i;
             }
         }},
    };
    for (const StartFailure& c : cases)
        for (int run = 0; run < 4; ++run) {
            // Runs 0 and 1 are left by a key, 2 and 3 by the quit request; the odd ones use -e.
            const bool byKey = run < 2, english = run % 2 == 1;
            SCOPED_TRACE(std::string(c.name) + (byKey ? ", left by a key" : ", left by the quit request") +
                         (english ? ", -e" : ""));
            StartAgainWithPool(kDefaultPoolBytes);
            std::string program = c.program();
            // Measured after the case is set up, because two of the cases replace the pool with a
            // smaller one.
            uint32_t freeBefore = MemLargestFree();
            std::vector<InterruptHandler> vectorsBefore;
            for (auto& v : gMachine.vectors) vectorsBefore.push_back(v.load());
            bool waited = false;
            host.onIdle = [&](int n) {
                // Input comes at the third poll, not at once, so the program must be seen to wait
                // on its own first.
                if (n != 3) return;
                // Still waiting, with everything taken over.
                waited = gMachine.vectors[0x0A].load() != nullptr && (gMachine.lowMem[0x0500] & 0x20);
                c.whileWaiting(english);
                if (byKey) gMachine.keyboard.push({Scan::Char, 'a'});
                else QuitRequest = 1;
            };
            testing::internal::CaptureStdout();
            // A failed start-up returns 0 as well, so the exit code cannot tell it from a good
            // run; the printed text does.
            EXPECT_EQ(english ? RunProgram({program, "-e"}) : RunProgram({program}), 0);
            std::string out = testing::internal::GetCapturedStdout();
            std::string told = english ? c.toldInEnglish : c.told;
            // The 8 is the length of PATTERNS. For a program path dir/jube the message must name
            // dir/jube.BFT. Texts without the word are left as they are.
            if (size_t at = told.find("PATTERNS"); at != std::string::npos) told.replace(at, 8, program + ".BFT");
            EXPECT_NE(out.find(told + "\r\n<hit any key>\r\n"), std::string::npos) << out;
            EXPECT_EQ(out.find(english ? c.told : c.toldInEnglish), std::string::npos) << out;
            EXPECT_TRUE(waited);
            // The key or request comes at poll 3, which leaves two more polls at most for the
            // program to notice it.
            EXPECT_LE(host.idles, 5) << "the wait went on";
            EXPECT_EQ(gMachine.keyboard.count, 0) << "the key was left for a later reader";
            for (int i = 0; i < 256; ++i) EXPECT_EQ(gMachine.vectors[i].load(), vectorsBefore[size_t(i)]) << "vector " << i;
            EXPECT_EQ(gMachine.pic.mask, 0xFF);
            EXPECT_EQ(gMachine.lowMem[0x0500] & 0x20, 0);
            EXPECT_TRUE(gMachine.tvram.cursorShown);
            EXPECT_EQ(Bank.CommentBuffer, nullptr);
            ResetPatterns();  // the kit keeps its patterns; everything else is free again
            EXPECT_EQ(MemLargestFree(), freeBefore);
            // The next run and TearDown both need the request down again.
            QuitRequest = 0;
        }
}

// 62 patterns are numbered 0 to 61, so the highlight's pattern 61 is just there; this is the other
// side of the 61-pattern case above.
TEST_F(StartUpTest, APatternFileOf62PatternsIsEnough) {
    scratch::Dir dir("jube-startup");
    ASSERT_TRUE(dir.ok());
    PressEscAt(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram({ProgramWithPatterns(dir.path(), 62)}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    // Exit code 0 alone proves little, as a failed start gives it too. More than two polls show
    // that the program was still running when ESC came.
    EXPECT_GT(host.idles, 2);
}

// The quit question of the running editor ends on the quit request, and the
// program leaves through its shut-down.
TEST_F(StartUpTest, TheQuitRequestAnswersTheQuitQuestion) {
    // With no 'y' typed by the host, the quit request is the one thing that can end the question.
    host.answerQuestion = false;
    bool asked = false;
    host.onIdle = [&](int n) {
        if (n == 2) gMachine.keyboard.push({Scan::Esc, 0x1B});
        // Raised on the first poll that finds the question open, so the request reaches the
        // question's own wait and not the editor's main loop.
        if (QuitQuestionUp() && !asked) {
            asked = true;
            QuitRequest = 1;
        }
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram({ProgramInBuild()}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QuitQuestionUp());
    EXPECT_EQ(gMachine.vectors[0x0A].load(), nullptr);
    EXPECT_EQ(gMachine.vectors[0x08].load(), nullptr);
    EXPECT_EQ(gMachine.lowMem[0x0500] & 0x20, 0);
    EXPECT_EQ(Bank.CommentBuffer, nullptr);
    // TearDown takes a request still standing as a stuck run, so the one raised above is taken
    // back.
    QuitRequest = 0;
}

TEST_F(StartUpTest, TheRandomSeedIsTheLowWordOfTheCalendarTime) {
    // A fixed time wider than 32 bits: of 0x123456789ABC, the low 16 bits are 0x9ABC.
    SetCalendarClock([] { return int64_t(0x123456789ABCLL); });
    uint32_t seed = 0;
    host.onIdle = [&](int n) {
        if (n == 2) {
            seed = RandomSeed;
            gMachine.keyboard.push({Scan::Esc, 0x1B});
        }
    };
    // A start value with a filled high word: the seed must be replaced as a whole, and keeping the
    // upper half would give 0xDEAD9ABC.
    RandomSeed = 0xDEADBEEF;
    testing::internal::CaptureStdout();
    RunProgram({ProgramInBuild()});
    testing::internal::GetCapturedStdout();
    // Takes the fixed clock away again, as it would otherwise stay set for later tests.
    SetCalendarClock(nullptr);
    EXPECT_EQ(seed, 0x9ABCu);
}

}  // namespace
