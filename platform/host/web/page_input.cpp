// The page's input as the host's commands: the functions page.js calls from
// its event handlers, while the editor waits.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "dom_keys.h"
#include "key_map.h"
#include "screen.h"
#include "sjis.h"
#include "web_host.h"

namespace {

KeyMap gKeys;
std::vector<ScriptCommand> gMapped;
int gX = -1, gY = -1;  // the last position given

// Hands the commands to the host: the number given.
int Give() {
    int n = 0;
    if (gWebHost)
        for (const ScriptCommand& c : gMapped) gWebHost->Queue(c), ++n;
    gMapped.clear();
    return n;
}

bool IsPrintableAscii(const char* s) { return s[0] >= ' ' && s[0] < 0x7F && !s[1]; }

}  // namespace

extern "C" {

// A key went down or up. Returns bit 0 when the key is the editor's (the
// page keeps it from the browser), bit 1 when it gave the editor input.
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, const char* code, int pressed, int caps) {
    HostKey k = DomHostKey(key, code);
    bool typed = pressed && k == HostKey::Other && IsPrintableAscii(key);
    gKeys.Key(k, pressed != 0, DomOwnCharacter(code), caps != 0, gMapped);
    if (typed) gKeys.Text(key, gMapped);
    bool mapped = k != HostKey::Other || typed || !gMapped.empty();
    int given = Give();
    return (mapped ? 1 : 0) | (given ? 2 : 0);
}

// The pointer at (x, y) over the canvas of w x h (CSS pixels): the screen
// pixel under it, clamped to the screen. Returns 1 when it moved.
EMSCRIPTEN_KEEPALIVE int web_pointer(double x, double y, double w, double h) {
    int sx = std::clamp(int(std::floor(x * kScreenW / std::max(w, 1.0))), 0, kScreenW - 1);
    int sy = std::clamp(int(std::floor(y * kScreenH / std::max(h, 1.0))), 0, kScreenH - 1);
    if (sx == gX && sy == gY) return 0;
    gX = sx;
    gY = sy;
    gMapped.push_back(MoveCommand(sx, sy));
    return Give();
}

// A button of the mouse (the browser's numbers: 0 left, 2 right) went down or up.
EMSCRIPTEN_KEEPALIVE int web_button(int down, int button) {
    if (button != 0 && button != 2) return 0;
    gMapped.push_back(ButtonCommand(down != 0, button == 2 ? 1 : 0));
    return Give();
}

// The page's close button: the editor's quit question, as a window's close.
EMSCRIPTEN_KEEPALIVE int web_close() {
    gMapped.push_back(CloseCommand());
    return Give();
}

// The machine's time and the sound up to the page's clock (the sound
// queue asks before it plays).
EMSCRIPTEN_KEEPALIVE void web_advance() {
    if (gWebHost) gWebHost->Advance();
}

// The bank's name as the host's file name (UTF-8), empty when it has none.
EMSCRIPTEN_KEEPALIVE const char* web_bank_name() {
    static std::string name;
    name = SjisToUtf8(std::string(Bank.BankFileName, strnlen(Bank.BankFileName, sizeof Bank.BankFileName)));
    return name.c_str();
}

}  // extern "C"
