/*
 * Table models for the schedule window: PaymentTable has one row per schedule row, YearTable one
 * row per year. Each setSchedule resets the model, keeps the shared schedule and locale, and works
 * out ahead of time the widest text each column can hold and which columns appear. Both models
 * take a view column index and translate it into an internal column before choosing a title, a
 * cell's text, whether it is numeric or its widest text. PaymentTable translates through the
 * shown_ list, YearTable through shownColumn. kDays and kFee are internal indices for the optional
 * days and fee columns.
 */
#include "Schedule/ScheduleModels.h"

#include "Shared/LocaleNumbers.h"
#include "core/ScheduleCsv.h"

#include <algorithm>

namespace {

// Turns an array of Latin-1 C strings into a QStringList; N is deduced from the array.
template <std::size_t N> QStringList titles(const std::array<const char*, N>& names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

QString rateText(const pelmora::DecimalRate& rate, const QLocale& locale) {
    return formatLocaleDecimal(pelmora::formatDecimalRate(rate), locale);
}

QString dateText(std::chrono::year_month_day date) {
    return QString::fromStdString(pelmora::formatIsoDate(date));
}

// The widest text of an amount column: the amount of most digits (and a sign when one is
// negative). Figures of a font are of one width, so the digit count decides; found from
// the numbers, the column fits a 5-billion balance without formatting every row.
template <class Rows, class Amount>
QString widestAmount(const Rows& rows, Amount amount, const QLocale& locale) {
    // Starts at zero, so an empty set of rows gives the text of a zero amount.
    pelmora::Money largest = 0;
    bool negative = false;
    for (const auto& row : rows) {
        const pelmora::Money value = amount(row);
        negative = negative || value < 0;
        // The magnitude, kept in range for the most negative amount.
        largest = std::max(largest, value < 0 ? -(value + 1) : value);
    }
    // The sign is put back on the largest magnitude so the width includes a minus; amounts 1200.50
    // and -3.00 give the text of -1200.50.
    return formatLocaleMoney(negative ? -largest : largest, locale);
}

} // namespace

void PaymentTable::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                               const QLocale& locale) {
    // Every change sits inside the reset, so attached views read row counts, titles and widths
    // afresh afterwards.
    beginResetModel();
    schedule_ = std::move(schedule);
    locale_ = locale;
    // Placeholder widths for the number and date columns and for the days column; every other
    // column stays empty until a schedule is present.
    widest_ = {QStringLiteral("99999"), QStringLiteral("9999-99-99")};
    widest_[kDays] = QStringLiteral("9999");
    if (schedule_) {
        const auto& rows = schedule_->rows;
        using Row = pelmora::ScheduleRow;
        // The number column is sized by the digit count of the row count.
        widest_[0] = QString::number(rows.size());
        widest_[2] = widestAmount(
            rows, [](const Row& r) { return r.payment; }, locale);
        widest_[3] = widestAmount(
            rows, [](const Row& r) { return r.interest; }, locale);
        widest_[4] = widestAmount(
            rows, [](const Row& r) { return r.principal; }, locale);
        widest_[5] = widestAmount(
            rows, [](const Row& r) { return r.extra; }, locale);
        widest_[6] = widestAmount(
            rows, [](const Row& r) { return r.balance; }, locale);
        widest_[7] = widestAmount(
            rows, [](const Row& r) { return r.interestSoFar; }, locale);
        widest_[kFee] = widestAmount(
            rows, [](const Row& r) { return r.fee; }, locale);
        // The rate column's width comes from the formatted rate with the most characters.
        for (const Row& r : rows) {
            const QString rate = rateText(r.rate, locale);
            if (rate.size() > widest_[pelmora::kScheduleRateColumn].size())
                widest_[pelmora::kScheduleRateColumn] = rate;
        }
        widest_[pelmora::kScheduleNoteColumn] = QStringLiteral("Negative amortization");
    }
    // The columns of the CSV file in its order: the days after the date and the fee after
    // the payment, each only where the file has it. The Rate column only where the rate
    // changes: a constant rate is in the inputs.
    shown_.clear();
    // Builds the view's columns from 0 to kDays - 1 in CSV order. The rate column is skipped
    // unless the rate varies, kDays is inserted right after column 1 when the schedule shows days,
    // and kFee right after column 2 when it has a fee column. With both extras and a constant rate
    // the order is 0, 1, kDays, 2, kFee, 3 and onward. Without a schedule it holds every base
    // column except the rate column.
    for (int column = 0; column < kDays; ++column) {
        if (column == static_cast<int>(pelmora::kScheduleRateColumn) &&
            !(schedule_ && schedule_->rateVaries))
            continue;
        shown_.push_back(column);
        if (schedule_ && column == 1 && schedule_->showsDays)
            shown_.push_back(kDays);
        if (schedule_ && column == 2 && pelmora::hasFeeColumn(*schedule_))
            shown_.push_back(kFee);
    }
    endResetModel();
}

