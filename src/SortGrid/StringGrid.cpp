#include "StringGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace pelmora {

namespace {

std::function<void(const std::exception&)>& errorReport() {
    static std::function<void(const std::exception&)> report;
    return report;
}

// How close to a line between two heading cells the pointer must be to size a column or row.
constexpr int kSizingMargin = 3;

TMouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

void SetGridErrorReport(std::function<void(const std::exception& error)> report) {
    errorReport() = std::move(report);
}

template <typename Handler> void TStringGrid::guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (errorReport())
            errorReport()(error);
        else
            qWarning("%s", error.what());
    }
}

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    fixedColor_ = palette().color(QPalette::Button);
    resizeStorage(colCount_, rowCount_);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setSingleStep(1);
        bar->setPageStep(0);
    }
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { pageScroll(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { pageScroll(Qt::Horizontal, action); });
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
    colWidths_.resize(cols, defaultColWidth_);
    rowHeights_.resize(rows, defaultRowHeight_);
    cells_.resize(rows);
    for (auto& line : cells_)
        line.resize(cols);
}

void TStringGrid::changeSize(int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int oldCols = colCount_;
    const int oldRows = rowCount_;
    if (cols == oldCols && rows == oldRows)
        return;
    resizeStorage(cols, rows);
    colCount_ = cols;
    rowCount_ = rows;
    // A grid always keeps one non-fixed column and row.
    fixedCols_ = std::min(fixedCols_, cols - 1);
    fixedRows_ = std::min(fixedRows_, rows - 1);
    for (TGridCoord* cell : {&current_, &anchor_}) {
        cell->X = std::clamp(cell->X, fixedCols_, cols - 1);
        cell->Y = std::clamp(cell->Y, fixedRows_, rows - 1);
    }
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
    SizeChanged(oldCols, oldRows);
}

void TStringGrid::setColCount(int count) {
    changeSize(count, rowCount_);
}
void TStringGrid::setRowCount(int count) {
    changeSize(colCount_, count);
}

void TStringGrid::setFixedCols(int count) {
    if (count < 0 || count >= colCount_)
        throw GridError("Fixed column count must be less than column count");
    fixedCols_ = count;
    current_.X = std::max(current_.X, count);
    anchor_.X = std::max(anchor_.X, count);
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
    checkCell(col, 0);
    return colWidths_[col];
}

void TStringGrid::setColWidths(int col, int width) {
    checkCell(col, 0);
    width = std::max(width, 0);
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
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        throw GridError("Grid index out of range");
}

QString TStringGrid::Cells(int col, int row) const {
    checkCell(col, row);
    return cells_[row][col].text;
}

void TStringGrid::setCells(int col, int row, const QString& text) {
    checkCell(col, row);
    cells_[row][col].text = text;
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
    cells_[row][col].object = object;
}

// ---- Current cell, selection, scrolling ------------------------------------------------------

void TStringGrid::setCol(int col) {
    if (col != current_.X)
        FocusCell(col, current_.Y, true);
}

void TStringGrid::setRow(int row) {
    if (row != current_.Y)
        FocusCell(current_.X, row, true);
}

TGridRect TStringGrid::Selection() const {
    TGridRect rect{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y),
                   std::max(anchor_.X, current_.X), std::max(anchor_.Y, current_.Y)};
    if (options_ & goRowSelect) {
        rect.Left = fixedCols_;
        rect.Right = colCount_ - 1;
    }
    return rect;
}

void TStringGrid::setSelection(const TGridRect& rect) {
    checkCell(rect.Left, rect.Top);
    if (rect.Left < fixedCols_ || rect.Top < fixedRows_)
        throw GridError("Grid index out of range");
    const TGridCoord oldAnchor = anchor_;
    anchor_ = {rect.Left, rect.Top};
    const TGridCoord before = current_;
    MoveCurrent(rect.Right, rect.Bottom, false, true);
    if (current_ == before && !(before == TGridCoord{rect.Right, rect.Bottom}))
        anchor_ = oldAnchor; // the move was refused
    viewport()->update();
}

void TStringGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
    checkCell(col, row);
    if (SelectCell(col, row))
        SetCurrentCell(col, row, moveAnchor, show);
}

void TStringGrid::SetCurrentCell(int col, int row, bool moveAnchor, bool show) {
    // Fixed cells are headings: they never become current.
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_)
        throw GridError("Grid index out of range");
    current_ = {col, row};
    if (!(options_ & goAlwaysShowEditor))
        HideEditor();
    else if (EditorMode()) {
        editorOriginal_ = GetEditText(col, row);
        editor_->setText(editorOriginal_);
        editor_->selectAll();
    }
    if (moveAnchor || !(options_ & goRangeSelect))
        anchor_ = current_;
    if (show)
        scrollInView(col, row);
    placeEditor();
    viewport()->update();
    Click();
}

void TStringGrid::setTopRow(int row) {
    topLeft_.Y = row;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setLeftCol(int col) {
    topLeft_.X = col;
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

int TStringGrid::columnLeft(int col) const {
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
    MouseToCell(x, y, cell.X, cell.Y);
    return cell;
}

namespace {

// Lines from `first` that fit completely into `room` pixels.
int fullyVisible(int first, int count, int room, int lineWidth, const std::vector<int>& sizes) {
    int used = 0;
    int n = 0;
    for (int i = first; i < count; ++i) {
        if (used + sizes[i] > room)
            break;
        used += sizes[i] + lineWidth;
        ++n;
    }
    return n;
}

int fixedExtent(int fixed, int lineWidth, const std::vector<int>& sizes) {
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
    const int room = viewport()->width() - fixedExtent(fixedCols_, gridLineWidth_, colWidths_);
    return fullyVisible(topLeft_.X, colCount_, room, gridLineWidth_, colWidths_);
}

int TStringGrid::VisibleRowCount() const {
    const int room = viewport()->height() - fixedExtent(fixedRows_, gridLineWidth_, rowHeights_);
    return fullyVisible(topLeft_.Y, rowCount_, room, gridLineWidth_, rowHeights_);
}

TGridCoord TStringGrid::maxTopLeft() const {
    const int roomX = viewport()->width() - fixedExtent(fixedCols_, gridLineWidth_, colWidths_);
    const int roomY = viewport()->height() - fixedExtent(fixedRows_, gridLineWidth_, rowHeights_);
    return {lastFirstLine(fixedCols_, colCount_, roomX, gridLineWidth_, colWidths_),
            lastFirstLine(fixedRows_, rowCount_, roomY, gridLineWidth_, rowHeights_)};
}

void TStringGrid::clampTopLeft() {
    const TGridCoord last = maxTopLeft();
    topLeft_.X = std::clamp(topLeft_.X, fixedCols_, std::max(fixedCols_, last.X));
    topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, std::max(fixedRows_, last.Y));
}

// Positions count whole non-fixed lines: position p shows line fixed + p first, and the
// last position is the first line that still shows the grid's end. The page (thumb size)
// is left alone: it belongs to whoever sets it (0 gives the style's standard thumb).
void TStringGrid::updateScrollRanges() {
    const bool wasUpdating = updatingScroll_;
    updatingScroll_ = true;
    const TGridCoord last = maxTopLeft();
    verticalScrollBar()->setRange(0, std::max(0, last.Y - fixedRows_));
    verticalScrollBar()->setValue(topLeft_.Y - fixedRows_);
    horizontalScrollBar()->setRange(0, std::max(0, last.X - fixedCols_));
    horizontalScrollBar()->setValue(topLeft_.X - fixedCols_);
    updatingScroll_ = wasUpdating;
}

void TStringGrid::scrollContentsBy(int, int) {
    if (updatingScroll_)
        return;
    topLeft_.Y = fixedRows_ + verticalScrollBar()->value();
    topLeft_.X = fixedCols_ + horizontalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

// A click beside the thumb scrolls by the lines in view, whatever size the thumb has.
void TStringGrid::pageScroll(Qt::Orientation bar, int action) {
    if (action != QAbstractSlider::SliderPageStepAdd &&
        action != QAbstractSlider::SliderPageStepSub)
        return;
    QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int step = std::max(1, bar == Qt::Vertical ? VisibleRowCount() : VisibleColCount());
    const int sign = action == QAbstractSlider::SliderPageStepAdd ? 1 : -1;
    scrollBar->setSliderPosition(scrollBar->value() + sign * step);
}

void TStringGrid::scrollInView(int col, int row) {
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
    return {scrollBar->minimum(), scrollBar->maximum(), scrollBar->pageStep(), scrollBar->value()};
}

void TStringGrid::SetScrollPage(Qt::Orientation bar, int page) {
    QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    scrollBar->setPageStep(std::max(page, 0));
    scrollBar->update();
}

void TStringGrid::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    clampTopLeft();
    updateScrollRanges();
}

void TStringGrid::setOptions(TGridOptions options) {
    options_ = options;
    if (!(options_ & goEditing))
        HideEditor();
    else if ((options_ & goAlwaysShowEditor) && Focused())
        ShowEditor();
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

// ---- The in-place editor -------------------------------------------------------------------

bool TStringGrid::EditorMode() const {
    return editor_ && !editor_->isHidden();
}

void TStringGrid::setEditorMode(bool on) {
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TStringGrid::ShowEditor() {
    if (!(options_ & goEditing))
        return;
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->hide();
        editor_->installEventFilter(this);
        // Every change is stored at once, so the cell always holds what the editor shows.
        connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
            guarded([&] { SetEditText(current_.X, current_.Y, text); });
        });
    }
    if (!EditorMode()) {
        editorOriginal_ = GetEditText(current_.X, current_.Y);
        editor_->setText(editorOriginal_);
    }
    placeEditor();
    editor_->show();
    editor_->selectAll();
    if (Focused())
        editor_->setFocus();
}

void TStringGrid::HideEditor() {
    if (!EditorMode())
        return;
    // Focus goes back to the grid first; hiding a focused editor would pass it elsewhere.
    if (editor_->hasFocus())
        setFocus();
    editor_->hide();
    viewport()->update();
}

void TStringGrid::placeEditor() {
    if (EditorMode())
        editor_->setGeometry(CellRect(current_.X, current_.Y));
}

QString TStringGrid::GetEditText(int col, int row) {
    return Cells(col, row);
}

void TStringGrid::SetEditText(int col, int row, const QString& value) {
    setCells(col, row, value);
    if (OnSetEditText)
        OnSetEditText(col, row, value);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        guarded([&] {
            editor_->setText(editorOriginal_);
            SetEditText(current_.X, current_.Y, editorOriginal_);
            if (!(options_ & goAlwaysShowEditor))
                HideEditor();
        });
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyPressEvent(key);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (options_ & goTabs) {
            keyPressEvent(key);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Focus -------------------------------------------------------------------------------

bool TStringGrid::Focused() const {
    return hasFocus() || (editor_ && editor_->hasFocus());
}

bool TStringGrid::ownsFocusWidget(const QWidget* widget) const {
    return widget && (widget == this || widget == viewport() || widget == editor_);
}

// Focus moving between the grid and its editor is no change for the owner; focus lost
// with the window (another window became active) comes back with it and is no change
// either.
void TStringGrid::focusMoved(QWidget* /*old*/, QWidget* now) {
    const bool inside = ownsFocusWidget(now);
    const bool windowLeft = !now && QApplication::activeWindow() != window();
    if (inside && !hasFocus_) {
        hasFocus_ = true;
        viewport()->update();
        DoEnter();
    } else if (!inside && !windowLeft && hasFocus_) {
        hasFocus_ = false;
        viewport()->update();
        DoExit();
    }
}

void TStringGrid::DoEnter() {
    if ((options_ & goEditing) && (options_ & goAlwaysShowEditor))
        ShowEditor();
    if (OnEnter)
        OnEnter();
}

void TStringGrid::DoExit() {
    if (OnExit)
        OnExit();
}

bool TStringGrid::focusNextPrevChild(bool next) {
    // With goTabs the Tab key moves between cells instead of leaving the grid.
    if (options_ & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- Events of the owner ----------------------------------------------------------------------

bool TStringGrid::SelectCell(int col, int row) {
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    return canSelect;
}

void TStringGrid::Click() {
    if (OnClick)
        OnClick();
}

void TStringGrid::DblClick() {
    if (OnDblClick)
        OnDblClick();
}

void TStringGrid::Resize() {}
void TStringGrid::ColWidthsChanged() {}
void TStringGrid::RowHeightsChanged() {}
void TStringGrid::SizeChanged(int, int) {}

// ---- Mouse -----------------------------------------------------------------------------------

TShiftState TStringGrid::shiftState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState shift;
    if (mods & Qt::ShiftModifier)
        shift |= ssShift;
    if (mods & Qt::AltModifier)
        shift |= ssAlt;
    if (mods & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

int TStringGrid::sizingLine(int x, int y, Qt::Orientation& orientation) const {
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

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    guarded([&] {
        if (!Focused() && (focusPolicy() & Qt::ClickFocus))
            setFocus(Qt::MouseFocusReason);
        const QPoint pos = event->position().toPoint();
        MouseDown(mouseButton(event->button()), shiftState(event->modifiers(), event->buttons()),
                  pos.x(), pos.y());
    });
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        MouseDown(mouseButton(event->button()),
                  shiftState(event->modifiers(), event->buttons()) | ssDouble, pos.x(), pos.y());
    });
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        MouseMove(shiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
    });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        // The released button is no longer held: the state shows what else is.
        MouseUp(mouseButton(event->button()), shiftState(event->modifiers(), event->buttons()),
                pos.x(), pos.y());
    });
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
        if ((options_ & goEditing) && MouseCoord(x, y) == current_)
            ShowEditor();
    } else if (button == mbLeft) {
        Qt::Orientation orientation;
        const int line = sizingLine(x, y, orientation);
        if (line >= 0) {
            gridState_ = orientation == Qt::Horizontal ? gsColSizing : gsRowSizing;
            sizingIndex_ = line;
        } else {
            const TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                const bool wasCurrent = cell == current_;
                const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
                MoveCurrent(cell.X, cell.Y, !extend, true);
                if (options_ & goRangeSelect)
                    gridState_ = gsSelecting;
                if (wasCurrent && !extend && (options_ & goEditing))
                    ShowEditor();
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
}

void TStringGrid::MouseMove(TShiftState /*shift*/, int x, int y) {
    switch (gridState_) {
    case gsColSizing: {
        const int left = columnLeft(sizingIndex_);
        if (left >= 0) {
            colWidths_[sizingIndex_] = std::max(1, x - left);
            viewport()->update();
        }
        break;
    }
    case gsRowSizing: {
        const int top = rowTop(sizingIndex_);
        if (top >= 0) {
            rowHeights_[sizingIndex_] = std::max(1, y - top);
            viewport()->update();
        }
        break;
    }
    case gsSelecting: {
        TGridCoord cell = MouseCoord(x, y);
        if (cell.X < 0 || cell.Y < 0)
            break;
        cell.X = std::max(cell.X, fixedCols_);
        cell.Y = std::max(cell.Y, fixedRows_);
        if (!(cell == current_))
            MoveCurrent(cell.X, cell.Y, false, true);
        break;
    }
    default: {
        Qt::Orientation orientation;
        if (sizingLine(x, y, orientation) >= 0)
            viewport()->setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor
                                                                : Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
    }
    }
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridState state = gridState_;
    gridState_ = gsNormal;
    if (state == gsColSizing || state == gsRowSizing) {
        clampTopLeft();
        updateScrollRanges();
        placeEditor();
        if (state == gsColSizing)
            ColWidthsChanged();
        else
            RowHeightsChanged();
    }
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
}

// ---- Keyboard ------------------------------------------------------------------------------

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    guarded([&] {
        int key = event->key();
        KeyDown(key, shiftState(event->modifiers(), QApplication::mouseButtons()));
        for (QChar ch : event->text()) {
            QChar typed = ch;
            KeyPress(typed);
        }
    });
    event->accept();
}

void TStringGrid::KeyDown(int& key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl;
    int col = current_.X;
    int row = current_.Y;
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= std::max(1, VisibleRowCount());
        break;
    case Qt::Key_PageDown:
        row += std::max(1, VisibleRowCount());
        break;
    case Qt::Key_Home:
        col = fixedCols_;
        if (ctrl)
            row = fixedRows_;
        break;
    case Qt::Key_End:
        col = colCount_ - 1;
        if (ctrl)
            row = rowCount_ - 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (!(options_ & goTabs))
            return;
        const bool back = key == Qt::Key_Backtab || (shift & ssShift);
        col += back ? -1 : 1;
        if (col >= colCount_) {
            col = fixedCols_;
            ++row;
        } else if (col < fixedCols_) {
            col = colCount_ - 1;
            --row;
        }
        if (row < fixedRows_ || row >= rowCount_)
            return;
        MoveCurrent(col, row, true, true);
        return;
    }
    case Qt::Key_F2:
        ShowEditor();
        return;
    default:
        return;
    }
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (col == current_.X && row == current_.Y)
        return;
    const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
    MoveCurrent(col, row, !extend, true);
}

