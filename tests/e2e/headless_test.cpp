// The headless host run as a program: command line, script, exit status and
// the screenshots it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit_host.h"
#include "kit.h"
#include "machine.h"
#include "screen.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/sounds.h"

namespace fs = std::filesystem;

namespace {

// Every test here starts the built host through a shell, inside a scratch directory of its own,
// and judges it from outside: exit status, the two output streams and the files left behind. Tests
// that depend on what is drawn first build a pattern file with a known palette, give it to
// HostWithPatterns and pass the path they get back to Run. Expected pictures are then drawn in the
// test process from that same pattern file. Two statuses recur: 124 means the frame limit ended
// the run, 0 that the editor left by itself, so a test of quitting needs a limit its script cannot
// reach.
const std::string kHostBinary = JUBE_BUILD_DIR "/jube-headless";

// "メモリが取得出来ません"
const char kNoMemory[] = "\x83\x81\x83\x82\x83\x8a\x82\xaa\x8e\xe6\x93\xbe\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1";

using scratch::ReadFile;
using scratch::WriteFile;

using pictures::CountDifferences;
using pictures::Drawn;
using pictures::Image;
using pictures::ReadPng;

// A BFNT+ file of 16 x 16 patterns with a palette (red, green, blue levels).
// Pattern 63, the pointer, is wholly opaque: pixel (x, y) has colour
// 1 + (x + y) % 15; every other pattern is wholly transparent.
std::string PatternFile(const uint8_t (&palette)[16][3], int count = 64) {
    // The header has its full 32 bytes from the start, because the fields below are written by
    // offset while palette and pixels are appended after it. With 64 patterns the file is 32 + 48
    // + 64 * 128 = 8272 bytes.
    std::string f(32, '\0');
    f.replace(0, 5, "BFNT\x1A");
    f[5] = char(0x83);  // 16 colours, a palette follows
    // Stores a 16-bit field low byte first. The field at 14 takes the last pattern's index, not
    // the count: for 512 patterns it is 511, stored as FF 01.
    auto le16 = [&](int at, int v) { f[at] = char(v & 0xFF); f[at + 1] = char(v >> 8); };
    le16(8, 16);
    le16(10, 16);
    le16(12, 0);
    le16(14, count - 1);
    // The order differs from the table's red, green, blue: the entry {4, 9, 14} becomes the bytes
    // E0 40 90.
    for (const auto& e : palette) {  // stored blue, red, green in the upper nibbles
        f += char(e[2] << 4);
        f += char(e[0] << 4);
        f += char(e[1] << 4);
    }
    // Two pixels share a byte, the left one in the upper nibble, so x moves by two. The first row
    // of pattern 63 starts with 0x12 and ends with 0xF1.
    for (int n = 0; n < count; ++n)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; x += 2) {
                // The remainder keeps the pointer's colours within 1 to 15. Colour 0 is the
                // transparent one, so it must never come out for pattern 63.
                auto colour = [&](int px) { return n == 63 ? 1 + (px + y) % 15 : 0; };
                f += char(colour(x) << 4 | colour(x + 1));
            }
    return f;
}

// Colour 0, the background, is green here, so the text screen's black shows.
constexpr uint8_t kTestPalette[16][3] = {
    {0, 15, 0}, {1, 2, 3},  {15, 0, 0},  {0, 0, 15},  {4, 9, 14}, {9, 4, 1},  {12, 12, 3},  {3, 12, 12},
    {7, 1, 11}, {11, 7, 1}, {2, 14, 8},  {14, 2, 8},  {8, 8, 8},  {5, 0, 10}, {10, 5, 0},   {13, 6, 9},
};

using headless_run::Quoted;
using headless_run::Result;

