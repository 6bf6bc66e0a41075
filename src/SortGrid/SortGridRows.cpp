#include "SortGrid.h"

namespace pelmora {

namespace {

// The platform's own row and column changes run with goAlwaysShowEditor taken away, so
// no editor stands over a line in motion; the option comes back on every path.
class EditorOptionPause {
public:
    explicit EditorOptionPause(TSortGrid& grid)
        : grid_(grid), wasSet_(grid.Options() & goAlwaysShowEditor) {
        if (wasSet_)
            grid_.setOptions(grid_.Options() & ~TGridOptions(goAlwaysShowEditor));
    }
    ~EditorOptionPause() {
        if (wasSet_)
            grid_.setOptions(grid_.Options() | goAlwaysShowEditor);
    }
    EditorOptionPause(const EditorOptionPause&) = delete;
    EditorOptionPause& operator=(const EditorOptionPause&) = delete;

private:
    TSortGrid& grid_;
    bool wasSet_;
};

// Where index `i` ends up when line `deleted` is deleted; -1 for that line itself.
int deletedLine(int i, int deleted) {
    return i == deleted ? -1 : (i > deleted ? i - 1 : i);
}

} // namespace

// The remembered cell keeps to its content through every move, so validation compares
// the text a user left in a cell with that same cell, wherever its row went.
void TSortGrid::InsertRow(int row) {
    if (row < 0 || row > RowCount())
        throw GridError("Grid index out of range");
    setRowCount(RowCount() + 1);
    MoveRow(RowCount() - 1, row);
    Rows(row).Clear();
    // A heading row never becomes current.
    if (row >= FixedRows())
        setRow(row);
    if (OnRowInsert)
        OnRowInsert(this, row);
}

void TSortGrid::InsertColumn(int col) {
    if (col < 0 || col > ColCount())
        throw GridError("Grid index out of range");
    setColCount(ColCount() + 1);
    MoveColumn(ColCount() - 1, col);
    Cols(col).Clear();
    if (col >= FixedCols())
        setCol(col);
    if (OnColumnInsert)
        OnColumnInsert(this, col);
}

void TSortGrid::DeleteRow(int row) {
    Rows(row).Clear();
    {
        EditorOptionPause pause(*this);
        TStringGrid::DeleteRow(row);
    }
    savedRow_ = deletedLine(savedRow_, row);
    if (OnRowDelete)
        OnRowDelete(this, row);
}

void TSortGrid::DeleteColumn(int col) {
    Cols(col).Clear();
    {
        EditorOptionPause pause(*this);
        TStringGrid::DeleteColumn(col);
    }
    savedCol_ = deletedLine(savedCol_, col);
    if (OnColumnDelete)
        OnColumnDelete(this, col);
}

void TSortGrid::MoveRow(int from, int to) {
    EditorOptionPause pause(*this);
    TStringGrid::MoveRow(from, to);
    savedRow_ = movedLineIndex(savedRow_, from, to);
}

void TSortGrid::MoveColumn(int from, int to) {
    EditorOptionPause pause(*this);
    TStringGrid::MoveColumn(from, to);
    savedCol_ = movedLineIndex(savedCol_, from, to);
}

void TSortGrid::SwapRows(int a, int b) {
    if (b > a) {
        MoveRow(b, a);
        MoveRow(a + 1, b);
    } else if (a > b) {
        MoveRow(a, b);
        MoveRow(b + 1, a);
    }
}

void TSortGrid::SwapColumns(int a, int b) {
    if (b > a) {
        MoveColumn(b, a);
        MoveColumn(a + 1, b);
    } else if (a > b) {
        MoveColumn(a, b);
        MoveColumn(b + 1, a);
    }
}

void TSortGrid::AutoSizeColumn(int col) {
    TCanvas& canvas = Canvas();
    int widest = 0;
    for (int row = 0; row < RowCount(); ++row) {
        // Each row is measured in the font it is drawn with, as painting prepares it.
        canvas.Font = font();
        TFormatOptions format = GetDefaultFormat();
        if (OnGetCellFormat)
            OnGetCellFormat(this, col, row, GetCellDrawState(col, row), format);
        if (format.Font && format.Font != &canvas.Font)
            canvas.Font = *format.Font;
        widest = std::max(widest, canvas.TextWidth(Cells(col, row)));
    }
    setColWidths(col, canvas.TextWidth(QStringLiteral("x")) + widest);
}

void TSortGrid::AutoSizeColumns(bool includeFixed, int extra) {
    const auto size = [&](int col) {
        AutoSizeColumn(col);
        if (extra != 0)
            setColWidths(col, ColWidths(col) + extra);
    };
    if (includeFixed)
        for (int col = 0; col < FixedCols(); ++col)
            size(col);
    for (int col = FixedCols(); col < ColCount(); ++col)
        size(col);
}

bool TSortGrid::FindCell(const QString& text, int& col, int& row) {
    for (int c = 0; c < ColCount(); ++c) {
        const int r = Cols(c).IndexOf(text);
        if (r >= 0) {
            col = c;
            row = r;
            return true;
        }
    }
    return false;
}

} // namespace pelmora
