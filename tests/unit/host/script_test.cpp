/*
 * Checks the script language from text to commands and back. Most tests feed text to ParseScript
 * and look at the commands, or at the line number and message of the error. The loader tests go
 * through LoadScript instead, which takes a path and so adds the ways that reading can fail.
 * FormatCommand closes the circle: it turns parsed commands back into lines, which the tests
 * compare as text. The writer test uses the whole chain, recording commands to disk, loading them
 * and formatting the result.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "keyboard.h"

namespace {

// For text that must parse. EXPECT_TRUE doesn't end the test, so after a failure the caller still
// gets whatever is in `out`; callers that index the result check its size with ASSERT_EQ first or
// compare it whole.
std::vector<ScriptCommand> Parse(const std::string& text) {
    std::vector<ScriptCommand> out;
    ScriptError err;
    EXPECT_TRUE(ParseScript(text, out, err)) << "line " << err.line << ": " << err.message;
    return out;
}

// Comparing lines of text makes a mismatch readable in the test's output. A command's source line
// number is not part of that text, so tests that care about it check `line` on its own.
std::vector<std::string> Formatted(const std::vector<ScriptCommand>& cmds) {
    std::vector<std::string> lines;
    for (const ScriptCommand& c : cmds) lines.push_back(FormatCommand(c));
    return lines;
}

TEST(ScriptParser, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    auto cmds = Parse("# a comment\n\n   \n  # indented comment\nmove 10 20\r\n\nwait 3\n");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].op, ScriptOp::Move);
    EXPECT_EQ(cmds[0].x, 10);
    EXPECT_EQ(cmds[0].y, 20);
    EXPECT_EQ(cmds[0].line, 5);
    EXPECT_EQ(cmds[1].op, ScriptOp::Wait);
    EXPECT_EQ(cmds[1].frames, 3);
    EXPECT_EQ(cmds[1].line, 7);
}

TEST(ScriptParser, ReadsEveryCommand) {
    auto cmds = Parse(
        "move 639 399\n"
        "down left\n"
        "up right\n"
        "hold shift\n"
        "release grph\n"
        "hold ctrl\n"
        "wait 0\n"
        "shot out dir/screen one.png  \n"
        "close\n");
    ASSERT_EQ(cmds.size(), 9u);
    EXPECT_EQ(cmds[0].x, 639);
    EXPECT_EQ(cmds[0].y, 399);
    EXPECT_EQ(cmds[1].op, ScriptOp::Down);
    EXPECT_EQ(cmds[1].button, 0);
    EXPECT_EQ(cmds[2].op, ScriptOp::Up);
    EXPECT_EQ(cmds[2].button, 1);
    EXPECT_EQ(cmds[3].op, ScriptOp::Hold);
    EXPECT_EQ(cmds[3].mods, Mod::Shift);
    EXPECT_EQ(cmds[4].op, ScriptOp::Release);
    EXPECT_EQ(cmds[4].mods, Mod::Grph);
    EXPECT_EQ(cmds[5].mods, Mod::Ctrl);
    EXPECT_EQ(cmds[6].frames, 0);
    EXPECT_EQ(cmds[7].op, ScriptOp::Shot);
    // A file name runs to the end of the line: the blanks inside it belong to it, the two after it
    // do not.
    EXPECT_EQ(cmds[7].file, "out dir/screen one.png");
    EXPECT_EQ(cmds[8].op, ScriptOp::Close);
}

// White space other than blanks and TABs: VT, FF, and CRs left over from a
// file whose CR LF line ends were converted once more.
TEST(ScriptParser, LinesOfWhiteSpaceAreBlank) {
    struct Case { const char* name; std::string text; std::vector<std::string> commands; int lastLine; };
    const Case cases[] = {
        {"doubled CR LF", "wait 1\r\r\n\r\r\n", {"wait 1"}, 1},
        {"VT", "\v\nkey a\n", {"key a"}, 2},
        {"FF", "\f\nkey a\n", {"key a"}, 2},
        {"every kind", " \t\v\f\r\r\n\r\nmove 1 2\n", {"move 1 2"}, 3},
        {"only white space", "\r\r\n\v\f\n", {}, 0},
        {"words apart by VT and FF", "move\v3\f4\r\r\n", {"move 3 4"}, 1},
        {"a name before doubled CRs", "shot a b.png \v\r\r\n", {"shot a b.png"}, 1},
        {"a comment after VT", "\v# c\nwait 2\n", {"wait 2"}, 2},
    };
    for (const Case& c : cases) {
        auto cmds = Parse(c.text);
        EXPECT_EQ(Formatted(cmds), c.commands) << c.name;
        // back() on an empty vector is undefined, and the case of nothing but white space gives no
        // commands; its `lastLine` of 0 is never compared.
        if (!cmds.empty()) {
            EXPECT_EQ(cmds.back().line, c.lastLine) << c.name;
        }
    }
}

TEST(ScriptParser, ClickIsMoveWaitDownWaitUpWait) {
    auto cmds = Parse("click 5 6\nclick 7 8 right\n");
    std::vector<std::string> expected = {"move 5 6", "wait 1", "down left",  "wait 1", "up left",  "wait 1",
                                         "move 7 8", "wait 1", "down right", "wait 1", "up right", "wait 1"};
    EXPECT_EQ(Formatted(cmds), expected);
    EXPECT_EQ(cmds[0].line, 1);
    EXPECT_EQ(cmds[11].line, 2);
}

TEST(ScriptParser, KeysGiveTheirScanCodeAndCharacter) {
    // `ch` is 0 for keys that type no character. The function keys have consecutive scan codes,
    // which is why F5 is written as F1 + 4.
    struct Case { const char* name; uint8_t scan; uint8_t ch; };
    const Case cases[] = {
        {"a", Scan::Char, 'a'},          {"Z", Scan::Char, 'Z'},        {"#", Scan::Char, '#'},
        {"~", Scan::Char, '~'},          {"ESC", Scan::Esc, 0x1B},      {"RETURN", Scan::Return, 0x0D},
        {"SPACE", Scan::Space, 0x20},    {"BS", Scan::Bs, 0x08},        {"TAB", Scan::Tab, 0x09},
        {"DEL", Scan::Del, 0},           {"INS", Scan::Ins, 0},         {"HOME", Scan::HomeClr, 0},
        {"HELP", Scan::Help, 0},         {"UP", Scan::Up, 0},           {"DOWN", Scan::Down, 0},
        {"LEFT", Scan::Left, 0},         {"RIGHT", Scan::Right, 0},     {"ROLLUP", Scan::RollUp, 0},
        {"ROLLDOWN", Scan::RollDown, 0}, {"STOP", Scan::Stop, 0},       {"F1", Scan::F1, 0},
        {"F5", uint8_t(Scan::F1 + 4), 0}, {"F10", Scan::F10, 0},
    };
    for (const Case& c : cases) {
        auto cmds = Parse(std::string("key ") + c.name + "\n");
        ASSERT_EQ(cmds.size(), 1u) << c.name;
        EXPECT_EQ(cmds[0].op, ScriptOp::Key) << c.name;
        EXPECT_EQ(cmds[0].scan, c.scan) << c.name;
        EXPECT_EQ(cmds[0].ch, c.ch) << c.name;
        EXPECT_EQ(cmds[0].mods, 0) << c.name;
        // The way back: scan code and character together must give the very name that was parsed.
        // The character is needed because all printable keys in the table share Scan::Char.
        EXPECT_EQ(KeyName(c.scan, c.ch), c.name);
    }
}

TEST(ScriptParser, KeyModifiersInAnyOrder) {
    // Modifiers are bits joined by OR, so the order in which they are written leaves no trace in
    // `mods`.
    auto cmds = Parse("key y shift\nkey LEFT grph ctrl\nkey c ctrl shift grph\n");
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].mods, Mod::Shift);
    EXPECT_EQ(cmds[1].mods, Mod::Grph | Mod::Ctrl);
    EXPECT_EQ(cmds[2].mods, Mod::Shift | Mod::Ctrl | Mod::Grph);
}

TEST(ScriptParser, MalformedLinesGiveTheirNumberAndWhatIsWrong) {
    // `says` need only occur somewhere in the message, so a case can quote just the part that
    // matters.
    struct Case { const char* line; const char* says; };
    // One file name below is split into two literals because a hex escape takes in every hex digit
    // after it: without the split, the b of "b.png" would become part of \x01.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"move 1", "move needs X and Y"},
        {"move 640 0", "X must be a whole number 0-639"},
        {"move -1 0", "X must be a whole number 0-639"},
        {"move 1 400", "Y must be a whole number 0-399"},
        {"move 1x 2", "X must be"},
        {"move 1 2 3", "unexpected '3' after move"},
        {"down", "down needs a button"},
        {"down middle", "unknown button 'middle'"},
        {"up left now", "unexpected 'now'"},
        {"click 1 2 middle", "unknown button 'middle'"},
        {"click 1 2 left twice", "unexpected 'twice'"},
        {"key", "key needs"},
        {"key ab", "unknown key 'ab'"},
        {"key esc", "unknown key 'esc'"},
        {"key F11", "unknown key 'F11'"},
        {"key F0", "unknown key 'F0'"},
        {"key F01", "unknown key 'F01'"},
        {"key a alt", "unknown modifier 'alt'"},
        {"key a shift shift", "modifier 'shift' given twice"},
        {"hold", "hold needs a modifier"},
        {"release caps", "unknown modifier 'caps'"},
        {"wait", "wait needs a number of frames"},
        {"wait -1", "wait needs a whole number of frames, not '-1'"},
        {"wait 2.5", "wait needs a whole number"},
        {"wait 1 2", "unexpected '2'"},
        {"shot", "shot needs a file name"},
        {"shot \t ", "shot needs a file name"},
        {"shot\v\f", "shot needs a file name"},
        {"shot\r\r", "shot needs a file name"},
        {"shot a\x01" "b.png", "the file name holds the control character 0x01"},
        {"shot a\tb.png", "the file name holds the control character 0x09"},
        {"shot a\rb.png", "the file name holds the control character 0x0D"},
        {"shot x.png\x1b[2J", "the file name holds the control character 0x1B"},
        {"shot x\x7f.png", "the file name holds the control character 0x7F"},
        {"close now", "unexpected 'now' after close"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError err;
        // Three good lines go in front, one of them empty, so the line under test is the fourth.
        // The good line after it must not hide the error.
        EXPECT_FALSE(ParseScript("# header\nmove 1 1\n\n" + std::string(c.line) + "\nwait 1\n", out, err)) << c.line;
        EXPECT_EQ(err.line, 4) << c.line;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << c.line << " -> " << err.message;
    }
}

// Line ends of a lone CR make the file one line, which never reads as
// commands: it is malformed at line 1 (a file name would swallow the rest).
TEST(ScriptParser, LoneCrLineEndsAreOneMalformedLine) {
    struct Case { const char* text; int line; const char* says; };
    const Case cases[] = {
        {"shot a.png\rwait 1\rkey a\r", 1, "the file name holds the control character 0x0D"},
        {"wait 1\rkey a\r", 1, "unexpected 'key' after wait"},
        {"key a\rkey b\r", 1, "unknown modifier 'key'"},
        {"# made elsewhere\nmove 1 1\rclick 2 2\r", 2, "unexpected 'click' after move"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError err;
        EXPECT_FALSE(ParseScript(c.text, out, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << c.text << " -> " << err.message;
    }
}

// A script that cannot be read whole is no empty script.
TEST(ScriptLoader, AScriptThatCannotBeReadSaysWhy) {
    std::string dir = ::testing::TempDir() + "script_loader_dir";
    std::filesystem::create_directories(dir);
    struct Case { std::string path; const char* says; };
    // On Linux a folder can be opened for reading and fails only at the read, so an error after a
    // successful open must be reported too. The words in parentheses are the system's own for the
    // error.
    const Case cases[] = {
        {"/nonexistent/dir/script.txt", "cannot read the script (No such file or directory)"},
        {dir, "cannot read the script (Is a directory)"},
        {"/proc/self/mem", "cannot read the script (Input/output error)"},  // its first page is no memory
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError err;
        EXPECT_FALSE(LoadScript(c.path, out, err)) << c.path;
        EXPECT_EQ(err.line, 0) << c.path;
        EXPECT_EQ(err.message, c.says) << c.path;
    }
    std::filesystem::remove(dir);
}

TEST(ScriptLoader, AScriptMayComeFromAPipe) {
    std::string fifo = ::testing::TempDir() + "script_loader_fifo";
    // mkfifo fails if the name exists, so one left by an earlier run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading. The writer therefore
    // needs its own thread, while LoadScript reads on this one.
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        const char text[] = "wait 3\nkey a\n";
        // The size less 1 leaves out the literal's closing NUL, which would otherwise become part
        // of the script.
        EXPECT_EQ(write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
        close(fd);
    });
    std::vector<ScriptCommand> cmds;
    ScriptError err;
    // EXPECT, not ASSERT: returning before join() would destroy a running thread, which ends the
    // whole process.
    EXPECT_TRUE(LoadScript(fifo, cmds, err)) << err.message;
    writer.join();
    EXPECT_EQ(Formatted(cmds), (std::vector<std::string>{"wait 3", "key a"}));
    std::remove(fifo.c_str());
}

TEST(ScriptFormat, EveryCommandFormatsBackToItself) {
    // The text must already be in the form FormatCommand writes, with modifiers in the order
    // shift, ctrl, grph. `click` cannot appear, since it would come back as its six parts.
    const std::string text =
        "move 0 399\ndown right\nup left\nkey a\nkey ESC shift ctrl grph\nkey F10 grph\n"
        "hold shift\nrelease ctrl\nwait 17\nshot a b.png\nclose\n";
    auto cmds = Parse(text);
    std::string back;
    for (const std::string& l : Formatted(cmds)) back += l + "\n";
    EXPECT_EQ(back, text);
}

TEST(ScriptWriter, PutsTheFramesBetweenCommandsAsWaits) {
    std::string path = ::testing::TempDir() + "script_writer_test.txt";
    ScriptWriter w;
    ASSERT_TRUE(w.Open(path));
    // The second argument is a running frame count, not a delay. The counts 0, 3, 3, 10 give no
    // wait before the first command, then 3, none for the two on the same frame, and 10 - 3 = 7.
    w.Write(MoveCommand(100, 50), 0);
    w.Write(ButtonCommand(true, 0), 3);
    w.Write(ButtonCommand(false, 0), 3);
    w.Write(KeyCommand(Scan::Char, 'q', Mod::Ctrl), 10);
    // The file is closed before it is loaded, so that everything recorded has reached it.
    ASSERT_TRUE(w.Close());

    std::vector<ScriptCommand> cmds;
    ScriptError err;
    ASSERT_TRUE(LoadScript(path, cmds, err)) << err.message;
    std::vector<std::string> expected = {"move 100 50", "wait 3", "down left", "up left", "wait 7", "key q ctrl"};
    EXPECT_EQ(Formatted(cmds), expected);
    std::remove(path.c_str());
}

}  // namespace