void TStringGrid::KeyPress(QChar& key) {
    if (!(options_ & goEditing))
        return;
    if (key == QChar('\r')) {
        if (!EditorMode())
            ShowEditor();
        else if (!(options_ & goAlwaysShowEditor))
            HideEditor();
        return;
    }
    if (!EditorMode() && key.isPrint()) {
        // The typed character replaces the cell's text, as typing over a selection does.
        ShowEditor();
        if (EditorMode()) {
            editor_->setText(QString(key));
            SetEditText(current_.X, current_.Y, editor_->text());
        }
    }
}

// ---- Structural operations
// ------------------------------------------------------------------------

namespace {

// Where index `i` ends up when the line at `from` is moved to `to`.
int movedIndex(int i, int from, int to) {
    if (i == from)
        return to;
    if (from < to && i > from && i <= to)
        return i - 1;
    if (from > to && i >= to && i < from)
        return i + 1;
    return i;
}

template <typename T> void moveItem(std::vector<T>& items, int from, int to) {
    T item = std::move(items[from]);
    items.erase(items.begin() + from);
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
    current_.Y = std::max(movedIndex(current_.Y, from, to), fixedRows_);
    anchor_.Y = std::max(movedIndex(anchor_.Y, from, to), fixedRows_);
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
    for (auto& line : cells_)
        moveItem(line, from, to);
    moveItem(colWidths_, from, to);
    current_.X = std::max(movedIndex(current_.X, from, to), fixedCols_);
    anchor_.X = std::max(movedIndex(anchor_.X, from, to), fixedCols_);
    clampTopLeft();
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

// A deleted line's content leaves; the current cell stays at its index (the next line
// takes its place) unless it stood further on, then it keeps to its content.
void TStringGrid::DeleteRow(int row) {
    checkCell(0, row);
    const TGridCoord current = current_;
    const TGridCoord anchor = anchor_;
    MoveRow(row, rowCount_ - 1);
    current_.Y = current.Y > row ? current.Y - 1 : current.Y;
    anchor_.Y = anchor.Y > row ? anchor.Y - 1 : anchor.Y;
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

// ---- Painting ----------------------------------------------------------------------------------

void TStringGrid::resizeEvent(QResizeEvent* /*event*/) {
    guarded([&] {
        clampTopLeft();
        updateScrollRanges();
        placeEditor();
        Resize();
    });
}

void TStringGrid::paintEvent(QPaintEvent* /*event*/) {
    guarded([&] {
        QPainter painter(viewport());
        canvas_.begin(&painter);
        struct EndCanvas {
            TCanvas& canvas;
            ~EndCanvas() { canvas.end(); }
        } endCanvas{canvas_};

        const int width = viewport()->width();
        const int height = viewport()->height();
        std::vector<int> rows;
        for (int row = 0, y = 0; row < rowCount_ && y < height; ++row) {
            if (row >= fixedRows_ && row < topLeft_.Y)
                continue;
            rows.push_back(row);
            y += rowHeights_[row] + gridLineWidth_;
        }
        std::vector<int> cols;
        for (int col = 0, x = 0; col < colCount_ && x < width; ++col) {
            if (col >= fixedCols_ && col < topLeft_.X)
                continue;
            cols.push_back(col);
            x += colWidths_[col] + gridLineWidth_;
        }
        int y = 0;
        for (int row : rows) {
            int x = 0;
            for (int col : cols) {
                paintCell(painter, col, row, QRect(x, y, colWidths_[col], rowHeights_[row]));
                x += colWidths_[col] + gridLineWidth_;
            }
            y += rowHeights_[row] + gridLineWidth_;
        }
    });
}

void TStringGrid::paintCell(QPainter& painter, int col, int row, const QRect& rect) {
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    TGridDrawState state;
    if (fixed)
        state |= gdFixed;
    const TGridRect selection = Selection();
    const bool isCurrent = current_ == TGridCoord{col, row};
    if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
        row <= selection.Bottom)
        state |= gdSelected;
    if (!fixed && isCurrent && Focused())
        state |= gdFocused;
    // The current cell shows as focused rather than highlighted unless asked otherwise.
    const bool highlighted =
        (state & gdSelected) &&
        (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)));