// Each test runs the host in its own directory, with a copy of the binary
// there when it needs its own pattern file beside it.
class HeadlessHost : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test's body from running, so no test works with an empty dir_
    // or without the host.
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
        ASSERT_TRUE(fs::exists(kHostBinary)) << kHostBinary;
    }

    // A copy of the host with `patterns` as its jube.BFT (none when empty).
    std::string HostWithPatterns(const std::string& patterns) {
        fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        // Overwriting lets one test call this several times, as the loop over bad pattern files
        // does.
        fs::copy_file(kHostBinary, bin / "jube-headless", fs::copy_options::overwrite_existing);
        // Empty patterns write nothing, but they do not delete a jube.BFT left by an earlier call;
        // a caller that reuses the directory removes it itself.
        if (!patterns.empty()) WriteFile(bin / "jube.BFT", patterns);
        return (bin / "jube-headless").string();
    }

    // An empty script means no --script option at all, not an empty script file. The option goes
    // before the caller's words, so that a "--" among them cannot come ahead of it. Each word is
    // quoted because the command passes through a shell.
    Result Run(const std::string& exe, const std::vector<std::string>& args, const std::string& script = "") {
        std::string cmd = Quoted(exe);
        if (!script.empty()) {
            WriteFile(dir_ / "script.txt", script);
            cmd += " --script script.txt";
        }
        for (const std::string& a : args) cmd += " " + Quoted(a);
        return headless_run::RunIn(dir_, cmd);
    }
    Result Run(const std::vector<std::string>& args, const std::string& script = "") {
        return Run(kHostBinary, args, script);
    }

    scratch::Dir scratch_{"jube-e2e"};
    fs::path dir_;
};

TEST_F(HeadlessHost, MalformedScriptStopsBeforeTheEditorWithItsLineNumber) {
    struct Case { const char* script; const char* says; };
    const Case cases[] = {
        {"# start\nmove 10 10\nmove 10\n", "script.txt:3: move needs X and Y"},
        {"wait 1\n\nkey NOPE\n", "script.txt:3: unknown key 'NOPE'"},
        {"click 1 2 middle\n", "script.txt:1: unknown button 'middle'"},
        {"wait 1\r\r\nshot\r\r\n", "script.txt:2: shot needs a file name"},
        {"shot a.png\rwait 1\r", "script.txt:1: shot: the file name holds the control character 0x0D"},
    };
    for (const Case& c : cases) {
        Result r = Run({"--shot", "never.png"}, c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The editor's banner goes to standard output, so an empty stream shows that the whole
        // script was checked before anything ran.
        EXPECT_EQ(r.out, "") << "the editor started";
        EXPECT_FALSE(fs::exists(dir_ / "never.png"));
    }
}

TEST_F(HeadlessHost, AScriptThatCannotBeReadStopsBeforeTheEditor) {
    fs::create_directory(dir_ / "scripts");
    struct Case { const char* path; const char* says; };
    // Three different ways to fail: a directory can be opened but not read, the process's own
    // memory opens but reading at address 0 gives an input/output error, and the last path cannot
    // be opened at all.
    const Case cases[] = {
        {"scripts", "jube-headless: scripts: cannot read the script (Is a directory)\n"},
        {"/proc/self/mem", "jube-headless: /proc/self/mem: cannot read the script (Input/output error)\n"},
        {"missing.txt", "jube-headless: missing.txt: cannot read the script (No such file or directory)\n"},
    };
    for (const Case& c : cases) {
        Result r = Run({"--script", c.path, "--shot", "never.png"});
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_EQ(r.err, c.says);
        EXPECT_EQ(r.out, "") << "the editor started";
        EXPECT_FALSE(fs::exists(dir_ / "never.png"));
    }
}

// A script may come from a pipe; lines of white space in it are blank.
TEST_F(HeadlessHost, AScriptFromAPipeRuns) {
    std::string fifo = (dir_ / "script.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own, started before the host.
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        const char text[] = "wait 1\r\r\n\r\r\n\v\f\nshot pipe.png\r\r\n";
        EXPECT_EQ(write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
        close(fd);
    });
    Result r = Run({"--script", "script.fifo", "--limit", "20"});
    // If the host stopped before opening the pipe, the writer would still be blocked in its open
    // and the join would never return. This reader releases it, and O_NONBLOCK keeps this open
    // from waiting in turn. It is closed only after the join, so the late write still has a
    // reader.
    int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // a writer the host never met
    writer.join();
    close(unblock);
    EXPECT_EQ(r.status, 124) << r.err;
    EXPECT_EQ(ReadPng(dir_ / "pipe.png").w, kScreenW);
}

// The window's close button: the first close asks to close (where the
// editor asks whether to quit, the second answers yes); the editor leaves
// through its shut-down, which takes the graphics away.
TEST_F(HeadlessHost, CloseEndsTheEditorThroughItsShutDown) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    // The script needs only some 35 frames of the 500, so status 0 can come only from the close,
    // not from the limit.
    Result r = Run(host, {"--limit", "500", "--shot", "end.png"}, "wait 5\nshot before.png\nclose\nwait 30\nclose\n");
    EXPECT_EQ(r.status, 0) << r.err;
    auto green = [](const Image& img) {  // colour 0 of the test palette
        int n = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) n += img.at(x, y)[0] == 0 && img.at(x, y)[1] == 255 && img.at(x, y)[2] == 0;
        return n;
    };
    Image before = ReadPng(dir_ / "before.png"), end = ReadPng(dir_ / "end.png");
    ASSERT_EQ(before.w, kScreenW);
    ASSERT_EQ(end.w, kScreenW);
    // Green must show before the close, otherwise its absence from the last picture would prove
    // nothing.
    EXPECT_GT(green(before), 0);
    EXPECT_EQ(green(end), 0);
}

