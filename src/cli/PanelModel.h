#pragma once

#include "core/ComputeMode.h"
#include "core/Hitung.h"
#include "core/LoanFields.h"
#include "core/LoanFigures.h"
#include "core/Notices.h"

#include <string>
#include <vector>

namespace pelmora::cli {

enum class Axis { x, y }; // x: varx, the column headings; y: vary, the row headings

// The main window's calculation without the window: the loan fields, the compute
// mode, the include choice, the two increment lists with their selected items, the
// result matrix and the calculation state. It runs the window's handlers in the
// window's order, so a script sees exactly what the window would show:
//   Calculate, panel hidden:  itung
//   Calculate, panel visible: itung, mode switch, itung, item 0 of both lists, Clear,
//                             row headings, column headings, hitung
//   an increment picked:      that axis's headings, hitung
// Errors (CalcError) end the running step; whatever was written before stays.
class PanelModel {
public:
    PanelModel(LoanFields& fields, LoanFigures& figures, ComputeMode mode, bool includeTaxes,
               NoticeSink& notices, char decimalSeparator);

    // The Compute group's click: empties the grid, the output field, tap, ip and tot,
    // and reloads both lists without a selection.
    void switchMode();

    void calculate();
    void calculateWithPanel();
    void pick(Axis axis, int index);

    // hitung on the matrix as it stands.
    void recompute();

    TextMatrix& matrix() { return matrix_; }
    const std::vector<std::string>& items(Axis axis) const;

private:
    void select(Axis axis, int index);
    void fillHeadings(Axis axis);
    void runItung();

    LoanFields& fields_;
    LoanFigures& figures_;
    ComputeMode mode_;
    bool includeTaxes_;
    NoticeSink& notices_;
    char decimalSeparator_;

    TextMatrix matrix_;
    PlainProgress progress_;
    std::vector<std::string> varxItems_;
    std::vector<std::string> varyItems_;
    int varxIndex_ = -1; // -1: no item selected
    int varyIndex_ = -1;
};

} // namespace pelmora::cli
