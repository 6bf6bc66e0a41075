/*
 * Exposes a TStringGrid to assistive technology. gridFactory, installed once, builds a
 * GridAccessible for each grid, and that table makes GridCellAccessible objects on demand, caching
 * their registered ids by a packed (row, column) key. A cell stores only a guarded grid pointer
 * and its position, so text, geometry, selection and focus are read from the grid at each query.
 * Child indexes run row by row over every cell, fixed ones included, while the table interface
 * counts only non-fixed rows and columns and adds FixedCols and FixedRows to convert. The
 * notification functions post events using the same row * ColCount + col child index.
 */
#include "GridAccessible.h"

#include "StringGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace pelmora {
namespace {

// One cell of a grid, addressed by its grid column and row (fixed ones included). It
// holds no text of its own: everything is read from the grid when asked.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The QPointer becomes null when the grid is destroyed, which turns isValid() false for any
    // cell interface still held.
    GridCellAccessible(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    bool isValid() const override {
        // Only upper bounds are checked: cell() never makes an interface with a negative column or
        // row.
        return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return grid_ ? grid_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        // Name and Value both return the cell's text; every other text kind is empty.
        return grid_->Cells(col_, row_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // CellRect is in viewport coordinates; an empty one yields an empty rect here and the
        // invisible state in state().
        const QRect cell = grid_->CellRect(col_, row_);
        if (cell.isEmpty())
            return {};
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override {
        // Fixed rows are tested first, so a cell that is both fixed row and fixed column reports
        // ColumnHeader.
        if (isValid() && row_ < grid_->FixedRows())
            return QAccessible::ColumnHeader;
        if (isValid() && col_ < grid_->FixedCols())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.readOnly = true;
        if (grid_->CellRect(col_, row_).isEmpty() || !grid_->isVisible())
            state.invisible = true;
        // Fixed cells are read-only headings with no focus or selection states.
        if (isFixed())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.selected = isSelected();
        state.focused = grid_->Focused() && grid_->Col() == col_ && grid_->Row() == row_;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only non-fixed cells offer the table cell interface, since columnIndex() and rowIndex()
        // would go negative for fixed ones.
        if (type == QAccessible::TableCellInterface && isValid() && !isFixed())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // Table cell: indexes within the non-fixed area.
    bool isSelected() const override {
        if (!isValid())
            return false;
        const TGridRect s = grid_->Selection();
        // Bounds are inclusive and in grid coordinates, the same ones col_ and row_ use.
        return col_ >= s.Left && col_ <= s.Right && row_ >= s.Top && row_ <= s.Bottom;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QList<QAccessibleInterface*> headings;
        // Testing isValid() in the loop condition gives an invalid cell an empty heading list.
        for (int row = 0; isValid() && row < grid_->FixedRows(); ++row)
            headings << cellOf(col_, row);
        return headings;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QList<QAccessibleInterface*> headings;
        for (int col = 0; isValid() && col < grid_->FixedCols(); ++col)
            headings << cellOf(col, row_);
        return headings;
    }
    // For example, with one fixed column, grid column 3 is table column 2.
    int columnIndex() const override { return isValid() ? col_ - grid_->FixedCols() : -1; }
    int rowIndex() const override { return isValid() ? row_ - grid_->FixedRows() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    bool belongsTo(const TStringGrid* grid) const { return grid_ == grid; }
    int col() const { return col_; }
    int row() const { return row_; }

private:
    bool isFixed() const { return col_ < grid_->FixedCols() || row_ < grid_->FixedRows(); }
    QAccessibleInterface* cellOf(int col, int row) const {
        QAccessibleInterface* table = parent();
        // Uses the table's child index; with 5 columns, grid cell (2, 1) is child 7.
        return table ? table->child(row * grid_->ColCount() + col) : nullptr;
    }

    QPointer<TStringGrid> grid_;
    int col_;
    int row_;
};

// The grid itself. Cell interfaces are made when first asked for and kept, one per
// (column, row), until the grid goes; an interface for a cell outside the grid reports
// itself invalid until the grid grows back over it.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    // Each cell interface was registered in cell(), so it is released through QAccessible by its
    // id.
    ~GridAccessible() override {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The static_cast relies on gridFactory building this only for a TStringGrid.
    TStringGrid* grid() const { return static_cast<TStringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* cell(int col, int row) const {
        const TStringGrid* g = grid();
        if (col < 0 || row < 0 || col >= g->ColCount() || row >= g->RowCount())
            return nullptr;
        // Row in the high 32 bits, column in the low; row 2, column 3 gives (2 << 32) | 3. Both
        // are non-negative after the check above.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(col);
        auto found = cells_.constFind(key);
        // A cell asked for again gets the interface already registered, so one (column, row) never
        // has two.
        if (found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* made = new GridCellAccessible(grid(), col, row);
        // Registering hands the interface to QAccessible; only its id is kept here.
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Children: every cell, row by row.
    int childCount() const override { return grid()->RowCount() * grid()->ColCount(); }
    QAccessibleInterface* child(int index) const override {
        const int cols = grid()->ColCount();
        // The zero-column test keeps the division below from dividing by zero; an index past the
        // last row makes cell() return null.
        if (index < 0 || cols == 0)
            return nullptr;
        // With 5 columns, index 7 gives column 2, row 1.
        return cell(index % cols, index / cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
        // Interfaces that are not cells, or belong to another grid, are not children of this one.
        if (!cell || !cell->belongsTo(grid()))
            return -1;
        return cell->row() * grid()->ColCount() + cell->col();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        int col = -1, row = -1;
        // col and row start at -1, so if MouseToCell leaves them unset, cell() returns null.
        grid()->MouseToCell(at.x(), at.y(), col, row);
        return cell(col, row);
    }
    QAccessibleInterface* focusChild() const override {
        return grid()->Focused() ? cell(grid()->Col(), grid()->Row()) : nullptr;
    }

    // Table: rows and columns of the non-fixed area.
    QAccessibleInterface* caption() const override {
        // The top-left cell is the caption only when there are both fixed rows and fixed columns.
        return grid()->FixedCols() > 0 && grid()->FixedRows() > 0 ? cell(0, 0) : nullptr;
    }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // Table row 0, column 0 is grid cell (FixedCols, FixedRows).
        return cell(grid()->FixedCols() + column, grid()->FixedRows() + row);
    }
    int columnCount() const override { return grid()->ColCount() - grid()->FixedCols(); }
    int rowCount() const override { return grid()->RowCount() - grid()->FixedRows(); }
    QString columnDescription(int column) const override {
        QStringList headings;
        // Every fixed row's text in this column, joined by spaces.
        for (int row = 0; row < grid()->FixedRows(); ++row)
            headings << grid()->Cells(grid()->FixedCols() + column, row);
        return headings.join(QLatin1Char(' '));
    }
    QString rowDescription(int row) const override {
        QStringList headings;
        for (int col = 0; col < grid()->FixedCols(); ++col)
            headings << grid()->Cells(col, grid()->FixedRows() + row);
        return headings.join(QLatin1Char(' '));
    }

    int selectedCellCount() const override {
        const TGridRect s = grid()->Selection();
        // Inclusive bounds: Left 1, Right 3, Top 2, Bottom 2 gives 3 × 1 = 3 cells.
        return (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> selected;
        const TGridRect s = grid()->Selection();
        for (int row = s.Top; row <= s.Bottom; ++row)
            for (int col = s.Left; col <= s.Right; ++col)
                selected << cell(col, row);
        return selected;
    }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        const TGridRect s = grid()->Selection();
        // A column counts as selected only when the selection covers every non-fixed row.
        if (s.Top == grid()->FixedRows() && s.Bottom == grid()->RowCount() - 1)
            for (int col = s.Left; col <= s.Right; ++col)
                columns << col - grid()->FixedCols();
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        const TGridRect s = grid()->Selection();
        // A row counts as selected only when the selection covers every non-fixed column.
        if (s.Left == grid()->FixedCols() && s.Right == grid()->ColCount() - 1)
            for (int row = s.Top; row <= s.Bottom; ++row)
                rows << row - grid()->FixedRows();
        return rows;
    }
    // The lists are rebuilt from the grid's selection at each call; nothing is cached.
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    // The selection follows the grid's own keyboard and mouse rules only.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Mutable because the const cell() fills the cache.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

QAccessibleInterface* gridFactory(const QString&, QObject* object) {
    // Objects other than a TStringGrid get null, which leaves them to other factories.
    if (auto* grid = dynamic_cast<TStringGrid*>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

void InstallGridAccessibility() {
    // A function-local static runs its initializer only once, so repeated calls install the
    // factory once.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Both notifications cost nothing while no assistive technology listens.
void NotifyGridCellChanged(TStringGrid& grid, int col, int row) {
    // Returns early so no events are built while accessibility is inactive.
    if (!QAccessible::isActive())
        return;
    // The cell's name and value are both its text.
    const int index = row * grid.ColCount() + col;
    // A value-change event and then a name-change event, both for the same child.
    QAccessibleValueChangeEvent value(&grid, grid.Cells(col, row));
    value.setChild(index);
    QAccessible::updateAccessibility(&value);
    QAccessibleEvent name(&grid, QAccessible::NameChanged);
    name.setChild(index);
    QAccessible::updateAccessibility(&name);
}

void NotifyGridFocusCell(TStringGrid& grid) {
    // No focus event while the grid lacks the focus, matching focusChild(), which is then null.
    if (!QAccessible::isActive() || !grid.Focused())
        return;
    QAccessibleEvent focus(&grid, QAccessible::Focus);
    // The current cell's child index, the one focusChild() resolves to.
    focus.setChild(grid.Row() * grid.ColCount() + grid.Col());
    QAccessible::updateAccessibility(&focus);
}

} // namespace pelmora
