// Where cells stand: layout, the current cell and selection, scrolling by whole cells.
#include "StringGrid.h"

#include "GridAccessible.h"

#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace pelmora {

// ---- Current cell, selection, scrolling ------------------------------------------------------

void TStringGrid::setCol(int col) {
    // Only a real change of column reaches FocusCell, with the row kept and the show flag set;
    // asking for the column that is already current does nothing.
    if (col != current_.X)
        FocusCell(col, current_.Y, true);
}

// Only a real change of row reaches FocusCell, with the column kept and the show flag set.
void TStringGrid::setRow(int row) {
    if (row != current_.Y)
        FocusCell(current_.X, row, true);
}

TGridRect TStringGrid::Selection() const {
    // The rectangle spans the anchor and the current cell in either order, so Left <= Right and
    // Top <= Bottom hold even after a move up and to the left. For example, anchor (3,5) and
    // current (1,2) give Left 1, Top 2, Right 3, Bottom 5.
    TGridRect rect{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y),
                   std::max(anchor_.X, current_.X), std::max(anchor_.Y, current_.Y)};
    // With goRowSelect the rectangle always spans every non-fixed column, whichever columns the
    // anchor and the current cell are in.
    if (options_ & goRowSelect) {
        rect.Left = fixedCols_;
        rect.Right = colCount_ - 1;
    }
    return rect;
}

void TStringGrid::setSelection(const TGridRect& rect) {
    // checkCell covers only the top-left corner; the explicit test after it also rejects a
    // rectangle whose corner lies on a heading cell.
    checkCell(rect.Left, rect.Top);
    if (rect.Left < fixedCols_ || rect.Top < fixedRows_)
        throw GridError("Grid index out of range");
    // The old anchor is kept so it can be put back if the owner's OnSelectCell refuses the new
    // current cell.
    const TGridCoord oldAnchor = anchor_;
    anchor_ = {rect.Left, rect.Top};
    const TGridCoord before = current_;
    // moveAnchor is false so the anchor just set stays, and the selection runs from the
    // rectangle's top-left corner to its bottom-right corner.
    MoveCurrent(rect.Right, rect.Bottom, false, true);
    // A refusal is inferred when the current cell stayed put although it was not already the
    // bottom-right corner. If it already stood there, the unchanged position is no refusal, and
    // the new anchor stays.
    if (current_ == before && !(before == TGridCoord{rect.Right, rect.Bottom}))
        anchor_ = oldAnchor; // the move was refused
    viewport()->update();
}

void TStringGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
    // The cell is range-checked before the owner is asked. A veto from OnSelectCell leaves the
    // current cell, the anchor and the scroll position unchanged.
    checkCell(col, row);
    if (SelectCell(col, row))
        SetCurrentCell(col, row, moveAnchor, show);
}

void TStringGrid::SetCurrentCell(int col, int row, bool moveAnchor, bool show) {
    // Fixed cells are headings: they never become current.
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_)
        throw GridError("Grid index out of range");
    // The order matters: the new current cell is set before the editor is reloaded, scrolling runs
    // before placeEditor so the editor lands on the cell's position after scrolling, and Click
    // comes last, when everything is settled.
    current_ = {col, row};
    // Without goAlwaysShowEditor, any move closes the editor. With it, an open editor is reloaded
    // with the new cell's text, and that text is remembered as the one Escape restores.
    if (!(options_ & goAlwaysShowEditor))
        HideEditor();
    else if (EditorMode()) {
        editorOriginal_ = GetEditText(col, row);
        editor_->setText(editorOriginal_);
        editor_->selectAll();
    }
    // Without goRangeSelect the anchor always follows the current cell, so the selection never
    // grows past one cell.
    if (moveAnchor || !(options_ & goRangeSelect))
        anchor_ = current_;
    if (show)
        scrollInView(col, row);
    placeEditor();
    viewport()->update();
    NotifyGridFocusCell(*this);
    Click();
}

