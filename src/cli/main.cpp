// pelmora-calc: Pelmora's loan calculation without a window, for scripting and for
// checking results. Run with --help for the options and the JSON Lines protocol.
#include "CheckedOutput.h"
#include "DecimalSeparator.h"
#include "HumanForm.h"
#include "JsonProtocol.h"
#include "LoanFileCommands.h"
#include "Options.h"
#include "ScheduleCommand.h"

#include <csignal>
#include <iostream>
#include <new>

namespace {

int run(int argc, char** argv) {
    using namespace pelmora::cli;
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& problem) {
        std::cerr << "pelmora-calc: " << problem.what() << '\n'
                  << usageText() << "Run pelmora-calc --help for details.\n";
        return 2;
    }
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    if (options.version) {
        std::cout << versionText();
        return 0;
    }

    // The JSON Lines form is read by programs, so its numbers must not change meaning
    // with the locale of whoever runs it; the human form follows the locale, as the
    // window does.
    const char separator = options.decimalSeparator ? *options.decimalSeparator
                           : options.json           ? '.'
                                                    : localeDecimalSeparator();
    if (!options.compareFiles.empty())
        return runCompareCommand(options.compareFiles, options.schedule.format, separator,
                                 std::cout, std::cerr);
    if (!options.breakEvenFiles.empty())
        return runBreakEvenCommand(options.breakEvenFiles[0], options.breakEvenFiles[1],
                                   options.schedule.format, separator, std::cout, std::cerr);
    if (options.schedule.file)
        return runScheduleFileCommand(options.schedule, separator, std::cout, std::cerr);
    if (options.apr.flowsFile)
        return runAprFlowsCommand(options.apr, separator, std::cout, std::cerr);
    if (options.schedule.requested)
        return runScheduleCommand(options.calculation, options.schedule, separator, std::cout,
                                  std::cerr);
    if (options.json) {
        runJsonLines(std::cin, std::cout, separator, options.timeLimit);
        return 0;
    }
    if (!options.timeLimit)
        return runHumanForm(options.calculation, separator, std::cout, std::cerr);
    // Nothing is printed before the calculation ends, so a stopped one prints only this.
    const pelmora::StopSource deadline(options.timeLimit->duration());
    const pelmora::StopScope limited(deadline);
    try {
        return runHumanForm(options.calculation, separator, std::cout, std::cerr);
    } catch (const pelmora::CalculationStopped&) {
        std::cerr << "pelmora-calc: " << options.timeLimit->stoppedMessage() << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Under a file size limit a write past it then fails with EFBIG, which is reported
    // like any other write error, instead of the signal ending the program silently.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    // Every write to standard output is checked, and the final flush too: a full disk
    // ends the run with a message and status 1, never 0 over a cut file.
    pelmora::cli::CheckedStandardOutput output;
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever was being read or computed is incomplete: never a result, always this.
        std::cerr << "pelmora-calc: out of memory\n";
    }
    return output.finish(status, std::cerr);
}
