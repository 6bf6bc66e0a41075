// The compute mode switch and the multiple result panel.
#include "Unit1/Unit1.h"

#include "Shared/DecimalSeparator.h"
#include "SortGrid/SortGrid.h"
#include "Unit1/FieldColours.h"
#include "Unit1/RadioGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

void setRole(QLineEdit* field, bool output) {
    field->setReadOnly(output);
    setFieldColour(field, output ? kOutputYellow : kInputWhite);
}

// Refills a list's items and leaves it without a selected item, showing in its edit box
// whatever it showed before.
void reload(QComboBox* list, const std::vector<std::string>& items) {
    const QString shown = list->currentText();
    list->clear();
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(-1);
    list->setEditText(shown);
}

} // namespace

QLineEdit* TForm1::fieldOf(pelmora::LoanField field) const {
    switch (field) {
    case pelmora::LoanField::loan:
        return loan;
    case pelmora::LoanField::pmt:
        return pmt;
    case pelmora::LoanField::per:
        return per;
    case pelmora::LoanField::rat:
        return rat;
    }
    return loan;
}

void TForm1::RadioGroup1Click() {
    SortGrid1->Clear();
    const pelmora::ComputeMode mode = computeMode();
    const pelmora::ModeAxes& axes = pelmora::axesFor(mode);
    QLineEdit* output = fieldOf(axes.outputField);
    for (QLineEdit* field : {pmt, loan, per, rat})
        setRole(field, field == output);
    for (QLineEdit* emptied : {output, tap, ip, tot})
        emptied->clear();
    varxl->setText(QString::fromLatin1(axes.varxCaption));
    varyl->setText(QString::fromLatin1(axes.varyCaption));
    nameListsByCaptions();
    const char separator = decimalSeparator();
    reload(varx, pelmora::varxItems(mode, separator));
    reload(vary, pelmora::varyItems(mode, separator));
}

void TForm1::SpeedButton2Click() {
    // The toggle has already flipped when its click arrives.
    if (SpeedButton2->isChecked())
        showPath();
    else
        hidePath();
}

void TForm1::MultipleResult1Click() {
    if (MultipleResult1ImageIndex() != 1)
        showPath();
    else
        hidePath();
}

void TForm1::SpeedButton3Click() {
    hidePath();
}

void TForm1::showPath() {
    // An error at any step leaves the panel hidden and the menu's cross in place; a
    // toolbar toggle that started it stays down, so its next click hides (nothing) and
    // the one after tries again.
    RadioGroup1Click();
    calculate([this] { // the panel is still hidden: the single calculation only
        selectFirstIncrements();
        SortGrid1->Clear();
        varyClick();
        varxClick();
        hitung([this] { setPanelShown(true); });
    });
}

void TForm1::hidePath() {
    setPanelShown(false);
}

void TForm1::refreshPanel(Then then) {
    RadioGroup1Click();
    itung([this, then = std::move(then)] {
        selectFirstIncrements();
        SortGrid1->Clear();
        varyClick();
        varxClick();
        hitung(then);
    });
}

void TForm1::selectFirstIncrements() {
    // Set by the program, so neither list's click nor change handler runs.
    varx->setCurrentIndex(0);
    vary->setCurrentIndex(0);
}

void TForm1::fillHeadings(QComboBox* list, bool columns) {
    const pelmora::ModeAxes& axes = pelmora::axesFor(computeMode());
    SortGrid1->setCells(0, 0, QString::fromLatin1(axes.corner));
    const QLineEdit* centre = fieldOf(columns ? axes.xCentre : axes.yCentre);
    const int picked = list->currentIndex();
    const QString increment = picked >= 0 ? list->itemText(picked) : list->currentText();
    const auto headings = pelmora::headingTexts(centre->text().toStdString(),
                                                increment.toStdString(), decimalSeparator());
    for (int i = 0; i < 5; ++i) {
        const QString heading = QString::fromStdString(headings[i]);
        if (columns)
            SortGrid1->setCells(i + 1, 0, heading);
        else
            SortGrid1->setCells(0, i + 1, heading);
    }
}

void TForm1::varxClick() {
    fillHeadings(varx, true);
}

void TForm1::varyClick() {
    fillHeadings(vary, false);
}

void TForm1::varxChange() {
    hitung();
}

void TForm1::varyChange() {
    hitung();
}
