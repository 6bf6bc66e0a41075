// Placeholder bodies so the library links while the grid is being written.
#include "SortGrid.h"

#include <QLineEdit>

namespace pelmora {

// One sort format and one set of sort options at namespace scope, shared by every user of the
// namespace and default-constructed before main runs.
TSortFormat ActiveSortFormat;
TSortOptions ActiveSortOptions;

// The list reports itself empty whatever was written. Strings and Objects answer any index with an
// empty text or null, and the setters and both Assign overloads discard their arguments.
int TGridStrings::Count() const {
    return 0;
}
QString TGridStrings::Strings(int) const {
    return {};
}
void* TGridStrings::Objects(int) const {
    return nullptr;
}
void TGridStrings::setStrings(int, const QString&) {}
void TGridStrings::setObjects(int, void*) {}
void TGridStrings::Assign(const TGridStrings&) {}
void TGridStrings::Assign(const TStringList&) {}
void TGridStrings::Clear() {}
// Returns -1 for every text, even one just passed to setStrings, so a caller must treat -1 as the
// not-found answer.
int TGridStrings::IndexOf(const QString&) const {
    return -1;
}

void TCanvas::FillRect(const QRect&) {}
void TCanvas::TextRect(const QRect&, int, int, const QString&) {}
void TCanvas::Line(QPoint, QPoint) {}
// Every text measures 0 wide and 0 high, whatever its length or content.
int TCanvas::TextWidth(const QString&) const {
    return 0;
}
int TCanvas::TextHeight(const QString&) const {
    return 0;
}

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {}
TStringGrid::~TStringGrid() = default;
// Each of these setters stores its value as given, with no range check, so a negative or zero
// count, width or height is kept unchanged.
void TStringGrid::setColCount(int count) {
    colCount_ = count;
}
void TStringGrid::setRowCount(int count) {
    rowCount_ = count;
}
void TStringGrid::setFixedCols(int count) {
    fixedCols_ = count;
}
void TStringGrid::setFixedRows(int count) {
    fixedRows_ = count;
}
void TStringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = width;
}
void TStringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
}
// Answers the default width for every column index, including out-of-range ones. setColWidths
// discards its value, so a width set for one column never reads back.
int TStringGrid::ColWidths(int) const {
    return defaultColWidth_;
}
void TStringGrid::setColWidths(int, int) {}
// Answers the default height for every row. A height given to setRowHeights is dropped.
int TStringGrid::RowHeights(int) const {
    return defaultRowHeight_;
}
void TStringGrid::setRowHeights(int, int) {}
void TStringGrid::setGridLineWidth(int width) {
    gridLineWidth_ = width;
}
// Every cell reads back empty. setCells discards its text, so a value written and read again comes
// back as an empty string.
QString TStringGrid::Cells(int, int) const {
    return {};
}
void TStringGrid::setCells(int, int, const QString&) {}
void* TStringGrid::Objects(int, int) const {
    return nullptr;
}
void TStringGrid::setObjects(int, int, void*) {}
void TStringGrid::setCol(int) {}
void TStringGrid::setRow(int) {}
// The selection is a default-constructed rectangle whatever setSelection received.
TGridRect TStringGrid::Selection() const {
    return {};
}
void TStringGrid::setSelection(const TGridRect&) {}
void TStringGrid::setTopRow(int) {}
void TStringGrid::setLeftCol(int) {}
// The grid reports no visible columns or rows, whatever its size and counts.
int TStringGrid::VisibleColCount() const {
    return 0;
}
int TStringGrid::VisibleRowCount() const {
    return 0;
}
void TStringGrid::setOptions(TGridOptions options) {
    options_ = options;
}
void TStringGrid::setDefaultDrawing(bool on) {
    defaultDrawing_ = on;
}
void TStringGrid::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
}
void TStringGrid::setFixedColor(const QColor& color) {
    fixedColor_ = color;
}
bool TStringGrid::EditorMode() const {
    return false;
}
void TStringGrid::setEditorMode(bool) {}
bool TStringGrid::Focused() const {
    return false;
}
// Writes -1 to both outputs for every point, the same pair MouseCoord returns, so each mouse
// position maps to no cell.
void TStringGrid::MouseToCell(int, int, int& col, int& row) const {
    col = row = -1;
}
TGridCoord TStringGrid::MouseCoord(int, int) const {
    return {-1, -1};
}
QRect TStringGrid::CellRect(int, int) const {
    return {};
}
TScrollInfo TStringGrid::GetScrollInfo(Qt::Orientation) const {
    return {};
}
void TStringGrid::SetScrollPage(Qt::Orientation, int) {}
void TStringGrid::DrawCell(int, int, const QRect&, TGridDrawState) {}
// Accepts a move to any cell, including fixed or out-of-range ones.
bool TStringGrid::SelectCell(int, int) {
    return true;
}
void TStringGrid::Resize() {}
void TStringGrid::MouseDown(TMouseButton, TShiftState, int, int) {}
void TStringGrid::MouseMove(TShiftState, int, int) {}
void TStringGrid::MouseUp(TMouseButton, TShiftState, int, int) {}
void TStringGrid::KeyDown(int&, TShiftState) {}
void TStringGrid::KeyPress(QChar&) {}
QString TStringGrid::GetEditText(int, int) {
    return {};
}
void TStringGrid::SetEditText(int, int, const QString&) {}
void TStringGrid::Click() {}
void TStringGrid::DblClick() {}
void TStringGrid::DoEnter() {}
void TStringGrid::DoExit() {}
void TStringGrid::ColWidthsChanged() {}
void TStringGrid::RowHeightsChanged() {}
void TStringGrid::SizeChanged(int, int) {}
void TStringGrid::MoveCurrent(int, int, bool, bool) {}
void TStringGrid::ShowEditor() {}
void TStringGrid::HideEditor() {}
void TStringGrid::DeleteRow(int) {}
void TStringGrid::DeleteColumn(int) {}
void TStringGrid::MoveRow(int, int) {}
void TStringGrid::MoveColumn(int, int) {}
void TStringGrid::paintEvent(QPaintEvent*) {}
void TStringGrid::resizeEvent(QResizeEvent*) {}
void TStringGrid::mousePressEvent(QMouseEvent*) {}
void TStringGrid::mouseMoveEvent(QMouseEvent*) {}
void TStringGrid::mouseReleaseEvent(QMouseEvent*) {}
void TStringGrid::mouseDoubleClickEvent(QMouseEvent*) {}
void TStringGrid::keyPressEvent(QKeyEvent*) {}
void TStringGrid::scrollContentsBy(int, int) {}
// Passes every event on to its target untouched.
bool TStringGrid::eventFilter(QObject*, QEvent*) {
    return false;
}
bool TStringGrid::focusNextPrevChild(bool) {
    return false;
}

