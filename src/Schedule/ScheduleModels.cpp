#include "Schedule/ScheduleModels.h"

#include "core/ScheduleCsv.h"

namespace {

// The engine's texts carry a full stop; the window shows the user's separator. Only
// amounts hold a full stop (dates are ISO, counts are whole), so a plain swap is safe.
QString withSeparator(const std::string& text, char separator) {
    QString shown = QString::fromStdString(text);
    if (separator != '.')
        shown.replace(QLatin1Char('.'), QLatin1Char(separator));
    return shown;
}

template <std::size_t N> QStringList titles(const std::array<const char*, N>& names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

QString moneyText(pelmora::Money cents, char separator) {
    return withSeparator(pelmora::formatMoney(cents), separator);
}

void PaymentTable::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule, char separator) {
    beginResetModel();
    schedule_ = std::move(schedule);
    separator_ = separator;
    cachedRow_ = -1;
    endResetModel();
}

int PaymentTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !schedule_ ? 0 : static_cast<int>(schedule_->rows.size());
}

QStringList PaymentTable::columnTitles() const {
    return titles(pelmora::kScheduleColumnTitles);
}

QString PaymentTable::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(cached_.size()))
        return {};
    if (row != cachedRow_) {
        cached_ = pelmora::scheduleRowTexts(schedule_->rows[static_cast<std::size_t>(row)]);
        cachedRow_ = row;
    }
    return withSeparator(cached_[static_cast<std::size_t>(column)], separator_);
}

bool PaymentTable::isNumeric(int column) const {
    return column != 1 && column != static_cast<int>(pelmora::kScheduleNoteColumn); // date, note
}

void YearTable::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule, char separator) {
    beginResetModel();
    schedule_ = std::move(schedule);
    separator_ = separator;
    cachedRow_ = -1;
    endResetModel();
}

int YearTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !schedule_ ? 0 : static_cast<int>(schedule_->years.size());
}

QStringList YearTable::columnTitles() const {
    return titles(pelmora::kScheduleYearColumnTitles);
}

QString YearTable::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(cached_.size()))
        return {};
    if (row != cachedRow_) {
        cached_ = pelmora::scheduleYearTexts(schedule_->years[static_cast<std::size_t>(row)]);
        cachedRow_ = row;
    }
    return withSeparator(cached_[static_cast<std::size_t>(column)], separator_);
}

bool YearTable::isNumeric(int column) const {
    return column != 0; // the year
}
