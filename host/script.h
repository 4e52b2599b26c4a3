#pragma once
// Input scripts of the hosts: one command a line, read by the headless host
// and written by the window host's recorder.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Modifier bits, as the keyboard BIOS keeps them in its shift state.
namespace Mod {
constexpr uint8_t Shift = 0x01, Grph = 0x08, Ctrl = 0x10;
}

enum class ScriptOp { Move, Down, Up, Key, Hold, Release, Wait, Shot, Close };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int x = 0, y = 0;     // Move
    int button = 0;       // Down, Up: 0 left, 1 right
    uint8_t scan = 0;     // Key: PC-9801 scan code (Scan::Char for a printable key)
    uint8_t ch = 0;       // Key: its character or control code, 0 when none
    uint8_t mods = 0;     // Key: modifiers held while it is read; Hold, Release: the one modifier
    int frames = 0;       // Wait
    std::string file{};   // Shot
    int line = 0;         // where it stands in the script (0 when made by a host)
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. `click` comes back as its six commands. On a
// malformed line, returns false with that line's number and what is wrong.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& err);
// Reads and parses a script file (a pipe too); a file that cannot be read
// whole, a directory among them, is line 0 with the system's reason.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, ScriptError& err);

// The key of a `key` command by its script name ("a", "ESC", "F3"); false
// when there is no such key.
bool KeyByName(const std::string& name, uint8_t& scan, uint8_t& ch);
// The script name of a key, empty when it has none.
std::string KeyName(uint8_t scan, uint8_t ch);

// One command as a script line, without the line end.
std::string FormatCommand(const ScriptCommand& c);

// Command builders, for hosts that make commands from their own events.
ScriptCommand MoveCommand(int x, int y);
ScriptCommand ButtonCommand(bool down, int button);
ScriptCommand KeyCommand(uint8_t scan, uint8_t ch, uint8_t mods);
ScriptCommand ModifierCommand(bool hold, uint8_t mod);
ScriptCommand WaitCommand(int frames);
ScriptCommand ShotCommand(const std::string& file);
ScriptCommand CloseCommand();  // the window's close button

// Writes commands as a script, with a `wait` for the frames that passed
// between one command and the next (frame numbers as the host counts them).
class ScriptWriter {
public:
    bool Open(const std::string& path);
    void Write(const ScriptCommand& c, uint64_t frame);
    bool Close();  // false when anything failed to be written
    ~ScriptWriter();

private:
    std::FILE* f_ = nullptr;
    uint64_t lastFrame_ = 0;
    bool ok_ = true;
};
