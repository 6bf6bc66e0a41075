#pragma once

#include "SortGridTypes.h"
#include "SortValues.h"
#include "SortedList.h"
#include "StringGrid.h"

#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelmora {

// A delimited text file that cannot be read or written; the message names the file.
class GridFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest file LoadFromFile reads, and the most cells (rows × columns) it fills.
inline constexpr qint64 MaxGridFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxGridFileCells = 1'000'000;

// A string grid that sorts its non-fixed rows by one column (on the owner's request or
// on a mouse release over a fixed-row cell), remembers the last sort so it can be undone,
// formats and aligns each cell through OnGetCellFormat, keeps its scroll-bar thumbs
// proportional, offers row and column editing and delimited-text import and export, and
// validates an edited cell through OnCellValidate.
//
// Click sorting happens on the release: a left release over a fixed-row cell sorts that
// column ascending, any other button descending, while the grid has the focus and no
// modifier key or other button is held. A double-click on a heading thus sorts with its
// first release, before OnDblClick arrives.
class TSortGrid : public TStringGrid {
public:
    explicit TSortGrid(QWidget* parent = nullptr);
    ~TSortGrid() override;

    // Published properties.
    bool CaseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool on) { caseSensitive_ = on; }
    TAlignment AlignmentHorz() const { return alignmentHorz_; }
    void setAlignmentHorz(TAlignment alignment);
    TVertAlignment AlignmentVert() const { return alignmentVert_; }
    void setAlignmentVert(TVertAlignment alignment);
    bool ClickSorting() const { return clickSorting_; }
    void setClickSorting(bool on) { clickSorting_ = on; }
    TCellBevelStyle BevelStyle() const { return bevelStyle_; }
    void setBevelStyle(TCellBevelStyle style);
    bool ProportionalScrollBars() const { return proportionalScrollBars_; }
    void setProportionalScrollBars(bool on);
    bool ExtendedKeys() const { return extendedKeys_; }
    void setExtendedKeys(bool on) { extendedKeys_ = on; }

    // The decimal separator of numeric columns and the locale of date and time columns;
    // both default to the user's locale at construction.
    char DecimalSeparator() const { return format_.DecimalSeparator; }
    void setDecimalSeparator(char separator) { format_.DecimalSeparator = separator; }
    QLocale DateLocale() const { return format_.Locale; }
    void setDateLocale(const QLocale& locale) { format_.Locale = locale; }

    // Set when an edit changes a cell's text; reset by Clear, restored by a refused edit.
    bool Modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    // The record of the last sort, one entry per non-fixed row in sorted order.
    const TSortedList& SortedList() const { return sortedList_; }
    // The remembered cell (the current cell at focus gain and after each validation),
    // its text and Modified then; it keeps to its content when rows or columns move.
    QString SavedText() const { return savedText_; }
    int SavedCol() const { return savedCol_; }
    int SavedRow() const { return savedRow_; }
    bool SavedModified() const { return savedModified_; }
    bool Entered() const { return entered_; } // between focus gain and loss

    // The control's operations. Indexes outside the grid throw GridError.
    // Sorts the non-fixed rows with settled options and records the sort.
    virtual void SortRows(int col, const TSortOptions& sortOptions);
    virtual TSortStyle DetectSortStyle(int col);
    virtual void UpdateScrollPages();
    virtual void RememberCell();
    // Raises the cell to the non-fixed area, then makes it current with a one-cell selection.
    virtual void MoveToCell(int col, int row);
    // Blanks every cell, headings included; sizes and the sort record stay.
    virtual void Clear();
    virtual void InsertRow(int row);
    virtual void InsertColumn(int col);
    virtual void DeleteRow(int row);
    virtual void DeleteColumn(int col);
    virtual void MoveRow(int from, int to);
    virtual void MoveColumn(int from, int to);
    virtual void SwapRows(int a, int b);
    virtual void SwapColumns(int a, int b);
    virtual void AutoSizeColumn(int col);
    virtual void AutoSizeColumns(bool includeFixed, int extra);
    // Does nothing while the editor shows or with fewer than two non-fixed rows.
    virtual void SortByColumn(int col, TSortOptions sortOptions);
    // Columns are searched in order, each from row 0; case is ignored.
    virtual bool FindCell(const QString& text, int& col, int& row);
    // Throw GridFileError naming the file; see GridFile.cpp for the state left behind.
    virtual void LoadFromFile(const QString& fileName, QChar separator);
    virtual void SaveToFile(const QString& fileName, QChar separator);
    // False, and the record dropped, once it no longer fits the non-fixed rows.
    virtual bool CanRestoreOrder();
    virtual void RestoreOrder();
    virtual void ValidateCell();

    TFormatOptions GetDefaultFormat();
    TGridDrawState GetCellDrawState(int col, int row) const;

    // Events, raised only when assigned.
    TFormatDrawCellEvent OnGetCellFormat;
    TClickSortEvent OnClickSort;
    TUpdateGridEvent OnRowInsert;
    TUpdateGridEvent OnRowDelete;
    TUpdateGridEvent OnColumnInsert;
    TUpdateGridEvent OnColumnDelete;
    TNotifyEvent OnColumnWidthsChanged;
    TNotifyEvent OnRowHeightsChanged;
    TSizeChangedEvent OnSizeChanged;
    TBeginSortEvent OnBeginSort;
    TEndSortEvent OnEndSort;
    TCellValidateEvent OnCellValidate;

protected:
    void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void Resize() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void SetEditText(int col, int row, const QString& value) override;
    void Click() override;
    void DoEnter() override;
    void DoExit() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    // Row target receives the row that stood at source, for every (target, source) pair,
    // through a snapshot of the rows that is released on every path.
    void copyRows(const std::vector<std::pair<int, int>>& targetFromSource);

    bool caseSensitive_ = false;
    TSortedList sortedList_;
    TAlignment alignmentHorz_ = taLeftJustify;
    TVertAlignment alignmentVert_ = taTopJustify;
    bool clickSorting_ = true;
    TCellBevelStyle bevelStyle_ = cbNone;
    bool proportionalScrollBars_ = true;
    bool extendedKeys_ = false;
    bool modified_ = false;
    QString savedText_;
    int savedCol_ = 0;
    int savedRow_ = 0;
    bool savedModified_ = false;
    bool entered_ = false;
    TSortFormat format_;
};

// Splits `line` at every `separator` into `target` (emptied first): n separators give
// n + 1 pieces, empty ones included.
void SplitLine(const QString& line, QChar separator, TStringList& target);

// The cell text's offset from the cell's top-left corner for an alignment: right and
// bottom keep 2 and 3 pixels off the edge, left and top 2, centre and middle split the
// rest (truncating toward zero, so a text wider than its cell starts left of it).
QPoint CellTextOffset(TAlignment horz, TVertAlignment vert, QSize cell, QSize text);

// The proportional page of a scroll bar: the share of visible lines (fixed ones counted)
// of the bar's range, rounded half to even and at least 1; 0 when not proportional.
int ProportionalPage(bool proportional, int visibleNonFixed, int fixed, int count, int rangeMin,
                     int rangeMax);

} // namespace pelmora
