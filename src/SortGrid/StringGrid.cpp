/*
 * Keeps a string grid's cells, line sizes and the fixed, current, anchor and top-left coordinates
 * consistent through every size and structure change. Cells are stored as a vector of rows, each a
 * vector of columns holding text and an unowned pointer, next to per-column widths and per-row
 * heights. Layout setters end with the same sequence: clamp the top-left cell, update the scroll
 * ranges, reposition the editor, repaint, and in most cases raise the matching virtual
 * notification. Moves permute rows or columns in place. A delete moves the line to the end and
 * then shrinks the count. Handlers run through guarded report their std::exception failures to one
 * error report shared by all grids.
 */
#include "StringGrid.h"

#include "GridAccessible.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace pelmora {

namespace {

std::function<void(const std::exception&)>& errorReport() {
    // A function-local static is created on first use and shared by every grid.
    static std::function<void(const std::exception&)> report;
    return report;
}

} // namespace

void SetGridErrorReport(std::function<void(const std::exception& error)> report) {
    errorReport() = std::move(report);
}

void TStringGrid::guarded(const std::function<void()>& handler) {
    try {
        // Only std::exception is caught; anything else still propagates.
        handler();
    } catch (const std::exception& error) {
        if (errorReport())
            errorReport()(error);
        else
            qWarning("%s", error.what());
    }
}

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    fixedColor_ = palette().color(QPalette::Button);
    // Storage is sized to the default 5 by 5 before the scroll ranges are computed from it.
    resizeStorage(colCount_, rowCount_);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setSingleStep(1);
        // Page actions reach pageScroll through actionTriggered instead of using a fixed page
        // step.
        bar->setPageStep(0);
    }
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { pageScroll(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { pageScroll(Qt::Horizontal, action); });
    // The connection is kept so the destructor can cut it. The handler is guarded because focus
    // changes arrive from the event loop.
    focusConnection_ =
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* old, QWidget* now) { guarded([&] { focusMoved(old, now); }); });
    updateScrollRanges();
}

TStringGrid::~TStringGrid() {
    // The derived grid is gone already: no focus reaction may reach it any more.
    disconnect(focusConnection_);
}

// ---- Size and layout -------------------------------------------------------------------

void TStringGrid::resizeStorage(int cols, int rows) {
    // New lines get the current default size; shrinking drops trailing entries.
    colWidths_.resize(cols, defaultColWidth_);
    rowHeights_.resize(rows, defaultRowHeight_);
    // Rows are resized first, then every row, old or new, is set to cols, so all rows have equal
    // length.
    cells_.resize(rows);
    for (auto& line : cells_)
        line.resize(cols);
}

void TStringGrid::changeSize(int cols, int rows) {
    // Counts below 1 become 1.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int oldCols = colCount_;
    const int oldRows = rowCount_;
    // An unchanged size returns without calling SizeChanged.
    if (cols == oldCols && rows == oldRows)
        return;
    resizeStorage(cols, rows);
    colCount_ = cols;
    rowCount_ = rows;
    // A grid always keeps one non-fixed column and row.
    fixedCols_ = std::min(fixedCols_, cols - 1);
    fixedRows_ = std::min(fixedRows_, rows - 1);
    // Current and anchor are kept inside the non-fixed range of the new size.
    for (TGridCoord* cell : {&current_, &anchor_}) {
        cell->X = std::clamp(cell->X, fixedCols_, cols - 1);
        cell->Y = std::clamp(cell->Y, fixedRows_, rows - 1);
    }
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    // SizeChanged runs after all state is updated, with the old counts.
    SizeChanged(oldCols, oldRows);
}

void TStringGrid::setColCount(int count) {
    changeSize(count, rowCount_);
}
void TStringGrid::setRowCount(int count) {
    changeSize(colCount_, count);
}

void TStringGrid::setFixedCols(int count) {
    // The check happens before any change: at least one non-fixed column must remain.
    if (count < 0 || count >= colCount_)
        throw GridError("Fixed column count must be less than column count");
    fixedCols_ = count;
    current_.X = std::max(current_.X, count);
    anchor_.X = std::max(anchor_.X, count);
    // Scrolling restarts at the first non-fixed column.
    topLeft_.X = count;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setFixedRows(int count) {
    if (count < 0 || count >= rowCount_)
        throw GridError("Fixed row count must be less than row count");
    fixedRows_ = count;
    current_.Y = std::max(current_.Y, count);
    anchor_.Y = std::max(anchor_.Y, count);
    topLeft_.Y = count;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    // Setting the default overwrites every column's width, including widths set one by one.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    ColWidthsChanged();
}

void TStringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    RowHeightsChanged();
}

int TStringGrid::ColWidths(int col) const {
    // Row 0 always exists because the row count is at least 1, so this checks only the column.
    checkCell(col, 0);
    return colWidths_[col];
}

