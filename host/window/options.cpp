/*
 * Turns the window host's command line into a WindowOptions. ParseWindowOptions hands the option
 * names, the usage text and a callback to the shared TakeHostOptions, and the callback checks and
 * stores one value at a time. Fields whose option is not given keep their defaults, which mean
 * "choose for me" for the scale and the volume.
 */
#include "options.h"

#include <charconv>

#include "host_main.h"

namespace {

constexpr int kMaxScale = 16;

const char kUsage[] =
    "usage: jube [HOST OPTIONS] [--] [BANK] [-n] [-p] [-e]\n"
    "  --scale N       the window's scale, a whole number 1-16 (default: the largest\n"
    "                  whose window fits the screen; a larger one is reduced to it)\n"
    "  --clock 10|8    the timer clock (default 10: 2.4576 MHz)\n"
    "  --record FILE   write the session's input as a script for jube-headless\n"
    "  --volume N      the sound's level for this run, 0-100 (default: as last set\n"
    "                  with Ctrl+- and Ctrl+=, which keep it in the settings file)\n"
    "the window's own keys:\n"
    "  Ctrl+-, Ctrl+=  turn the volume down, up by 10 (kept in $XDG_CONFIG_HOME/jube/settings,\n"
    "                  else ~/.config/jube/settings)\n";

// Returns an empty string when the value is taken, else the message about it.
std::string TakeOption(const std::string& name, const std::string& value, WindowOptions& o) {
    if (name == "--scale") {
        const char* end = value.data() + value.size();
        auto r = std::from_chars(value.data(), end, o.scale);
        // The whole value must be the number: "4x" stops at the x and is refused. So is "0", which
        // leaves 0 to mean that no scale was asked for.
        if (r.ec != std::errc() || r.ptr != end || o.scale < 1 || o.scale > kMaxScale)
            return "--scale takes a whole number 1-" + std::to_string(kMaxScale) + ", not '" + value + "'";
    } else if (name == "--clock") {
        if (value != "10" && value != "8") return "--clock takes 10 or 8, not '" + value + "'";
        o.clock8MHz = value == "8";
    } else if (name == "--volume") {
        if (!ParseVolume(value, o.volume)) return "--volume takes a whole number 0-100, not '" + value + "'";
    } else {
        // This branch takes --record, the one name left of those ParseWindowOptions lists; a new
        // name listed there needs its own branch above, or its value would land here.
        o.record = value;
    }
    return {};
}

}  // namespace

int ParseWindowOptions(int argc, char** argv, WindowOptions& o) {
    HostCommandLine cl{"jube", kUsage, {"--scale", "--clock", "--record", "--volume"},
                       [&o](const std::string& name, const std::string& value) { return TakeOption(name, value, o); }};
    return TakeHostOptions(argc, argv, cl, o.editorWords);
}
