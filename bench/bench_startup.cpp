// The main window's start-up against the smallest Qt Widgets window, in turn in one run:
// the wall time from exec to the window mapped on the X server, and the resident memory
// once it is shown. Both programs run on a display of their own (an Xvfb started here
// when DISPLAY is not set), and each round starts the baseline and Pelmora one after
// the other, so that the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// An Xvfb for the run when there is no display; it ends with the program.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (std::getenv("DISPLAY"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv{"Xvfb",  "-displayfd", fd.c_str(), "-nolisten",
                                      "tcp",   "-screen",    "0",        "1280x720x24",
                                      nullptr};
        // Its output would hold the benchmark's own pipe open after the run.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &quiet, nullptr,
                                         const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&quiet);
        close(fds[1]);
        if (spawned != 0)
            throw std::runtime_error("Xvfb cannot start");
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb gave no display");
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

struct Start {
    double seconds = 0; // exec to the first top-level window mapped
    double residentMiB = 0;
};

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Starts `program`, waits until the X server maps a window of it, lets it paint, reads its
// memory and ends it.
Start measure(xcb_connection_t* x, const char* program) {
    std::vector<const char*> argv{program, "-platform", "xcb", nullptr};
    while (xcb_generic_event_t* left = xcb_poll_for_event(x)) // the last program's ending
        std::free(left);
    pid_t pid = 0;
    const Clock::time_point begun = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, const_cast<char**>(argv.data()), environ) !=
        0)
        throw std::runtime_error(std::string("cannot start ") + program);
    Start start;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            start.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
            break;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the first paint
    start.residentMiB = static_cast<double>(residentKiB(pid)) / 1024.0;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return start;
}

void MainWindowStartUp(benchmark::State& state) {
    static VirtualDisplay display;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        state.SkipWithError("no X display");
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    Start empty, pelmora;
    for (auto _ : state) {
        const Start baseline = measure(x, EMPTY_WINDOW_PATH);
        const Start ours = measure(x, PELMORA_PATH);
        state.SetIterationTime(ours.seconds);
        empty.seconds += baseline.seconds;
        empty.residentMiB += baseline.residentMiB;
        pelmora.seconds += ours.seconds;
        pelmora.residentMiB += ours.residentMiB;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = empty.seconds / runs * 1e3;
    state.counters["pelmora_ms"] = pelmora.seconds / runs * 1e3;
    state.counters["time_ratio"] = pelmora.seconds / empty.seconds;
    state.counters["empty_MiB"] = empty.residentMiB / runs;
    state.counters["pelmora_MiB"] = pelmora.residentMiB / runs;
    state.counters["memory_ratio"] = pelmora.residentMiB / empty.residentMiB;
    std::printf("\nmain window / empty Qt window: exec to mapped %.2fx (%.0f ms / %.0f ms), "
                "memory %.2fx (%.1f MiB / %.1f MiB)\n",
                pelmora.seconds / empty.seconds, pelmora.seconds / runs * 1e3,
                empty.seconds / runs * 1e3, pelmora.residentMiB / empty.residentMiB,
                pelmora.residentMiB / runs, empty.residentMiB / runs);
    xcb_disconnect(x);
}
BENCHMARK(MainWindowStartUp)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
