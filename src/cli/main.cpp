// pelmora-calc: Pelmora's loan calculation without a window, for scripting and for
// checking results. Run with --help for the options and the JSON Lines protocol.
#include "DecimalSeparator.h"
#include "HumanForm.h"
#include "JsonProtocol.h"
#include "Options.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace pelmora::cli;
    std::ios::sync_with_stdio(false);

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

    const char separator =
        options.decimalSeparator ? *options.decimalSeparator : localeDecimalSeparator();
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
        std::cerr << options.timeLimit->stoppedMessage() << '\n';
        return 1;
    }
}