void TStringGrid::setColWidths(int col, int width) {
    checkCell(col, 0);
    width = std::max(width, 0);
    // An unchanged width returns early, so ColWidthsChanged is raised only for a real change.
    if (colWidths_[col] == width)
        return;
    colWidths_[col] = width;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    ColWidthsChanged();
}

int TStringGrid::RowHeights(int row) const {
    checkCell(0, row);
    return rowHeights_[row];
}

void TStringGrid::setRowHeights(int row, int height) {
    checkCell(0, row);
    height = std::max(height, 0);
    if (rowHeights_[row] == height)
        return;
    rowHeights_[row] = height;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    RowHeightsChanged();
}

void TStringGrid::setGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    clampTopLeft();
    updateScrollRanges();
    viewport()->update();
}

// ---- Cells -------------------------------------------------------------------------------

void TStringGrid::checkCell(int col, int row) const {
    // Every indexed accessor relies on this check and throws GridError before touching storage.
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        throw GridError("Grid index out of range");
}

QString TStringGrid::Cells(int col, int row) const {
    checkCell(col, row);
    return cells_[row][col].text;
}

void TStringGrid::setCells(int col, int row, const QString& text) {
    checkCell(col, row);
    const bool changed = cells_[row][col].text != text;
    cells_[row][col].text = text;
    // The notification goes out only for a real change; the repaint below happens in every case.
    if (changed)
        NotifyGridCellChanged(*this, col, row);
    // The open editor follows programmatic edits of the current cell. Comparing first avoids
    // resetting an editor that already shows the text.
    if (EditorMode() && current_ == TGridCoord{col, row} && editor_->text() != text)
        editor_->setText(text);
    viewport()->update();
}

void* TStringGrid::Objects(int col, int row) const {
    checkCell(col, row);
    return cells_[row][col].object;
}

void TStringGrid::setObjects(int col, int row, void* object) {
    checkCell(col, row);
    // The pointer is not owned; no notification or repaint follows.
    cells_[row][col].object = object;
}

// ---- Structural operations
// ------------------------------------------------------------------------

namespace {

template <typename T> void moveItem(std::vector<T>& items, int from, int to) {
    T item = std::move(items[from]);
    items.erase(items.begin() + from);
    // The item ends up at index `to`. For example, [a,b,c,d] with from 0 and to 2 gives [b,c,a,d].
    items.insert(items.begin() + to, std::move(item));
}

} // namespace

void TStringGrid::MoveRow(int from, int to) {
    checkCell(0, from);
    checkCell(0, to);
    if (from == to)
        return;
    moveItem(cells_, from, to);
    moveItem(rowHeights_, from, to);
    // The current cell and the anchor stay with their rows' contents.
    current_.Y = std::max(movedLineIndex(current_.Y, from, to), fixedRows_);
    anchor_.Y = std::max(movedLineIndex(anchor_.Y, from, to), fixedRows_);
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void TStringGrid::MoveColumn(int from, int to) {
    checkCell(from, 0);
    checkCell(to, 0);
    if (from == to)
        return;
    // Each row's cells are permuted, so the column moves in every row together.
    for (auto& line : cells_)
        moveItem(line, from, to);
    moveItem(colWidths_, from, to);
    current_.X = std::max(movedLineIndex(current_.X, from, to), fixedCols_);
    anchor_.X = std::max(movedLineIndex(anchor_.X, from, to), fixedCols_);
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

// A deleted line's content leaves; the current cell stays at its index (the next line
// takes its place) unless it stood further on, then it keeps to its content.
void TStringGrid::DeleteRow(int row) {
    checkCell(0, row);
    // Copies are taken because MoveRow carries current and anchor along with their content. For
    // example, deleting row 2 moves a current cell at 4 to 3, while a current cell at 2 stays at
    // 2.
    const TGridCoord current = current_;
    const TGridCoord anchor = anchor_;
    MoveRow(row, rowCount_ - 1);
    current_.Y = current.Y > row ? current.Y - 1 : current.Y;
    anchor_.Y = anchor.Y > row ? anchor.Y - 1 : anchor.Y;
    // Shrinking drops the moved row at the end; changeSize then clamps current and anchor, so a
    // current cell in the last row moves up one.
    setRowCount(rowCount_ - 1);
}

void TStringGrid::DeleteColumn(int col) {
    checkCell(col, 0);
    const TGridCoord current = current_;
    const TGridCoord anchor = anchor_;
    MoveColumn(col, colCount_ - 1);
    current_.X = current.X > col ? current.X - 1 : current.X;
    anchor_.X = anchor.X > col ? anchor.X - 1 : anchor.X;
    setColCount(colCount_ - 1);
}

} // namespace pelmora
