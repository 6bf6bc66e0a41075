#pragma once

#include "core/Schedule.h"

#include <QAbstractTableModel>
#include <QChartView>

#include <memory>

// The figures a chart draws, as a table: per payment the date and the balance (and the
// balance without extras, and the rate in force where it varies), or per year the amounts stacked
// in its bar. Screen readers reach the chart's numbers through it; nothing is kept but the
// schedule.
class ChartFigures : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kind { Balance, Years };
    explicit ChartFigures(Kind kind, QObject* parent = nullptr)
        : QAbstractTableModel(parent), kind_(kind) {}
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                     const pelmora::ScheduleInputs& inputs);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The chart in one sentence: "Balance from 250,000.00 on 2027-01-31 to 0.00 on ...",
    // each rate change told at its end ("; rate 6.5 % from payment 61 on 2032-01-31").
    QString summary() const;
    // The balance chart's words for its mark at this row ("rate 6.5 % from payment 61 on
    // 2032-01-31"); "" where the rate does not change.
    QString changeAt(int row) const;
    // The row whose figures are drawn nearest to a place on the time or year axis.
    int rowNear(double position) const;

private:
    int balanceColumn(int column) const;

    Kind kind_;
    std::shared_ptr<const pelmora::Schedule> schedule_;
    pelmora::ScheduleInputs inputs_;
};

// A schedule chart on screen: its axes labelled for the room it has (again as it is
// resized), colours from the window's palette, the exact figure under the pointer as a
// tooltip, and for screen readers a name, the summary as description, and the figures
// as a table.
class ScheduleChartView : public QChartView {
    Q_OBJECT
public:
    using Kind = ChartFigures::Kind;
    static constexpr Kind Balance = ChartFigures::Balance;
    static constexpr Kind Years = ChartFigures::Years;

    explicit ScheduleChartView(Kind kind, QWidget* parent = nullptr);
    void setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                     const pelmora::ScheduleInputs& inputs);

    ChartFigures& figures() { return figures_; }
    // The tooltip text for a place on the x axis (what hovering there shows).
    QString tipAt(double position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitMinimumSize();
    void restyle();
    void refit();

    Kind kind_;
    ChartFigures figures_;
    bool fitting_ = false;
};
