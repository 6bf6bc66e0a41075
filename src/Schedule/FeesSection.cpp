/*
 * Builds the Fees page: a one-column list of upfront fee amounts with Add and Remove buttons, then
 * the financed and periodic fee fields. Its texts go unparsed into ScheduleFieldTexts. clear and
 * isSet treat an empty list and blank fields as the default.
 */
#include "Schedule/FeesSection.h"

#include "Schedule/FieldGrid.h"
#include "Schedule/ScheduleFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

FeesSection::FeesSection(QWidget* parent) : InputSection(QStringLiteral("Fees"), parent) {
    FieldGrid grid(box);
    // The list spans all three grid columns, so it gets a caption line of its own; the setBuddy
    // call below gives the list its Alt+U.
    auto* listCaption = new QLabel(QStringLiteral("&Upfront fees"), box);
    grid.addWide(listCaption);
    addFee = new QPushButton(QStringLiteral("&Add"), box);
    removeFee = new QPushButton(QStringLiteral("Remo&ve"), box);
    fees = newList({QStringLiteral("Amount")}, addFee, removeFee);
    fees->setAccessibleName(QStringLiteral("Upfront fees"));
    fees->setAccessibleDescription(
        QStringLiteral("Fees paid by the borrower on the loan date, one a row; they add up"));
    listCaption->setBuddy(fees);
    grid.addWide(fees);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addFee);
    buttons->addWidget(removeFee);
    buttons->addStretch();
    grid.addWide(buttons);

    financedFee = newField(box);
    financedFee->setPlaceholderText(QStringLiteral("none"));
    financedFee->setToolTip(QStringLiteral("Added to the balance on the loan date and repaid "
                                           "with the loan"));
    grid.add(QStringLiteral("Fina&nced fee"), financedFee, QStringLiteral("U.S.D"));
    periodicFee = newField(box);
    periodicFee->setPlaceholderText(QStringLiteral("none"));
    periodicFee->setToolTip(QStringLiteral("Paid with every payment beside it: an account fee, "
                                           "a compulsory insurance premium"));
    grid.add(QStringLiteral("&Periodic fee"), periodicFee, QStringLiteral("U.S.D"));

    // newList already watches the list, so only the two line edits need watching here.
    watch(financedFee);
    watch(periodicFee);
}

void FeesSection::fillTexts(ScheduleFieldTexts& texts) const {
    // The list has one column, so every row from listTexts has exactly one cell; a row left blank
    // is passed on as an empty string.
    for (const std::vector<std::string>& cells : listTexts(fees))
        texts.fees.push_back(cells[0]);
    texts.financedFee = financedFee->text().toStdString();
    texts.periodicFee = periodicFee->text().toStdString();
}

void FeesSection::clear() {
    fees->setRowCount(0);
    financedFee->clear();
    periodicFee->clear();
}

bool FeesSection::isSet() const {
    for (const std::vector<std::string>& cells : listTexts(fees))
        if (cells[0].find_first_not_of(' ') != std::string::npos)
            return true;
    return !financedFee->text().trimmed().isEmpty() || !periodicFee->text().trimmed().isEmpty();
}