void TStringGrid::setTopRow(int row) {
    // Any value is accepted here: clampTopLeft pulls it into the range from the first non-fixed
    // row to maxTopLeft, and only then are the scroll bars synced, so the bar value always lies
    // inside its range.
    topLeft_.Y = row;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setLeftCol(int col) {
    // Same sequence as setTopRow, for the first scrollable column.
    topLeft_.X = col;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

int TStringGrid::columnLeft(int col) const {
    // Fixed columns are measured from 0. Scrollable columns are placed after all fixed columns and
    // the columns from topLeft_.X on, and each column is followed by its grid line. For example,
    // with 1 fixed column, widths of 64, a line width of 1 and topLeft_.X 3, column 5 starts at 65
    // + 65 + 65 = 195. A column scrolled off to the left gives -1; a column past the right edge
    // still gets a position beyond the viewport.
    int x = 0;
    if (col < fixedCols_) {
        for (int i = 0; i < col; ++i)
            x += colWidths_[i] + gridLineWidth_;
        return x;
    }
    if (col < topLeft_.X)
        return -1;
    for (int i = 0; i < fixedCols_; ++i)
        x += colWidths_[i] + gridLineWidth_;
    for (int i = topLeft_.X; i < col; ++i)
        x += colWidths_[i] + gridLineWidth_;
    return x;
}

int TStringGrid::rowTop(int row) const {
    // Same measure as columnLeft, for rows: -1 for a row scrolled off above topLeft_.Y.
    int y = 0;
    if (row < fixedRows_) {
        for (int i = 0; i < row; ++i)
            y += rowHeights_[i] + gridLineWidth_;
        return y;
    }
    if (row < topLeft_.Y)
        return -1;
    for (int i = 0; i < fixedRows_; ++i)
        y += rowHeights_[i] + gridLineWidth_;
    for (int i = topLeft_.Y; i < row; ++i)
        y += rowHeights_[i] + gridLineWidth_;
    return y;
}

QRect TStringGrid::CellRect(int col, int row) const {
    // An empty QRect comes back for an index outside the grid, for a cell scrolled off before the
    // top-left, or for a cell starting past the viewport's edge. A partly visible cell keeps its
    // full size and reaches past the edge. The rectangle leaves out the grid line.
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return {};
    const int x = columnLeft(col);
    const int y = rowTop(row);
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return {};
    return QRect(x, y, colWidths_[col], rowHeights_[row]);
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const auto find = [this](int pos, int fixed, int first, int count,
                             const std::vector<int>& sizes) {
        // Each line owns the grid line after it, so a position on a grid line maps to the cell
        // before it. Lines between the fixed ones and `first` are skipped. For example, with
        // widths of 64, a line width of 1, 1 fixed column and first 3, x = 70 passes edge 65 and
        // lands below edge 130, giving column 3. A negative position or one past the last line
        // gives -1.
        if (pos < 0)
            return -1;
        int edge = 0;
        for (int i = 0; i < fixed; ++i) {
            edge += sizes[i] + gridLineWidth_;
            if (pos < edge)
                return i;
        }
        for (int i = first; i < count; ++i) {
            edge += sizes[i] + gridLineWidth_;
            if (pos < edge)
                return i;
        }
        return -1;
    };
    col = find(x, fixedCols_, topLeft_.X, colCount_, colWidths_);
    row = find(y, fixedRows_, topLeft_.Y, rowCount_, rowHeights_);
}

TGridCoord TStringGrid::MouseCoord(int x, int y) const {
    TGridCoord cell;
    // Either coordinate can come back -1 on its own, when the point lies outside the cells on that
    // axis.
    MouseToCell(x, y, cell.X, cell.Y);
    return cell;
}

namespace {

// How close to a line between two heading cells the pointer must be to size a column or row.
constexpr int kSizingMargin = 3;

// Lines from `first` that fit completely into `room` pixels.
int fullyVisible(int first, int count, int room, int lineWidth, const std::vector<int>& sizes) {
    int used = 0;
    int n = 0;
    for (int i = first; i < count; ++i) {
        // A line counts if its own size fits. Its grid line is added afterwards, so the last
        // counted line may lose its grid line. For example, with room 200, sizes of 64 and a line
        // width of 1, the used space after each line is 65, 130 and 195; a fourth line would need
        // 259, so the result is 3. A negative room gives 0.
        if (used + sizes[i] > room)
            break;
        used += sizes[i] + lineWidth;
        ++n;
    }
    return n;
}

int fixedExtent(int fixed, int lineWidth, const std::vector<int>& sizes) {
    // The pixels taken by the fixed lines, each with its grid line.
    int extent = 0;
    for (int i = 0; i < fixed; ++i)
        extent += sizes[i] + lineWidth;
    return extent;
}

// The first line that still lets every line after it be seen.
int lastFirstLine(int fixed, int count, int room, int lineWidth, const std::vector<int>& sizes) {
    int first = count - 1;
    int used = sizes[first];
    while (first - 1 >= fixed && used + lineWidth + sizes[first - 1] <= room) {
        --first;
        used += lineWidth + sizes[first];
    }
    return std::max(first, fixed);
}

} // namespace

int TStringGrid::VisibleColCount() const {
    // The room left after the fixed columns can be negative or too small for one column, which
    // gives 0. Callers that step by this count take at least 1.
    const int room = viewport()->width() - fixedExtent(fixedCols_, gridLineWidth_, colWidths_);
    return fullyVisible(topLeft_.X, colCount_, room, gridLineWidth_, colWidths_);
}

int TStringGrid::VisibleRowCount() const {
    const int room = viewport()->height() - fixedExtent(fixedRows_, gridLineWidth_, rowHeights_);
    return fullyVisible(topLeft_.Y, rowCount_, room, gridLineWidth_, rowHeights_);
}

TGridCoord TStringGrid::maxTopLeft() const {
    // Where every line fits in the whole area inside the frame, nothing scrolls, whatever
    // bars are showing now: a bar shown while the grid was smaller (a hidden panel lays
    // it out late) would otherwise keep the viewport too small to let itself go.
    const TGridCoord whole = lastFirstLines(contentsRect().size());
    // The whole-area answer is used only when everything fits there on both axes at once.
    // Otherwise the current viewport, which leaves out the bars that are showing, sets the limit.
    if (whole.X == fixedCols_ && whole.Y == fixedRows_)
        return whole;
    return lastFirstLines(viewport()->size());
}

TGridCoord TStringGrid::lastFirstLines(QSize area) const {
    const int roomX = area.width() - fixedExtent(fixedCols_, gridLineWidth_, colWidths_);
    const int roomY = area.height() - fixedExtent(fixedRows_, gridLineWidth_, rowHeights_);
    return {lastFirstLine(fixedCols_, colCount_, roomX, gridLineWidth_, colWidths_),
            lastFirstLine(fixedRows_, rowCount_, roomY, gridLineWidth_, rowHeights_)};
}

void TStringGrid::clampTopLeft() {
    const TGridCoord last = maxTopLeft();
    // Each position is kept between the first non-fixed line and the last useful first line. The
    // extra max keeps the upper bound no lower than the lower one, as std::clamp requires.
    topLeft_.X = std::clamp(topLeft_.X, fixedCols_, std::max(fixedCols_, last.X));
    topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, std::max(fixedRows_, last.Y));
}

// Positions count whole non-fixed lines: position p shows line fixed + p first, and the
// last position is the first line that still shows the grid's end. The page (thumb size)
// is left alone: it belongs to whoever sets it (0 gives the style's standard thumb).
void TStringGrid::updateScrollRanges() {
    const bool wasUpdating = updatingScroll_;
    // Setting a bar's range or value makes QAbstractScrollArea call scrollContentsBy. The flag
    // makes that call return, so topLeft_ is not rewritten from a bar that is only half updated.
    // The earlier value is restored, so nested calls keep the flag up until the outermost call
    // ends.
    updatingScroll_ = true;
    const TGridCoord last = maxTopLeft();
    // For example, with 1 fixed row and a last first row of 7, the range is 0..6, and top row 4
    // shows as value 3.
    verticalScrollBar()->setRange(0, std::max(0, last.Y - fixedRows_));
    verticalScrollBar()->setValue(topLeft_.Y - fixedRows_);
    horizontalScrollBar()->setRange(0, std::max(0, last.X - fixedCols_));
    horizontalScrollBar()->setValue(topLeft_.X - fixedCols_);
    updatingScroll_ = wasUpdating;
}

void TStringGrid::scrollContentsBy(int, int) {
    // The pixel deltas Qt passes are ignored. The top-left is rebuilt from the bar values, which
    // count whole lines, as updateScrollRanges set them.
    if (updatingScroll_)
        return;
    topLeft_.Y = fixedRows_ + verticalScrollBar()->value();
    topLeft_.X = fixedCols_ + horizontalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

// A click beside the thumb scrolls by the lines in view, whatever size the thumb has.
void TStringGrid::pageScroll(Qt::Orientation bar, int action) {
    // Only page actions are handled here; clicks on the arrows and drags of the thumb keep the
    // bar's own behaviour.
    if (action != QAbstractSlider::SliderPageStepAdd &&
        action != QAbstractSlider::SliderPageStepSub)
        return;
    QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int step = std::max(1, bar == Qt::Vertical ? VisibleRowCount() : VisibleColCount());
    const int sign = action == QAbstractSlider::SliderPageStepAdd ? 1 : -1;
    // For example, value 4 with 5 rows fully in view and SliderPageStepAdd asks for 9. The slider
    // keeps the result inside its range.
    scrollBar->setSliderPosition(scrollBar->value() + sign * step);
}

void TStringGrid::scrollInView(int col, int row) {
    // A cell left of or above the view becomes the first line. A cell right of or below it moves
    // the first line forward one line at a time, recounting the visible lines after each step
    // because sizes differ, until the cell is within the fully visible lines or is itself first.
    // The max(1, ...) ends the walk with a cell wider than the view as the first line. Fixed
    // coordinates leave that axis alone.
    if (col >= fixedCols_) {
        if (col < topLeft_.X)
            topLeft_.X = col;
        while (topLeft_.X < col && col >= topLeft_.X + std::max(1, VisibleColCount()))
            ++topLeft_.X;
    }
    if (row >= fixedRows_) {
        if (row < topLeft_.Y)
            topLeft_.Y = row;
        while (topLeft_.Y < row && row >= topLeft_.Y + std::max(1, VisibleRowCount()))
            ++topLeft_.Y;
    }
    clampTopLeft();
    updateScrollRanges();
}

TScrollInfo TStringGrid::GetScrollInfo(Qt::Orientation bar) const {
    const QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // The numbers come straight from the Qt bar, so they count whole lines, as set by
    // updateScrollRanges.
    return {scrollBar->minimum(), scrollBar->maximum(), scrollBar->pageStep(), scrollBar->value()};
}

void TStringGrid::SetScrollPage(Qt::Orientation bar, int page) {
    QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // A negative page is stored as 0. The range and value stay as they are.
    scrollBar->setPageStep(std::max(page, 0));
    scrollBar->update();
}

void TStringGrid::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    // Any style other than these turns both bars off. With ScrollBarAsNeeded a bar shows only
    // while its range is not empty.
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The top-left is reclamped and the bar ranges redone for the new bar setting.
    clampTopLeft();
    updateScrollRanges();
}

void TStringGrid::setOptions(TGridOptions options) {
    options_ = options;
    // Turning off goEditing closes an open editor. With goAlwaysShowEditor on while the grid has
    // focus, the editor opens.
    if (!(options_ & goEditing))
        HideEditor();
    else if ((options_ & goAlwaysShowEditor) && Focused())
        ShowEditor();
    // Dropping goRangeSelect collapses the selection to the current cell.
    if (!(options_ & goRangeSelect))
        anchor_ = current_;
    viewport()->update();
}

void TStringGrid::setDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    viewport()->update();
}

