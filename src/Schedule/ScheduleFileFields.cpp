// The schedule window's fields as a loan file's inputs. One line an input: a field the
// window gains is one more line in each direction.
#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"

#include "Shared/DecimalSeparator.h"
#include "Shared/LocaleNumbers.h"
#include "core/Frequencies.h"
#include "core/Schedule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace {

// A number as the file holds it: what the window reads from the text, written plainly
// with a full stop ("300,000" typed in English and "300.000" in German are both
// "300000"), so the file means the same in every locale however the digits were grouped.
// A text the window cannot read is kept as typed, so the file holds no number the user
// did not write, and noted for scheduleFieldProblem: a save refuses it even where the
// plain form would read it ("6.5" typed in German).
thread_local QString* unreadField = nullptr;

// A blank text gives "", which putText then leaves out. A readable text gives the reading's
// decimal form, and an unreadable one gives the trimmed text as typed.
std::string plainNumber(const QString& text, NumberKind kind) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const LocaleReading reading = readLocaleNumber(typed, kind);
    // The problem is written only while unreadField is set (during scheduleFieldProblem) and still
    // empty, so the first unreadable field's message wins.
    if (!reading.ok() && unreadField && unreadField->isEmpty())
        *unreadField = reading.problem;
    return reading.ok() ? reading.decimal : typed.toStdString();
}

std::string plainAmount(const QString& text) {
    return plainNumber(text, NumberKind::Amount);
}

// A missing key gives "". Every full stop becomes the window's decimal separator, e.g. "6.5" shows
// as "6,5" where the separator is a comma.
QString fieldText(const LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    if (found == inputs.end())
        return {};
    QString text = QString::fromStdString(std::get<std::string>(found->second));
    return text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()));
}

// A missing key gives an empty list; std::get throws bad_variant_access if the key holds a single
// string.
std::vector<std::string> fieldList(const LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    return found == inputs.end() ? std::vector<std::string>{}
                                 : std::get<std::vector<std::string>>(found->second);
}

// A choice's data, or nothing when it is the first (the default) choice.
std::string choiceText(const QComboBox* choice) {
    // Index 0 gives "", so putText leaves a default choice out of the file.
    return choice->currentIndex() > 0 ? choice->currentData().toString().toStdString()
                                      : std::string();
}

// Chooses the item whose data is the text, the first (the default) for none.
void choose(QComboBox* choice, const QString& text) {
    // The first item with matching data is taken; with no match, setCurrentIndex(0) picks the
    // default.
    int item = -1;
    for (int i = 0; i < choice->count() && item < 0; ++i)
        if (choice->itemData(i).toString() == text)
            item = i;
    choice->setCurrentIndex(std::max(item, 0));
}

// Empty text leaves the key absent rather than storing "".
void putText(LoanInputs& inputs, const char* key, std::string text) {
    if (!text.empty())
        inputs[key] = std::move(text);
}

// A cell with no item reads as "", the same as an empty cell.
std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

} // namespace