TEST_F(HeadlessHost, WrongOptionsGiveStatus2) {
    // Besides unknown names and words that are no numbers, these cover the edges: a limit must be
    // at least 1, a volume lies within 0 to 100, and an option at the end of the line lacks its
    // value.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"}, {"--machine", "vax"}, {"--clock", "12"}, {"--pool", "lots"},
        {"--limit", "0"}, {"--limit", "-3"}, {"--shot"},           {"--script", "missing.txt"},
        {"--volume", "101"}, {"--volume", "-1"}, {"--volume", "half"},
    };
    for (const auto& args : cases) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("jube-headless: "), std::string::npos) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
    }
}

TEST_F(HeadlessHost, AWordWithNoShiftJisFormGivesStatus1) {
    Result r = Run({"--limit", "5", "\xE2\x98\x83.JUB"});  // a snowman
    // The word is no wrong option, so the status is 1 and not the 2 of the test above. The empty
    // output shows that the name is converted before the editor starts.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Shift-JIS"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(HeadlessHost, TheStateNamesTheBankGivenInUtf8WhicheverWayTheRunEnds) {
    struct Case { const char* how; const char* script; int status; };
    const Case cases[] = {
        {"limit", "wait 2\n", 124},
        {"quit", "wait 2\nkey ESC\nwait 5\nkey y\n", 0},
    };
    for (const Case& c : cases) {
        // Without this the second case could pass on the file the first one wrote.
        fs::remove(dir_ / "state.json");
        Result r = Run({"--limit", "300", "--state", "state.json", "--", "\xE5\x8A\xB9\xE6\x9E\x9C\xE9\x9F\xB3.JUB"},
                       c.script);  // 効果音.JUB
        EXPECT_EQ(r.status, c.status) << c.how << r.err;
        std::string state = ReadFile(dir_ / "state.json");
        EXPECT_EQ(state.rfind("{\"effectCount\": ", 0), 0u) << c.how << state;
        EXPECT_NE(state.find("\"bankFileName\": \"\xE5\x8A\xB9\xE6\x9E\x9C\xE9\x9F\xB3.JUB\""), std::string::npos)
            << c.how << state;
    }
}

