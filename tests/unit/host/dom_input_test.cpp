// The browser's keys and mouse as the page's host gives them to the editor:
// the window host's mapping (key_map.h), by the browser's key names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/web/dom_input.h"

namespace {

// One browser event: a key ("down"/"up" with key, code) or the pointer.
struct Event {
    const char* what;  // "down", "up", "caps down" (a key with CAPS LOCK on)
    // The browser's name for what the key gives under the current modifiers, while code names its
    // place on the keyboard: SHIFT with the 1 key is "!" and "Digit1".
    const char* key;
    const char* code;
};

// One row of the table below. The events go to a single DomInput in order, so a modifier pressed
// early in the row still holds for the later keys.
struct KeyCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    std::vector<Event> events;
    std::string commands;  // the script lines made, "|" between
    bool lastIsTheEditors;  // what Key said of the last event
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DomKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DomKeys, GiveTheWindowHostsCommands) {
    DomInput input;
    std::vector<ScriptCommand> out;
    bool mine = false;
    for (const Event& e : GetParam().events) {
        std::string what = e.what;
        // Both "down" and "caps down" contain "down" and count as presses; anything else is a
        // release. The result is overwritten by each event, so only the last answer is checked,
        // while the commands of all events gather in out.
        mine = input.Key(e.key, e.code, what.find("down") != std::string::npos, what.rfind("caps", 0) == 0, out);
    }
    std::string lines;
    for (const ScriptCommand& c : out) lines += (lines.empty() ? "" : "|") + FormatCommand(c);
    EXPECT_EQ(lines, GetParam().commands);
    EXPECT_EQ(mine, GetParam().lastIsTheEditors);
}

