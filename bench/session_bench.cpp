// A scripted editing session of 60 s of virtual time in jube-headless:
// effects chosen by key and by mouse and played, strokes drawn with every
// shape and scale, undo. It must run at least 100 times faster than real
// time, with and without the WAV output. The counter "virtual_s_per_s" is the
// virtual seconds run per second of wall time, the whole process included.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// 60 s at the 400-line mode's 56.42 retraces a second.
constexpr int kFrames = 3386;
constexpr double kVirtualSeconds = kFrames * 43559.0 / 2457600.0;

// The host beside this benchmark in the build directory.
fs::path HostBinary() { return fs::read_symlink("/proc/self/exe").parent_path() / "jube-headless"; }

// A bank of five effects of 60 values each, sweeps up and down.
std::string BankText() {
    std::string t = ";\r\n; a bank for the session benchmark\r\n;\r\n;\r\n;\r\n";
    for (int e = 0; e < 5; ++e) {
        for (int i = 0; i < 60; ++i) t += std::to_string(300 + 40 * ((i * (e + 1)) % 60)) + "\r\n";
        t += "0\r\n\r\n";
    }
    return t;
}

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Choosing, playing and drawing, over and over, longer than 60 s.
std::string SessionScript() {
    // Panel buttons: Dt, Hz, line, random, sine, cosine; stride 1-3; undo.
    const int mode[][2] = {{16, 74}, {40, 74}, {64, 74}, {16, 92}, {40, 92}, {64, 92}};
    const int stride[][2] = {{16, 130}, {40, 130}, {64, 130}};
    std::string s = "wait 5\n";
    for (int round = 0; round < 60; ++round) {
        s += "key " + std::to_string(1 + round % 5) + "\nwait 10\n";
        s += "key RIGHT\nwait 8\nkey SPACE\nwait 8\n";
        s += Click(124 + 16 * (round % 7) + 8, 56) + "wait 6\n";  // an effect box
        const int* m = mode[round % 6];
        s += Click(m[0], m[1]);
        const int* st = stride[round % 3];
        s += Click(st[0], st[1]);
        int from = 1 + round % 20, to = 40 + (round * 7) % 150;
        s += Click(2 * from + 123, 256 - (20 + round % 100)) + "wait 2\n";
        s += "move " + std::to_string(2 * ((from + to) / 2) + 123) + " 150\nwait 2\n";
        s += Click(2 * to + 123, 256 - (150 - round % 100)) + "wait 4\n";
        if (round % 4 == 3) s += Click(16, 262) + "wait 4\n";  // undo
        s += "key SPACE\nwait 10\n";
    }
    return s;
}

void Session(benchmark::State& state, bool wav) {
    fs::path dir = fs::temp_directory_path() / ("jube_session_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "SESSION.JUB", std::ios::binary) << BankText();
    std::ofstream(dir / "session.txt") << SessionScript();
    std::string cmd = "cd '" + dir.string() + "' && '" + HostBinary().string() +
                      "' --script session.txt --limit " + std::to_string(kFrames) +
                      (wav ? " --wav session.wav" : "") + " SESSION.JUB >/dev/null 2>&1";
    for (auto _ : state) {
        int raw = std::system(cmd.c_str());
        // The limit ends the session, still running: status 124.
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 124) {
            state.SkipWithError("jube-headless did not run the session to its limit");
            break;
        }
    }
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(kVirtualSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}

void BM_Session60s(benchmark::State& state) { Session(state, false); }
void BM_Session60sWithWav(benchmark::State& state) { Session(state, true); }

}  // namespace

BENCHMARK(BM_Session60s)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Session60sWithWav)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
