#include "PanelModel.h"

#include "FieldNames.h"

#include "core/Axes.h"
#include "core/Itung.h"

namespace pelmora::cli {

PanelModel::PanelModel(LoanFields& fields, LoanFigures& figures, ComputeMode mode,
                       bool includeTaxes, NoticeSink& notices, char decimalSeparator)
    : fields_(fields), figures_(figures), mode_(mode), includeTaxes_(includeTaxes),
      notices_(notices), decimalSeparator_(decimalSeparator) {}

void PanelModel::switchMode() {
    matrix_ = TextMatrix{};
    // per emptied in Period mode needs no per rule: the rule leaves an empty text alone.
    fieldText(fields_, axesFor(mode_).outputField).clear();
    fields_.tap.clear();
    fields_.ip.clear();
    fields_.tot.clear();
    varxItems_ = varxItems(mode_, decimalSeparator_);
    varyItems_ = varyItems(mode_, decimalSeparator_);
    varxIndex_ = -1;
    varyIndex_ = -1;
}

void PanelModel::calculate() {
    runItung();
}

void PanelModel::calculateWithPanel() {
    runItung();
    switchMode();
    // The switch emptied the output field, so this second run is the one whose
    // results the panel is built on; its notices come a second time, as in the window.
    runItung();
    select(Axis::x, 0);
    select(Axis::y, 0);
    matrix_ = TextMatrix{};
    fillHeadings(Axis::y);
    fillHeadings(Axis::x);
    recompute();
}

void PanelModel::pick(Axis axis, int index) {
    select(axis, index);
    fillHeadings(axis);
    recompute();
}

void PanelModel::recompute() {
    hitung(matrix_, fields_, figures_, mode_, includeTaxes_, progress_, decimalSeparator_);
}

const std::vector<std::string>& PanelModel::items(Axis axis) const {
    return axis == Axis::x ? varxItems_ : varyItems_;
}

void PanelModel::select(Axis axis, int index) {
    (axis == Axis::x ? varxIndex_ : varyIndex_) = index;
}

void PanelModel::fillHeadings(Axis axis) {
    const ModeAxes& axes = axesFor(mode_);
    matrix_.setCell(0, 0, axes.corner);
    const bool columns = axis == Axis::x;
    const LoanField centre = columns ? axes.xCentre : axes.yCentre;
    const int selected = columns ? varxIndex_ : varyIndex_;
    // Every flow selects an item before it fills headings; .at() turns a broken flow
    // into an exception instead of a read past the list.
    const std::string& increment = items(axis).at(static_cast<std::size_t>(selected));
    const auto headings = headingTexts(fieldText(fields_, centre), increment, decimalSeparator_);
    for (int i = 0; i < 5; ++i) {
        if (columns)
            matrix_.setCell(i + 1, 0, headings[i]);
        else
            matrix_.setCell(0, i + 1, headings[i]);
    }
}

void PanelModel::runItung() {
    itung(fields_, figures_, mode_, includeTaxes_, notices_, decimalSeparator_);
}

} // namespace pelmora::cli
