// The schedule window's pages of further inputs: the calendar, the loan's terms and the
// fees, each shown in place of the loan's fields while open. The buttons that open them
// say when a page holds something other than the plain loan, and carry the mark of a
// refused field on their page, as the field itself is out of sight.
#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleWindow.h"

#include "Shared/FieldMarks.h"
#include "Shared/LocaleNumbers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using pelmora::ScheduleField;

namespace {

// Ties one page to the button that opens it and the button's base caption; showPageMarks builds
// each button's text from these.
struct PageButton {
    InputSection* page;
    QPushButton* button;
    QString caption;
};

} // namespace

// Stacks loanPage_ and the four pages in one column on the panel, hiding the four so that only the
// loan page shows at first. Each page's back button returns to the loan page and each page's
// changed signal reruns recompute. Returns the widest minimum width found, so the scroll area fits
// whichever page is open. Expects buildInputs to have made loanPage_, the open buttons and fields_
// already.
int ScheduleWindow::buildInputPages(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->addWidget(loanPage_);
    calendar = new CalendarSection(panel);
    terms = new LoanTermsSection(panel);
    fees = new FeesSection(panel);
    paid = new PaymentsSection(panel);
    // Widths are taken from minimum size hints, so the result covers each page's smallest usable
    // width.
    int widest = loanPage_->minimumSizeHint().width();
    for (InputSection* page : std::initializer_list<InputSection*>{calendar, terms, fees, paid}) {
        column->addWidget(page);
        page->hide();
        widest = std::max(widest, page->minimumSizeHint().width());
        // Passing nullptr brings the loan page back and gives focus to the button that opened the
        // page.
        connect(page->back, &QPushButton::clicked, this, [this] { showInputPage(nullptr); });
        connect(page, &InputSection::changed, this, &ScheduleWindow::recompute);
    }
    openCalendar->setAccessibleDescription(QStringLiteral(
        "Day count, first payment date, odd interest, rounding and a payoff date, as a "
        "lender's statement has them"));
    openTerms->setAccessibleDescription(QStringLiteral(
        "Rate changes, compounding, interest-only payments, what extras do and the repayment"));
    openFees->setAccessibleDescription(
        QStringLiteral("Upfront fees, a financed fee and a fee with every payment"));
    connect(openCalendar, &QPushButton::clicked, this, [this] { showInputPage(calendar); });
    connect(openTerms, &QPushButton::clicked, this, [this] { showInputPage(terms); });
    connect(openFees, &QPushButton::clicked, this, [this] { showInputPage(fees); });
    openPaid->setAccessibleDescription(QStringLiteral(
        "The payments actually made, by date, and what becomes of interest they leave unpaid"));
    connect(openPaid, &QPushButton::clicked, this, [this] { showInputPage(paid); });

    // Adds the pages' widgets under their ScheduleField keys, so showPageMarks can find which page
    // holds a field by testing whether the page is its ancestor.
    fields_.insert({{ScheduleField::DayCount, calendar->dayCount},
                    {ScheduleField::FirstPayment, calendar->firstPayment},
                    {ScheduleField::OddInterest, calendar->oddInterest},
                    {ScheduleField::OddDays, calendar->oddDays},
                    {ScheduleField::Payoff, calendar->payoff},
                    {ScheduleField::RateChange, terms->rateChanges},
                    {ScheduleField::AfterRateChange, terms->afterRateChange},
                    {ScheduleField::Compounding, terms->compounding},
                    {ScheduleField::InterestOnly, terms->interestOnly},
                    {ScheduleField::ExtraEffect, terms->extraEffect},
                    {ScheduleField::Repayment, terms->repayment},
                    {ScheduleField::Fee, fees->fees},
                    {ScheduleField::FinancedFee, fees->financedFee},
                    {ScheduleField::PeriodicFee, fees->periodicFee},
                    {ScheduleField::PaymentsMade, paid->payments},
                    {ScheduleField::InterestMethod, paid->interestMethod},
                    {ScheduleField::AfterPayments, paid->afterPayments}});
    // Gives the open buttons their first captions, since they were created without text.
    showPageMarks();
    return widest;
}

// Shows the given page in place of the loan page, or the loan page again when page is nullptr.
// Only the chosen one of the five stays visible, and the column scrolls back to its top. Opening a
// page puts focus on its first focusable field; going back puts focus on the button of the page
// just left and scrolls that button into view.
void ScheduleWindow::showInputPage(InputSection* page) {
    // Read before any visibility changes, as shownInputPage looks at which page is not hidden.
    const InputSection* was = shownInputPage();
    loanPage_->setVisible(page == nullptr);
    for (InputSection* each : std::initializer_list<InputSection*>{calendar, terms, fees, paid})
        each->setVisible(each == page);
    inputScroll_->verticalScrollBar()->setValue(0);
    if (page) {
        // The page's first field, after its way back.
        QWidget* next = page->back->nextInFocusChain();
        // Walks the focus chain from the back button to the first widget that takes Tab focus and
        // lies inside the page; if the walk comes round to the back button again, the back button
        // itself gets focus.
        while (next != page->back &&
               !(next->focusPolicy() & Qt::TabFocus && page->isAncestorOf(next)))
            next = next->nextInFocusChain();
        next->setFocus(Qt::OtherFocusReason);
    } else if (was) {
        // Any page that is not the calendar, the terms or the fees falls through to openPaid.
        QPushButton* opener = was == calendar ? openCalendar
                              : was == terms  ? openTerms
                              : was == fees   ? openFees
                                              : openPaid;
        opener->setFocus(Qt::OtherFocusReason);
        inputScroll_->ensureWidgetVisible(opener);
    }
}

