#include "app/LoanFileCheck.h"

#include "core/BoundedRead.h"
#include "core/LoanFile.h"

#include <QFile>

#include <ostream>
#include <string>

namespace pelmora::app {

namespace {

// Why the loan file at `path` cannot be opened: the system's reason where it cannot be read,
// the reader's where it is not a loan file; empty when it reads.
std::string loanFileProblem(const std::string& path) {
    try {
        readLoanFile(readBoundedFile(path, kMaxLoanFileBytes));
    } catch (const FileReadError& error) {
        return error.kind == FileReadError::Kind::tooLarge ? loanFileSizeProblem(error.size)
                                                           : error.reason;
    } catch (const LoanFileError& error) {
        return error.what();
    }
    return {};
}

} // namespace

std::optional<int> refuseUnreadableLoanFiles(const QStringList& files, std::ostream& err) {
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(file);
        const std::string problem = loanFileProblem(path.toStdString());
        if (!problem.empty()) {
            err << "pelmora: cannot open '" << path.constData() << "': " << problem << '\n'
                << std::flush;
            return 1;
        }
    }
    return std::nullopt;
}

} // namespace pelmora::app
