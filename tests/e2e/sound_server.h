#pragma once
// A sound server of the test's own: PulseAudio with one null sink, reached on
// a socket in the test's directory and nowhere else, and a recording of that
// sink's monitor with the time each piece of it arrived.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sound {

using Clock = std::chrono::steady_clock;

constexpr const char* kSink = "jube_test";
constexpr int kRate = 48000;

// Runs argv with these extra NAME=VALUE words in the environment; standard
// output to `out` (an fd, -1: /dev/null), standard error to `log`.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out,
                   const std::filesystem::path& log) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(err >= 0 ? err : null, 2);
    for (int i = 3; i < 256; ++i) close(i);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

inline void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) { pid = -1; return; }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A client tool's standard output, run against the server at `address`.
inline std::string Run(const std::string& address, const std::string& command) {
    std::string out;
    if (FILE* f = popen(("PULSE_SERVER=" + address + " " + command + " 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        pclose(f);
    }
    return out;
}

class Server {
public:
    ~Server() { Stop(pid_); }
    // False, with the reason, when no server can start here.
    bool Start(const std::filesystem::path& dir, std::string& why) {
        for (const char* tool : {"pulseaudio", "pactl", "parec"})
            if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
                why = std::string(tool) + " is not installed (Debian: pulseaudio, pulseaudio-utils)";
                return false;
            }
        std::filesystem::create_directories(dir / "pulse");
        std::string socket = (dir / "pulse" / "native").string();
        address_ = "unix:" + socket;
        log_ = dir / "pulse" / "server.log";
        std::ofstream(dir / "pulse" / "server.pa")
            << "load-module module-null-sink sink_name=" << kSink << " rate=" << kRate << " channels=1\n"
            << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n"
            << "set-default-sink " << kSink << "\n";
        // Its own home and runtime folder: no user's server, cookie or
        // configuration is touched, and none is needed (root included).
        std::string home = (dir / "pulse").string();
        pid_ = Spawn({"pulseaudio", "-n", "-F", (dir / "pulse" / "server.pa").string(), "--daemonize=no",
                      "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"},
                     {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home}, -1, log_);
        for (int i = 0; i < 100; ++i) {
            if (Run(address_, "pactl list short sinks").find(kSink) != std::string::npos) return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(log_);
        why = "pulseaudio did not start: " + std::string(std::istreambuf_iterator<char>(in), {});
        Stop(pid_);
        return false;
    }
    const std::string& Address() const { return address_; }
    // The first number after `field` ("Buffer Latency: ") in `pactl list WHAT`, in µs.
    long LatencyUs(const std::string& what, const std::string& field) const {
        std::string text = Run(address_, "pactl list " + what);
        size_t at = text.find(field + ": ");
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + field.size() + 2);
    }

private:
    pid_t pid_ = -1;
    std::string address_;
    std::filesystem::path log_;
};

// The sink's monitor, recorded mono 16-bit at kRate by parec, in small pieces.
class Recording {
public:
    ~Recording() { Finish(); }
    bool Start(const Server& server, const std::filesystem::path& log) {
        int p[2];
        if (pipe(p) != 0) return false;
        pid_ = Spawn({"parec", "-d", std::string(kSink) + ".monitor", "--rate=" + std::to_string(kRate),
                      "--channels=1", "--format=s16le", "--latency-msec=5", "--raw"},
                     {"PULSE_SERVER=" + server.Address()}, p[1], log);
        close(p[1]);
        fd_ = p[0];
        reader_ = std::thread([this] { Read(); });
        for (int i = 0; i < 500 && Samples() < size_t(kRate / 10); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Samples() >= size_t(kRate / 10)) return true;
        int status = 0;
        std::fprintf(stderr, "parec: %zu samples; %s\n", Samples(),
                     waitpid(pid_, &status, WNOHANG) == pid_ ? ("ended, status " + std::to_string(status)).c_str()
                                                            : "still running");
        return false;
    }
    void Finish() {
        Stop(pid_);
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    size_t Samples() {
        std::lock_guard<std::mutex> g(lock_);
        return samples_.size();
    }
    // After Finish: the samples, and when each arrived here.
    const std::vector<int16_t>& samples() const { return samples_; }
    Clock::time_point ArrivalOf(size_t sample) const {
        for (const auto& [count, at] : pieces_)
            if (count > sample) return at;
        return Clock::time_point::max();
    }

private:
    void Read() {
        std::vector<uint8_t> buf(4096);
        uint8_t odd = 0;
        bool hasOdd = false;
        for (;;) {
            ssize_t n = read(fd_, buf.data(), buf.size());
            if (n <= 0) return;
            auto at = Clock::now();
            std::lock_guard<std::mutex> g(lock_);
            for (ssize_t i = 0; i < n; ++i) {
                if (!hasOdd) { odd = buf[size_t(i)]; hasOdd = true; continue; }
                samples_.push_back(int16_t(uint16_t(odd) | uint16_t(buf[size_t(i)]) << 8));
                hasOdd = false;
            }
            pieces_.push_back({samples_.size(), at});
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex lock_;
    std::vector<int16_t> samples_;
    std::vector<std::pair<size_t, Clock::time_point>> pieces_;  // samples so far, when they came
};

// ---- What arrived ----------------------------------------------------------

constexpr int kLoud = 1000;  // a sample this far from silence carries a tone

// The first loud sample at or after `from`; npos when none.
inline size_t Onset(const std::vector<int16_t>& s, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs(s[i]) >= kLoud) return i;
    return std::string::npos;
}

struct Pitch {
    double hz = 0;       // over the stretches without a dropout
    double seconds = 0;  // their length together
    int dropouts = 0;    // breaks in the tone (the server ran dry and put silence in)
};

// The pitch of a tone between samples `from` and `to`, from its zero crossings
// (placed between samples). A half period more than a fifth off the usual one
// is a break; the stretches between breaks, each of at least eight half
// periods, are measured together.
inline Pitch MeasurePitch(const std::vector<int16_t>& s, size_t from, size_t to) {
    std::vector<double> cross;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0) && s[i - 1] != s[i])
            cross.push_back(double(i - 1) + double(s[i - 1]) / double(s[i - 1] - s[i]));
    Pitch p;
    if (cross.size() < 3) return p;
    std::vector<double> halves;
    for (size_t i = 1; i < cross.size(); ++i) halves.push_back(cross[i] - cross[i - 1]);
    std::vector<double> sorted = halves;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double usual = sorted[sorted.size() / 2];
    double count = 0, span = 0;
    size_t start = 0;
    for (size_t i = 0; i <= halves.size(); ++i) {
        bool clean = i < halves.size() && std::abs(halves[i] - usual) <= 0.2 * usual;
        if (clean) continue;
        if (i < halves.size() && i > start) ++p.dropouts;  // one break may spoil several half periods
        if (i - start >= 8) {
            count += double(i - start);
            span += cross[i] - cross[start];
        }
        start = i + 1;
    }
    if (span <= 0) return p;
    p.hz = count / 2.0 / (span / kRate);
    p.seconds = span / kRate;
    return p;
}

}  // namespace sound