TSortGrid::TSortGrid(QWidget* parent) : TStringGrid(parent) {}
TSortGrid::~TSortGrid() = default;
void TSortGrid::setAlignmentHorz(TAlignment a) {
    alignmentHorz_ = a;
}
void TSortGrid::setAlignmentVert(TVertAlignment a) {
    alignmentVert_ = a;
}
void TSortGrid::setBevelStyle(TCellBevelStyle s) {
    bevelStyle_ = s;
}
void TSortGrid::setProportionalScrollBars(bool on) {
    proportionalScrollBars_ = on;
}
void TSortGrid::SortRows(int, const TSortOptions&) {}
// Reports the alphabetic style for any column, whatever its texts hold.
TSortStyle TSortGrid::DetectSortStyle(int) {
    return stAlphabetic;
}
void TSortGrid::UpdateScrollPages() {}
void TSortGrid::RememberCell() {}
void TSortGrid::MoveToCell(int, int) {}
void TSortGrid::Clear() {}
void TSortGrid::InsertRow(int) {}
void TSortGrid::InsertColumn(int) {}
void TSortGrid::DeleteRow(int) {}
void TSortGrid::DeleteColumn(int) {}
void TSortGrid::MoveRow(int, int) {}
void TSortGrid::MoveColumn(int, int) {}
void TSortGrid::SwapRows(int, int) {}
void TSortGrid::SwapColumns(int, int) {}
void TSortGrid::AutoSizeColumn(int) {}
void TSortGrid::AutoSizeColumns(bool, int) {}
void TSortGrid::SortByColumn(int, TSortOptions) {}
// Reports no match and leaves the column and row arguments as the caller set them.
bool TSortGrid::FindCell(const QString&, int&, int&) {
    return false;
}
void TSortGrid::LoadFromFile(const QString&, QChar) {}
void TSortGrid::SaveToFile(const QString&, QChar) {}
// Reports that no earlier order can be restored.
bool TSortGrid::CanRestoreOrder() {
    return false;
}
void TSortGrid::RestoreOrder() {}
void TSortGrid::ValidateCell() {}
TFormatOptions TSortGrid::GetDefaultFormat() {
    return {};
}
// Every cell gets the default-constructed draw state.
TGridDrawState TSortGrid::GetCellDrawState(int, int) const {
    return {};
}
void TSortGrid::DrawCell(int, int, const QRect&, TGridDrawState) {}
// The sorting grid also accepts a move to any cell.
bool TSortGrid::SelectCell(int, int) {
    return true;
}
void TSortGrid::Resize() {}
void TSortGrid::MouseUp(TMouseButton, TShiftState, int, int) {}
void TSortGrid::KeyDown(int&, TShiftState) {}
void TSortGrid::KeyPress(QChar&) {}
void TSortGrid::SetEditText(int, int, const QString&) {}
void TSortGrid::Click() {}
void TSortGrid::DoEnter() {}
void TSortGrid::DoExit() {}
void TSortGrid::ColWidthsChanged() {}
void TSortGrid::RowHeightsChanged() {}
void TSortGrid::SizeChanged(int, int) {}
void TSortGrid::copyRowsThroughTemporary(const std::vector<int>&) {}

// Only empties the target: the line and delimiter are ignored, so "a;b" split on ';' yields an
// empty list.
void SplitLine(const QString&, QChar, TStringList& target) {
    target.Clear();
}
// Returns the offset (0, 0) for every alignment and size, which places text at the cell's top-left
// corner.
QPoint CellTextOffset(TAlignment, TVertAlignment, QSize, QSize) {
    return {};
}
// Returns 0 for any combination of inputs.
int ProportionalPage(bool, int, int, int, int, int) {
    return 0;
}

} // namespace pelmora