TEST_F(HeadlessHost, OtherMachinesAreRefusedAfterTheBanner) {
    struct Case { const char* machine; int status; const char* message; };
    const Case cases[] = {
        {"at", 10, "\r\nInvalid machine. This program for PC9801.\r\n"},
        {"unknown", 11, "\r\nUnknown machine. This program for PC9801.\r\n"},
    };
    for (const Case& c : cases) {
        Result r = Run({"--machine", c.machine});
        EXPECT_EQ(r.status, c.status) << c.machine;
        EXPECT_EQ(r.out.rfind("\r\njube95 (Ver 0.16)", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // The refusal itself ends in "for PC9801.", so only the last word of this longer phrase
        // tells the two apart.
        EXPECT_EQ(r.out.find("for PC9801 seriese."), std::string::npos);
    }
}

TEST_F(HeadlessHost, TheLimitEndsARunningEditorWith124AndStillWritesTheShot) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    Result r = Run(host, {"--limit", "20", "--shot", "end.png"}, "wait 2\nmove 100 100\n");
    EXPECT_EQ(r.status, 124);
    Image img = ReadPng(dir_ / "end.png");
    EXPECT_EQ(img.w, kScreenW);
    EXPECT_EQ(img.h, kScreenH);
}

TEST_F(HeadlessHost, WithoutALimitTheRunEnds1000FramesAfterTheScript) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    // Only the limit can end these runs: nothing in the script stops the
    // editor. The WAV's length tells how much virtual time passed.
    auto framesRun = [&](int wait) {
        // Neither the script nor the arguments give a limit, so the host's own one applies.
        Result r = Run(host, {"--wav", "w.wav"}, "wait " + std::to_string(wait) + "\n");
        EXPECT_EQ(r.status, 124);
        // A WAV header takes 44 bytes and each sample two. Dividing by the samples in one frame
        // gives frames: if a retrace took 40,960 ticks, 1/60 second, a frame would hold 800
        // samples and 1030 frames 824,000.
        double samples = double(ReadFile(dir_ / "w.wav").size() - 44) / 2;
        return samples / (48000.0 * RetracePeriodTicks() / 2457600.0);
    };
    gMachine.reset();  // the default clock, for RetracePeriodTicks
    double after30 = framesRun(30), after60 = framesRun(60);
    // The total may be off by a part of a frame at the start and the end. That offset is the same
    // in both runs and cancels in the difference, which therefore gets a far tighter bound.
    EXPECT_NEAR(after30, 30 + 1000, 1.5);
    EXPECT_NEAR(after60 - after30, 30, 0.01);
}

TEST_F(HeadlessHost, TermAndHangUpEndTheEditorThroughItsShutDown) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    for (const char* signal : {"TERM", "HUP"}) {
        fs::remove(dir_ / "end.png");
        // A banner left from the TERM run would satisfy grep at once, and HUP could then arrive
        // before the new host catches it.
        fs::remove(dir_ / "out.txt");
        // Without the signal this run would go on for many minutes. It is
        // sent once the editor's banner shows: the host catches it by then.
        std::string cmd = "cd " + Quoted(dir_.string()) + " && { " + Quoted(host) +
                          " --limit 1000000000 --shot end.png >out.txt 2>&1 & p=$!; i=0; "
                          "until grep -qs jube95 out.txt || [ $i -ge 1200 ]; do sleep 0.05; i=$((i+1)); done; kill -" +
                          signal + " $p; wait $p; }";
        // The loop gives up after 1200 * 0.05 = 60 seconds. The shell's status is that of "wait",
        // the host's own: a host killed by the signal would give 128 plus its number, 143 for
        // TERM, instead of 0.
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw)) << signal;
        EXPECT_EQ(WEXITSTATUS(raw), 0) << signal << ": " << ReadFile(dir_ / "out.txt");
        EXPECT_TRUE(fs::exists(dir_ / "end.png")) << signal;
    }
}

TEST_F(HeadlessHost, SameScriptGivesByteIdenticalOutputs) {
    fs::path shipped = fs::path(JUBE_BUILD_DIR) / "jube.BFT";
    // Uses the built pattern file where there is one; the comparison needs only that both runs use
    // the same.
    std::string host = fs::exists(shipped) ? kHostBinary : HostWithPatterns(PatternFile(kTestPalette));
    const std::string script =
        "wait 3\nmove 100 120\nwait 2\nclick 320 240\nhold shift\nmove 400 300\nrelease shift\n"
        "key 3\nwait 5\nkey RIGHT\nclick 50 60 right\nwait 10\nshot mid.png\nkey a ctrl\nwait 20\n";
    std::string outputs[2][3];
    for (auto& run : outputs) {
        Result r = Run(host, {"--limit", "200", "--shot", "end.png", "--beeper-log", "beeper.log", "--wav", "s.wav"},
                       script);
        EXPECT_EQ(r.status, 124) << r.err;
        // The second run writes the same file names, so the contents are taken into memory before
        // it starts.
        run[0] = ReadFile(dir_ / "end.png");
        run[1] = ReadFile(dir_ / "mid.png");
        run[2] = ReadFile(dir_ / "s.wav");
        EXPECT_FALSE(run[0].empty());
        EXPECT_FALSE(run[1].empty());
    }
    // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure's message.
    EXPECT_TRUE(outputs[0][0] == outputs[1][0]) << "end.png differs";
    EXPECT_TRUE(outputs[0][1] == outputs[1][1]) << "mid.png differs";
    EXPECT_TRUE(outputs[0][2] == outputs[1][2]) << "s.wav differs";
}

