#pragma once

#include <QStringList>

#include <iosfwd>
#include <optional>

namespace pelmora::app {

// The loan files named on the command line, each opened and read before any window
// starts. The first one that cannot be (missing, not readable, a folder, not a loan file)
// is named on `err` with the reason, the system's own for a file that cannot be opened or
// read, and the status is 1: a window is never left showing an empty loan it could not
// fill. Nothing when every file reads.
std::optional<int> refuseUnreadableLoanFiles(const QStringList& files, std::ostream& err);

} // namespace pelmora::app
