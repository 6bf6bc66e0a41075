#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// A view of the schedule as a table of texts: the every-payment rows or the by-year rows.
// The table view, the clipboard and the printed report all read the same texts through
// this one interface, so what is copied or printed is what the window shows.
class ScheduleTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual QStringList columnTitles() const = 0;
    virtual QString cellText(int row, int column) const = 0;
    // Columns whose texts are amounts or counts: right-aligned in the window and on paper.
    virtual bool isNumeric(int column) const = 0;
    // A text as wide as the column's widest cell, so the column can be sized to it
    // without measuring every row.
    virtual QString widestText(int column) const = 0;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// Tab-separated text of the given rows (all rows when `rows` is empty), headed by the
// column titles, one line per row: what a spreadsheet takes from the clipboard.
QString tabSeparatedText(const ScheduleTable& table, std::vector<int> rows = {});
