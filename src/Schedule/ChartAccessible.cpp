/*
 * Exposes a ScheduleChartView to assistive technology as a chart with a table interface, one cell
 * for each row and column of its ChartFigures model. A factory installed with QAccessible builds a
 * ChartAccessible for each such view. That object makes ChartCell objects only when they are asked
 * for, registers them with QAccessible, and caches their ids by position, so each later request
 * gets the same cell. A cell reads its text from the model each time and holds the view through a
 * QPointer, so it turns invalid once the view is gone or the model shrinks past it.
 */
#include "Schedule/ChartAccessible.h"

#include "Schedule/ScheduleChartView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// A cell with no QObject behind it: it exists only as a registered interface, and the table that
// made it deletes it.
class ChartCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ChartCell(ScheduleChartView* view, int row, int column)
        : view_(view), row_(row), column_(column) {}

    // Checked on every read because the figures can shrink after the cell was made: row 5 of a
    // model now 4 rows long is no longer valid.
    bool isValid() const override {
        return view_ && row_ < view_->figures().rowCount() &&
               column_ < view_->figures().columnCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Name and Value both give the model cell's display text; any other text, and any text of an
    // invalid cell, is empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        ChartFigures& figures = view_->figures();
        return figures.data(figures.index(row_, column_), Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; } // the figures are drawn, not laid out as cells
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // Together with the empty rect and the table's null childAt, this means cells are found by row
    // and column, never by a point on screen.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    bool belongsTo(const ScheduleChartView* view) const { return view_ == view; }
    int row() const { return row_; }
    int column() const { return column_; }

private:
    QPointer<ScheduleChartView> view_;
    int row_;
    int column_;
};

class ChartAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ChartAccessible(ScheduleChartView* view)
        : QAccessibleWidget(view, QAccessible::Chart) {}
    // The cells were handed to QAccessible and are known here only by id, so they are deleted
    // through it.
    ~ChartAccessible() override {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    ScheduleChartView* view() const { return static_cast<ScheduleChartView*>(widget()); }
    ChartFigures& figures() const { return view()->figures(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Positions out of range give null. The key packs the row into the high 32 bits and the column
    // into the low 32, so row 2, column 3 becomes 0x0000000200000003; a second request for that
    // position returns the interface already registered.
    QAccessibleInterface* cell(int row, int column) const {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
        const auto found = cells_.constFind(key);
        if (found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* made = new ChartCell(view(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Children are numbered row by row: with 3 columns, index 7 is row 2, column 1, and
    // indexOfChild turns that cell back into 2 * 3 + 1 = 7.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        // With no columns there are no cells, and the check also keeps the division from being by
        // zero.
        return index < 0 || columns == 0 ? nullptr : cell(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const ChartCell*>(child);
        // Only a ChartCell of this same view has an index here; any other interface gives -1.
        return cell && cell->belongsTo(view()) ? cell->row() * columnCount() + cell->column() : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return cell(row, column); }
    int columnCount() const override { return figures().columnCount(); }
    int rowCount() const override { return figures().rowCount(); }
    QString columnDescription(int column) const override {
        return figures().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString rowDescription(int) const override { return {}; }
    // Nothing in the chart can be selected, so every selection query is empty and every select or
    // unselect request returns false.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Mutable because the const cell() fills it on the first request for each position.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

// Qt offers every object it needs an interface for; returning null for anything that is not a
// ScheduleChartView leaves it to other factories and Qt's defaults.
QAccessibleInterface* chartFactory(const QString&, QObject* object) {
    if (auto* view = dynamic_cast<ScheduleChartView*>(object))
        return new ChartAccessible(view);
    return nullptr;
}

} // namespace

void installChartAccessibility() {
    // A function-local static is initialized once, so only the first call installs the factory.
    static const bool installed = [] {
        QAccessible::installFactory(chartFactory);
        return true;
    }();
    (void)installed;
}