    const QPalette& colours = palette();
    canvas_.Font = font();
    if (fixed) {
        canvas_.Brush = QBrush(fixedColor_);
        canvas_.Font.Color = colours.color(QPalette::ButtonText);
    } else if (highlighted) {
        canvas_.Brush = QBrush(colours.color(QPalette::Highlight));
        canvas_.Font.Color = colours.color(QPalette::HighlightedText);
    } else {
        canvas_.Brush = QBrush(colours.color(QPalette::Base));
        canvas_.Font.Color = colours.color(QPalette::Text);
    }
    canvas_.Pen = QPen(colours.color(QPalette::Text));

    DrawCell(col, row, rect, state);

    if (defaultDrawing_ && fixed && (options_ & goFixedVertLine) && (options_ & goFixedHorzLine)) {
        // Headings look like buttons: light top and left edges, dark bottom and right.
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (defaultDrawing_ && (state & gdFocused) && !EditorMode() && !(options_ & goRowSelect)) {
        QPen focusPen(colours.color(QPalette::Text));
        focusPen.setStyle(Qt::DotLine);
        painter.setPen(focusPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (gridLineWidth_ > 0) {
        const QColor lineColour = colours.color(fixed ? QPalette::Dark : QPalette::Mid);
        if (options_ & (fixed ? goFixedVertLine : goVertLine))
            painter.fillRect(
                QRect(rect.right() + 1, rect.top(), gridLineWidth_, rect.height() + gridLineWidth_),
                lineColour);
        if (options_ & (fixed ? goFixedHorzLine : goHorzLine))
            painter.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + gridLineWidth_,
                                   gridLineWidth_),
                             lineColour);
    }
}

void TStringGrid::DrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
    if (defaultDrawing_)
        canvas_.TextRect(rect, rect.left() + 2, rect.top() + 2, Cells(col, row));
    if (OnDrawCell)
        OnDrawCell(col, row, rect, state);
}

} // namespace pelmora
