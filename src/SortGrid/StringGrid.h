#pragma once

#include "Canvas.h"
#include "GridStrings.h"
#include "GridTypes.h"

#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QFontMetrics;
class QLineEdit;

namespace pelmora {

// A misuse of the grid: an index outside the grid, a fixed count not below the count.
class GridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a failure inside a grid's event handling goes (an owner's handler that throws,
// a failing sort): exceptions must not cross Qt's event loop, so the grid hands them to
// this report. Without one set, the message is written as a warning.
void SetGridErrorReport(std::function<void(const std::exception& error)> report);

// The part of a cell's text worth measuring and drawing in a cell `cellWidth` pixels wide
// with the alignment `horz`. A text of up to 1,024 characters is kept whole. A longer one
// is cut to a piece wider than the cell by twice the font's widest character on top:
// its start for left alignment, its end for right alignment and its middle (by
// characters) for centred text. Drawn with the same alignment, the piece shows as the
// whole text would (for centred text, exactly so where the characters are equally
// wide), while measuring and drawing cost only the piece. A piece stops growing at
// 65,536 characters, which only a run of zero-width characters reaches.
QString ShownCellText(const QFontMetrics& metrics, const QString& text, TAlignment horz,
                      int cellWidth);

// A string grid whose heading rows and columns are ordinary cells ("fixed" cells: drawn
// in the button face colour, never current or selected). It keeps a current cell with a
// selection anchor, an optional in-place editor, and scrolls by whole cells while the
// fixed cells stay. Cells are addressed (column, row) from 0.
//
// Behaviour hooks are virtual and named after the events they stand for (DrawCell,
// SelectCell, MouseUp, KeyDown, SetEditText, Click, DoEnter ...), so a derived grid can
// wrap the default handling; the std::function members are the owner's notifications.
class TStringGrid : public QAbstractScrollArea {
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // Size and layout.
    int ColCount() const { return colCount_; }
    void setColCount(int count);
    int RowCount() const { return rowCount_; }
    void setRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int count);
    int DefaultColWidth() const { return defaultColWidth_; }
    void setDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void setColWidths(int col, int width);
    int RowHeights(int row) const;
    void setRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(int width);

    // Cells.
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    void* Objects(int col, int row) const;
    void setObjects(int col, int row, void* object);
    TGridStrings Rows(int row) { return TGridStrings(*this, TGridStrings::Row, row); }
    TGridStrings Cols(int col) { return TGridStrings(*this, TGridStrings::Column, col); }

    // Current cell, selection and scrolling.
    int Col() const { return current_.X; }
    void setCol(int col);
    int Row() const { return current_.Y; }
    void setRow(int row);
    TGridRect Selection() const;
    void setSelection(const TGridRect& rect);
    int TopRow() const { return topLeft_.Y; }
    void setTopRow(int row);
    int LeftCol() const { return topLeft_.X; }
    void setLeftCol(int col);
    // Non-fixed columns (rows) fully visible from LeftCol (TopRow).
    int VisibleColCount() const;
    int VisibleRowCount() const;

    TGridOptions Options() const { return options_; }
    void setOptions(TGridOptions options);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void setDefaultDrawing(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void setScrollBars(TScrollStyle style);
    QColor FixedColor() const { return fixedColor_; }
    void setFixedColor(const QColor& color);

    // The in-place editor.
    bool EditorMode() const;
    void setEditorMode(bool on);
    QLineEdit* InplaceEditor() const { return editor_; }

    // True while the grid or its in-place editor holds the input focus.
    bool Focused() const;
    TGridState GridState() const { return gridState_; }

    // Cell under a viewport position; -1 where there is no cell.
    void MouseToCell(int x, int y, int& col, int& row) const;
    TGridCoord MouseCoord(int x, int y) const;
    // Viewport rectangle of a visible cell (without its grid lines); empty if hidden.
    QRect CellRect(int col, int row) const;

    TCanvas& Canvas() { return canvas_; }
    TScrollInfo GetScrollInfo(Qt::Orientation bar) const;
    // Writes only the page (thumb size) of a bar; range and position belong to the grid.
    void SetScrollPage(Qt::Orientation bar, int page);

    // The owner's notifications.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(int col, int row, const QRect& rect, TGridDrawState state)> OnDrawCell;
    std::function<void(int col, int row, const QString& value)> OnSetEditText;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;

protected:
    virtual void DrawCell(int col, int row, const QRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    virtual void Resize();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual void Click();
    virtual void DblClick();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);

    // Makes (col, row) current if SelectCell allows it; with moveAnchor the selection
    // collapses to that cell; with show it is scrolled into view.
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void FocusCell(int col, int row, bool moveAnchor) { MoveCurrent(col, row, moveAnchor, true); }
    // The same move for a cell already checked by SelectCell.
    void SetCurrentCell(int col, int row, bool moveAnchor, bool show);
    void ShowEditor();
    void HideEditor();

    // The grid's own structural operations.
    void DeleteRow(int row);
    void DeleteColumn(int col);
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Cell {
        QString text;
        void* object = nullptr;
    };

    void checkCell(int col, int row) const;
    void resizeStorage(int cols, int rows);
    void changeSize(int cols, int rows);
    void updateScrollRanges();
    void clampTopLeft();
    void scrollInView(int col, int row);
    void placeEditor();
    void focusMoved(QWidget* old, QWidget* now);
    bool ownsFocusWidget(const QWidget* widget) const;
    void guarded(const std::function<void()>& handler);
    void pageScroll(Qt::Orientation bar, int action);
    void paintCell(QPainter& painter, int col, int row, const QRect& rect);
    void paintGridLines(QPainter& painter);
    int sizingLine(int x, int y, Qt::Orientation& orientation) const;
    int columnLeft(int col) const;
    int rowTop(int row) const;
    TGridCoord maxTopLeft() const;
    TGridCoord lastFirstLines(QSize area) const;
    static TShiftState shiftState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<std::vector<Cell>> cells_; // [row][col]

    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    TGridCoord topLeft_{1, 1};
    TGridOptions options_ =
        TGridOptions(goFixedVertLine) | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool defaultDrawing_ = true;
    TScrollStyle scrollBars_ = ssBoth;
    QColor fixedColor_;
    TGridState gridState_ = gsNormal;
    int sizingIndex_ = -1;
    bool updatingScroll_ = false;
    bool hasFocus_ = false;

    TCanvas canvas_;
    QLineEdit* editor_ = nullptr;
    QString editorOriginal_;
    QMetaObject::Connection focusConnection_;
};

} // namespace pelmora
