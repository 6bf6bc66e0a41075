#pragma once

#include "ScheduleOptions.h"

#include "core/Comparison.h"
#include "core/LoanFile.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pelmora::cli {

// What pelmora-calc does with loan files: a schedule from a file (--schedule --file),
// offers compared (--compare) and a refinancing break-even (--break-even), and the JSON
// Lines op "compare". A loan file's inputs become a request of the op "schedule" and
// are read as that op reads its requests, so a file means what the op means.

// The engine's inputs of a loan's inputs (texts with a full stop). Throws CalcError
// (a ScheduleError naming the input) for inputs that make no schedule.
ScheduleInputs scheduleInputsOf(const LoanInputs& inputs);

// An offer from a loan's inputs, named.
Offer offerOf(const std::string& name, const LoanInputs& inputs);

// The commands; each gives the exit status: 0 done, 1 a file or a loan was refused (the
// message on err, "pelmora-calc: FILE: ..."). With --schedule --file, the options given
// beside the file replace its inputs (a repeated option the file's whole list) and are
// read exactly as without a file; a problem of theirs is reported as it is without one. Notices of
// unknown keys go to err.
int runScheduleFileCommand(const ScheduleOptions& options, char decimalSeparator, std::ostream& out,
                           std::ostream& err);
int runCompareCommand(const std::vector<std::string>& files, ScheduleFormat format,
                      char decimalSeparator, std::ostream& out, std::ostream& err);
int runBreakEvenCommand(const std::string& oldFile, const std::string& newFile,
                        ScheduleFormat format, char decimalSeparator, std::ostream& out,
                        std::ostream& err);

// The response line of the op "compare": each offer's inputs object as JSON text.
std::string compareResponse(const std::vector<std::string>& offers);

} // namespace pelmora::cli