void TStringGrid::setFixedColor(const QColor& color) {
    fixedColor_ = color;
    viewport()->update();
}

int TStringGrid::sizingLine(int x, int y, Qt::Orientation& orientation) const {
    // Column edges are looked for only inside the band of fixed rows, and row edges only inside
    // the band of fixed columns. Columns are tested first, so in the corner heading a column edge
    // wins. A hit is within kSizingMargin of a line's right or bottom edge; for example, a column
    // starting at 65 with width 64 has its edge at 129 and is caught for x from 126 to 132. Lines
    // scrolled off are skipped.
    if ((options_ & goColSizing) && y >= 0 &&
        y < fixedExtent(fixedRows_, gridLineWidth_, rowHeights_)) {
        for (int col = 0; col < colCount_; ++col) {
            const int left = columnLeft(col);
            if (left < 0)
                continue;
            if (std::abs(x - (left + colWidths_[col])) <= kSizingMargin) {
                orientation = Qt::Horizontal;
                return col;
            }
        }
    }
    if ((options_ & goRowSizing) && x >= 0 &&
        x < fixedExtent(fixedCols_, gridLineWidth_, colWidths_)) {
        for (int row = 0; row < rowCount_; ++row) {
            const int top = rowTop(row);
            if (top < 0)
                continue;
            if (std::abs(y - (top + rowHeights_[row])) <= kSizingMargin) {
                orientation = Qt::Vertical;
                return row;
            }
        }
    }
    return -1;
}

} // namespace pelmora
