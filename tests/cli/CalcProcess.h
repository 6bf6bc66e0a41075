#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace pelmora::cli::test {

// The real pelmora-calc, started with pipes on all three standard streams. The child
// gets LC_ALL=C unless the extra environment says otherwise, so results do not depend
// on the locale of whoever runs the tests.
class CalcProcess {
public:
    explicit CalcProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnvironment = {});
    ~CalcProcess();
    CalcProcess(const CalcProcess&) = delete;
    CalcProcess& operator=(const CalcProcess&) = delete;

    void send(const std::string& text);
    // The next line of standard output, or nothing if none arrives in time.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Closes standard input, reads both outputs to their end and gives the exit status.
    int finish(std::chrono::seconds timeout = std::chrono::seconds(120));

    std::string out() const { return out_; }
    std::string err() const { return err_; }

private:
    bool pump(int timeoutMs); // reads what is there; false once both outputs ended
    void closeInput();

    pid_t pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::size_t outRead_ = 0; // how much of out_ readLine has handed out
};

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

// One run: the arguments, the whole standard input, then the outputs and exit status.
RunResult runCalc(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& extraEnvironment = {});

std::vector<std::string> lines(const std::string& text);

} // namespace pelmora::cli::test