// --volume scales each sample of the WAV file before it is rounded: at 50
// each lies within one of half the sample at full level, at 0 every sample
// is silent. The beeper log, the player's timing, stays as it is.
TEST_F(HeadlessHost, VolumeScalesTheWavFileAndNothingElse) {
    fs::copy_file(fs::path(JUBE_SOURCE_DIR) / "examples" / "demo.JUB", dir_ / "demo.JUB");
    const std::string script = "key 1\nwait 40\nkey 4\nwait 90\nkey ESC\nwait 5\nkey y\n";
    // A null volume leaves the option out, which gives the full level the other runs are measured
    // against. The bank's name comes last, after the options.
    auto play = [&](const char* volume, std::vector<int16_t>& samples, std::string& log) {
        std::vector<std::string> args{"--wav", "s.wav", "--beeper-log", "beeper.log"};
        if (volume) args.insert(args.end(), {"--volume", volume});
        args.push_back("demo.JUB");
        Result r = Run(args, script);
        EXPECT_EQ(r.status, 0) << r.err;
        samples = sounds::WavSamples(ReadFile(dir_ / "s.wav"));
        log = ReadFile(dir_ / "beeper.log");
    };
    std::vector<int16_t> full;
    std::string fullLog;
    play(nullptr, full, fullLog);
    int loudest = 0;
    for (int16_t v : full) loudest = std::max(loudest, std::abs(int(v)));
    // A nearly silent recording would pass the scaling checks whatever the host did, so the
    // reference must be loud.
    ASSERT_GE(loudest, 8000);
    for (const auto& [volume, part] : {std::pair{"50", 0.5}, std::pair{"0", 0.0}}) {
        SCOPED_TRACE(volume);
        std::vector<int16_t> s;
        std::string log;
        play(volume, s, log);
        // This must stop the test on a mismatch, as the loop below indexes both recordings with
        // one counter.
        ASSERT_EQ(s.size(), full.size());
        EXPECT_EQ(log, fullLog);
        size_t off = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::abs(double(s[i]) - part * full[i]) > 1.0 + 1e-9) ++off;
        EXPECT_EQ(off, 0u) << "samples not within one of the full level's times " << part;
    }
}

TEST_F(HeadlessHost, ABadPatternFileStopsStartUpUntilAKey) {
    std::string good = PatternFile(kTestPalette);
    struct Case { const char* what; std::string patterns; };
    // Half of the good file is 4136 bytes: header and palette are whole, and the data breaks off
    // within the 32nd pattern. The last file is complete and differs only in holding too many
    // patterns.
    const Case cases[] = {
        {"missing", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"512 patterns", PatternFile(kTestPalette, 512)},
    };
    for (const Case& c : cases) {
        std::string host = HostWithPatterns(c.patterns);
        if (c.patterns.empty()) fs::remove(dir_ / "bin" / "jube.BFT");

        // The same start is run twice, without and with a key. Status 124 shows that the prompt
        // really waits, status 0 that a key ends the program.
        Result waiting = Run(host, {"--limit", "50"}, "wait 5\n");
        EXPECT_EQ(waiting.status, 124) << c.what << ": it did not wait for a key";
        EXPECT_NE(waiting.out.find("BFNT+ file error !!\r\n"), std::string::npos) << c.what << waiting.out;
        EXPECT_NE(waiting.out.find("\r\n<hit any key>\r\n"), std::string::npos) << c.what;

        Result keyed = Run(host, {"--limit", "50"}, "wait 5\nkey a\n");
        EXPECT_EQ(keyed.status, 0) << c.what;
        EXPECT_NE(keyed.out.find("BFNT+ file error !!\r\n\r\n<hit any key>\r\n"), std::string::npos) << c.what;
    }
}

