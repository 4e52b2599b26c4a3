// The headless host's script parser: each input is a script. A script that
// parses gives commands that are each valid and that, written back as a
// script, parse to the same commands; one that does not names a line of it
// and says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/script.h"

namespace {

bool Same(const ScriptCommand& a, const ScriptCommand& b) {
    return a.op == b.op && a.x == b.x && a.y == b.y && a.button == b.button && a.scan == b.scan && a.ch == b.ch &&
           a.mods == b.mods && a.frames == b.frames && a.file == b.file;
}

// Broken gets the command's own script line as its number, so the message points into the input.
void CheckCommand(const ScriptCommand& c) {
    switch (c.op) {
    case ScriptOp::Move:
        if (c.x < 0 || c.x > 639 || c.y < 0 || c.y > 399) fuzz::Broken("a move off the screen", c.line);
        break;
    case ScriptOp::Down:
    case ScriptOp::Up:
        if (c.button != 0 && c.button != 1) fuzz::Broken("a button other than left and right", c.line);
        break;
    case ScriptOp::Key:
        if (KeyName(c.scan, c.ch).empty()) fuzz::Broken("a key without a name", c.line);
        // No modifier at all passes, and so does a mix of the three; a bit outside them does not.
        if (c.mods & ~(Mod::Shift | Mod::Ctrl | Mod::Grph)) fuzz::Broken("an unknown modifier", c.line);
        break;
    case ScriptOp::Hold:
    case ScriptOp::Release:
        // Unlike a key, a hold or release must carry exactly one flag, so 0 and Shift with Ctrl
        // both stop the run.
        if (c.mods != Mod::Shift && c.mods != Mod::Ctrl && c.mods != Mod::Grph) fuzz::Broken("not one modifier", c.line);
        break;
    case ScriptOp::Wait:
        if (c.frames < 0) fuzz::Broken("a negative wait", c.line);
        break;
    case ScriptOp::Shot:
        if (c.file.empty()) fuzz::Broken("a shot without a file", c.line);
        // Read as unsigned, bytes from 0x80 up count as text; as signed chars they would be
        // negative and fall below 0x20.
        for (unsigned char ch : c.file)
            if (ch < 0x20 || ch == 0x7F) fuzz::Broken("a control character in a file name", c.line);
        break;
    case ScriptOp::Close:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    ScriptError error;
    // Counting starts at 1 because the last line needs no newline: "a\nb" has 2 lines. "a\n" gives
    // 2 as well, so the bound admits the empty line after a final newline.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (!ParseScript(text, commands, error)) {
        if (error.line < 1 || error.line > lines) fuzz::Broken("an error on a line the script does not have", error.line);
        if (error.message.empty()) fuzz::Broken("an error without a message", error.line);
        return 0;
    }
    std::string again;
    for (const ScriptCommand& c : commands) {
        CheckCommand(c);
        if (c.line < 1 || c.line > lines) fuzz::Broken("a command from a line the script does not have", c.line);
        again += FormatCommand(c) + "\n";
    }
    std::vector<ScriptCommand> reparsed;
    // The line reported here belongs to the written text, not to the input.
    if (!ParseScript(again, reparsed, error)) fuzz::Broken("a written script does not parse", error.line);
    // This has to come before the loop, which indexes both vectors by the size of the first.
    if (reparsed.size() != commands.size()) fuzz::Broken("a written script gives another number of commands", 0);
    for (size_t i = 0; i < commands.size(); ++i)
        if (!Same(commands[i], reparsed[i])) fuzz::Broken("a written script gives another command", int(i));
    return 0;
}
