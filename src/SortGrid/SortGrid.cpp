/*
 * Adds painting with per-cell formats and bevels, proportional scroll-bar paging, click sorting,
 * row and column shortcut keys, and cell validation to TStringGrid. Property setters store their
 * value and then repaint or recompute the scroll pages. Painting and column sizing both start from
 * GetDefaultFormat and let OnGetCellFormat change it. The base grid's change notifications raise
 * the matching event and then refresh the pages. Focus entry records the current cell as a
 * baseline; clicks, Return and focus exit run ValidateCell against it, and each validation records
 * a new baseline.
 */
#include "SortGrid.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <cmath>
#include <exception>

namespace pelmora {

namespace {

// The format stores a char, so the locale's decimal point is used only when it is a single ASCII
// character; anything else falls back to '.'.
char localeDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode())
                                                         : '.';
}

// Runs `cleanup` after `work` whether or not `work` throws; the first failure wins.
template <typename Work, typename Cleanup> void runThenAlways(Work&& work, Cleanup&& cleanup) {
    // The exception from work is held so that cleanup runs before it is rethrown.
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    cleanup();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

TSortGrid::TSortGrid(QWidget* parent) : TStringGrid(parent) {
    format_.DecimalSeparator = localeDecimalSeparator();
    format_.Locale = QLocale();
    // Seeds the remembered cell, text and Modified flag, so the first validation has a baseline.
    RememberCell();
}

TSortGrid::~TSortGrid() {
    sortedList_.ClearEntries();
}

// ---- Properties ----------------------------------------------------------------------------

void TSortGrid::setAlignmentHorz(TAlignment alignment) {
    // Each of these setters repaints the viewport, so every cell is redrawn with the new default.
    alignmentHorz_ = alignment;
    viewport()->update();
}

void TSortGrid::setAlignmentVert(TVertAlignment alignment) {
    alignmentVert_ = alignment;
    viewport()->update();
}

void TSortGrid::setBevelStyle(TCellBevelStyle style) {
    bevelStyle_ = style;
    viewport()->update();
}

void TSortGrid::setProportionalScrollBars(bool on) {
    proportionalScrollBars_ = on;
    // Pages are recomputed at once; switching the option off sets each shown bar's page to 0, the
    // style's standard thumb.
    UpdateScrollPages();
}

// ---- Drawing ---------------------------------------------------------------------------------

TFormatOptions TSortGrid::GetDefaultFormat() {
    TFormatOptions format;
    format.Brush = &Canvas().Brush;
    format.Font = &Canvas().Font;
    format.AlignmentHorz = alignmentHorz_;
    format.AlignmentVert = alignmentVert_;
    format.Bevel.Style = bevelStyle_;
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // Raised lights the top-left edges and shades the bottom-right, lowered swaps the two, and any
    // other style gives both edges the base colour.
    switch (bevelStyle_) {
    case cbRaised:
        format.Bevel.UpperLeftColor = highlight;
        format.Bevel.LowerRightColor = shadow;
        break;
    case cbLowered:
        format.Bevel.UpperLeftColor = shadow;
        format.Bevel.LowerRightColor = highlight;
        break;
    default:
        format.Bevel.UpperLeftColor = format.Bevel.LowerRightColor =
            palette().color(QPalette::Base);
    }
    format.HideText = false;
    return format;
}

// The state column sizing hands to OnGetCellFormat. Unlike painting, it calls a cell
// fixed only where a fixed row meets a fixed column (the corner), as handlers of the
// control have always been given it.
TGridDrawState TSortGrid::GetCellDrawState(int col, int row) const {
    TGridDrawState state;
    if (row < FixedRows() && col < FixedCols())
        state |= gdFixed;
    if (Focused() && col == Col() && row == Row())
        state |= gdFocused;
    const TGridRect selection = Selection();
    if (col >= selection.Left && col <= selection.Right && row >= selection.Top &&
        row <= selection.Bottom)
        state |= gdSelected;
    return state;
}

QPoint CellTextOffset(TAlignment horz, TVertAlignment vert, QSize cell, QSize text) {
    // Integer division truncates toward zero, also for a text wider than its cell.
    int x = 2;
    // Example: a 60-pixel cell with 20-pixel text gives x = 38 right-justified and 20 centred. A
    // 70-pixel text centred gives (60 - 70) / 2 = -5.
    if (horz == taRightJustify)
        x = cell.width() - text.width() - 2;
    else if (horz == taCenter)
        x = (cell.width() - text.width()) / 2;
    int y = 2;
    if (vert == taBottomJustify)
        y = cell.height() - text.height() - 3;
    else if (vert == taMiddle)
        y = (cell.height() - text.height()) / 2;
    return {x, y};
}

void TSortGrid::DrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
    TFormatOptions format = GetDefaultFormat();
    // The handler is raised before the default-drawing test, so it sees every cell even when the
    // base grid paints it.
    if (OnGetCellFormat)
        OnGetCellFormat(this, col, row, state, format);
    if (!DefaultDrawing()) {
        TStringGrid::DrawCell(col, row, rect, state);
        return;
    }
    TCanvas& canvas = Canvas();
    // A copy is made only when the handler points at another brush or font; a null pointer leaves
    // the canvas as it is.
    if (format.Brush && format.Brush != &canvas.Brush)
        canvas.Brush = *format.Brush;
    if (format.Font && format.Font != &canvas.Font)
        canvas.Font = *format.Font;
    const QString text = ShownCellText(QFontMetrics(canvas.Font), Cells(col, row),
                                       format.AlignmentHorz, rect.width());
    const QPoint offset = CellTextOffset(format.AlignmentHorz, format.AlignmentVert, rect.size(),
                                         QSize(canvas.TextWidth(text), canvas.TextHeight(text)));
    canvas.TextRect(rect, rect.left() + offset.x(), rect.top() + offset.y(),
                    format.HideText ? QString() : text);

    if (format.Bevel.Style == cbNone || col < FixedCols() || row < FixedRows())
        return;
    // The bevel follows the fixed-line options, although it is drawn on non-fixed cells.
    const int left = rect.left();
    const int top = rect.top();
    // Right and bottom are exclusive, so the shadow lines sit one pixel inside. For example, a
    // 50-pixel cell at x = 10 gets its right line at x = 59.
    const int right = rect.left() + rect.width();  // exclusive
    const int bottom = rect.top() + rect.height(); // exclusive
    const bool vertical = Options() & goFixedVertLine;
    const bool horizontal = Options() & goFixedHorzLine;
    // Shadow edges are drawn first, so the upper-left colour ends on top where the edges meet.
    canvas.Pen = QPen(format.Bevel.LowerRightColor);
    if (vertical)
        canvas.Line({right - 1, top}, {right - 1, bottom});
    if (horizontal)
        canvas.Line({left, bottom - 1}, {right, bottom - 1});
    canvas.Pen = QPen(format.Bevel.UpperLeftColor);
    if (vertical)
        canvas.Line({left, top}, {left, bottom});
    if (horizontal)
        canvas.Line({left, top}, {right, top});
}

