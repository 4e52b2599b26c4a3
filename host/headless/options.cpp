/*
 * Turns the command line into a HeadlessOptions. ParseHeadlessOptions gives the shared
 * TakeHostOptions loop the option names, the usage text and a callback; that loop splits names
 * from values and hands them to TakeOption, which checks a value and stores it. An empty string
 * back means accepted, and other text is the message that ends the run with status 2. A new option
 * needs its name in the list, a branch in TakeOption and its lines in kUsage: a listed name
 * without a branch would be accepted and ignored.
 */
#include "options.h"

#include <charconv>

#include "host_main.h"

namespace {

// Must stay within 32 bits, since TakeOption narrows the checked number to uint32_t.
constexpr uint32_t kMaxPoolBytes = 1024 * 1024;
constexpr uint64_t kMaxLimit = 1000000000;

const char kUsage[] =
    "usage: jube-headless [HOST OPTIONS] [--] [BANK] [-n] [-p] [-e]\n"
    "  --script FILE       input events, one command a line\n"
    "  --shot FILE.png     a screenshot when the run ends\n"
    "  --wav FILE.wav      what the beeper sounded, 48000 Hz mono 16-bit\n"
    "  --volume N          the WAV file's level, 0-100 (default 100)\n"
    "  --beeper-log FILE   one line per change of the speaker\n"
    "  --state FILE        the effect bank as JSON when the run ends\n"
    "  --machine pc98|at|unknown   what the machine reports (default pc98)\n"
    "  --clock 10|8        the timer clock (default 10: 2.4576 MHz)\n"
    "  --pool BYTES        the size of the memory pool\n"
    "  --limit FRAMES      end the run after this many frames (default: 1000 after the script)\n"
    "  --fail KIND:N[,...] the N-th call of a kind fails: open, read, write, close (of a file\n"
    "                      written), create, rename, delete (file services), alloc (memory pool)\n";

constexpr const char* kFaultKinds[] = {"open", "read", "write", "close", "create", "rename", "delete", "alloc"};

// "write:3,alloc:1" into faults; false when a part is not KIND:N.
bool ParseFaults(const std::string& value, std::vector<FaultOption>& faults) {
    // For "write:3,alloc:1" the comma at 7 ends the first part, at moves to 8, and the second
    // part, with no comma after it, ends the loop.
    size_t at = 0;
    for (;;) {
        size_t comma = value.find(',', at);
        std::string part = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t colon = part.find(':');
        // This also refuses an empty value and a stray comma, whose part is empty.
        if (colon == std::string::npos) return false;
        std::string kind = part.substr(0, colon);
        bool known = false;
        for (const char* k : kFaultKinds) known |= kind == k;
        uint64_t n;
        const std::string number = part.substr(colon + 1);
        const char* end = number.data() + number.size();
        auto r = std::from_chars(number.data(), end, n);
        // The test of ptr refuses trailing text, as in "read:1:2" or "read:3x". The upper bound
        // lets n fit an int, and n is read only once from_chars is known to have set it.
        if (!known || r.ec != std::errc() || r.ptr != end || n < 1 || n > 1000000000) return false;
        faults.push_back({kind, int(n)});
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

bool ParseNumber(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& v) {
    // Both bounds are allowed. An unsigned from_chars takes no sign or leading blank and reports
    // overflow through ec. A number outside the range still lands in v, so callers use v only
    // after true.
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

std::string TakeOption(const std::string& name, const std::string& value, HeadlessOptions& o) {
    uint64_t n;
    if (name == "--script") o.script = value;
    else if (name == "--shot") o.shot = value;
    else if (name == "--wav") o.wav = value;
    else if (name == "--beeper-log") o.beeperLog = value;
    else if (name == "--state") o.state = value;
    else if (name == "--volume") {
        if (!ParseVolume(value, o.volume)) return "--volume takes a whole number 0-100, not '" + value + "'";
    }
    else if (name == "--machine") {
        if (value == "pc98") o.machine = MachineKind::Pc98;
        else if (value == "at") o.machine = MachineKind::At;
        else if (value == "unknown") o.machine = MachineKind::Unknown;
        else return "--machine takes pc98, at or unknown, not '" + value + "'";
    } else if (name == "--clock") {
        if (value != "10" && value != "8") return "--clock takes 10 or 8, not '" + value + "'";
        o.clock8MHz = value == "8";
    } else if (name == "--pool") {
        if (!ParseNumber(value, 0, kMaxPoolBytes, n))
            return "--pool takes a number of bytes 0-" + std::to_string(kMaxPoolBytes) + ", not '" + value + "'";
        // The flag keeps an explicit 0 apart from no --pool at all.
        o.poolSet = true;
        o.poolBytes = uint32_t(n);
    } else if (name == "--limit") {
        // Starts at 1 because VirtualHost reads a limit of 0 as none given.
        if (!ParseNumber(value, 1, kMaxLimit, n))
            return "--limit takes a number of frames 1-" + std::to_string(kMaxLimit) + ", not '" + value + "'";
        o.limitSet = true;
        o.limitFrames = n;
    } else if (name == "--fail") {
        // A repeated --fail replaces the earlier list instead of adding to it, as a repeat of the
        // other options replaces their value.
        o.faults.clear();
        if (!ParseFaults(value, o.faults))
            return "--fail takes KIND:N[,KIND:N...] (KIND open, read, write, close, create, rename, delete or alloc, "
                   "N 1 or more), not '" + value + "'";
    }
    return {};
}

}  // namespace

int ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& o) {
    HostCommandLine cl{"jube-headless", kUsage,
                       {"--script", "--shot", "--wav", "--volume", "--beeper-log", "--state", "--machine", "--clock", "--pool", "--limit", "--fail"},
                       [&o](const std::string& name, const std::string& value) { return TakeOption(name, value, o); }};
    return TakeHostOptions(argc, argv, cl, o.editorWords);
}
