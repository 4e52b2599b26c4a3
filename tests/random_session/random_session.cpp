// jube_random_session: the long random session. Runs seeded random scripts
// through jube-headless in chunks, in a directory of banks that the session's
// saves and loads work on, checks every chunk, and prints its figures.
//   jube_random_session [--seed N] [--events N] [--chunk N] [--host PATH]
//                       [--jubetool PATH] [--timeout SECONDS] [--pool BYTES]
// (--pool gives the host a memory pool of that size: dialogs whose windows
// find no room, as on a machine with little memory).
// The host is the jube-headless beside this program unless given (a
// sanitizer build's, for the long run under AddressSanitizer). Exit status 0
// when every chunk ran clean; else 1, with the failing chunk's script kept.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/random_session/random_session.h"

namespace fs = std::filesystem;

namespace {

std::string Beside(const char* argv0, const char* name) {
    std::error_code ignored;
    fs::path self = fs::canonical("/proc/self/exe", ignored);
    if (self.empty()) self = fs::absolute(argv0);
    return (self.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    long events = 100000, chunk = 5000;
    int timeout = 600;
    std::string host = Beside(argv[0], "jube-headless"), jubetool = Beside(argv[0], "jubetool"), options;
    // Each option takes a value: the pairs in turn.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            std::fprintf(stderr, "jube_random_session: %s needs a value\n", a.c_str());
            return 64;
        }
        if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
        else if (a == "--events") events = std::atol(v);
        else if (a == "--chunk") chunk = std::atol(v);
        else if (a == "--host") host = v;
        else if (a == "--jubetool") jubetool = v;
        else if (a == "--timeout") timeout = std::atoi(v);
        else if (a == "--pool") options += std::string(" --pool ") + headless_run::Quoted(v);
        else {
            std::fprintf(stderr, "usage: jube_random_session [--seed N] [--events N] [--chunk N] [--host PATH] "
                                 "[--jubetool PATH] [--timeout SECONDS] [--pool BYTES]\n");
            return 64;
        }
    }
    if (access(host.c_str(), X_OK) != 0 || chunk < 1) {
        std::fprintf(stderr, "jube_random_session: no host at %s\n", host.c_str());
        return 64;
    }
    std::string tmpl = (fs::temp_directory_path() / "jube-session-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 70;
    const fs::path dir = tmpl;
    for (const auto& [name, bytes] : random_session::StartingBanks()) scratch::WriteFile(dir / name, bytes);

    std::printf("random session: seed %llu, %ld events in chunks of %ld, host %s%s\n", (unsigned long long)seed, events,
                chunk, host.c_str(), options.c_str());
    const auto start = std::chrono::steady_clock::now();
    long done = 0, frames = 0, runs = 0;
    for (long i = 0; done < events; ++i) {
        random_session::Generator g(seed * 1000003u + uint64_t(i));
        random_session::Script s = g.Make(std::min(chunk, events - done));
        random_session::Chunk c = random_session::RunChunk(host, jubetool, dir, s, timeout, options);
        ++runs;
        if (!c.problem.empty()) {
            std::string kept = "random-session-" + std::to_string(seed) + "-" + std::to_string(i) + ".txt";
            scratch::WriteFile(kept, s.text);
            std::printf("chunk %ld: %s (status %d); script kept as %s, directory %s\n%s", i, c.problem.c_str(),
                        c.status, kept.c_str(), dir.c_str(), c.err.c_str());
            return 1;
        }
        done += s.events;
        frames += s.frames;
        std::printf("chunk %ld: %ld events clean (%ld in all)\n", i, s.events, done);
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("random session: %ld events in %ld runs ran clean: no crash, hang, sanitizer report, broken "
                "invariant or pointer left hidden; at least %ld frames (%.0f s of the machine's time), %.1f s, "
                "%.0f events/s\n",
                done, runs, frames, frames / 56.42, seconds, done / seconds);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
