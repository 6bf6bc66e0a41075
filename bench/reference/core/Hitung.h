// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_HITUNG_H
#define PELMORA_REFERENCE_HITUNG_H

#include "ComputeMode.h"
#include "LoanFields.h"
#include "LoanFigures.h"

#include <string>

namespace pelmora {

// The 6 x 6 texts of the result matrix, addressed (column, row) from 0: row 0 the
// column headings, column 0 the row headings, (0, 0) the corner caption. The window
// implements it over its grid, so cells written before an error stay written.
class MatrixCells {
public:
    virtual ~MatrixCells() = default;
    virtual std::string cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, const std::string& text) = 0;
};

// A plain 6 x 6 table of texts (the command-line tool and tests use it).
class TextMatrix : public MatrixCells {
public:
    std::string cell(int col, int row) const override { return cells_[col][row]; }
    void setCell(int col, int row, const std::string& text) override { cells_[col][row] = text; }

private:
    std::string cells_[6][6];
};

// A progress bar's position and maximum; hitung steps it once per finished column
// of the Rates mode.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual int maximum() const = 0;
    virtual void setMaximum(int maximum) = 0;
};

class PlainProgress : public ProgressIndicator {
public:
    int position() const override { return position_; }
    void setPosition(int position) override { position_ = position; }
    int maximum() const override { return maximum_; }
    void setMaximum(int maximum) override { maximum_ = maximum; }

private:
    int position_ = 0;
    int maximum_ = 100;
};

// Fills the 5 x 5 body from the headings, continuing from `figures` as the last
// itung left them. Side outputs go through `fields`: Edit1 and Edit2 are read and
// Edit3 and Edit4 written in Payment mode with taxes included; per becomes "0" when
// Period mode meets a payment that only covers the interest. Errors throw CalcError.
void hitung(MatrixCells& matrix, LoanFields& fields, LoanFigures& figures, ComputeMode mode,
            bool includeTaxes, ProgressIndicator& progress, char decimalSeparator);

} // namespace pelmora

#endif // PELMORA_REFERENCE_HITUNG_H