int PaymentTable::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children, and there are no rows without a schedule.
    return parent.isValid() || !schedule_ ? 0 : static_cast<int>(schedule_->rows.size());
}

QStringList PaymentTable::columnTitles() const {
    // Titles follow shown_, so they line up with the columns cellText serves.
    QStringList list;
    for (const int shown : shown_)
        list << QString::fromLatin1(shown == kDays  ? pelmora::kScheduleDaysTitle
                                    : shown == kFee ? pelmora::kFeeColumnTitle
                                                    : pelmora::kScheduleColumnTitles[shown]);
    return list;
}

QString PaymentTable::cellText(int row, int column) const {
    // Rows and columns outside the table give empty text rather than indexing past the end.
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(shown_.size()))
        return {};
    const pelmora::ScheduleRow& r = schedule_->rows[static_cast<std::size_t>(row)];
    switch (shown_[column]) {
    case 0:
        return QString::number(r.number);
    case 1:
        return dateText(r.date);
    case kDays:
        return formatLocaleCount(r.days, locale_);
    case 2:
        return formatLocaleMoney(r.payment, locale_);
    case kFee:
        return formatLocaleMoney(r.fee, locale_);
    case 3:
        return formatLocaleMoney(r.interest, locale_);
    case 4:
        return formatLocaleMoney(r.principal, locale_);
    case 5:
        return formatLocaleMoney(r.extra, locale_);
    case 6:
        return formatLocaleMoney(r.balance, locale_);
    case 7:
        return formatLocaleMoney(r.interestSoFar, locale_);
    case pelmora::kScheduleRateColumn:
        return rateText(r.rate, locale_);
    case pelmora::kScheduleNoteColumn:
        // Row number 0 is the interest paid on the loan date; otherwise a balloon note takes
        // precedence over negative amortization.
        return r.number == 0              ? QStringLiteral("Interest paid on the loan date")
               : r.isBalloon              ? QStringLiteral("Balloon")
               : r.isNegativeAmortization ? QStringLiteral("Negative amortization")
                                          : QString();
    default:
        return {};
    }
}

bool PaymentTable::isNumeric(int column) const {
    if (column < 0 || column >= static_cast<int>(shown_.size()))
        return false;
    const int shown = shown_[column];
    // Every shown column except the date and the note counts as numeric, including the number,
    // days, fee and rate columns.
    return shown != 1 && shown != static_cast<int>(pelmora::kScheduleNoteColumn); // date, note
}

QString PaymentTable::widestText(int column) const {
    // Columns outside shown_ give empty text.
    return column >= 0 && column < static_cast<int>(shown_.size()) ? widest_[shown_[column]]
                                                                   : QString();
}

