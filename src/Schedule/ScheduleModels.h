#pragma once

#include "Schedule/ScheduleTable.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <array>
#include <memory>
#include <string>

// The two views of one computed schedule. Each reads the engine's row vector on demand
// and only formats: nothing per row is kept, apart from the texts of the row last asked
// for (a view asks for a row's cells one after the other).
class PaymentTable : public ScheduleTable {
    Q_OBJECT
public:
    using ScheduleTable::ScheduleTable;
    // Shows `schedule` (nullptr: no rows), amounts with the given decimal separator.
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule, char separator);

    int rowCount(const QModelIndex& parent = {}) const override;
    QStringList columnTitles() const override;
    QString cellText(int row, int column) const override;
    bool isNumeric(int column) const override;

private:
    std::shared_ptr<const pelmora::Schedule> schedule_;
    char separator_ = '.';
    mutable int cachedRow_ = -1;
    mutable std::array<std::string, pelmora::kScheduleColumnTitles.size()> cached_;
};

class YearTable : public ScheduleTable {
    Q_OBJECT
public:
    using ScheduleTable::ScheduleTable;
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule, char separator);

    int rowCount(const QModelIndex& parent = {}) const override;
    QStringList columnTitles() const override;
    QString cellText(int row, int column) const override;
    bool isNumeric(int column) const override;

private:
    std::shared_ptr<const pelmora::Schedule> schedule_;
    char separator_ = '.';
    mutable int cachedRow_ = -1;
    mutable std::array<std::string, 7> cached_;
};

// An amount's text with the user's decimal separator in place of the full stop.
QString moneyText(pelmora::Money cents, char separator);
