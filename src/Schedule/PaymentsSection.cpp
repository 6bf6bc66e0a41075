/*
 * Builds the payments-made section: an editable two-column list of dated payments with its add and
 * remove buttons, and two choices: one for interest a payment leaves unpaid, and one for the
 * regular payment after the last payment made. fillTexts turns the list's rows and the choices'
 * indexes into the schedule's field texts. clear and isSet restore and test the starting state.
 * importCsv fills the list from a CSV text, reading amounts as the locale writes numbers and
 * writing them back in the locale's money form.
 */
#include "Schedule/PaymentsSection.h"

#include "Schedule/FieldGrid.h"
#include "Schedule/ScheduleFields.h"

#include "Shared/LocaleNumbers.h"
#include "core/CalcError.h"
#include "core/PaymentsMade.h"
#include "core/Schedule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

PaymentsSection::PaymentsSection(QWidget* parent)
    : InputSection(QStringLiteral("Payments made"), parent) {
    FieldGrid grid(box);
    auto* listCaption = new QLabel(QStringLiteral("&Payments made"), box);
    grid.addWide(listCaption);
    addPayment = new QPushButton(QStringLiteral("&Add"), box);
    removePayment = new QPushButton(QStringLiteral("Remo&ve"), box);
    // The buttons are made first because newList takes them.
    payments =
        newList({QStringLiteral("Date"), QStringLiteral("Amount")}, addPayment, removePayment);
    payments->setAccessibleName(QStringLiteral("Payments made"));
    payments->setAccessibleDescription(
        QStringLiteral("What was paid and when, one payment a row: the date as YYYY-MM-DD "
                       "and the amount; File > Import Payments reads them from a CSV file"));
    listCaption->setBuddy(payments);
    grid.addWide(payments);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addPayment);
    buttons->addWidget(removePayment);
    buttons->addStretch();
    grid.addWide(buttons);

    interestMethod = new QComboBox(box);
    // Short names, as pelmora-calc's --interest-method has them: the page is no wider than
    // the loan's own at 14 pt on 1280x720, and the tooltip says what each does.
    interestMethod->addItem(QStringLiteral("Actuarial"), QStringLiteral("actuarial"));
    interestMethod->addItem(QStringLiteral("US Rule"), QStringLiteral("us-rule"));
    interestMethod->setToolTip(
        QStringLiteral("Interest a payment does not cover: added to the balance, where it bears "
                       "interest (mortgages, most loans), or carried apart and paid first by "
                       "later payments, never bearing interest (US consumer loans)"));
    grid.add(QStringLiteral("Interest &unpaid"), interestMethod);
    afterPayments = new QComboBox(box);
    afterPayments->addItem(QStringLiteral("Keep the payment"), QStringLiteral("term"));
    afterPayments->addItem(QStringLiteral("Recompute the payment"), QStringLiteral("payment"));
    afterPayments->setToolTip(
        QStringLiteral("After the last payment made: the regular payment stays and the loan ends "
                       "earlier or later, or it is recomputed so the loan ends on time"));
    grid.add(QStringLiteral("Afte&rwards"), afterPayments);
    watch(interestMethod);
    watch(afterPayments);
}

void PaymentsSection::fillTexts(ScheduleFieldTexts& texts) const {
    for (const std::vector<std::string>& cells : listTexts(payments))
        texts.paymentsMade.push_back({cells[0], cells[1]});
    // The index, not the item's data, picks the method: index 1 gives US Rule, and any other index
    // gives Actuarial, including -1 when nothing is selected.
    texts.interestMethod = interestMethod->currentIndex() == 1 ? pelmora::InterestMethod::UsRule
                                                               : pelmora::InterestMethod::Actuarial;
    texts.afterPayments = afterPayments->currentIndex() == 1 ? pelmora::AfterPayments::Payment
                                                             : pelmora::AfterPayments::Term;
}

// Index 0 of each choice is its default, so this is the state that isSet reports as unset.
void PaymentsSection::clear() {
    payments->setRowCount(0);
    interestMethod->setCurrentIndex(0);
    afterPayments->setCurrentIndex(0);
}

bool PaymentsSection::isSet() const {
    // A row counts only if one of its cells holds a character other than a space, so a row added
    // and left empty or filled with spaces leaves the section unset.
    for (const std::vector<std::string>& cells : listTexts(payments))
        if (cells[0].find_first_not_of(' ') != std::string::npos ||
            cells[1].find_first_not_of(' ') != std::string::npos)
            return true;
    // A choice moved off its first item also makes the section set.
    return interestMethod->currentIndex() > 0 || afterPayments->currentIndex() > 0;
}

QString PaymentsSection::importCsv(const std::string& text) {
    std::vector<pelmora::PaymentMade> read;
    try {
        // The callback reads each amount cell, and a reading that fails is thrown as a CalcError,
        // which ends the parse and reaches the catch below.
        read = pelmora::parsePaymentsMadeCsv(text, [](std::string_view amount) {
            const LocaleReading reading =
                readLocaleNumber(QString::fromUtf8(amount.data(), static_cast<int>(amount.size())),
                                 NumberKind::Amount);
            if (!reading.ok())
                throw pelmora::CalcError(reading.problem.toStdString());
            // parseMoney gets the reading's decimal text rather than the cell as written.
            return pelmora::parseMoney(reading.decimal);
        });
    } catch (const pelmora::CalcError& error) {
        // This returns before setListTexts, so a failed import leaves the list's rows untouched.
        return QString::fromStdString(error.what());
    }
    std::vector<std::vector<QString>> rows;
    for (const pelmora::PaymentMade& payment : read)
        rows.push_back({QString::fromStdString(pelmora::formatIsoDate(payment.date)),
                        formatLocaleMoney(payment.amount)});
    // The rows are replaced, not added to: dates in ISO form and amounts as the locale formats
    // money.
    setListTexts(payments, rows);
    emit changed();
    // An empty string means the import succeeded.
    return {};
}