void YearTable::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                            const QLocale& locale) {
    beginResetModel();
    schedule_ = std::move(schedule);
    locale_ = locale;
    // Placeholder widths for the year and the payment-count columns; amount columns are filled
    // only when a schedule is present.
    widest_ = {QStringLiteral("9999"), QStringLiteral("999")};
    if (schedule_) {
        const auto& years = schedule_->years;
        using Year = pelmora::ScheduleYear;
        widest_[2] = widestAmount(
            years, [](const Year& y) { return y.paid; }, locale);
        widest_[3] = widestAmount(
            years, [](const Year& y) { return y.interest; }, locale);
        widest_[4] = widestAmount(
            years, [](const Year& y) { return y.principal; }, locale);
        widest_[5] = widestAmount(
            years, [](const Year& y) { return y.extra; }, locale);
        widest_[6] = widestAmount(
            years, [](const Year& y) { return y.balance; }, locale);
    }
    // Each year's fees from its rows, which run in the years' order. The sums cannot
    // overflow: the fees are not negative and together are the schedule's fees paid, which
    // the engine has already summed in range.
    fees_.clear();
    if (schedule_ && pelmora::hasFeeColumn(*schedule_)) {
        // One fee total per year, filled only when the schedule has a fee column; otherwise fees_
        // stays empty, which also turns the fee column off.
        fees_.assign(schedule_->years.size(), 0);
        std::size_t year = 0;
        for (const pelmora::ScheduleRow& row : schedule_->rows) {
            // Moves the year index forward until it matches the row's year; with years 2024 and
            // 2025, rows dated 2024 add to fees_[0] and the first 2025 row moves on to fees_[1].
            // This depends on every row's year appearing in years in the same order.
            while (schedule_->years[year].year != int(row.date.year()))
                ++year;
            fees_[year] += row.fee;
        }
        widest_[kFee] = widestAmount(
            fees_, [](pelmora::Money fee) { return fee; }, locale);
    }
    endResetModel();
}

// Without fees the view column is the internal column. With fees, view column 3 is the fee and
// later view columns shift back by one, so view column 4 shows interest (internal 3).
int YearTable::shownColumn(int column) const {
    if (fees_.empty() || column < 3)
        return column;
    return column == 3 ? kFee : column - 1;
}

int YearTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !schedule_ ? 0 : static_cast<int>(schedule_->years.size());
}

QStringList YearTable::columnTitles() const {
    QStringList list = titles(pelmora::kScheduleYearColumnTitles);
    // The fee title goes in at position 3, matching where shownColumn puts kFee.
    if (!fees_.empty())
        list.insert(3, QString::fromLatin1(pelmora::kFeeColumnTitle));
    return list;
}

QString YearTable::cellText(int row, int column) const {
    // Only the row is checked here; a column that maps to no case gives empty text through the
    // default.
    if (row < 0 || row >= rowCount())
        return {};
    const pelmora::ScheduleYear& y = schedule_->years[static_cast<std::size_t>(row)];
    switch (shownColumn(column)) {
    case 0:
        return QString::number(y.year);
    case 1:
        return formatLocaleCount(y.paymentCount, locale_);
    case 2:
        return formatLocaleMoney(y.paid, locale_);
    case 3:
        return formatLocaleMoney(y.interest, locale_);
    case 4:
        return formatLocaleMoney(y.principal, locale_);
    case 5:
        return formatLocaleMoney(y.extra, locale_);
    case 6:
        return formatLocaleMoney(y.balance, locale_);
    case kFee:
        return formatLocaleMoney(fees_[static_cast<std::size_t>(row)], locale_);
    default:
        return {};
    }
}

bool YearTable::isNumeric(int column) const {
    // Every column except the year counts as numeric.
    return column != 0; // the year
}

QString YearTable::widestText(int column) const {
    const int shown = shownColumn(column);
    // Negative columns, and columns mapping past widest_, give empty text.
    return column >= 0 && shown < static_cast<int>(widest_.size()) ? widest_[shown] : QString();
}
