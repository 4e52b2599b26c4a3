/*
 * Checks the text form of input scripts in both directions: text parsed into commands, commands
 * formatted back to text, and commands recorded with frame numbers into a file that is loaded
 * again. Most parser tests go through Parse, which expects success, and compare either fields or
 * the formatted lines. The tests of bad input call the parser or loader directly and look at the
 * error's line number and message. Apart from one temporary file the tests share no state and can
 * run in any order.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "keyboard.h"

namespace {

// For scripts that must be valid. A value-returning function cannot use ASSERT, so a failed parse
// is reported and the commands are still returned; callers that index the result should assert its
// size first.
std::vector<ScriptCommand> Parse(const std::string& text) {
    std::vector<ScriptCommand> out;
    ScriptError err;
    EXPECT_TRUE(ParseScript(text, out, err)) << "line " << err.line << ": " << err.message;
    return out;
}

// Turns commands into text so that a whole list can be compared at once. Source line numbers are
// not part of the text and need their own checks.
std::vector<std::string> Formatted(const std::vector<ScriptCommand>& cmds) {
    std::vector<std::string> lines;
    for (const ScriptCommand& c : cmds) lines.push_back(FormatCommand(c));
    return lines;
}

// Skipped lines still count: the move is the fifth line of the text and the wait the seventh. The
// move's line ends in "\r\n", and the carriage return must not spoil its Y value.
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

// Uses the limits too: 639 and 399 are the largest coordinates, and a wait of 0 frames is valid. A
// shot's file name is the rest of the line, with inner spaces kept and trailing ones dropped.
TEST(ScriptParser, ReadsEveryCommand) {
    auto cmds = Parse(
        "move 639 399\n"
        "down left\n"
        "up right\n"
        "hold shift\n"
        "release grph\n"
        "hold ctrl\n"
        "wait 0\n"
        "shot out dir/screen one.png  \n");
    ASSERT_EQ(cmds.size(), 8u);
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
    EXPECT_EQ(cmds[7].file, "out dir/screen one.png");
}

TEST(ScriptParser, ClickIsMoveWaitDownWaitUpWait) {
    auto cmds = Parse("click 5 6\nclick 7 8 right\n");
    std::vector<std::string> expected = {"move 5 6", "wait 1", "down left",  "wait 1", "up left",  "wait 1",
                                         "move 7 8", "wait 1", "down right", "wait 1", "up right", "wait 1"};
    EXPECT_EQ(Formatted(cmds), expected);
    EXPECT_EQ(cmds[0].line, 1);
    EXPECT_EQ(cmds[11].line, 2);
}

// Keys without a character give 0 for it. Function keys count up from F1, so F5 is F1 + 4. KeyName
// has to turn the same pair back into the name.
TEST(ScriptParser, KeysGiveTheirScanCodeAndCharacter) {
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
        EXPECT_EQ(KeyName(c.scan, c.ch), c.name);
    }
}

// Modifiers are bits that are joined, so their order in the line makes no difference.
TEST(ScriptParser, KeyModifiersInAnyOrder) {
    auto cmds = Parse("key y shift\nkey LEFT grph ctrl\nkey c ctrl shift grph\n");
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].mods, Mod::Shift);
    EXPECT_EQ(cmds[1].mods, Mod::Grph | Mod::Ctrl);
    EXPECT_EQ(cmds[2].mods, Mod::Shift | Mod::Ctrl | Mod::Grph);
}

// Covers the rules for bad lines: coordinates outside 0-639 and 0-399, leftover words, a modifier
// given twice. Key names must match exactly, so "esc" and "F01" are refused. Each text is a part
// of the message, not the whole.
TEST(ScriptParser, MalformedLinesGiveTheirNumberAndWhatIsWrong) {
    struct Case { const char* line; const char* says; };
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
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError err;
        // Three good lines come first, one of them a comment and one blank, so the bad line is
        // number 4. The valid line after it must not hide the error.
        EXPECT_FALSE(ParseScript("# header\nmove 1 1\n\n" + std::string(c.line) + "\nwait 1\n", out, err)) << c.line;
        EXPECT_EQ(err.line, 4) << c.line;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << c.line << " -> " << err.message;
    }
}

TEST(ScriptParser, MissingFileIsReported) {
    std::vector<ScriptCommand> out;
    ScriptError err;
    EXPECT_FALSE(LoadScript("/nonexistent/dir/script.txt", out, err));
    // No line is to blame when the file cannot be opened, so the number is 0 and the message
    // carries the reason.
    EXPECT_EQ(err.line, 0);
    EXPECT_FALSE(err.message.empty());
}

// Works only for text already in the formatter's own form: single spaces, and modifiers in the
// order shift, ctrl, grph. A click could not be used, as it comes back as six lines.
TEST(ScriptFormat, EveryCommandFormatsBackToItself) {
    const std::string text =
        "move 0 399\ndown right\nup left\nkey a\nkey ESC shift ctrl grph\nkey F10 grph\n"
        "hold shift\nrelease ctrl\nwait 17\nshot a b.png\n";
    auto cmds = Parse(text);
    std::string back;
    for (const std::string& l : Formatted(cmds)) back += l + "\n";
    EXPECT_EQ(back, text);
}

// Write's second argument is the frame the command falls on, not a gap. Frames 0, 3, 3 and 10 give
// waits of 3, none and 7.
TEST(ScriptWriter, PutsTheFramesBetweenCommandsAsWaits) {
    std::string path = ::testing::TempDir() + "script_writer_test.txt";
    ScriptWriter w;
    ASSERT_TRUE(w.Open(path));
    w.Write(MoveCommand(100, 50), 0);
    w.Write(ButtonCommand(true, 0), 3);
    w.Write(ButtonCommand(false, 0), 3);
    w.Write(KeyCommand(Scan::Char, 'q', Mod::Ctrl), 10);
    // The file must be closed before it is read back, so that everything written is in it.
    ASSERT_TRUE(w.Close());

    std::vector<ScriptCommand> cmds;
    ScriptError err;
    ASSERT_TRUE(LoadScript(path, cmds, err)) << err.message;
    std::vector<std::string> expected = {"move 100 50", "wait 3", "down left", "up left", "wait 7", "key q ctrl"};
    EXPECT_EQ(Formatted(cmds), expected);
    std::remove(path.c_str());
}

}  // namespace
