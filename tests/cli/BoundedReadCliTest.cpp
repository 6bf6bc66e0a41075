// Every reader of pelmora-calc is bounded, tried with the real thing: a FIFO without a
// writer, a link to /dev/zero, files just over the limits, standard input from /dev/zero
// and a real address-space limit on the child.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmora::cli::test {
namespace {

using nlohmann::json;

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "bounded_" + std::to_string(::getpid()) + "_" + name;
}

// A file of `size` bytes: zeros after `start`, made sparse so that a large one costs no
// disk.
std::string sizedFile(const std::string& name, const std::string& start, off_t size) {
    const std::string path = tempPath(name);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << start;
    }
    EXPECT_EQ(::truncate(path.c_str(), size), 0) << path;
    return path;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Child {
    pid_t pid;
    std::string outPath;
    std::string errPath;
};

// pelmora-calc with standard input from `inputPath`, both outputs to files, and at most
// `addressSpace` bytes of memory (0: no limit).
Child start(const std::vector<std::string>& args, const std::string& inputPath,
            rlim_t addressSpace = 0) {
    static int serial = 0;
    Child child{-1, tempPath("out" + std::to_string(++serial)),
                tempPath("err" + std::to_string(serial))};
    std::vector<std::string> texts{PELMORA_CALC_PATH};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    child.pid = ::fork();
    if (child.pid == 0) {
        const int in = ::open(inputPath.c_str(), O_RDONLY);
        const int out = ::open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(125);
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(126);
        }
        ::setenv("LC_ALL", "C", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// The exit status, or -1 when the child was still running after `timeout` (it is then
// killed).
int wait(const Child& child, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

Outcome runWith(const std::vector<std::string>& args, const std::string& inputPath = "/dev/null",
                rlim_t addressSpace = 0) {
    const Child child = start(args, inputPath, addressSpace);
    Outcome result{wait(child, std::chrono::seconds(60)), readAll(child.outPath),
                   readAll(child.errPath)};
    std::remove(child.outPath.c_str());
    std::remove(child.errPath.c_str());
    return result;
}

constexpr const char* kLoan =
    R"({"format":"pelmora-loan","version":1,"inputs":{"loan":"1000","per":"12","rat":"5"}})";

TEST(BoundedReadCli, WhatIsNotARegularFileIsRefusedWithoutBeingRead) {
    const std::string fifo = tempPath("fifo");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = tempPath("zero");
    ::unlink(zero.c_str());
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string folder = testing::TempDir();
    const std::string loan = tempPath("loan.pelmora");
    std::ofstream(loan) << kLoan;

    struct Case {
        std::string label;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string fifoReason = "it is a FIFO, not a regular file";
    const std::string zeroReason = "it is a character device, not a regular file";
    const std::vector<Case> cases = {
        {"flows from a FIFO",
         {"--apr-flows", fifo},
         "pelmora-calc: cannot read the cash flows file '" + fifo + "': " + fifoReason},
        {"flows from /dev/zero",
         {"--apr-flows", zero},
         "pelmora-calc: cannot read the cash flows file '" + zero + "': " + zeroReason},
        {"flows from a folder",
         {"--apr-flows", folder},
         "pelmora-calc: cannot read the cash flows file '" + folder + "': Is a directory"},
        {"a loan from a FIFO",
         {"--schedule", "--file", fifo},
         "pelmora-calc: " + fifo + ": The file " + fifo + " cannot be read (" + fifoReason + ")"},
        {"a loan from /dev/zero",
         {"--schedule", "--file", zero},
         "pelmora-calc: " + zero + ": The file " + zero + " cannot be read (" + zeroReason + ")"},
        {"an offer from a FIFO",
         {"--compare", loan, fifo},
         "pelmora-calc: " + fifo + ": The file " + fifo + " cannot be read (" + fifoReason + ")"},
        {"refinanced by /dev/zero",
         {"--break-even", loan, zero},
         "pelmora-calc: " + zero + ": The file " + zero + " cannot be read (" + zeroReason + ")"},
    };
    for (const Case& c : cases) {
        const Outcome result = runWith(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.label << " (-1: still waiting after a minute)";
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err, c.message + "\n") << c.label;
    }
    ::unlink(fifo.c_str());
    ::unlink(zero.c_str());
    ::unlink(loan.c_str());
}

TEST(BoundedReadCli, FilesJustOverTheirLimitAreRefused) {
    constexpr off_t kMiB = 1024 * 1024;
    // The flows' first line is good, so that only the size can refuse the file.
    const std::string flowsAt =
        sizedFile("at.csv", "1994-01-01,1000\n1995-01-01,-1100\n", 64 * kMiB);
    const std::string flowsOver = sizedFile("over.csv", "1994-01-01,1000\n", 64 * kMiB + 1);
    const std::string loanOver = sizedFile("over.pelmora", kLoan, kMiB + 1);

    const Outcome at = runWith({"--apr-flows", flowsAt});
    // Read in full: the zeros after the flows are a line that is not date,amount.
    EXPECT_EQ(at.exitCode, 1);
    EXPECT_NE(at.err.find("line 3: "), std::string::npos) << at.err;

    const Outcome flows = runWith({"--apr-flows", flowsOver});
    EXPECT_EQ(flows.exitCode, 1);
    EXPECT_EQ(flows.out, "");
    EXPECT_EQ(flows.err, "pelmora-calc: the cash flows file '" + flowsOver +
                             "' is over 64 MiB (67108864 bytes)\n");

    const Outcome loan = runWith({"--schedule", "--file", loanOver});
    EXPECT_EQ(loan.exitCode, 1);
    EXPECT_EQ(loan.err, "pelmora-calc: " + loanOver +
                            ": The loan file is 1048577 bytes long; a loan file is at most 1 "
                            "MiB (1048576 bytes)\n");
    for (const std::string& path : {flowsAt, flowsOver, loanOver})
        std::remove(path.c_str());
}

std::string statusField(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return line;
    return "";
}

TEST(BoundedReadCli, JsonFromDevZeroIsAnsweredInBoundedMemory) {
    // One endless line: answered as soon as it passes the limit, then skipped without
    // being stored.
    const Child child = start({"--json"}, "/dev/zero");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string out;
    while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out = readAll(child.outPath);
    }
    // Still reading, past the line's first gigabyte.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string peak = statusField(child.pid, "VmHWM");
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    EXPECT_EQ(out, R"x({"error":"bad request: the line is longer than 64 MiB (67108864 bytes)"})x"
                   "\n");
    // "VmHWM:	  131072 kB": the line buffer, never the input.
    ASSERT_FALSE(peak.empty());
    EXPECT_LT(std::stol(peak.substr(6)), 400L * 1024) << peak;
    std::remove(child.outPath.c_str());
    std::remove(child.errPath.c_str());
}

// Requests around one line of `body` (after `open`), each on its own line.
std::string linesAround(const std::string& name, const std::string& open, std::size_t body,
                        char fill, const std::string& close) {
    const std::string path = tempPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << R"({"fields":{"per":"360"}})" << '\n' << open;
    const std::string chunk(1024 * 1024, fill);
    for (std::size_t left = body; left > 0;) {
        const std::size_t now = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(now));
        left -= now;
    }
    out << close << '\n' << R"({"fields":{"per":"12"}})" << '\n';
    return path;
}

TEST(BoundedReadCli, AJsonLineOverTheLimitIsABadRequestAndTheSessionGoesOn) {
    const std::string over = linesAround("over.jsonl", "\"", 64 * 1024 * 1024, 'x', "\"");
    const Outcome result = runWith({"--json"}, over);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> answers = lines(result.out);
    ASSERT_EQ(answers.size(), 3u) << result.out.substr(0, 500);
    EXPECT_EQ(json::parse(answers[0])["fields"]["pmt"], "877.57");
    EXPECT_EQ(answers[1],
              R"x({"error":"bad request: the line is longer than 64 MiB (67108864 bytes)"})x");
    EXPECT_EQ(json::parse(answers[2])["fields"]["pmt"], "8791.59");
    std::remove(over.c_str());
}

// Under AddressSanitizer an address-space limit cannot be set at all: its shadow memory
// alone is larger than any limit, so these run in the plain build only.
#ifndef PELMORA_SANITIZED

TEST(BoundedReadCli, UnderAMemoryLimit) {
    constexpr rlim_t kMB = 1000 * 1000;
    // A 300 MB line under 200 MB: never stored, so answered, and the session goes on.
    const std::string huge = linesAround("huge.jsonl", "\"", 300 * kMB, 'x', "\"");
    const Outcome skipped = runWith({"--json"}, huge, 200 * kMB);
    std::remove(huge.c_str());
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_EQ(lines(skipped.out).size(), 3u);

    // A 50 MB line within the limit whose tree does not fit: no answer but the error.
    const std::string tree = tempPath("tree.jsonl");
    {
        std::ofstream out(tree, std::ios::binary | std::ios::trunc);
        out << R"({"fields":{"per":"360"}})"
            << "\n[0";
        const std::string chunk = [] {
            std::string pairs;
            for (int i = 0; i < 512 * 1024; ++i)
                pairs += ",0";
            return pairs;
        }();
        for (int i = 0; i < 48; ++i)
            out << chunk;
        out << "]\n"
            << R"({"fields":{"per":"12"}})" << '\n';
    }
    const Outcome outOfMemory = runWith({"--json"}, tree, 300 * kMB);
    std::remove(tree.c_str());
    EXPECT_EQ(outOfMemory.exitCode, 1);
    EXPECT_EQ(outOfMemory.err, "pelmora-calc: out of memory\n");
    EXPECT_EQ(lines(outOfMemory.out).size(), 1u) << "the request before it is answered";

    // Flows that read but do not fit: the error, never the rate of the part that fit.
    const std::string flows = tempPath("many.csv");
    {
        std::ofstream out(flows, std::ios::binary | std::ios::trunc);
        out << "1994-01-01,1000\n";
        const std::string line = "1994-02-01,-1\n";
        std::string chunk;
        for (int i = 0; i < 100000; ++i)
            chunk += line;
        for (int i = 0; i < 30; ++i)
            out << chunk;
    }
    const Outcome apr = runWith({"--apr-flows", flows}, "/dev/null", 100 * kMB);
    std::remove(flows.c_str());
    EXPECT_EQ(apr.exitCode, 1);
    EXPECT_EQ(apr.out, "");
    EXPECT_EQ(apr.err, "pelmora-calc: out of memory\n");
}

#endif

} // namespace
} // namespace pelmora::cli::test
