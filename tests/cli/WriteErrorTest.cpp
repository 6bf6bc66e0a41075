// pelmora-calc's output under real write failures: standard output on /dev/full, into a
// file under a file size limit, and into a pipe whose reader has gone. Every output path
// must end with "pelmora-calc: write error: <reason>" and status 1 on a failure, and a
// closed pipe must end quietly.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int status = -1; // exit status, or -1 when a signal ended the program
    int signal = 0;
    std::string err;
};

enum class Target { DevFull, SizeLimitedFile, ClosedPipe };

// Runs pelmora-calc with `args` and `input` on standard input, standard output as
// `target` says. The child starts with the default handling of SIGXFSZ and SIGPIPE (not
// whatever the test inherited), so only the program's own choices count. `ignorePipe`
// starts it with SIGPIPE ignored instead, as some shells and services do.
Outcome run(const std::vector<std::string>& args, const std::string& input, Target target,
            bool ignorePipe = false) {
    char folder[] = "/tmp/pelmora-write-XXXXXX";
    if (!::mkdtemp(folder))
        return {};
    const std::string file = std::string(folder) + "/out";
    int in[2], err[2], out[2];
    if (::pipe(in) != 0 || ::pipe(err) != 0 || ::pipe(out) != 0)
        return {};
    // The reader goes before the child exists: closed after the fork, the parent's copy
    // could still be open when the child writes, and the write would find a reader.
    ::close(out[0]);
    out[0] = -1;
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, ignorePipe ? SIG_IGN : SIG_DFL);
        int outFd = -1;
        if (target == Target::DevFull) {
            outFd = ::open("/dev/full", O_WRONLY);
        } else if (target == Target::SizeLimitedFile) {
            outFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const rlimit limit{100, 100};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(99);
        } else {
            outFd = out[1]; // its reader is gone before the first byte
        }
        if (outFd < 0)
            ::_exit(98);
        ::dup2(in[0], 0);
        ::dup2(outFd, 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], err[0], err[1], out[1], outFd})
            if (fd > 2)
                ::close(fd);
        std::vector<char*> argv{const_cast<char*>(PELMORA_CALC_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::setenv("LC_ALL", "C", 1);
        ::execv(argv[0], argv.data());
        ::_exit(97);
    }
    ::close(in[0]);
    ::close(err[1]);
    ::close(out[1]);
    // The input is small enough for the pipe's buffer.
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        outcome.err.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    ::unlink(file.c_str());
    ::rmdir(folder);
    return outcome;
}

struct OutputPath {
    const char* label;
    std::vector<std::string> args;
    std::string input;
};

// Every way the program writes: a long schedule (more than one buffer) in each format,
// the thirteen figures, the JSON Lines protocol, the help text.
const std::vector<OutputPath> kPaths = {
    {"schedule table", {"--schedule", "--loan", "100000", "--rate", "5", "--periods", "360"}, ""},
    {"schedule csv",
     {"--schedule", "--loan", "100000", "--rate", "5", "--periods", "360", "--format", "csv"},
     ""},
    {"schedule json",
     {"--schedule", "--loan", "100000", "--rate", "5", "--periods", "360", "--format", "json"},
     ""},
    {"schedule table, small",
     {"--schedule", "--loan", "1000", "--rate", "5", "--periods", "2"},
     ""},
    {"figures", {"--loan", "100000", "--rate", "5", "--periods", "360"}, ""},
    {"json lines", {"--json"}, "{\"op\":\"panel\",\"fields\":{\"per\":\"360\"}}\n"},
    {"help", {"--help"}, ""},
};

TEST(WriteErrors, EveryOutputPathReportsAFullDevice) {
    for (const OutputPath& path : kPaths) {
        const Outcome outcome = run(path.args, path.input, Target::DevFull);
        EXPECT_EQ(outcome.status, 1) << path.label << " (signal " << outcome.signal << ")";
        EXPECT_EQ(outcome.err, "pelmora-calc: write error: No space left on device\n")
            << path.label;
    }
}

// The size limit (100 bytes) would end the program by SIGXFSZ, which it ignores: the
// write fails with EFBIG instead and is reported. The short outputs reach the file only
// at the final flush.
TEST(WriteErrors, AFileSizeLimitIsAWriteError) {
    for (const OutputPath& path : kPaths) {
        const Outcome outcome = run(path.args, path.input, Target::SizeLimitedFile);
        EXPECT_EQ(outcome.signal, 0) << path.label;
        EXPECT_EQ(outcome.status, 1) << path.label;
        EXPECT_EQ(outcome.err, "pelmora-calc: write error: File too large\n") << path.label;
    }
}

// A reader that went away ends the run quietly: by SIGPIPE as usual, or, where SIGPIPE
// is ignored, with status 1 and nothing said.
TEST(WriteErrors, AClosedPipeEndsQuietly) {
    for (const OutputPath& path : kPaths) {
        const Outcome killed = run(path.args, path.input, Target::ClosedPipe);
        EXPECT_EQ(killed.signal, SIGPIPE) << path.label;
        EXPECT_EQ(killed.err, "") << path.label;
        const Outcome ignored = run(path.args, path.input, Target::ClosedPipe, true);
        EXPECT_EQ(ignored.status, 1) << path.label;
        EXPECT_EQ(ignored.err, "") << path.label;
    }
}

} // namespace