// Returns the first of the four pages that is not hidden, or nullptr while the loan page is up.
InputSection* ScheduleWindow::shownInputPage() const {
    for (InputSection* page : std::initializer_list<InputSection*>{calendar, terms, fees, paid})
        if (!page->isHidden())
            return page;
    return nullptr;
}

// For each page, gathers messageOf for every field in fields_ whose widget lies inside that page
// and has a non-empty message, and hands the newline-joined list to markField on that page's
// button.
void ScheduleWindow::showPageMarks() {
    const PageButton buttons[] = {
        {calendar, openCalendar, QStringLiteral("Dates and roundin&g")},
        {terms, openTerms, QStringLiteral("Rate c&hanges and terms")},
        {fees, openFees, QStringLiteral("Fee&s")},
        {paid, openPaid, QStringLiteral("Payme&nts made")},
    };
    for (const PageButton& each : buttons) {
        QStringList messages;
        for (const auto& [field, widget] : fields_)
            if (each.page->isAncestorOf(widget) && !messageOf(field).isEmpty())
                messages << messageOf(field);
        // For example, a fees page with something set gives "Fee&s (in use) ›", and the & keeps
        // Alt+S as the button's mnemonic.
        each.button->setText(each.caption +
                             (each.page->isSet() ? QStringLiteral(" (in use)") : QString()) +
                             QStringLiteral(" \u203A"));
        markField(each.button, messages.join(QLatin1Char('\n')));
    }
}

// The report names only what differs from the plain loan, as its reader asks "what else
// was agreed", not "what was left as it is".
ReportFigures::Lines ScheduleWindow::furtherInputLines() const {
    // Values come from the parsed inputs_, while choices come straight from the combo boxes'
    // current entries.
    const pelmora::ScheduleInputs& in = inputs_;
    ReportFigures::Lines lines;
    // Index 0 of each combo box counts as the plain choice, so only a later entry is reported,
    // under the given caption with the entry's text.
    const auto chosen = [&](const QString& caption, const QComboBox* choice) {
        if (choice->currentIndex() > 0)
            lines.append({caption, choice->currentText()});
    };
    chosen(QStringLiteral("Day count"), calendar->dayCount);
    if (in.firstPayment)
        lines.append({QStringLiteral("First payment date"),
                      QString::fromStdString(pelmora::formatIsoDate(*in.firstPayment))});
    chosen(QStringLiteral("Rounding"), calendar->rounding);
    if (!in.rateChanges.empty()) {
        QStringList changes;
        // Each change reads like "5.5 % from payment 13" or "5.5 % from " and an ISO date, with
        // changes joined by "; ".
        for (const pelmora::RateChange& change : in.rateChanges)
            changes << formatLocaleDecimal(pelmora::formatDecimalRate(change.rate)) +
                           QStringLiteral(" % from ") +
                           (change.fromDate
                                ? QString::fromStdString(pelmora::formatIsoDate(*change.fromDate))
                                : QStringLiteral("payment %1").arg(change.fromPayment));
        lines.append({QStringLiteral("Rate changes"), changes.join(QStringLiteral("; "))});
        // The choice for what happens after a rate change is reported only when there are rate
        // changes.
        chosen(QStringLiteral("After a rate change"), terms->afterRateChange);
    }
    chosen(QStringLiteral("Compounding"), terms->compounding);
    // Reported only when at least one interest-only payment is set.
    if (in.interestOnly > 0)
        lines.append(
            {QStringLiteral("Interest-only payments"), formatLocaleCount(in.interestOnly)});
    chosen(QStringLiteral("What extras do"), terms->extraEffect);
    chosen(QStringLiteral("Repayment"), terms->repayment);
    if (!in.fees.empty()) {
        QStringList amounts;
        for (pelmora::Money fee : in.fees)
            amounts << formatLocaleMoney(fee);
        lines.append({QStringLiteral("Upfront fees"), amounts.join(QStringLiteral("; "))});
    }
    if (in.financedFee > 0)
        lines.append({QStringLiteral("Financed fee"), formatLocaleMoney(in.financedFee)});
    if (in.periodicFee > 0)
        lines.append({QStringLiteral("Periodic fee"), formatLocaleMoney(in.periodicFee)});
    if (!in.paymentsMade.empty()) {
        lines.append({QStringLiteral("Payments made"),
                      formatLocaleCount(static_cast<long long>(in.paymentsMade.size()))});
        // The unpaid-interest and afterwards choices are reported only alongside payments actually
        // made.
        chosen(QStringLiteral("Interest unpaid"), paid->interestMethod);
        chosen(QStringLiteral("Afterwards"), paid->afterPayments);
    }
    return lines;
}