// loan, per, rat, pmt, frek, loan_date, timing and lumps are always written, even empty; every
// later key only when its text or choice is not the default.
LoanInputs scheduleFieldInputs(const ScheduleWindow& w) {
    LoanInputs in;
    in["loan"] = plainAmount(w.loan->text());
    in["per"] = plainNumber(w.payments->text(), NumberKind::Count);
    in["rat"] = plainNumber(w.rate->text(), NumberKind::Rate);
    in["pmt"] = plainAmount(w.payment->text());
    in["frek"] = w.frequency->currentData().toString().toStdString();
    in["loan_date"] = w.loanDate->date().toString(Qt::ISODate).toStdString();
    // Item 1 of the timing box is "begin"; every other index writes "end".
    in["timing"] = w.timing->currentIndex() == 1 ? "begin" : "end";
    // AMOUNT[@FROM[-TO]], the range only when one of its ends was given.
    std::string extra = plainAmount(w.extraAmount->text());
    const std::string from = plainNumber(w.extraFrom->text(), NumberKind::Count);
    const std::string to = plainNumber(w.extraTo->text(), NumberKind::Count);
    // Amount "100" with To "24" gives "100@1-24"; with From "13" alone it gives "100@13"; with
    // neither, just "100". An empty amount drops the range too.
    if (!extra.empty() && (!from.empty() || !to.empty()))
        extra += "@" + (from.empty() ? std::string("1") : from) + (to.empty() ? "" : "-" + to);
    if (!extra.empty()) // the op reads "" as an amount that is missing
        in["extra"] = extra;
    std::vector<std::string> lumps;
    for (int row = 0; row < w.lumps->rowCount(); ++row) {
        const std::string number =
            plainNumber(QString::fromStdString(cellText(w.lumps, row, 0)), NumberKind::Count);
        const std::string amount = plainAmount(QString::fromStdString(cellText(w.lumps, row, 1)));
        // A row is kept if either half has text, so a row with only an amount is written as
        // "=5000".
        if (!number.empty() || !amount.empty())
            lumps.push_back(number + "=" + amount);
    }
    in["lumps"] = lumps;

    // The inputs beyond the plain loan, each only when it is not its default.
    const CalendarSection& calendar = *w.calendar;
    putText(in, "day_count", choiceText(calendar.dayCount));
    putText(in, "first_payment", calendar.firstPayment->text().trimmed().toStdString());
    putText(in, "rounding", choiceText(calendar.rounding));
    putText(in, "odd_interest", choiceText(calendar.oddInterest));
    putText(in, "odd_days", choiceText(calendar.oddDays));
    putText(in, "payoff", calendar.payoff->text().trimmed().toStdString());
    const LoanTermsSection& terms = *w.terms;
    std::vector<std::string> changes;
    for (int row = 0; row < terms.rateChanges->rowCount(); ++row) {
        // The start is not read as a number because it may be a date; it is stored as trimmed
        // text.
        const std::string from = cellText(terms.rateChanges, row, 0);
        const std::string rate = plainNumber(
            QString::fromStdString(cellText(terms.rateChanges, row, 1)), NumberKind::Rate);
        if (!from.empty() || !rate.empty())
            changes.push_back(from + "=" + rate);
    }
    if (!changes.empty())
        in["rate_changes"] = changes;
    putText(in, "after_rate_change", choiceText(terms.afterRateChange));
    putText(in, "compounding", choiceText(terms.compounding));
    putText(in, "interest_only", plainNumber(terms.interestOnly->text(), NumberKind::Count));
    putText(in, "extra_effect", choiceText(terms.extraEffect));
    putText(in, "repayment", choiceText(terms.repayment));
    const FeesSection& fees = *w.fees;
    std::vector<std::string> upfront;
    for (int row = 0; row < fees.fees->rowCount(); ++row)
        if (const std::string fee =
                plainAmount(QString::fromStdString(cellText(fees.fees, row, 0)));
            !fee.empty())
            upfront.push_back(fee);
    if (!upfront.empty())
        in["fees"] = upfront;
    putText(in, "financed_fee", plainAmount(fees.financedFee->text()));
    putText(in, "periodic_fee", plainAmount(fees.periodicFee->text()));
    const PaymentsSection& paid = *w.paid;
    std::vector<std::string> payments;
    for (int row = 0; row < paid.payments->rowCount(); ++row) {
        const std::string date = cellText(paid.payments, row, 0);
        const std::string amount =
            plainAmount(QString::fromStdString(cellText(paid.payments, row, 1)));
        if (!date.empty() || !amount.empty())
            payments.push_back(date + "=" + amount);
    }
    if (!payments.empty())
        in["payments_made"] = payments;
    putText(in, "interest_method", choiceText(paid.interestMethod));
    putText(in, "after_payments", choiceText(paid.afterPayments));
    return in;
}

// unreadField points at the local result only for this call. The inputs built are thrown away, and
// only the first problem is returned.
QString scheduleFieldProblem(const ScheduleWindow& w) {
    QString problem;
    unreadField = &problem;
    scheduleFieldInputs(w);
    unreadField = nullptr;
    return problem;
}

