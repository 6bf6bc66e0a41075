#pragma once

#include "Schedule/ScheduleTable.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <QLocale>

#include <array>
#include <memory>
#include <vector>

// The two views of one computed schedule. Each reads the engine's row vector on demand
// and only formats, amounts with the locale's grouped digits and decimal separator
// (Shared/LocaleNumbers.h); nothing per row is kept. The CSV file and the command-line
// tool keep their own fixed machine form (core/ScheduleCsv.h).
class PaymentTable : public ScheduleTable {
    Q_OBJECT
public:
    using ScheduleTable::ScheduleTable;
    // Shows `schedule` (nullptr: no rows), its figures as `locale` writes them.
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                     const QLocale& locale = QLocale());

    int rowCount(const QModelIndex& parent = {}) const override;
    QStringList columnTitles() const override;
    QString cellText(int row, int column) const override;
    bool isNumeric(int column) const override;
    QString widestText(int column) const override;

private:
    // What a column shows: a column of kScheduleColumnTitles, or the period's days or the
    // periodic fee, which the CSV file inserts into those columns.
    static constexpr int kDays = static_cast<int>(pelmora::kScheduleColumnTitles.size());
    static constexpr int kFee = kDays + 1;

    std::shared_ptr<const pelmora::Schedule> schedule_;
    QLocale locale_;
    std::vector<int> shown_{0, 1, 2, 3, 4, 5, 6, 7, 9}; // per column of the view, what it shows
    std::array<QString, kFee + 1> widest_;
};

class YearTable : public ScheduleTable {
    Q_OBJECT
public:
    using ScheduleTable::ScheduleTable;
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                     const QLocale& locale = QLocale());

    int rowCount(const QModelIndex& parent = {}) const override;
    QStringList columnTitles() const override;
    QString cellText(int row, int column) const override;
    bool isNumeric(int column) const override;
    QString widestText(int column) const override;

private:
    // The column of kScheduleYearColumnTitles a column of the view shows, or kFee: the
    // year's periodic fees, after Paid where the payments' view has a Fee column.
    static constexpr int kFee = static_cast<int>(pelmora::kScheduleYearColumnTitles.size());
    int shownColumn(int column) const;

    std::shared_ptr<const pelmora::Schedule> schedule_;
    QLocale locale_;
    std::vector<pelmora::Money> fees_; // per year; empty when no payment carries a fee
    std::array<QString, kFee + 1> widest_;
};
