// The comparison window's table of figures: its best marks, differences and what a
// screen reader says of each cell.
#include "Compare/CompareTexts.h"
#include "Compare/CompareWindow.h"
#include "Compare/OfferColumn.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

using pelmora::ComparisonRow;
using pelmora::kComparisonRows;

namespace {

// What a screen reader says for a cell: its row and column with its text, as a sighted
// reader takes them from the headings.
QString spokenCell(const QString& row, const QString& column, const QString& text, bool best) {
    QString spoken = row + QStringLiteral(", ") + column + QStringLiteral(": ") +
                     (text.isEmpty() ? QStringLiteral("none") : text);
    if (best)
        spoken += QStringLiteral(", best");
    return spoken;
}

QTableWidgetItem* figureCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

void CompareWindow::showComparison() {
    const std::size_t count = shown_.size();
    table->clear();
    table->setRowCount(static_cast<int>(kComparisonRows.size()));
    table->setColumnCount(static_cast<int>(2 * count - 1));
    // A difference's heading on two lines, so four offers' columns fit a small screen.
    QStringList titles, spokenTitles;
    for (OfferColumn* column : shown_)
        titles << column->name();
    spokenTitles = titles;
    for (std::size_t i = 1; i < count; ++i) {
        titles << shown_[i]->name() + QStringLiteral("\nvs. ") + shown_[0]->name();
        spokenTitles << shown_[i]->name() + QStringLiteral(" vs. ") + shown_[0]->name();
    }
    table->setHorizontalHeaderLabels(titles);
    QStringList rows;
    for (ComparisonRow row : kComparisonRows)
        rows << QString::fromLatin1(pelmora::comparisonRowTitle(row));
    table->setVerticalHeaderLabels(rows);
    for (int c = 0; c < titles.size(); ++c)
        table->horizontalHeaderItem(c)->setData(Qt::AccessibleTextRole, spokenTitles[c]);
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        const QString explanation = rowExplanation(kComparisonRows[r]);
        QTableWidgetItem* header = table->verticalHeaderItem(static_cast<int>(r));
        header->setToolTip(explanation);
        header->setData(Qt::AccessibleDescriptionRole, explanation);
    }
    for (QAction* command : {ExportCsv, ExportPdf, Print, Copy})
        command->setEnabled(comparison_.has_value());
    refinanceWith->blockSignals(true);
    const int chosen = std::max(0, refinanceWith->currentIndex());
    refinanceWith->clear();
    for (std::size_t i = 1; i < count; ++i)
        refinanceWith->addItem(shown_[i]->name());
    refinanceWith->setCurrentIndex(std::min(chosen, refinanceWith->count() - 1));
    refinanceWith->blockSignals(false);
    showCharts();
    if (!comparison_) {
        fitTable();
        return;
    }
    QFont bold = table->font();
    bold.setBold(true);
    const QColor bestGround = bestBackground(table->palette());
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        const int row = static_cast<int>(r);
        for (std::size_t i = 0; i < count; ++i) {
            const bool best = comparison_->best[r][i];
            const QString text = figureText(comparison_->offers[i], kComparisonRows[r]);
            auto* cell = figureCell(text + (best ? QStringLiteral(" \u2605") : QString()));
            cell->setData(Qt::AccessibleTextRole,
                          spokenCell(rows[row], spokenTitles[static_cast<int>(i)], text, best));
            if (best) {
                cell->setFont(bold);
                cell->setBackground(bestGround);
                cell->setForeground(table->palette().color(QPalette::Text));
                cell->setToolTip(QStringLiteral("The best (lowest) of the row"));
            }
            table->setItem(row, static_cast<int>(i), cell);
        }
        for (std::size_t i = 1; i < count; ++i) {
            const int c = static_cast<int>(count + i - 1);
            const QString text = differenceText(*comparison_, i, kComparisonRows[r]);
            auto* cell = figureCell(text);
            cell->setData(Qt::AccessibleTextRole,
                          spokenCell(rows[row], spokenTitles[c], text, false));
            table->setItem(row, c, cell);
        }
    }
    fitTable();
}

// The table as wide and as tall as all its cells, so the window is never made smaller
// than that: no figure is ever scrolled out of sight. Where even the screen is too
// narrow for the columns, room is kept for a scroll bar across, under the last row.
void CompareWindow::fitTable() {
    if (!table)
        return;
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    const QHeaderView* across = table->horizontalHeader();
    const QHeaderView* down = table->verticalHeader();
    const int frame = 2 * table->frameWidth();
    const int wide = down->sizeHint().width() + across->length() + frame;
    const int screenWide = screen() ? screen()->availableGeometry().width() * 9 / 10 : wide;
    table->setMinimumWidth(std::min(wide, screenWide));
    table->setMaximumWidth(wide); // no empty cells beside the figures
    const bool scrolls = wide > screenWide;
    const int tall = across->sizeHint().height() + down->length() + frame +
                     (scrolls ? table->horizontalScrollBar()->sizeHint().height() : 0);
    table->setFixedHeight(tall);
}