TEST_F(HeadlessHost, APoolTooSmallForTheCommentStoreSaysSoOnRow24) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    // Room for the saved text screen, the 64 patterns and the player, not for
    // the 15,000 bytes of the comment store.
    Result r = Run(host, {"--pool", "32768", "--limit", "30", "--shot", "mem.png"});
    // Rules out the pattern file as the cause, since its error leads to the same prompt.
    ASSERT_EQ(r.out.find("error !!"), std::string::npos) << r.out;
    // Start-up stops there and waits for a key; standard output says why.
    EXPECT_EQ(r.status, 124);
    // Standard output carries the message in UTF-8, while kNoMemory, drawn on the text screen
    // below, holds the same words in Shift-JIS.
    EXPECT_NE(r.out.find("\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE5\x8F\x96\xE5\xBE\x97\xE5\x87\xBA"
                         "\xE6\x9D\xA5\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\r\n\r\n<hit any key>\r\n"),
              std::string::npos)
        << r.out;  // メモリが取得出来ません
    Image shot = ReadPng(dir_ / "mem.png");
    ASSERT_EQ(shot.w, kScreenW);

    // Drawn with the host's own pattern file, so palette and background agree. Text rows are 16
    // pixels high: row 24 starts at y = 384, and only the band from there down is compared.
    Image expected = Drawn([] { PutText(1, 24, kNoMemory, 1); }, (dir_ / "bin" / "jube.BFT").string());
    EXPECT_EQ(CountDifferences(shot, expected, {0, 24 * 16, kScreenW - 1, kScreenH - 1}), 0);
    // The text is black on the green background, so the band is not empty.
    int black = 0;
    for (int y = 24 * 16; y < kScreenH; ++y)
        for (int x = 8; x < 8 + 22 * 8; ++x)
            if (shot.at(x, y)[0] == 0 && shot.at(x, y)[1] == 0 && shot.at(x, y)[2] == 0) ++black;
    EXPECT_GT(black, 50);
}

TEST_F(HeadlessHost, AfterStartUpThePatternFilesPaletteAndThePointerShow) {
    std::string host = HostWithPatterns(PatternFile(kTestPalette));
    for (bool lcd : {false, true}) {
        std::vector<std::string> args = {"--limit", "30"};
        if (lcd) args.push_back("-n");
        Result r = Run(host, args, "shot start.png\n");
        EXPECT_EQ(r.status, 124) << r.err;
        Image shot = ReadPng(dir_ / "start.png");
        ASSERT_EQ(shot.w, kScreenW);

        // The flag passes the grey mode to the expected picture too, so both runs can use the same
        // comparison.
        Image expected = Drawn([] { PutPattern(320, 200, 63); }, (dir_ / "bin" / "jube.BFT").string(), lcd);
        EXPECT_EQ(CountDifferences(shot, expected, {320, 200, 335, 215}), 0) << (lcd ? "grey" : "colour");
        // Fifteen pixels are enough: the sixteenth has colour 1 + 15 % 15 = 1 again.
        for (int x = 0; x < 15; ++x) {  // the top row holds colours 1-15
            const uint8_t* px = shot.at(320 + x, 200);
            const uint8_t* level = kTestPalette[1 + x];
            if (lcd) {
                EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << "colour " << 1 + x << " is not grey";
            } else {
                // A factor of 17 spreads the levels 0 to 15 over 0 to 255: level 9 becomes 153 and
                // level 15 becomes 255.
                EXPECT_EQ(px[0], 17 * level[0]) << "colour " << 1 + x;
                EXPECT_EQ(px[1], 17 * level[1]) << "colour " << 1 + x;
                EXPECT_EQ(px[2], 17 * level[2]) << "colour " << 1 + x;
            }
        }
    }
}

}  // namespace