// The 27 keys scheduleFieldInputs can write; load() keeps every other key in kept_ and writes it
// back.
bool isScheduleFieldKey(std::string_view key) {
    static const std::string_view keys[] = {"loan",
                                            "per",
                                            "rat",
                                            "pmt",
                                            "frek",
                                            "loan_date",
                                            "timing",
                                            "extra",
                                            "lumps",
                                            "day_count",
                                            "first_payment",
                                            "rounding",
                                            "odd_interest",
                                            "odd_days",
                                            "payoff",
                                            "rate_changes",
                                            "after_rate_change",
                                            "compounding",
                                            "interest_only",
                                            "extra_effect",
                                            "repayment",
                                            "fees",
                                            "financed_fee",
                                            "periodic_fee",
                                            "payments_made",
                                            "interest_method",
                                            "after_payments"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

void setScheduleFieldInputs(ScheduleWindow& w, const LoanInputs& in) {
    w.loan->setText(fieldText(in, "loan"));
    w.payments->setText(fieldText(in, "per"));
    w.rate->setText(fieldText(in, "rat"));
    w.payment->setText(fieldText(in, "pmt"));
    const int frequency = w.frequency->findData(fieldText(in, "frek"));
    // A missing or unknown frequency falls back to pelmora::kStartFrequencyItem.
    w.frequency->setCurrentIndex(frequency >= 0 ? frequency : pelmora::kStartFrequencyItem);
    const QDate date = QDate::fromString(fieldText(in, "loan_date"), Qt::ISODate);
    // A missing or invalid loan date shows today's date.
    w.loanDate->setDate(date.isValid() ? date : QDate::currentDate());
    w.timing->setCurrentIndex(fieldText(in, "timing") == QStringLiteral("begin") ? 1 : 0);
    // The file's checks passed, so the extra is AMOUNT[@FROM[-TO]].
    const QString extra = fieldText(in, "extra");
    // "100@13-24" splits into amount "100" and range "13-24", so From is "13" and To is "24". With
    // no '@' the range is empty and both ends are cleared.
    const QString range = extra.section(QLatin1Char('@'), 1);
    w.extraAmount->setText(extra.section(QLatin1Char('@'), 0, 0));
    w.extraFrom->setText(range.section(QLatin1Char('-'), 0, 0));
    w.extraTo->setText(range.section(QLatin1Char('-'), 1));
    // Rows are cleared first so no one-off payment of the loan shown before stays. The itemChanged
    // signals this sets off are muted by load()'s loading_ flag.
    w.lumps->setRowCount(0);
    if (const auto found = in.find("lumps"); found != in.end())
        for (const std::string& lump : std::get<std::vector<std::string>>(found->second)) {
            const QString text = QString::fromStdString(lump);
            const int row = w.lumps->rowCount();
            w.lumps->insertRow(row);
            // The payment number keeps its text as stored; only the amount gets the locale's
            // decimal separator.
            w.lumps->setItem(row, 0, new QTableWidgetItem(text.section(QLatin1Char('='), 0, 0)));
            w.lumps->setItem(row, 1,
                             new QTableWidgetItem(
                                 text.section(QLatin1Char('='), 1)
                                     .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))));
        }

    // Every page's field is set, to its default where the inputs do not name it, so that
    // nothing of the loan shown before stays.
    CalendarSection& calendar = *w.calendar;
    choose(calendar.dayCount, fieldText(in, "day_count"));
    calendar.firstPayment->setText(fieldText(in, "first_payment"));
    choose(calendar.rounding, fieldText(in, "rounding"));
    choose(calendar.oddInterest, fieldText(in, "odd_interest"));
    choose(calendar.oddDays, fieldText(in, "odd_days"));
    calendar.payoff->setText(fieldText(in, "payoff"));
    LoanTermsSection& terms = *w.terms;
    std::vector<std::vector<QString>> changes;
    for (const std::string& change : fieldList(in, "rate_changes")) {
        const QString text = QString::fromStdString(change);
        changes.push_back({text.section(QLatin1Char('='), 0, 0),
                           text.section(QLatin1Char('='), 1)
                               .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))});
    }
    setListTexts(terms.rateChanges, changes);
    choose(terms.afterRateChange, fieldText(in, "after_rate_change"));
    choose(terms.compounding, fieldText(in, "compounding"));
    terms.interestOnly->setText(fieldText(in, "interest_only"));
    choose(terms.extraEffect, fieldText(in, "extra_effect"));
    choose(terms.repayment, fieldText(in, "repayment"));
    FeesSection& fees = *w.fees;
    std::vector<std::vector<QString>> upfront;
    for (const std::string& fee : fieldList(in, "fees"))
        upfront.push_back({QString::fromStdString(fee).replace(QLatin1Char('.'),
                                                               QLatin1Char(decimalSeparator()))});
    setListTexts(fees.fees, upfront);
    fees.financedFee->setText(fieldText(in, "financed_fee"));
    fees.periodicFee->setText(fieldText(in, "periodic_fee"));
    PaymentsSection& paid = *w.paid;
    std::vector<std::vector<QString>> payments;
    for (const std::string& payment : fieldList(in, "payments_made")) {
        const QString text = QString::fromStdString(payment);
        payments.push_back({text.section(QLatin1Char('='), 0, 0),
                            text.section(QLatin1Char('='), 1)
                                .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))});
    }
    setListTexts(paid.payments, payments);
    choose(paid.interestMethod, fieldText(in, "interest_method"));
    choose(paid.afterPayments, fieldText(in, "after_payments"));
    // Runs once, after every field holds the new loan's value.
    w.recompute();
}