// ---- Scroll bars and change reactions --------------------------------------------------------

int ProportionalPage(bool proportional, int visibleNonFixed, int fixed, int count, int rangeMin,
                     int rangeMax) {
    if (!proportional)
        return 0;
    // Example: 4 visible rows plus 1 fixed row out of 40, over the range 0..99, give 5/40 × 100 =
    // 12.5, which rounds to 12.
    const long double share = static_cast<long double>(visibleNonFixed + fixed) * 1.0L / count *
                              (static_cast<long double>(rangeMax) - rangeMin + 1);
    // nearbyint rounds in the default mode, halves to even.
    return std::max(1, static_cast<int>(std::nearbyint(share)));
}

void TSortGrid::UpdateScrollPages() {
    const TScrollStyle bars = ScrollBars();
    // Only the bars the scroll style shows get a page; the other orientation is left alone.
    if (bars == ssVertical || bars == ssBoth) {
        const TScrollInfo info = GetScrollInfo(Qt::Vertical);
        SetScrollPage(Qt::Vertical, ProportionalPage(proportionalScrollBars_, VisibleRowCount(),
                                                     FixedRows(), RowCount(), info.Min, info.Max));
    }
    if (bars == ssHorizontal || bars == ssBoth) {
        const TScrollInfo info = GetScrollInfo(Qt::Horizontal);
        SetScrollPage(Qt::Horizontal,
                      ProportionalPage(proportionalScrollBars_, VisibleColCount(), FixedCols(),
                                       ColCount(), info.Min, info.Max));
    }
}

void TSortGrid::Resize() {
    // The pages are recomputed after the base handler, so they use the visible line counts it
    // leaves behind.
    TStringGrid::Resize();
    UpdateScrollPages();
}

void TSortGrid::ColWidthsChanged() {
    TStringGrid::ColWidthsChanged();
    // The event comes after the base handler and before the pages are recomputed; the same order
    // holds for row heights and size changes.
    if (OnColumnWidthsChanged)
        OnColumnWidthsChanged(this);
    UpdateScrollPages();
}

void TSortGrid::RowHeightsChanged() {
    TStringGrid::RowHeightsChanged();
    if (OnRowHeightsChanged)
        OnRowHeightsChanged(this);
    UpdateScrollPages();
}

void TSortGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
    if (OnSizeChanged)
        OnSizeChanged(this, oldColCount, oldRowCount);
    UpdateScrollPages();
}

bool TSortGrid::SelectCell(int col, int row) {
    return TStringGrid::SelectCell(col, row);
}

// ---- Mouse and keys ----------------------------------------------------------------------------

