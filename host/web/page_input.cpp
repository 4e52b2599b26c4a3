// The page's input as the host's commands: the functions page.js calls from
// its event handlers, while the editor waits.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "args.h"
#include "bank/effect_bank.h"
#include "bank/load_dialog.h"
#include "dom_input.h"
#include "sjis.h"
#include "web_host.h"

namespace {

DomInput gInput;
std::vector<ScriptCommand> gMapped;

// Hands the commands to the host: the number given.
int Give() {
    int n = 0;
    if (gWebHost)
        for (const ScriptCommand& c : gMapped) gWebHost->Queue(c), ++n;
    gMapped.clear();
    return n;
}

}  // namespace

extern "C" {

// A key went down or up. Returns bit 0 when the key is the editor's (the
// page keeps it from the browser), bit 1 when it gave the editor input.
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, const char* code, int pressed, int caps) {
    bool mine = gInput.Key(key, code, pressed != 0, caps != 0, gMapped);
    return (mine ? 1 : 0) | (Give() ? 2 : 0);
}

// The pointer over the canvas of w x h (CSS pixels). Returns 1 when it moved.
EMSCRIPTEN_KEEPALIVE int web_pointer(double x, double y, double w, double h) {
    gInput.Pointer(x, y, w, h, gMapped);
    return Give();
}

// A mouse button (the browser's number: 0 left, 2 right) went down or up.
EMSCRIPTEN_KEEPALIVE int web_button(int down, int button) {
    gInput.Button(down != 0, button, gMapped);
    return Give();
}

// The page's close button: the editor's quit question, as a window's close.
EMSCRIPTEN_KEEPALIVE int web_close() {
    gMapped.push_back(CloseCommand());
    return Give();
}

// The machine's time and the sound up to the page's clock, and on until
// `total` samples in all are rendered (the sound queue asks as it plays).
EMSCRIPTEN_KEEPALIVE void web_advance(double total) {
    if (gWebHost) gWebHost->Advance(total > 0 ? uint64_t(total) : 0);
}

// The length of a file name (UTF-8) in the editor's Shift-JIS, or -1 when it
// has no Shift-JIS form.
EMSCRIPTEN_KEEPALIVE int web_name_length(const char* utf8) {
    std::string sjis;
    return WordToSjis(utf8, sjis) ? int(sjis.size()) : -1;
}

// Asks the editor to open a bank file of its folder (UTF-8) as a choice in
// the load list does. 0 asked (the page hears the result), 1 the name has no
// Shift-JIS form or is too long for the bank, 2 the editor is not running.
EMSCRIPTEN_KEEPALIVE int web_open(const char* utf8) {
    std::string sjis;
    if (!WordToSjis(utf8, sjis) || sjis.empty() || sjis.size() >= sizeof OpenRequestName) return 1;
    if (!gWebHost) return 2;
    std::memcpy(OpenRequestName, sjis.c_str(), sjis.size() + 1);
    OpenRequestResult = -1;
    gWebHost->ExpectOpen();
    return 0;
}

// The bank's name as the host's file name (UTF-8), empty when it has none.
EMSCRIPTEN_KEEPALIVE const char* web_bank_name() {
    static std::string name;
    name = SjisToUtf8(std::string(Bank.BankFileName, strnlen(Bank.BankFileName, sizeof Bank.BankFileName)));
    return name.c_str();
}

}  // extern "C"