// A letter gives its command when pressed and nothing when released, but a modifier gives a line
// for both. With CTRL or GRPH held the character comes from code, not key: "!" on Digit1 becomes
// 1, and the accented letter on KeyA becomes a. With two SHIFT keys, four events make just two
// lines, since the hold lasts from the first press to the last release. An empty command string
// with false means the event is left to the browser.
INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeys,
    ::testing::Values(
        KeyCase{"ALetter", {{"down", "a", "KeyA"}, {"up", "a", "KeyA"}}, "key a", false},
        KeyCase{"ShiftTypesTheShiftedCharacter",
                {{"down", "Shift", "ShiftLeft"}, {"down", "A", "KeyA"}, {"down", "!", "Digit1"}, {"up", "Shift", "ShiftLeft"}},
                "hold shift|key A shift|key ! shift|release shift", true},
        KeyCase{"AltIsGrphWithTheKeysOwnCharacter",
                {{"down", "Alt", "AltLeft"}, {"down", "\xC3\xA5", "KeyA"}}, "hold grph|key a grph", true},
        KeyCase{"CtrlWithShiftTypesTheKeyNotItsSign",
                {{"down", "Control", "ControlRight"}, {"down", "Shift", "ShiftRight"}, {"down", "!", "Digit1"}},
                "hold ctrl|hold shift|key 1 shift ctrl", true},
        KeyCase{"CtrlZAndCtrlShiftZTypeTheirLetters",
                {{"down", "Control", "ControlLeft"}, {"down", "z", "KeyZ"}, {"down", "Shift", "ShiftLeft"},
                 {"down", "Z", "KeyZ"}},
                "hold ctrl|key z ctrl|hold shift|key Z shift ctrl", true},
        KeyCase{"CtrlCIsABreak", {{"down", "Control", "ControlLeft"}, {"down", "c", "KeyC"}}, "hold ctrl|key c ctrl", true},
        KeyCase{"CapsLockUpperCasesWhatCtrlTypes",
                {{"caps down", "Control", "ControlLeft"}, {"caps down", "A", "KeyA"}}, "hold ctrl|key A ctrl", true},
        KeyCase{"BothShiftsUntilTheLastIsUp",
                {{"down", "Shift", "ShiftLeft"}, {"down", "Shift", "ShiftRight"}, {"up", "Shift", "ShiftLeft"},
                 {"up", "Shift", "ShiftRight"}},
                "hold shift|release shift", true},
        KeyCase{"PageDownIsRollUpAndPageUpRollDown", {{"down", "PageDown", "PageDown"}, {"down", "PageUp", "PageUp"}},
                "key ROLLUP|key ROLLDOWN", true},
        KeyCase{"HomeIsHomeClrAndEndIsHelp", {{"down", "Home", "Home"}, {"down", "End", "End"}}, "key HOME|key HELP", true},
        KeyCase{"PauseAndCtrlBreakAreStop", {{"down", "Pause", "Pause"}, {"down", "Cancel", "Pause"}},
                "key STOP|key STOP", true},
        KeyCase{"EnterOfBothBlocks", {{"down", "Enter", "Enter"}, {"down", "Enter", "NumpadEnter"}},
                "key RETURN|key RETURN", true},
        KeyCase{"EditingAndCursorKeys",
                {{"down", "Escape", "Escape"}, {"down", "Backspace", "Backspace"}, {"down", "Tab", "Tab"},
                 {"down", "Delete", "Delete"}, {"down", "Insert", "Insert"}, {"down", "ArrowUp", "ArrowUp"},
                 {"down", "ArrowDown", "ArrowDown"}, {"down", "ArrowLeft", "ArrowLeft"}, {"down", "ArrowRight", "ArrowRight"}},
                "key ESC|key BS|key TAB|key DEL|key INS|key UP|key DOWN|key LEFT|key RIGHT", true},
        KeyCase{"FunctionKeysOneToTen", {{"down", "F1", "F1"}, {"down", "F10", "F10"}}, "key F1|key F10", true},
        KeyCase{"SpaceAndSpaceWithGrph",
                {{"down", " ", "Space"}, {"down", "Alt", "AltRight"}, {"down", " ", "Space"}},
                "key SPACE|hold grph|key SPACE grph", true},
        KeyCase{"F11IsTheBrowsers", {{"down", "F11", "F11"}}, "", false},
        KeyCase{"ACharacterWithNoKeyOfTheMachine", {{"down", "\xC3\xA4", "Quote"}}, "", false},
        KeyCase{"AModifierOfNoUse", {{"down", "CapsLock", "CapsLock"}}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The pointer over a canvas of 1280 x 800 CSS pixels (scale 2), and others.
TEST(DomPointer, IsTheScreenPixelUnderItClampedAndGivenWhenItMoves) {
    // A new DomInput has given no position yet, so even a first pointer at 0 0 makes a move.
    DomInput input;
    std::vector<ScriptCommand> out;
    input.Pointer(0, 0, 1280, 800, out);
    input.Pointer(1.9, 1.9, 1280, 800, out);      // the same pixel
    // Positions are scaled to 640 x 400 and cut, not rounded: 251 / 2 is 125.5 and gives 125, 313
    // / 2 is 156.5 and gives 156.
    input.Pointer(251, 313, 1280, 800, out);
    input.Pointer(1279.9, 799.9, 1280, 800, out);
    // Each axis is clamped by itself: -30 becomes 0, and 900 / 2 = 450 becomes 399.
    input.Pointer(-30, 900, 1280, 800, out);      // held beyond the canvas
    input.Pointer(320, 200, 640, 400, out);       // at scale 1
    // The canvas size comes with each call, so a changed scale counts at once: 959 / 3 and 599 / 3
    // are cut to 319 and 199.
    input.Pointer(959, 599, 1920, 1200, out);     // at scale 3
    std::string lines;
    for (const ScriptCommand& c : out) lines += FormatCommand(c) + "|";
    // Seven calls give six moves, because the second falls on the pixel already given.
    EXPECT_EQ(lines, "move 0 0|move 125 156|move 639 399|move 0 399|move 320 200|move 319 199|");
}

TEST(DomPointer, LeftAndRightButtonsOnly) {
    DomInput input;
    std::vector<ScriptCommand> out;
    // The numbers are the browser's own: 0 is left, 1 middle and 2 right. The middle button makes
    // no command.
    input.Button(true, 0, out);
    input.Button(true, 1, out);  // the middle button
    // A release is passed on even though no press of this button came before it.
    input.Button(false, 2, out);
    input.Button(false, 0, out);
    std::string lines;
    for (const ScriptCommand& c : out) lines += FormatCommand(c) + "|";
    EXPECT_EQ(lines, "down left|up right|up left|");
}

}  // namespace
