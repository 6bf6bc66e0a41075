/*
 * Implements the shared parts of the schedule table model on top of its pure virtuals. The column
 * count and header titles come from columnTitles, and each cell's display text and alignment come
 * from cellText and isNumeric. tabSeparatedText walks the same cellText calls, so copied text
 * matches the cells. Subclasses supply the texts and the row count.
 */
#include "Schedule/ScheduleTable.h"

#include <algorithm>

int ScheduleTable::columnCount(const QModelIndex& parent) const {
    // A table model has no children, so a valid parent gets zero columns.
    return parent.isValid() ? 0 : static_cast<int>(columnTitles().size());
}

QVariant ScheduleTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Numeric columns align right and the others left, all centred vertically.
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant ScheduleTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = columnTitles();
    // A section outside the titles gets an empty QVariant instead of an index past the list.
    return section >= 0 && section < titles.size() ? QVariant(titles[section]) : QVariant();
}

QString tabSeparatedText(const ScheduleTable& table, std::vector<int> rows) {
    if (rows.empty()) {
        rows.resize(static_cast<std::size_t>(table.rowCount()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
    }
    // Sorting and then dropping duplicates puts the rows in table order whatever order the
    // selection gave them: {5, 2, 5} becomes {2, 5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const int columns = table.columnCount();
    QString text = table.columnTitles().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row : rows) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            text += table.cellText(row, column);
        }
        text += QLatin1Char('\n');
    }
    return text;
}
