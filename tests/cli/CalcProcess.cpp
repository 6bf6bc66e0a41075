/*
 * Runs the pelmora-calc binary at PELMORA_CALC_PATH as a child on three pipes, with every
 * inherited locale variable dropped and LC_ALL=C pinned. send writes standard input while pump
 * drains whatever output is ready, so neither side blocks on a full pipe. readLine hands out
 * standard output line by line from the collected text. finish closes input, drains both outputs
 * to their end and reaps the child. runCalc does one whole run, and lines splits what it captured.
 */
#include "CalcProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelmora::cli::test {

namespace {

// Both ends are close-on-exec, so the child keeps only the copies the spawn's dup2 actions put on
// 0, 1 and 2; a stray copy of a write end would keep end of file from ever arriving.
void makePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
}

bool isLocaleVariable(const std::string& entry) {
    return entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 ||
           entry.rfind("LANGUAGE=", 0) == 0 || entry.rfind("LOCPATH=", 0) == 0;
}

} // namespace

CalcProcess::CalcProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnvironment) {
    int input[2], output[2], errors[2];
    makePipe(input);
    makePipe(output);
    makePipe(errors);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!isLocaleVariable(*entry))
            environment.emplace_back(*entry);
    }
    // With every inherited locale variable dropped first, this is the child's only locale setting
    // unless an extra entry adds one.
    environment.emplace_back("LC_ALL=C");
    for (const std::string& entry : extraEnvironment) {
        // A later LC_ALL replaces the pinned one.
        if (entry.rfind("LC_ALL=", 0) == 0)
            std::erase(environment, "LC_ALL=C");
        environment.push_back(entry);
    }

    std::vector<std::string> argvTexts{PELMORA_CALC_PATH};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argvTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Closing the child's ends here is what lets pump see end of file once the child exits, and
    // lets the child see end of input once closeInput closes in_.
    close(input[0]);
    close(output[1]);
    close(errors[1]);
    in_ = input[1];
    outFd_ = output[0];
    errFd_ = errors[0];
    if (spawned != 0)
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
    // A child that stops reading must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

CalcProcess::~CalcProcess() {
    closeInput();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0)
        close(outFd_);
    if (errFd_ >= 0)
        close(errFd_);
}

void CalcProcess::send(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        // Keep draining the outputs so a child that answers while we write cannot
        // block on a full pipe.
        pollfd fds[3] = {{in_, POLLOUT, 0}, {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        poll(fds, 3, 1000);
        if (fds[0].revents & (POLLERR | POLLHUP))
            break; // the child stopped reading; what it wrote still gets read

        if (fds[0].revents & POLLOUT) {
            const ssize_t n = write(in_, text.data() + written, text.size() - written);
            // SIGPIPE is ignored, so writing to a child that closed its input fails with EPIPE and
            // send stops quietly; EINTR and EAGAIN count as nothing written and are tried again.
            if (n < 0 && errno == EPIPE)
                break;
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                throw std::runtime_error(std::string("write: ") + std::strerror(errno));
            if (n > 0)
                written += static_cast<std::size_t>(n);
        }
        if ((fds[1].revents | fds[2].revents) != 0)
            pump(0);
    }
}

bool CalcProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0)
        return false;
    // A timeout or a failed poll reads nothing but reports the outputs as still open, so callers
    // loop on until their own deadline.
    if (poll(fds, 2, timeoutMs) <= 0)
        return true;
    int* descriptors[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*descriptors[i] < 0 || fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(*descriptors[i], buffer, sizeof buffer);
        if (n > 0) {
            texts[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

std::optional<std::string> CalcProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // out_ keeps all output and outRead_ marks where the next line starts: for "a\nb" the
        // first call returns "a" and sets outRead_ to 2, and "b" comes only once a newline follows
        // it.
        const auto end = out_.find('\n', outRead_);
        if (end != std::string::npos) {
            std::string line = out_.substr(outRead_, end - outRead_);
            outRead_ = end + 1;
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !pump(static_cast<int>(left.count())))
            return std::nullopt;
    }
}

void CalcProcess::closeInput() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

int CalcProcess::finish(std::chrono::seconds timeout) {
    closeInput();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && pump(200)) {
    }
    int status = 0;
    // An output still open here means the deadline passed, so the child is killed before waitpid
    // waits on it.
    if (outFd_ >= 0 || errFd_ >= 0)
        kill(pid_, SIGKILL); // ran out of time
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal, the kill above included, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult runCalc(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::string>& extraEnvironment) {
    CalcProcess process(args, extraEnvironment);
    process.send(input);
    const int exitCode = process.finish();
    return {exitCode, process.out(), process.err()};
}

// Splits only on '\n', so a CRLF line keeps its '\r'; a trailing newline adds no empty element,
// empty text gives no lines, and "a\n\nb" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

} // namespace pelmora::cli::test