namespace {

// The hourglass for as long as a sort runs; the previous cursor comes back on every path.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TSortGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The base MouseUp runs after the sort attempt whether it returns early, sorts or throws.
    runThenAlways(
        [&] {
            // The shift state must be empty, so a held modifier or a second mouse button prevents
            // sorting.
            if (!Focused() || !clickSorting_ || GridState() != gsNormal || FixedRows() < 1 ||
                shift != TShiftState())
                return;
            int col = -1;
            int row = -1;
            MouseToCell(x, y, col, row);
            // col and row start at -1, so a point MouseToCell leaves unset is ignored. Only a
            // release over a fixed row sorts.
            if (row < 0 || row >= FixedRows() || col < 0)
                return;
            TSortOptions options;
            options.SortStyle = stAutomatic;
            // Only the right button sorts descending; left and middle sort ascending. OnClickSort
            // may still change any option, including the style left at stAutomatic.
            options.SortDirection = button == mbRight ? sdDescending : sdAscending;
            options.SortCaseSensitive = caseSensitive_;
            options.SortCompare = nullptr;
            if (OnClickSort)
                OnClickSort(this, col, row, options);
            // The hourglass covers only SortByColumn; its destructor restores the cursor before
            // the base MouseUp runs, even when the sort throws.
            WaitCursor hourglass;
            SortByColumn(col, options);
        },
        [&] { TStringGrid::MouseUp(button, shift, x, y); });
}

void TSortGrid::KeyDown(int& key, TShiftState shift) {
    // The base handler sees the key first, and the shortcuts are skipped while the editor is open.
    TStringGrid::KeyDown(key, shift);
    if (!extendedKeys_ || EditorMode())
        return;
    // Only Shift, Ctrl and Alt are looked at: Ctrl alone acts on rows, Shift+Ctrl on columns, and
    // any mix with Alt does nothing. Delete keeps at least one non-fixed line; with 1 fixed row
    // and 2 rows, 1 + 1 < 2 fails and nothing is deleted.
    const TShiftState held = shift & (TShiftState(ssShift) | ssCtrl | ssAlt);
    if (held == TShiftState(ssCtrl)) {
        if (key == Qt::Key_Insert)
            InsertRow(Row());
        else if (key == Qt::Key_Delete && FixedRows() + 1 < RowCount())
            DeleteRow(Row());
    } else if (held == (TShiftState(ssShift) | ssCtrl)) {
        if (key == Qt::Key_Insert)
            InsertColumn(Col());
        else if (key == Qt::Key_Delete && FixedCols() + 1 < ColCount())
            DeleteColumn(Col());
    }
}

void TSortGrid::KeyPress(QChar& key) {
    // Return validates the remembered cell before the base grid handles the key.
    if (key == QChar(13))
        ValidateCell();
    TStringGrid::KeyPress(key);
}

// ---- Editing and validation --------------------------------------------------------------------

void TSortGrid::SetEditText(int col, int row, const QString& value) {
    // The comparison runs before the base handler stores the text, so retyping the same text
    // leaves Modified unchanged.
    if (value != Cells(col, row))
        modified_ = true;
    TStringGrid::SetEditText(col, row, value);
}

void TSortGrid::RememberCell() {
    savedCol_ = Col();
    savedRow_ = Row();
    savedText_ = Cells(savedCol_, savedRow_);
    savedModified_ = modified_;
}

void TSortGrid::DoEnter() {
    // Even if the base handler throws, the grid counts as entered and the current cell becomes the
    // validation baseline.
    runThenAlways([&] { TStringGrid::DoEnter(); },
                  [&] {
                      entered_ = true;
                      RememberCell();
                  });
}

void TSortGrid::Click() {
    // Validation runs after the base click has moved the current cell, so it checks the cell left
    // behind. Before any focus entry, entered_ is false and nothing is checked.
    runThenAlways([&] { TStringGrid::Click(); },
                  [&] {
                      if (entered_)
                          ValidateCell();
                  });
}

void TSortGrid::DoExit() {
    // Exit runs this grid's Click (base click plus validation), then the base exit, then clears
    // entered_. Each step runs even if an earlier one throws.
    runThenAlways(
        [&] { TSortGrid::Click(); },
        [&] { runThenAlways([&] { TStringGrid::DoExit(); }, [&] { entered_ = false; }); });
}

void TSortGrid::ValidateCell() {
    // However the check ends, RememberCell then makes the current cell the new baseline, so an
    // edit is judged only once.
    runThenAlways(
        [&] {
            // Rows or columns deleted since: the remembered cell is gone, nothing to check.
            if (savedCol_ < 0 || savedRow_ < 0 || savedCol_ >= ColCount() ||
                savedRow_ >= RowCount())
                return;
            const QString current = Cells(savedCol_, savedRow_);
            if (current == savedText_)
                return;
            QString value = current;
            bool valid = true;
            if (OnCellValidate)
                OnCellValidate(this, savedCol_, savedRow_, value, valid);
            const QString now = Cells(savedCol_, savedRow_);
            // Accepted: the handler's value is written only if it differs from the cell, for
            // example trimmed text. Refused: a changed value is written, otherwise the saved text
            // comes back, and Modified returns to its remembered state.
            if (valid) {
                if (value != now)
                    setCells(savedCol_, savedRow_, value);
            } else {
                setCells(savedCol_, savedRow_, value != now ? value : savedText_);
                modified_ = savedModified_;
            }
        },
        [&] { RememberCell(); });
}

} // namespace pelmora
