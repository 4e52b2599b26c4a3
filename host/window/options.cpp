#include "options.h"

#include <charconv>

#include "host_main.h"

namespace {

constexpr int kMaxScale = 16;

const char kUsage[] =
    "usage: jube [HOST OPTIONS] [--] [BANK] [-n] [-p]\n"
    "  --scale N       the window's scale, a whole number 1-16 (default 2)\n"
    "  --clock 10|8    the timer clock (default 10: 2.4576 MHz)\n"
    "  --record FILE   write the session's input as a script for jube-headless\n";

std::string TakeOption(const std::string& name, const std::string& value, WindowOptions& o) {
    if (name == "--scale") {
        const char* end = value.data() + value.size();
        auto r = std::from_chars(value.data(), end, o.scale);
        if (r.ec != std::errc() || r.ptr != end || o.scale < 1 || o.scale > kMaxScale)
            return "--scale takes a whole number 1-" + std::to_string(kMaxScale) + ", not '" + value + "'";
    } else if (name == "--clock") {
        if (value != "10" && value != "8") return "--clock takes 10 or 8, not '" + value + "'";
        o.clock8MHz = value == "8";
    } else {
        o.record = value;
    }
    return {};
}

}  // namespace

int ParseWindowOptions(int argc, char** argv, WindowOptions& o) {
    HostCommandLine cl{"jube", kUsage, {"--scale", "--clock", "--record"},
                       [&o](const std::string& name, const std::string& value) { return TakeOption(name, value, o); }};
    return TakeHostOptions(argc, argv, cl, o.editorWords);
}
