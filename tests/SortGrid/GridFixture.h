#pragma once

#include "SortGrid/SortGrid.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <memory>
#include <vector>

namespace gridtest {

using namespace pelmora;

// A grid set up as the result table uses it (6 by 6, one heading row and column,
// centred text), big enough that nothing scrolls, shown, active and focused. Numbers use
// '.' and dates the U.S. English formats whatever the machine's locale.
inline std::unique_ptr<TSortGrid> makeGrid(int cols = 6, int rows = 6) {
    auto grid = std::make_unique<TSortGrid>();
    grid->setColCount(cols);
    grid->setRowCount(rows);
    grid->setDefaultColWidth(97);
    grid->setDefaultRowHeight(24);
    grid->setAlignmentHorz(taCenter);
    grid->setAlignmentVert(taMiddle);
    grid->setDecimalSeparator('.');
    grid->setDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    grid->resize(100 * cols + 40, 25 * rows + 40);
    grid->show();
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    if (!QTest::qWaitForWindowActive(grid.get()))
        qWarning("grid window did not become active");
    return grid;
}

// Fills rows from row 0, each given as its cells from column 0.
inline void fill(TSortGrid& grid, const std::vector<QStringList>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int col = 0; col < rows[row].size(); ++col)
            grid.setCells(col, row, rows[row][col]);
}

inline QStringList rowTexts(TSortGrid& grid, int row) {
    QStringList texts;
    for (int col = 0; col < grid.ColCount(); ++col)
        texts << grid.Cells(col, row);
    return texts;
}

inline QStringList columnTexts(TSortGrid& grid, int col) {
    QStringList texts;
    for (int row = 0; row < grid.RowCount(); ++row)
        texts << grid.Cells(col, row);
    return texts;
}

inline QPoint cellCentre(TSortGrid& grid, int col, int row) {
    return grid.CellRect(col, row).center();
}

} // namespace gridtest
